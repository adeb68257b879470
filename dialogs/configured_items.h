// The custom configuration items of the plotter definition being edited, as
// the custom properties dialog reads and writes them: an item is looked up by
// its key in the configuration's custom configurations, the custom
// capabilities tell only whether they know a key, and a value is written
// through an existing item from a value object the item copies.
#pragma once

#include <plotcfg.h>
#include <windows.h>

#include <cstdint>
#include <optional>

#include "configuration/custom_config_keys.h"

class Configured_Items {
public:
    // The custom configurations and capabilities of the definition; either
    // may be missing, and then holds no item.
    explicit Configured_Items(const HT_Plotter_Definition* definition);

    // The configuration's item of the key; null when there is none.
    HT_Smart_Pointer<HT_Custom_Item> item(const WCHAR* key) const;
    // Whether the custom capabilities contain the key.
    bool in_capabilities(const WCHAR* key) const;

private:
    HT_Smart_Pointer<HT_Custom_Configurations> m_configuration;
    HT_Smart_Pointer<HT_Custom_Capabilities> m_capabilities;
};

// The custom configurations of a plotter configuration; null when missing.
HT_Smart_Pointer<HT_Custom_Configurations> custom_configurations_of(const HT_Plotter_Configuration* configuration);

// An item's value; nothing for a null item, an item without data of its own
// name, or data of another type.
std::optional<bool> boolean_value(const HT_Custom_Item* item);
std::optional<std::int32_t> long_value(const HT_Custom_Item* item);

// Writes a value through the item; nothing when the item is null.
void write_boolean(const HT_Smart_Pointer<HT_Custom_Item>& item, bool value);
void write_long(const HT_Smart_Pointer<HT_Custom_Item>& item, std::int32_t value);

// The key of a pair for a resolution mode: 0 the Speed key, 1 the Quality key.
inline const WCHAR* mode_key(const custom_keys::Mode_Pair& pair, std::int32_t quality_mode) {
    return quality_mode == 0 ? pair.speed : pair.quality;
}
