// The output channel's capabilities and the port configuration.
#include <heidi/plotter_io_settings.h>

#include "plotter_state.h"

HT_Plotter_IO_Capabilities::HT_Plotter_IO_Capabilities() = default;
// The copy is member-wise and includes the feature list.
HT_Plotter_IO_Capabilities::HT_Plotter_IO_Capabilities(const HT_Plotter_IO_Capabilities& other) = default;
HT_Plotter_IO_Capabilities& HT_Plotter_IO_Capabilities::operator=(const HT_Plotter_IO_Capabilities& other) = default;
HT_Plotter_IO_Capabilities::~HT_Plotter_IO_Capabilities() = default;

void HT_Plotter_IO_Capabilities::add_feature(std::int32_t group, std::int32_t feature) {
    hostctl::detail::record_setting("HT_Plotter_IO_Capabilities", "add_feature", group, feature);
    // Features are appended in call order. Duplicates are kept, and the record holds them as
    // "group,feature".
    m_features.emplace_back(group, feature);
}

HT_Plotter_IO_Configuration::HT_Plotter_IO_Configuration() = default;
HT_Plotter_IO_Configuration::HT_Plotter_IO_Configuration(const HT_Plotter_IO_Configuration& other) = default;
HT_Plotter_IO_Configuration& HT_Plotter_IO_Configuration::operator=(const HT_Plotter_IO_Configuration& other) = default;
HT_Plotter_IO_Configuration::~HT_Plotter_IO_Configuration() = default;

// Unlike add_feature, the port is stored without being recorded.
void HT_Plotter_IO_Configuration::set_port(const WCHAR* port) { m_port = port; }
