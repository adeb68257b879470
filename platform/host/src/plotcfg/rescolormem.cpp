// Resolution/colour/memory capabilities and configuration.
#include <heidi/rescolormem_capabilities.h>
#include <heidi/rescolormem_configuration.h>

// An item holds one resolution pair; the res/colour/memory objects create items through
// add_resolution and copy them in their own copy constructors.
HT_Resolution_Item::HT_Resolution_Item(HT_Resolution_Pair resolution) : m_resolution(resolution) {}
HT_Resolution_Item::HT_Resolution_Item(const HT_Resolution_Item& other) = default;
HT_Resolution_Item::~HT_Resolution_Item() = default;

// A new entry has no resolutions; add_resolution appends them in the order given, and
// get_resolution_item answers them by that position.
HT_ResColorMem::HT_ResColorMem(HT_Color_System color_system, std::int32_t color_value)
    : m_color_system(color_system), m_color_value(color_value) {}

// Deep copy: every resolution item is copied into a new object, so changing an item of the copy
// leaves the original's item as it was.
HT_ResColorMem::HT_ResColorMem(const HT_ResColorMem& other)
    : HT_Counted(other),
      m_color_system(other.m_color_system),
      m_color_value(other.m_color_value),
      m_live_count(other.m_live_count) {
    for (const auto& item : other.m_resolutions) {
        m_resolutions.emplace_back(new HT_Resolution_Item(*item));
    }
}

// Copy and swap: the full copy is built before anything changes, so a throw while copying leaves
// this object as it was; the swap hands the old items to copy, whose destructor releases them.
HT_ResColorMem& HT_ResColorMem::operator=(const HT_ResColorMem& other) {
    if (this != &other) {
        HT_ResColorMem copy(other);
        m_color_system = copy.m_color_system;
        m_color_value = copy.m_color_value;
        m_resolutions.swap(copy.m_resolutions);
    }
    return *this;
}

HT_ResColorMem::~HT_ResColorMem() = default;

// Any index below 0 or from the resolution count up answers null rather than throwing: with two
// resolutions, 0 and 1 answer items while 2 and -1 answer null.
HT_Smart_Pointer<HT_Resolution_Item> HT_ResColorMem::get_resolution_item(std::int32_t index) const {
    if (index < 0 || index >= get_resolution_count()) {
        return nullptr;
    }
    return m_resolutions[static_cast<std::size_t>(index)];
}

void HT_ResColorMem::add_resolution(HT_Resolution_Pair resolution) {
    m_resolutions.emplace_back(new HT_Resolution_Item(resolution));
}

HT_ResColorMem_Capabilities::HT_ResColorMem_Capabilities() = default;

// Each entry is copied through HT_ResColorMem's copy constructor, so the entries' resolutions are
// deep-copied too.
HT_ResColorMem_Capabilities::HT_ResColorMem_Capabilities(const HT_ResColorMem_Capabilities& other)
    : HT_Counted(other), m_live_count(other.m_live_count) {
    for (const auto& entry : other.m_entries) {
        m_entries.emplace_back(new HT_ResColorMem(*entry));
    }
}

// The same copy and swap as HT_ResColorMem: the old entries leave with copy when it goes out of
// scope.
HT_ResColorMem_Capabilities& HT_ResColorMem_Capabilities::operator=(const HT_ResColorMem_Capabilities& other) {
    if (this != &other) {
        HT_ResColorMem_Capabilities copy(other);
        m_entries.swap(copy.m_entries);
    }
    return *this;
}

HT_ResColorMem_Capabilities::~HT_ResColorMem_Capabilities() = default;

HT_Smart_Pointer<HT_ResColorMem> HT_ResColorMem_Capabilities::get_entry(std::int32_t index) const {
    if (index < 0 || index >= get_entry_count()) {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(index)];
}

// Answers a plain pointer so the caller can add resolutions to the new entry; the entry list keeps
// the entry alive, and later add_entry calls move only the smart pointers, not the entry itself.
HT_ResColorMem* HT_ResColorMem_Capabilities::add_entry(HT_Color_System color_system, std::int32_t color_value) {
    m_entries.emplace_back(new HT_ResColorMem(color_system, color_value));
    return m_entries.back().get();
}

HT_ResColorMem_Setting::HT_ResColorMem_Setting(HT_Color_System color_system, std::int32_t color_value,
                                               HT_Resolution_Pair resolution)
    : m_color_system(color_system), m_color_value(color_value), m_resolution(resolution) {}
HT_ResColorMem_Setting::HT_ResColorMem_Setting(const HT_ResColorMem_Setting& other) = default;
HT_ResColorMem_Setting::~HT_ResColorMem_Setting() = default;

HT_ResColorMem_Configuration::HT_ResColorMem_Configuration() = default;

// The current setting goes through set_current_setting, so each configuration owns a separate
// copy, or none when other has none.
HT_ResColorMem_Configuration::HT_ResColorMem_Configuration(const HT_ResColorMem_Configuration& other)
    : HT_Counted(other),
      m_selected_entry(other.m_selected_entry),
      m_selected_resolution(other.m_selected_resolution),
      m_live_count(other.m_live_count) {
    set_current_setting(other.m_current_setting.get());
}

HT_ResColorMem_Configuration& HT_ResColorMem_Configuration::operator=(const HT_ResColorMem_Configuration& other) {
    if (this != &other) {
        m_selected_entry = other.m_selected_entry;
        m_selected_resolution = other.m_selected_resolution;
        set_current_setting(other.m_current_setting.get());
    }
    return *this;
}

HT_ResColorMem_Configuration::~HT_ResColorMem_Configuration() = default;

// The indexes are stored as given, with no check against any capabilities object, and the current
// setting is left as it was.
void HT_ResColorMem_Configuration::select(std::int32_t entry_index, std::int32_t resolution_index) {
    m_selected_entry = entry_index;
    m_selected_resolution = resolution_index;
}

// Null clears the current setting; otherwise the setting is copied, so the caller keeps the object
// it passed in.
void HT_ResColorMem_Configuration::set_current_setting(const HT_ResColorMem_Setting* setting) {
    m_current_setting = setting == nullptr ? nullptr : new HT_ResColorMem_Setting(*setting);
}
