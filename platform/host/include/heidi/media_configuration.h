// HT_Media_Configuration: the media chosen for a plot: its name, printable
// area, paper source, number of copies and roll settings.
#pragma once

#include <cstdint>

#include "host_export.h"
#include "ht_string.h"
#include "object.h"
#include "smart_pointer.h"

// The printable area: millimetres for media of kind 1, pixels otherwise.
class HT_EXPORT HT_Printable_Area : public HT_Counted {
public:
    HT_Printable_Area(float x0, float x1, float y0, float y1);
    HT_Printable_Area(const HT_Printable_Area& other);
    ~HT_Printable_Area() override;

    float x0;
    float x1;
    float y0;
    float y1;

private:
    HT_Live_Count m_live_count{"HT_Printable_Area"};
};

// How the media is fed.
class HT_EXPORT HT_Roll_Settings : public HT_Counted {
public:
    explicit HT_Roll_Settings(bool roll = false);
    HT_Roll_Settings(const HT_Roll_Settings& other);
    ~HT_Roll_Settings() override;

    // True when the media comes from a roll.
    bool is_roll() const noexcept { return m_roll; }

private:
    bool m_roll;
    HT_Live_Count m_live_count{"HT_Roll_Settings"};
};

class HT_EXPORT HT_Media_Configuration : public HT_Counted {
public:
    HT_Media_Configuration();
    HT_Media_Configuration(const HT_Media_Configuration& other);
    HT_Media_Configuration& operator=(const HT_Media_Configuration& other);
    ~HT_Media_Configuration() override;

    const HT_String& get_media_name() const noexcept { return m_media_name; }
    // A new record of the printable area, released by the caller.
    HT_Smart_Pointer<HT_Printable_Area> get_printable_area() const;
    // The paper-source key, such as "P0".
    const HT_String& get_paper_source() const noexcept { return m_paper_source; }
    std::int32_t get_copies() const noexcept { return m_copies; }
    // A new record of the roll settings, released by the caller.
    HT_Smart_Pointer<HT_Roll_Settings> get_roll_settings() const;

    void set_media_name(const WCHAR* name);
    void set_printable_area(float x0, float x1, float y0, float y1);
    void set_paper_source(const WCHAR* key);
    void set_copies(std::int32_t copies);
    void set_roll(bool roll);

private:
    HT_String m_media_name;
    float m_area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    HT_String m_paper_source;
    std::int32_t m_copies = 1;
    bool m_roll = false;
    HT_Live_Count m_live_count{"HT_Media_Configuration"};
};
