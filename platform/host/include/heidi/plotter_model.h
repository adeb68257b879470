// HT_Family and HT_Model: the device family and model of a plotter
// definition's meta capabilities, as a driver describes them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host_export.h"
#include "ht_string.h"
#include "object.h"

// Holds what a driver says about a device family and about one model: text fields, integer flags
// and options, a raster flag and a list of (group, feature) pairs. Both types derive from
// HT_Counted, declare their own copy constructor and copy assignment, and carry an HT_Live_Count
// named after the class. Values go in through the set_ and add_ calls and come back through
// noexcept getters. String and list getters answer const references into the object, so they show
// later setter calls and must not outlive it.
class HT_EXPORT HT_Family : public HT_Counted {
public:
    HT_Family();
    HT_Family(const HT_Family& other);
    HT_Family& operator=(const HT_Family& other);
    ~HT_Family() override;

    void set_flags(std::int32_t flags);
    void set_descriptor(const HT_String& descriptor);
    void set_info(const HT_String& info);

    std::int32_t get_flags() const noexcept { return m_flags; }
    const HT_String& get_descriptor() const noexcept { return m_descriptor; }
    const HT_String& get_info() const noexcept { return m_info; }

private:
    // Flags start at 0 and both strings are default-constructed HT_String values, which is what
    // the getters report before any setter runs.
    std::int32_t m_flags = 0;
    HT_String m_descriptor;
    HT_String m_info;
    HT_Live_Count m_live_count{"HT_Family"};
};

class HT_EXPORT HT_Model : public HT_Counted {
public:
    HT_Model();
    HT_Model(const HT_Model& other);
    HT_Model& operator=(const HT_Model& other);
    ~HT_Model() override;

    void set_name(const HT_String& name);
    void set_model_type(std::int32_t type);
    void set_model_flags(std::int32_t flags);
    void set_manufacturer(const HT_String& text);
    void set_product_line(const HT_String& text);
    void set_firmware_version(const HT_String& text);
    void set_driver_name(const HT_String& text);
    void set_comment(const HT_String& text);
    void set_config_file(const HT_String& text);
    // The operating system the driver runs on, as "platform,major,minor".
    void set_os_version(const HT_String& text);
    // The driver's version translations, hexadecimal entries joined by commas.
    void set_translations(const HT_String& text);
    void set_raster_output(bool raster);
    void set_options(std::int32_t options);
    // Declares one feature of the model: a feature group and a feature in it.
    void add_feature(std::int32_t group, std::int32_t feature);
    void set_descriptor(const HT_String& descriptor);
    void set_info(const HT_String& info);

    // Each getter only reads a field and is noexcept, so it can be called repeatedly without cost
    // or risk of throwing.
    const HT_String& get_name() const noexcept { return m_name; }
    std::int32_t get_model_type() const noexcept { return m_model_type; }
    std::int32_t get_model_flags() const noexcept { return m_model_flags; }
    const HT_String& get_manufacturer() const noexcept { return m_manufacturer; }
    const HT_String& get_product_line() const noexcept { return m_product_line; }
    const HT_String& get_firmware_version() const noexcept { return m_firmware_version; }
    const HT_String& get_driver_name() const noexcept { return m_driver_name; }
    const HT_String& get_comment() const noexcept { return m_comment; }
    const HT_String& get_config_file() const noexcept { return m_config_file; }
    const HT_String& get_os_version() const noexcept { return m_os_version; }
    const HT_String& get_translations() const noexcept { return m_translations; }
    bool get_raster_output() const noexcept { return m_raster_output; }
    std::int32_t get_options() const noexcept { return m_options; }
    // The pairs come back as a reference to m_features itself. A later add_feature may make the
    // vector reallocate, which leaves any iterator, pointer or reference to an element invalid;
    // the reference to the vector itself stays valid.
    const std::vector<std::pair<std::int32_t, std::int32_t>>& get_features() const noexcept { return m_features; }
    const HT_String& get_descriptor() const noexcept { return m_descriptor; }
    const HT_String& get_info() const noexcept { return m_info; }

private:
    HT_String m_name;
    // Integer fields start at 0, raster output at false and the feature list empty, so a model
    // that is only partly filled still reads these defaults back for the fields never set.
    std::int32_t m_model_type = 0;
    std::int32_t m_model_flags = 0;
    HT_String m_manufacturer;
    HT_String m_product_line;
    HT_String m_firmware_version;
    HT_String m_driver_name;
    HT_String m_comment;
    HT_String m_config_file;
    HT_String m_os_version;
    HT_String m_translations;
    bool m_raster_output = false;
    std::int32_t m_options = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_features;
    HT_String m_descriptor;
    HT_String m_info;
    HT_Live_Count m_live_count{"HT_Model"};
};
