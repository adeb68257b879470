// The media a plotter offers: HT_Media_Capabilities holds one media entry per
// media name, each naming its media description, and the list of media
// descriptions (name and kind) with a default member besides its entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host_export.h"
#include "ht_string.h"
#include "object.h"
#include "smart_pointer.h"

class HT_EXPORT HT_Media_Description : public HT_Counted {
public:
    // Kind 1: the media's bounds are given in millimetres.
    static constexpr std::uint8_t kind_millimetres = 1;

    HT_Media_Description(const WCHAR* name, std::uint8_t kind);
    HT_Media_Description(const HT_Media_Description& other);
    ~HT_Media_Description() override;

    const HT_String& get_name() const noexcept { return m_name; }
    std::uint8_t get_kind() const noexcept { return m_kind; }

private:
    HT_String m_name;
    std::uint8_t m_kind;
    HT_Live_Count m_live_count{"HT_Media_Description"};
};

class HT_EXPORT HT_Media_Entry : public HT_Counted {
public:
    HT_Media_Entry(const WCHAR* name, const WCHAR* description_name);
    HT_Media_Entry(const HT_Media_Entry& other);
    ~HT_Media_Entry() override;

    const HT_String& get_name() const noexcept { return m_name; }
    // The name of the media description this media uses.
    const HT_String& get_description_name() const noexcept { return m_description_name; }

private:
    HT_String m_name;
    HT_String m_description_name;
    HT_Live_Count m_live_count{"HT_Media_Entry"};
};

// The media descriptions in list order, and a default member that is not one
// of the entries (null when the list has none).
class HT_EXPORT HT_Media_Description_List {
public:
    using Entries = std::vector<HT_Smart_Pointer<HT_Media_Description>>;
    using const_iterator = Entries::const_iterator;

    HT_Media_Description_List();
    HT_Media_Description_List(const HT_Media_Description_List& other);  // copies every description
    HT_Media_Description_List& operator=(const HT_Media_Description_List& other);
    ~HT_Media_Description_List();

    const_iterator begin() const noexcept { return m_entries.begin(); }
    const_iterator end() const noexcept { return m_entries.end(); }
    std::size_t size() const noexcept { return m_entries.size(); }
    HT_Media_Description* get_default() const noexcept { return m_default.get(); }

    // Both keep the description given.
    void add(HT_Media_Description* description);
    void set_default(HT_Media_Description* description);

private:
    Entries m_entries;
    HT_Smart_Pointer<HT_Media_Description> m_default;
};

class HT_EXPORT HT_Media_Capabilities : public HT_Counted {
public:
    HT_Media_Capabilities();
    HT_Media_Capabilities(const HT_Media_Capabilities& other);
    HT_Media_Capabilities& operator=(const HT_Media_Capabilities& other);
    ~HT_Media_Capabilities() override;

    // The entry whose name equals media_name (code unit by code unit); null
    // when there is none.
    HT_Smart_Pointer<HT_Media_Entry> get_media_entry(const WCHAR* media_name) const;
    const HT_Media_Description_List& get_media_descriptions() const noexcept { return m_descriptions; }

    void add_media_entry(const WCHAR* name, const WCHAR* description_name);
    void add_media_description(const WCHAR* name, std::uint8_t kind);
    // A default description with this name and kind; a null name removes it.
    void set_default_media_description(const WCHAR* name, std::uint8_t kind);

private:
    std::vector<HT_Smart_Pointer<HT_Media_Entry>> m_entries;
    HT_Media_Description_List m_descriptions;
    HT_Live_Count m_live_count{"HT_Media_Capabilities"};
};
