// Meta capabilities: the driver's identity and its device family and model.
#include <heidi/meta_capabilities.h>

#include "../common/host_faults.h"
#include "plotter_state.h"

namespace {

// The object name that every setter below passes to record_setting, so each recorded setting call
// shows which kind of object it came from.
constexpr const char* object_name = "HT_Meta_Capabilities";

// Gives a deep copy made through T's copy constructor, so the holder never shares a part with the
// source. A null part stays null, and the result is then an empty smart pointer.
template <class T>
HT_Smart_Pointer<T> copy_of(const T* part) {
    return part == nullptr ? nullptr : new T(*part);
}

}  // namespace

HT_Meta_Capabilities::HT_Meta_Capabilities() = default;

// The strings and flags are copied as values. The family and the model go through copy_of, so the
// new object has its own copies of them, and changing the copy's family or model leaves the
// original unchanged.
HT_Meta_Capabilities::HT_Meta_Capabilities(const HT_Meta_Capabilities& other)
    : HT_Counted(other),
      m_driver_version(other.m_driver_version),
      m_driver_flags(other.m_driver_flags),
      m_driver_path(other.m_driver_path),
      m_description(other.m_description),
      m_family(copy_of(other.m_family.get())),
      m_model(copy_of(other.m_model.get())),
      m_live_count(other.m_live_count) {}

HT_Meta_Capabilities& HT_Meta_Capabilities::operator=(const HT_Meta_Capabilities& other) {
    // The guard skips self-assignment, which would otherwise copy the family and model from
    // themselves while they are being replaced.
    if (this != &other) {
        m_driver_version = other.m_driver_version;
        m_driver_flags = other.m_driver_flags;
        m_driver_path = other.m_driver_path;
        m_description = other.m_description;
        m_family = copy_of(other.m_family.get());
        m_model = copy_of(other.m_model.get());
    }
    return *this;
}

HT_Meta_Capabilities::~HT_Meta_Capabilities() = default;

void HT_Meta_Capabilities::set_driver_version(const HT_String& version) {
    // The call is recorded before the value is stored. record_setting drops the record while any
    // Recording_Pause is alive, but the value is stored either way.
    hostctl::detail::record_setting(object_name, "set_driver_version", version);
    m_driver_version = version;
}

void HT_Meta_Capabilities::set_driver_flags(std::int32_t flags) {
    hostctl::detail::record_setting(object_name, "set_driver_flags", flags);
    m_driver_flags = flags;
}

void HT_Meta_Capabilities::set_driver_path(const HT_String& path) {
    hostctl::detail::record_setting(object_name, "set_driver_path", path);
    m_driver_path = path;
}

void HT_Meta_Capabilities::set_description(const HT_String& description) {
    hostctl::detail::record_setting(object_name, "set_description", description);
    m_description = description;
}

void HT_Meta_Capabilities::set_family(const HT_Family* family) {
    // A null family is recorded with an empty value. It also clears m_family, because
    // copy_of(nullptr) yields null.
    hostctl::detail::record_setting(object_name, "set_family", family == nullptr ? u"" : family->get_descriptor());
    m_family = copy_of(family);
}

void HT_Meta_Capabilities::set_model(const HT_Model* model) {
    hostctl::detail::record_setting(object_name, "set_model", model == nullptr ? u"" : model->get_descriptor());
    m_model = copy_of(model);
}

HT_Meta_Capabilities* HT_Meta_Capabilities::copy() const {
    // Returns null when the fault for this operation is armed, so callers must handle a null copy.
    // Otherwise the result is a new object made by the copy constructor above, and the caller owns
    // it.
    if (hostctl::detail::fault_fires("HT_Meta_Capabilities::copy")) {
        return nullptr;
    }
    return new HT_Meta_Capabilities(*this);
}
