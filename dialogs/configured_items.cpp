// Reading and writing the custom configuration items of the definition being
// edited.
#include "configured_items.h"

// A null definition leaves both pointers empty, so item() then answers null and in_capabilities()
// false for every key.
Configured_Items::Configured_Items(const HT_Plotter_Definition* definition) {
    if (definition == nullptr) {
        return;
    }
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration = definition->get_plotter_configuration();
    // custom_configurations_of tolerates a missing configuration, so no check is needed here,
    // while the capabilities are tested before their custom capabilities are read.
    m_configuration = custom_configurations_of(configuration.get());
    const HT_Smart_Pointer<HT_Plotter_Capabilities> capabilities = definition->get_plotter_capabilities();
    if (capabilities) {
        m_capabilities = capabilities->get_custom_capabilities();
    }
}

HT_Smart_Pointer<HT_Custom_Item> Configured_Items::item(const WCHAR* key) const {
    return m_configuration ? m_configuration->get_item(key) : nullptr;
}

bool Configured_Items::in_capabilities(const WCHAR* key) const {
    // Only the presence of the key counts; the capability item's own data is never read.
    return m_capabilities && m_capabilities->get_item(key);
}

HT_Smart_Pointer<HT_Custom_Configurations> custom_configurations_of(const HT_Plotter_Configuration* configuration) {
    return configuration != nullptr ? configuration->get_custom_configuration() : nullptr;
}

std::optional<bool> boolean_value(const HT_Custom_Item* item) {
    if (item == nullptr) {
        return std::nullopt;
    }
    // The data is fetched under the item's own name, so data stored only under another name yields
    // nothing.
    const HT_Smart_Pointer<HT_Custom_Data> data = item->get_custom_data(item->get_name().c_str());
    // The dynamic_cast turns data of another type into nothing rather than a converted value: a
    // long item read through boolean_value gives nullopt.
    const auto* value = dynamic_cast<const HT_Boolean_Custom_Data*>(data.get());
    if (value == nullptr) {
        return std::nullopt;
    }
    return value->get_value();
}

std::optional<std::int32_t> long_value(const HT_Custom_Item* item) {
    if (item == nullptr) {
        return std::nullopt;
    }
    const HT_Smart_Pointer<HT_Custom_Data> data = item->get_custom_data(item->get_name().c_str());
    const auto* value = dynamic_cast<const HT_Long_Custom_Data*>(data.get());
    if (value == nullptr) {
        return std::nullopt;
    }
    return value->get_value();
}

void write_boolean(const HT_Smart_Pointer<HT_Custom_Item>& item, bool value) {
    if (!item) {
        return;
    }
    HT_Std_Boolean_Custom_Data data;
    data.set_value(value);
    item->set_custom_data(&data);
}

void write_long(const HT_Smart_Pointer<HT_Custom_Item>& item, std::int32_t value) {
    if (!item) {
        return;
    }
    HT_Std_Long_Custom_Data data;
    data.set_value(value);
    item->set_custom_data(&data);
}
