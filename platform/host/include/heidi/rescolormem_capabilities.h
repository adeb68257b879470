// The resolution/colour/memory settings a plotter offers: entries, each with a
// colour system, a colour value (negative for grey output) and the
// resolutions it can print.
#pragma once

#include <cstdint>
#include <vector>

#include "color_system.h"
#include "host_export.h"
#include "object.h"
#include "smart_pointer.h"

// A resolution in dots per inch, x first.
struct HT_Resolution_Pair {
    float x;
    float y;
};

class HT_EXPORT HT_Resolution_Item : public HT_Counted {
public:
    explicit HT_Resolution_Item(HT_Resolution_Pair resolution);
    HT_Resolution_Item(const HT_Resolution_Item& other);
    ~HT_Resolution_Item() override;

    HT_Resolution_Pair get_resolution() const noexcept { return m_resolution; }

private:
    HT_Resolution_Pair m_resolution;
    HT_Live_Count m_live_count{"HT_Resolution_Item"};
};

class HT_EXPORT HT_ResColorMem : public HT_Counted {
public:
    HT_ResColorMem(HT_Color_System color_system, std::int32_t color_value);
    HT_ResColorMem(const HT_ResColorMem& other);
    HT_ResColorMem& operator=(const HT_ResColorMem& other);
    ~HT_ResColorMem() override;

    HT_Color_System get_color_system() const noexcept { return m_color_system; }
    // The number of colours (such as 2, 4 or 256); negative for grey output.
    std::int32_t get_color_value() const noexcept { return m_color_value; }
    std::int32_t get_resolution_count() const noexcept { return static_cast<std::int32_t>(m_resolutions.size()); }
    // Resolution item index; null outside the items.
    HT_Smart_Pointer<HT_Resolution_Item> get_resolution_item(std::int32_t index) const;

    void add_resolution(HT_Resolution_Pair resolution);

private:
    HT_Color_System m_color_system;
    std::int32_t m_color_value;
    std::vector<HT_Smart_Pointer<HT_Resolution_Item>> m_resolutions;
    HT_Live_Count m_live_count{"HT_ResColorMem"};
};

class HT_EXPORT HT_ResColorMem_Capabilities : public HT_Counted {
public:
    HT_ResColorMem_Capabilities();
    HT_ResColorMem_Capabilities(const HT_ResColorMem_Capabilities& other);
    HT_ResColorMem_Capabilities& operator=(const HT_ResColorMem_Capabilities& other);
    ~HT_ResColorMem_Capabilities() override;

    std::int32_t get_entry_count() const noexcept { return static_cast<std::int32_t>(m_entries.size()); }
    // Entry index; null outside the entries.
    HT_Smart_Pointer<HT_ResColorMem> get_entry(std::int32_t index) const;

    // Adds an entry and answers it, for its resolutions to be added.
    HT_ResColorMem* add_entry(HT_Color_System color_system, std::int32_t color_value);

private:
    std::vector<HT_Smart_Pointer<HT_ResColorMem>> m_entries;
    HT_Live_Count m_live_count{"HT_ResColorMem_Capabilities"};
};
