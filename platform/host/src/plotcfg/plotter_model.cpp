// The device family and model of a plotter's meta capabilities. Every value a
// driver sets is recorded for the host to inspect.
#include <heidi/plotter_model.h>

#include "plotter_state.h"

namespace {

// The object names that record_setting stores with each call, so a recorded Setting_Call tells a
// family's values from a model's even where the operation names match, as with set_descriptor and
// set_info.
constexpr const char* family_name = "HT_Family";
constexpr const char* model_name = "HT_Model";

}  // namespace

using hostctl::detail::record_setting;

// Copies and assignments take every field as it is and record nothing; only the setters below add
// to the record.
HT_Family::HT_Family() = default;
HT_Family::HT_Family(const HT_Family& other) = default;
HT_Family& HT_Family::operator=(const HT_Family& other) = default;
HT_Family::~HT_Family() = default;

// Each setter records before it stores, and records every call, so setting the same value twice
// leaves two entries in call order while the field keeps only the latest value.
void HT_Family::set_flags(std::int32_t flags) {
    record_setting(family_name, "set_flags", flags);
    m_flags = flags;
}

void HT_Family::set_descriptor(const HT_String& descriptor) {
    record_setting(family_name, "set_descriptor", descriptor);
    m_descriptor = descriptor;
}

void HT_Family::set_info(const HT_String& info) {
    record_setting(family_name, "set_info", info);
    m_info = info;
}

HT_Model::HT_Model() = default;
HT_Model::HT_Model(const HT_Model& other) = default;
HT_Model& HT_Model::operator=(const HT_Model& other) = default;
HT_Model::~HT_Model() = default;

void HT_Model::set_name(const HT_String& name) {
    record_setting(model_name, "set_name", name);
    m_name = name;
}

void HT_Model::set_model_type(std::int32_t type) {
    record_setting(model_name, "set_model_type", type);
    m_model_type = type;
}

void HT_Model::set_model_flags(std::int32_t flags) {
    record_setting(model_name, "set_model_flags", flags);
    m_model_flags = flags;
}

void HT_Model::set_manufacturer(const HT_String& text) {
    record_setting(model_name, "set_manufacturer", text);
    m_manufacturer = text;
}

void HT_Model::set_product_line(const HT_String& text) {
    record_setting(model_name, "set_product_line", text);
    m_product_line = text;
}

void HT_Model::set_firmware_version(const HT_String& text) {
    record_setting(model_name, "set_firmware_version", text);
    m_firmware_version = text;
}

void HT_Model::set_driver_name(const HT_String& text) {
    record_setting(model_name, "set_driver_name", text);
    m_driver_name = text;
}

void HT_Model::set_comment(const HT_String& text) {
    record_setting(model_name, "set_comment", text);
    m_comment = text;
}

void HT_Model::set_config_file(const HT_String& text) {
    record_setting(model_name, "set_config_file", text);
    m_config_file = text;
}

void HT_Model::set_os_version(const HT_String& text) {
    record_setting(model_name, "set_os_version", text);
    m_os_version = text;
}

void HT_Model::set_translations(const HT_String& text) {
    record_setting(model_name, "set_translations", text);
    m_translations = text;
}

// The recorder takes integers, so true is recorded as 1 and false as 0.
void HT_Model::set_raster_output(bool raster) {
    record_setting(model_name, "set_raster_output", raster ? 1 : 0);
    m_raster_output = raster;
}

void HT_Model::set_options(std::int32_t options) {
    record_setting(model_name, "set_options", options);
    m_options = options;
}

// Features accumulate rather than replace: add_feature(5, 3) called twice records two calls and
// stores two (5, 3) pairs, and the recorder writes each pair as "5,3".
void HT_Model::add_feature(std::int32_t group, std::int32_t feature) {
    record_setting(model_name, "add_feature", group, feature);
    m_features.emplace_back(group, feature);
}

// The model keeps its own descriptor and info, recorded under the model's name and separate from
// those set on a family.
void HT_Model::set_descriptor(const HT_String& descriptor) {
    record_setting(model_name, "set_descriptor", descriptor);
    m_descriptor = descriptor;
}

void HT_Model::set_info(const HT_String& info) {
    record_setting(model_name, "set_info", info);
    m_info = info;
}
