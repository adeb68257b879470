// Custom items: named values that a driver defines for its own settings. The
// custom capabilities list the items a plotter knows; the custom
// configurations hold the values of one plot's configuration.
#pragma once

#include <cstdint>
#include <vector>

#include "custom_data.h"
#include "host_export.h"
#include "ht_string.h"
#include "object.h"
#include "smart_pointer.h"

class HT_EXPORT HT_Custom_Item : public HT_Counted {
public:
    // Keeps a copy of the data (none when null).
    HT_Custom_Item(const WCHAR* name, const HT_Custom_Data* data);
    HT_Custom_Item(const HT_Custom_Item& other);
    ~HT_Custom_Item() override;

    const HT_String& get_name() const noexcept { return m_name; }
    // The item's data, which bears the item's name; null for any other name
    // or when the item holds no data.
    HT_Smart_Pointer<HT_Custom_Data> get_custom_data(const WCHAR* name) const;
    // Replaces the item's data with a copy of the given value (null clears).
    void set_custom_data(const HT_Custom_Data* data);

private:
    HT_String m_name;
    HT_Smart_Pointer<HT_Custom_Data> m_data;
    HT_Live_Count m_live_count{"HT_Custom_Item"};
};

// Items by name, in the order they were added.
class HT_EXPORT HT_Custom_Item_Set : public HT_Counted {
public:
    HT_Custom_Item_Set();
    HT_Custom_Item_Set(const HT_Custom_Item_Set& other);  // copies every item
    HT_Custom_Item_Set& operator=(const HT_Custom_Item_Set& other);
    ~HT_Custom_Item_Set() override;

    // The item named name (code unit by code unit); null when there is none.
    HT_Smart_Pointer<HT_Custom_Item> get_item(const WCHAR* name) const;
    std::int32_t get_item_count() const noexcept { return static_cast<std::int32_t>(m_items.size()); }
    HT_Smart_Pointer<HT_Custom_Item> get_item_at(std::int32_t index) const;
    // Adds an item holding a copy of data, or replaces the item of that name
    // by such an item; answers the new item.
    HT_Custom_Item* add_item(const WCHAR* name, const HT_Custom_Data* data);

private:
    std::vector<HT_Smart_Pointer<HT_Custom_Item>> m_items;
};

class HT_EXPORT HT_Custom_Capabilities : public HT_Custom_Item_Set {
public:
    HT_Custom_Capabilities();
    HT_Custom_Capabilities(const HT_Custom_Capabilities& other);
    ~HT_Custom_Capabilities() override;

private:
    HT_Live_Count m_live_count{"HT_Custom_Capabilities"};
};

class HT_EXPORT HT_Custom_Configurations : public HT_Custom_Item_Set {
public:
    HT_Custom_Configurations();
    HT_Custom_Configurations(const HT_Custom_Configurations& other);
    ~HT_Custom_Configurations() override;

private:
    HT_Live_Count m_live_count{"HT_Custom_Configurations"};
};
