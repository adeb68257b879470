// HT_Meta_Capabilities: what a plotter definition tells about its driver: the
// driver's version, path and description, and the device family and model.
#pragma once

#include <cstdint>

#include "host_export.h"
#include "ht_string.h"
#include "object.h"
#include "plotter_model.h"
#include "smart_pointer.h"

class HT_EXPORT HT_Meta_Capabilities : public HT_Counted {
public:
    HT_Meta_Capabilities();
    HT_Meta_Capabilities(const HT_Meta_Capabilities& other);
    HT_Meta_Capabilities& operator=(const HT_Meta_Capabilities& other);
    ~HT_Meta_Capabilities() override;

    void set_driver_version(const HT_String& version);
    void set_driver_flags(std::int32_t flags);
    // The full path of the driver module.
    void set_driver_path(const HT_String& path);
    void set_description(const HT_String& description);
    // Keep copies of the given family and model (null clears).
    void set_family(const HT_Family* family);
    void set_model(const HT_Model* model);

    // A new copy of these meta capabilities (family and model included), owned
    // by the caller; null when the copy cannot be made.
    HT_Meta_Capabilities* copy() const;

    const HT_String& get_driver_version() const noexcept { return m_driver_version; }
    std::int32_t get_driver_flags() const noexcept { return m_driver_flags; }
    const HT_String& get_driver_path() const noexcept { return m_driver_path; }
    const HT_String& get_description() const noexcept { return m_description; }
    HT_Smart_Pointer<HT_Family> get_family() const { return m_family; }
    HT_Smart_Pointer<HT_Model> get_model() const { return m_model; }

private:
    HT_String m_driver_version;
    std::int32_t m_driver_flags = 0;
    HT_String m_driver_path;
    HT_String m_description;
    HT_Smart_Pointer<HT_Family> m_family;
    HT_Smart_Pointer<HT_Model> m_model;
    HT_Live_Count m_live_count{"HT_Meta_Capabilities"};
};
