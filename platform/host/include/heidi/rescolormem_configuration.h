// The resolution/colour/memory setting chosen for a plot: the selected entry
// and resolution of the capabilities, and the current setting they give.
#pragma once

#include <cstdint>

#include "color_system.h"
#include "host_export.h"
#include "object.h"
#include "rescolormem_capabilities.h"
#include "smart_pointer.h"

class HT_EXPORT HT_ResColorMem_Setting : public HT_Counted {
public:
    HT_ResColorMem_Setting(HT_Color_System color_system, std::int32_t color_value, HT_Resolution_Pair resolution);
    HT_ResColorMem_Setting(const HT_ResColorMem_Setting& other);
    ~HT_ResColorMem_Setting() override;

    HT_Color_System get_color_system() const noexcept { return m_color_system; }
    // The number of colours (such as 2, 4 or 256); negative for grey output.
    std::int32_t get_color_value() const noexcept { return m_color_value; }
    HT_Resolution_Pair get_resolution() const noexcept { return m_resolution; }

private:
    HT_Color_System m_color_system;
    std::int32_t m_color_value;
    HT_Resolution_Pair m_resolution;
    HT_Live_Count m_live_count{"HT_ResColorMem_Setting"};
};

class HT_EXPORT HT_ResColorMem_Configuration : public HT_Counted {
public:
    HT_ResColorMem_Configuration();
    HT_ResColorMem_Configuration(const HT_ResColorMem_Configuration& other);
    HT_ResColorMem_Configuration& operator=(const HT_ResColorMem_Configuration& other);
    ~HT_ResColorMem_Configuration() override;

    // Index of the selected capabilities entry.
    std::int32_t get_selected_entry_index() const noexcept { return m_selected_entry; }
    // Index of the selected resolution item within that entry.
    std::int32_t get_selected_resolution_index() const noexcept { return m_selected_resolution; }
    // The current setting; null when none is set.
    HT_Smart_Pointer<HT_ResColorMem_Setting> get_current_setting() const { return m_current_setting; }

    void select(std::int32_t entry_index, std::int32_t resolution_index);
    // Keeps a copy of the setting (null clears it).
    void set_current_setting(const HT_ResColorMem_Setting* setting);

private:
    std::int32_t m_selected_entry = 0;
    std::int32_t m_selected_resolution = 0;
    HT_Smart_Pointer<HT_ResColorMem_Setting> m_current_setting;
    HT_Live_Count m_live_count{"HT_ResColorMem_Configuration"};
};
