// The output side of a plotter: HT_Plotter_IO_Capabilities, the features of
// its output channel, and HT_Plotter_IO_Configuration, the port it prints to.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host_export.h"
#include "ht_string.h"
#include "object.h"

class HT_EXPORT HT_Plotter_IO_Capabilities : public HT_Counted {
public:
    HT_Plotter_IO_Capabilities();
    HT_Plotter_IO_Capabilities(const HT_Plotter_IO_Capabilities& other);
    HT_Plotter_IO_Capabilities& operator=(const HT_Plotter_IO_Capabilities& other);
    ~HT_Plotter_IO_Capabilities() override;

    // Declares one feature of the output channel: a feature group and a
    // feature in it.
    void add_feature(std::int32_t group, std::int32_t feature);
    const std::vector<std::pair<std::int32_t, std::int32_t>>& get_features() const noexcept { return m_features; }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> m_features;
    HT_Live_Count m_live_count{"HT_Plotter_IO_Capabilities"};
};

class HT_EXPORT HT_Plotter_IO_Configuration : public HT_Counted {
public:
    HT_Plotter_IO_Configuration();
    HT_Plotter_IO_Configuration(const HT_Plotter_IO_Configuration& other);
    HT_Plotter_IO_Configuration& operator=(const HT_Plotter_IO_Configuration& other);
    ~HT_Plotter_IO_Configuration() override;

    // The port text, such as "LPT1:" or a printer's port name.
    const HT_String& get_port() const noexcept { return m_port; }
    void set_port(const WCHAR* port);

private:
    HT_String m_port;
    HT_Live_Count m_live_count{"HT_Plotter_IO_Configuration"};
};
