// How the host's standard routines reach a device's page: vector pixels
// through the device's dot action, image rows through the device's image
// action of its colour system, both within the renderer's window and the
// rendition's clip region (DRAWING.md).
#pragma once

#include <heidi/action_table.h>
#include <heidi/contour_set.h>
#include <heidi/renderer_data.h>
#include <heidi/rendition.h>
#include <heidi/smart_pointer.h>

#include <cstdint>
#include <vector>

#include "polygon_raster.h"

namespace host_raster {

// The renderer's window in device pixels: the current renderer options'
// window when it has a size, else the device renderer options' window.
Window window_of(const HT_Renderer_Data& renderer);

// Writes runs of pixels of a rendition's colour through the device's dot
// action, one call per pixel and nothing else per pixel; with a clip region,
// only the pixels whose centre lies inside it.
class Dot_Pixels final : public Pixel_Runs {
public:
    Dot_Pixels(HT_Renderer_Data& renderer, const HT_Rendition& rendition, std::int32_t z);

    // The device has a dot action.
    bool ready() const noexcept { return m_dot.count != 0 && m_dot.routine != nullptr; }
    void row_run(std::int32_t y, std::int32_t first, std::int32_t last) override;
    void column_run(std::int32_t x, std::int32_t first, std::int32_t last) override;

private:
    void dot(std::int32_t x, std::int32_t y) const;
    void clipped_dot(std::int32_t x, std::int32_t y) const;

    HT_Renderer_Data* m_owner;
    const HT_Rendition& m_rendition;
    HT_Action<HT_Draw_DCI_Dot_Action> m_dot;
    HT_Smart_Pointer<HT_Contour_Set_Data> m_clip;
    std::int32_t m_z;
};

// Hands rows of host colours 0xAARRGGBB to the device's image action of its
// colour system: 32-bit colours as they are, palette indexes of the nearest
// colour of the device palette, or bits in the renderer's bitonal format
// (format 3: 1 for black; format 1: 1 for every colour but black).
class Image_Rows {
public:
    Image_Rows(HT_Renderer_Data& renderer, const HT_Rendition& rendition);

    // The device has the image action of its colour system, in a form the
    // host can make.
    bool ready() const noexcept { return m_ready; }
    const Window& window() const noexcept { return m_window; }
    // One row of `count` colours from (x, y) rightward; only the pixels inside
    // the window and the clip region reach the device, in runs.
    void row(std::int64_t x, std::int64_t y, const std::uint32_t* colors, std::int64_t count);

private:
    void deliver(std::int64_t x, std::int64_t y, const std::uint32_t* colors, std::int64_t count);
    std::uint8_t nearest_index(std::uint32_t color);

    HT_Renderer_Data& m_renderer;
    const HT_Rendition& m_rendition;
    HT_Smart_Pointer<HT_Contour_Set_Data> m_clip;
    Window m_window;
    HT_Color_System m_color_system;
    HT_Bitonal_Format m_bitonal_format;
    bool m_ready = false;
    std::vector<std::uint8_t> m_bytes;
    bool m_nearest_known = false;
    std::uint32_t m_nearest_color = 0;
    std::uint8_t m_nearest = 0;
};

// Host colours of a bitonal image's bits in a format: format 3 draws set bits
// black on white, format 1 white on black. False for other formats.
bool bitonal_colors(HT_Bitonal_Format format, std::uint32_t& set, std::uint32_t& clear);

}  // namespace host_raster
