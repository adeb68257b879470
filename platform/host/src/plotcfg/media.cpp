// Media capabilities and the media configuration.
#include <heidi/media_capabilities.h>
#include <heidi/media_configuration.h>

namespace {

// Deep-copies one description into a new smart pointer; null stays null.
HT_Smart_Pointer<HT_Media_Description> copy_of(const HT_Media_Description* description) {
    return description == nullptr ? nullptr : new HT_Media_Description(*description);
}

}  // namespace

HT_Media_Description::HT_Media_Description(const WCHAR* name, std::uint8_t kind) : m_name(name), m_kind(kind) {}
HT_Media_Description::HT_Media_Description(const HT_Media_Description& other) = default;
HT_Media_Description::~HT_Media_Description() = default;

HT_Media_Entry::HT_Media_Entry(const WCHAR* name, const WCHAR* description_name)
    : m_name(name), m_description_name(description_name) {}
HT_Media_Entry::HT_Media_Entry(const HT_Media_Entry& other) = default;
HT_Media_Entry::~HT_Media_Entry() = default;

HT_Media_Description_List::HT_Media_Description_List() = default;

// Deep copy: the default and each description are copied, so the new list shares no description
// objects with other.
HT_Media_Description_List::HT_Media_Description_List(const HT_Media_Description_List& other)
    : m_default(copy_of(other.m_default.get())) {
    m_entries.reserve(other.m_entries.size());
    for (const auto& entry : other.m_entries) {
        m_entries.push_back(copy_of(entry.get()));
    }
}

// Copy-and-swap: the whole copy is built before this list changes, so a throw while copying leaves
// it as it was. The default is then taken from the copy.
HT_Media_Description_List& HT_Media_Description_List::operator=(const HT_Media_Description_List& other) {
    if (this != &other) {
        HT_Media_Description_List copy(other);
        m_entries.swap(copy.m_entries);
        m_default = copy.m_default;
    }
    return *this;
}

HT_Media_Description_List::~HT_Media_Description_List() = default;

// Takes the raw pointer into a smart pointer and appends it with no duplicate check, keeping the
// order of the calls.
void HT_Media_Description_List::add(HT_Media_Description* description) { m_entries.emplace_back(description); }

// Replaces any earlier default; a null pointer leaves the list with no default.
void HT_Media_Description_List::set_default(HT_Media_Description* description) { m_default = description; }

HT_Media_Capabilities::HT_Media_Capabilities() = default;

// Descriptions are deep-copied through the list's copy constructor, and each media entry is
// cloned, so the copy shares neither with other.
HT_Media_Capabilities::HT_Media_Capabilities(const HT_Media_Capabilities& other)
    : HT_Counted(other), m_descriptions(other.m_descriptions), m_live_count(other.m_live_count) {
    m_entries.reserve(other.m_entries.size());
    for (const auto& entry : other.m_entries) {
        m_entries.emplace_back(new HT_Media_Entry(*entry));
    }
}

// Same copy-then-swap order as the description list: entries are swapped and descriptions assigned
// only after the full copy succeeds.
HT_Media_Capabilities& HT_Media_Capabilities::operator=(const HT_Media_Capabilities& other) {
    if (this != &other) {
        HT_Media_Capabilities copy(other);
        m_entries.swap(copy.m_entries);
        m_descriptions = copy.m_descriptions;
    }
    return *this;
}

HT_Media_Capabilities::~HT_Media_Capabilities() = default;

// Linear search that returns the first entry with a matching name. add_media_entry does not reject
// duplicates, so a later entry with the same name is never found here.
HT_Smart_Pointer<HT_Media_Entry> HT_Media_Capabilities::get_media_entry(const WCHAR* media_name) const {
    for (const auto& entry : m_entries) {
        if (entry->get_name() == media_name) {
            return entry;
        }
    }
    return nullptr;
}

void HT_Media_Capabilities::add_media_entry(const WCHAR* name, const WCHAR* description_name) {
    m_entries.emplace_back(new HT_Media_Entry(name, description_name));
}

void HT_Media_Capabilities::add_media_description(const WCHAR* name, std::uint8_t kind) {
    m_descriptions.add(new HT_Media_Description(name, kind));
}

void HT_Media_Capabilities::set_default_media_description(const WCHAR* name, std::uint8_t kind) {
    // A null name clears the default instead of building a description from it.
    m_descriptions.set_default(name == nullptr ? nullptr : new HT_Media_Description(name, kind));
}

// Arguments are in x0, x1, y0, y1 order, matching how HT_Media_Configuration stores m_area.
HT_Printable_Area::HT_Printable_Area(float x0_, float x1_, float y0_, float y1_) : x0(x0_), x1(x1_), y0(y0_), y1(y1_) {}
HT_Printable_Area::HT_Printable_Area(const HT_Printable_Area& other) = default;
HT_Printable_Area::~HT_Printable_Area() = default;

HT_Roll_Settings::HT_Roll_Settings(bool roll) : m_roll(roll) {}
HT_Roll_Settings::HT_Roll_Settings(const HT_Roll_Settings& other) = default;
HT_Roll_Settings::~HT_Roll_Settings() = default;

HT_Media_Configuration::HT_Media_Configuration() = default;
HT_Media_Configuration::HT_Media_Configuration(const HT_Media_Configuration& other) = default;
HT_Media_Configuration& HT_Media_Configuration::operator=(const HT_Media_Configuration& other) = default;
HT_Media_Configuration::~HT_Media_Configuration() = default;

// Each call builds a new area from m_area, so changing the returned object does not change this
// configuration.
HT_Smart_Pointer<HT_Printable_Area> HT_Media_Configuration::get_printable_area() const {
    return new HT_Printable_Area(m_area[0], m_area[1], m_area[2], m_area[3]);
}

// Like get_printable_area, this returns a fresh object that holds only a copy of m_roll.
HT_Smart_Pointer<HT_Roll_Settings> HT_Media_Configuration::get_roll_settings() const {
    return new HT_Roll_Settings(m_roll);
}

void HT_Media_Configuration::set_media_name(const WCHAR* name) { m_media_name = name; }

// The builder's defaults arrive here as 0, 210, 0, 297, so m_area becomes {0, 210, 0, 297}: x from
// 0 to 210 and y from 0 to 297.
void HT_Media_Configuration::set_printable_area(float x0, float x1, float y0, float y1) {
    m_area[0] = x0;
    m_area[1] = x1;
    m_area[2] = y0;
    m_area[3] = y1;
}

void HT_Media_Configuration::set_paper_source(const WCHAR* key) { m_paper_source = key; }

// The count is stored as given, with no range check; the builder's default is 1.
void HT_Media_Configuration::set_copies(std::int32_t copies) { m_copies = copies; }

void HT_Media_Configuration::set_roll(bool roll) { m_roll = roll; }
