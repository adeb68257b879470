// Custom items and the sets of them held by capabilities and configurations.
#include <heidi/custom_items.h>

#include "plotter_state.h"

namespace {

// Turns a null pointer into a null result instead of calling clone(), so an item may be built or
// set with no data at all.
HT_Custom_Data* copy_of(const HT_Custom_Data* data) { return data == nullptr ? nullptr : data->clone(); }

}  // namespace

// The item keeps a clone of data, not the pointer passed in, so the caller may destroy its object
// right after this call, as build() does with data_of's temporary.
HT_Custom_Item::HT_Custom_Item(const WCHAR* name, const HT_Custom_Data* data) : m_name(name), m_data(copy_of(data)) {}

// Clones the other item's data so the two items never share one value object.
HT_Custom_Item::HT_Custom_Item(const HT_Custom_Item& other)
    : HT_Counted(other), m_name(other.m_name), m_data(copy_of(other.m_data.get())), m_live_count(other.m_live_count) {}

HT_Custom_Item::~HT_Custom_Item() = default;

HT_Smart_Pointer<HT_Custom_Data> HT_Custom_Item::get_custom_data(const WCHAR* name) const {
    // Hands out the stored data only when the asked-for name equals this item's own name; any
    // other name gets an empty pointer.
    return m_name == name ? m_data : HT_Smart_Pointer<HT_Custom_Data>();
}

void HT_Custom_Item::set_custom_data(const HT_Custom_Data* data) {
    // Replaces the value with a clone, then records the write with the caller's original pointer,
    // not the stored clone.
    m_data = copy_of(data);
    hostctl::detail::record_custom_write(m_name, data);
}

HT_Custom_Item_Set::HT_Custom_Item_Set() = default;

// Deep copy: every item is copied through HT_Custom_Item's copy constructor, so the new set shares
// no items with other.
HT_Custom_Item_Set::HT_Custom_Item_Set(const HT_Custom_Item_Set& other) : HT_Counted(other) {
    m_items.reserve(other.m_items.size());
    for (const auto& item : other.m_items) {
        m_items.emplace_back(new HT_Custom_Item(*item));
    }
}

HT_Custom_Item_Set& HT_Custom_Item_Set::operator=(const HT_Custom_Item_Set& other) {
    if (this != &other) {
        // Copy-and-swap: the full copy is built before this set changes, so if copying throws,
        // this set keeps its old items. Only m_items is swapped.
        HT_Custom_Item_Set copy(other);
        m_items.swap(copy.m_items);
    }
    return *this;
}

HT_Custom_Item_Set::~HT_Custom_Item_Set() = default;

// Linear search that returns the first item whose name matches, or null when none does.
HT_Smart_Pointer<HT_Custom_Item> HT_Custom_Item_Set::get_item(const WCHAR* name) const {
    for (const auto& item : m_items) {
        if (item->get_name() == name) {
            return item;
        }
    }
    return nullptr;
}

HT_Smart_Pointer<HT_Custom_Item> HT_Custom_Item_Set::get_item_at(std::int32_t index) const {
    // An index that is negative or not below the item count yields null instead of reaching past
    // the vector.
    if (index < 0 || index >= get_item_count()) {
        return nullptr;
    }
    return m_items[static_cast<std::size_t>(index)];
}

HT_Custom_Item* HT_Custom_Item_Set::add_item(const WCHAR* name, const HT_Custom_Data* data) {
    // A name that is already present gets a new item in the same slot, so the position stays the
    // same and the new data replaces the old.
    for (auto& item : m_items) {
        if (item->get_name() == name) {
            item = new HT_Custom_Item(name, data);
            return item.get();
        }
    }
    // New names go at the end, so get_item_at follows the order in which names were first added.
    m_items.emplace_back(new HT_Custom_Item(name, data));
    return m_items.back().get();
}

HT_Custom_Capabilities::HT_Custom_Capabilities() = default;
HT_Custom_Capabilities::HT_Custom_Capabilities(const HT_Custom_Capabilities& other) = default;
HT_Custom_Capabilities::~HT_Custom_Capabilities() = default;

HT_Custom_Configurations::HT_Custom_Configurations() = default;
HT_Custom_Configurations::HT_Custom_Configurations(const HT_Custom_Configurations& other) = default;
HT_Custom_Configurations::~HT_Custom_Configurations() = default;
