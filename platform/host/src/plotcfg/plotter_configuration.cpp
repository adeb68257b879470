// The host's standard plotter configuration.
#include <heidi/plotter_configuration.h>

#include "../common/host_faults.h"
#include "plotter_state.h"

namespace {

// Deep-copies one part through T's copy constructor; a null part gives an empty pointer.
template <class T>
HT_Smart_Pointer<T> copy_of(const T* part) {
    return part == nullptr ? nullptr : new T(*part);
}

}  // namespace

// The abstract configuration's destructor is defined out of line here.
HT_Plotter_Configuration::~HT_Plotter_Configuration() = default;

HT_Std_Plotter_Configuration::HT_Std_Plotter_Configuration() = default;

// The six parts are copied deeply through copy_of, so a clone and its source can be changed
// separately. A part that is null in the source stays null in the copy.
HT_Std_Plotter_Configuration::HT_Std_Plotter_Configuration(const HT_Std_Plotter_Configuration& other)
    : HT_Plotter_Configuration(other),
      HT_Object(other),
      m_media(copy_of(other.m_media.get())),
      m_io(copy_of(other.m_io.get())),
      m_phys_pen(copy_of(other.m_phys_pen.get())),
      m_res_color_mem(copy_of(other.m_res_color_mem.get())),
      m_init_term(copy_of(other.m_init_term.get())),
      m_custom(copy_of(other.m_custom.get())),
      m_live_count(other.m_live_count) {}

HT_Std_Plotter_Configuration::~HT_Std_Plotter_Configuration() = default;

// Each getter returns the stored pointer as it is: null when the part was never set, or was set to
// null.
HT_Smart_Pointer<HT_Media_Configuration> HT_Std_Plotter_Configuration::get_media_configuration() const {
    return m_media;
}
HT_Smart_Pointer<HT_Plotter_IO_Configuration> HT_Std_Plotter_Configuration::get_io_configuration() const {
    return m_io;
}
HT_Smart_Pointer<HT_Pen_Configuration> HT_Std_Plotter_Configuration::get_phys_pen_configuration() const {
    return m_phys_pen;
}
HT_Smart_Pointer<HT_ResColorMem_Configuration> HT_Std_Plotter_Configuration::get_res_color_mem_configuration() const {
    return m_res_color_mem;
}
HT_Smart_Pointer<HT_InitTerm_Configuration> HT_Std_Plotter_Configuration::get_init_term_configuration() const {
    return m_init_term;
}
HT_Smart_Pointer<HT_Custom_Configurations> HT_Std_Plotter_Configuration::get_custom_configuration() const {
    return m_custom;
}

void HT_Std_Plotter_Configuration::set_media_configuration(const HT_Media_Configuration* part) {
    // check_setter may throw HT_Error when this setter's fault is armed, and then the old part is
    // kept. Otherwise a copy of the argument replaces it, and a null argument clears it.
    hostctl::detail::check_setter("set_media_configuration");
    m_media = copy_of(part);
}
void HT_Std_Plotter_Configuration::set_io_configuration(const HT_Plotter_IO_Configuration* part) {
    hostctl::detail::check_setter("set_io_configuration");
    m_io = copy_of(part);
}
void HT_Std_Plotter_Configuration::set_phys_pen_configuration(const HT_Pen_Configuration* part) {
    hostctl::detail::check_setter("set_phys_pen_configuration");
    m_phys_pen = copy_of(part);
}
void HT_Std_Plotter_Configuration::set_res_color_mem_configuration(const HT_ResColorMem_Configuration* part) {
    hostctl::detail::check_setter("set_res_color_mem_configuration");
    m_res_color_mem = copy_of(part);
}
void HT_Std_Plotter_Configuration::set_init_term_configuration(const HT_InitTerm_Configuration* part) {
    hostctl::detail::check_setter("set_init_term_configuration");
    m_init_term = copy_of(part);
}
void HT_Std_Plotter_Configuration::set_custom_configuration(const HT_Custom_Configurations* part) {
    hostctl::detail::check_setter("set_custom_configuration");
    m_custom = copy_of(part);
}

bool HT_Std_Plotter_Configuration::get_validated() const {
    // Checks only that all six parts are present and does not look inside any of them. For
    // example, a configuration from get_default passes, but one whose custom part was later set to
    // null fails.
    return m_media && m_io && m_phys_pen && m_res_color_mem && m_init_term && m_custom;
}

// Ignores this object's own parts and builds a new configuration with a fresh part in each of the
// six slots, so get_validated on the result is true. There is no fault check here, unlike clone,
// so the result is never null when new succeeds. The caller owns it.
HT_Plotter_Configuration* HT_Std_Plotter_Configuration::get_default() const {
    auto* configuration = new HT_Std_Plotter_Configuration;
    configuration->m_media = new HT_Media_Configuration;
    configuration->m_io = new HT_Plotter_IO_Configuration;
    configuration->m_phys_pen = new HT_Pen_Configuration;
    configuration->m_res_color_mem = new HT_ResColorMem_Configuration;
    configuration->m_init_term = new HT_InitTerm_Configuration;
    configuration->m_custom = new HT_Custom_Configurations;
    return configuration;
}

HT_Plotter_Configuration* HT_Std_Plotter_Configuration::clone() const {
    // Returns null when this operation's fault is armed. Otherwise it returns a deep copy made by
    // the copy constructor above.
    if (hostctl::detail::fault_fires("HT_Std_Plotter_Configuration::clone")) {
        return nullptr;
    }
    return new HT_Std_Plotter_Configuration(*this);
}
