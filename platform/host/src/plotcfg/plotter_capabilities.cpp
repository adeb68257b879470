// The host's standard plotter capabilities.
#include <heidi/plotter_capabilities.h>

#include "../common/host_faults.h"
#include "plotter_state.h"

namespace {

// Deep-copies one part through T's copy constructor; a null part gives an empty pointer.
template <class T>
HT_Smart_Pointer<T> copy_of(const T* part) {
    return part == nullptr ? nullptr : new T(*part);
}

}  // namespace

// The abstract base's destructor is defined out of line here.
HT_Plotter_Capabilities::~HT_Plotter_Capabilities() = default;

HT_Std_Plotter_Capabilities::HT_Std_Plotter_Capabilities() = default;

// Each of the eight parts is copied deeply through copy_of, so a clone and its source share no
// part. A part that is null in the source stays null in the copy.
HT_Std_Plotter_Capabilities::HT_Std_Plotter_Capabilities(const HT_Std_Plotter_Capabilities& other)
    : HT_Plotter_Capabilities(other),
      HT_Object(other),
      m_media(copy_of(other.m_media.get())),
      m_io(copy_of(other.m_io.get())),
      m_phys_pen(copy_of(other.m_phys_pen.get())),
      m_raster(copy_of(other.m_raster.get())),
      m_linetype(copy_of(other.m_linetype.get())),
      m_res_color_mem(copy_of(other.m_res_color_mem.get())),
      m_init_term(copy_of(other.m_init_term.get())),
      m_custom(copy_of(other.m_custom.get())),
      m_live_count(other.m_live_count) {}

HT_Std_Plotter_Capabilities::~HT_Std_Plotter_Capabilities() = default;

// Each getter returns the stored pointer as it is. It is null when the part was never set or was
// set to null.
HT_Smart_Pointer<HT_Media_Capabilities> HT_Std_Plotter_Capabilities::get_media_capabilities() const { return m_media; }
HT_Smart_Pointer<HT_Plotter_IO_Capabilities> HT_Std_Plotter_Capabilities::get_io_capabilities() const { return m_io; }
HT_Smart_Pointer<HT_Pen_Capabilities> HT_Std_Plotter_Capabilities::get_phys_pen_capabilities() const {
    return m_phys_pen;
}
HT_Smart_Pointer<HT_Raster_Capabilities> HT_Std_Plotter_Capabilities::get_raster_capabilities() const {
    return m_raster;
}
HT_Smart_Pointer<HT_Linetype_Capabilities> HT_Std_Plotter_Capabilities::get_linetype_capabilities() const {
    return m_linetype;
}
HT_Smart_Pointer<HT_ResColorMem_Capabilities> HT_Std_Plotter_Capabilities::get_res_color_mem_capabilities() const {
    return m_res_color_mem;
}
HT_Smart_Pointer<HT_InitTerm_Capabilities> HT_Std_Plotter_Capabilities::get_init_term_capabilities() const {
    return m_init_term;
}
HT_Smart_Pointer<HT_Custom_Capabilities> HT_Std_Plotter_Capabilities::get_custom_capabilities() const {
    return m_custom;
}

// check_setter runs first. If it throws HT_Error because this setter's fault is armed, m_media
// keeps its old part. On success a copy of the argument is stored, so the caller keeps its own
// object, and changing it afterwards does not reach this object.
void HT_Std_Plotter_Capabilities::set_media_capabilities(const HT_Media_Capabilities* part) {
    hostctl::detail::check_setter("set_media_capabilities");
    m_media = copy_of(part);
}
void HT_Std_Plotter_Capabilities::set_io_capabilities(const HT_Plotter_IO_Capabilities* part) {
    hostctl::detail::check_setter("set_io_capabilities");
    m_io = copy_of(part);
}
void HT_Std_Plotter_Capabilities::set_phys_pen_capabilities(const HT_Pen_Capabilities* part) {
    hostctl::detail::check_setter("set_phys_pen_capabilities");
    m_phys_pen = copy_of(part);
}
void HT_Std_Plotter_Capabilities::set_raster_capabilities(const HT_Raster_Capabilities* part) {
    hostctl::detail::check_setter("set_raster_capabilities");
    m_raster = copy_of(part);
}
void HT_Std_Plotter_Capabilities::set_linetype_capabilities(const HT_Linetype_Capabilities* part) {
    hostctl::detail::check_setter("set_linetype_capabilities");
    m_linetype = copy_of(part);
}
void HT_Std_Plotter_Capabilities::set_res_color_mem_capabilities(const HT_ResColorMem_Capabilities* part) {
    hostctl::detail::check_setter("set_res_color_mem_capabilities");
    // A null argument clears the part, since copy_of(nullptr) is null.
    m_res_color_mem = copy_of(part);
}
void HT_Std_Plotter_Capabilities::set_init_term_capabilities(const HT_InitTerm_Capabilities* part) {
    hostctl::detail::check_setter("set_init_term_capabilities");
    m_init_term = copy_of(part);
}
void HT_Std_Plotter_Capabilities::set_custom_capabilities(const HT_Custom_Capabilities* part) {
    hostctl::detail::check_setter("set_custom_capabilities");
    m_custom = copy_of(part);
}

HT_Plotter_Capabilities* HT_Std_Plotter_Capabilities::clone() const {
    // Returns null when this operation's fault is armed. Otherwise it returns a deep copy, made by
    // the copy constructor above, that the caller owns.
    if (hostctl::detail::fault_fires("HT_Std_Plotter_Capabilities::clone")) {
        return nullptr;
    }
    return new HT_Std_Plotter_Capabilities(*this);
}
