// HT_Renderer_Options: one record of renderer settings. A device holds two:
// the device renderer options it reports and the current ones the host renders
// with.
#pragma once

#include <cstdint>

#include "color_system.h"
#include "palette.h"

// Stores one set of renderer settings as plain fields with inline setters and getters: buffer
// depth, pixel aspect, window origin and size, palette, pattern scale, colour system and bitonal
// format. Each setter overwrites its field with no range check, so any validation is up to the
// caller. Every scalar setter and getter is noexcept; set_palette copies an HT_Palette and is not.
class HT_Renderer_Options {
public:
    void set_buffer_depth(std::int32_t bits) noexcept { m_buffer_depth = bits; }
    void set_pixel_aspect(float aspect) noexcept { m_pixel_aspect = aspect; }
    void set_window_origin(std::int32_t x, std::int32_t y) noexcept {
        m_window_origin_x = x;
        m_window_origin_y = y;
    }
    // Width and height are stored as given; zero or negative values are accepted unchanged.
    void set_window_size(std::int32_t width, std::int32_t height) noexcept {
        m_window_width = width;
        m_window_height = height;
    }
    // Keeps a copy of the palette (sharing its entries until either is written).
    void set_palette(const HT_Palette& palette) { m_palette = palette; }
    void set_pattern_scale(float scale) noexcept { m_pattern_scale = scale; }
    void set_color_system(HT_Color_System color_system) noexcept { m_color_system = color_system; }
    void set_bitonal_format(HT_Bitonal_Format format) noexcept { m_bitonal_format = format; }

    std::int32_t buffer_depth() const noexcept { return m_buffer_depth; }
    float pixel_aspect() const noexcept { return m_pixel_aspect; }
    std::int32_t window_origin_x() const noexcept { return m_window_origin_x; }
    std::int32_t window_origin_y() const noexcept { return m_window_origin_y; }
    std::int32_t window_width() const noexcept { return m_window_width; }
    std::int32_t window_height() const noexcept { return m_window_height; }
    const HT_Palette& palette() const noexcept { return m_palette; }
    float pattern_scale() const noexcept { return m_pattern_scale; }
    HT_Color_System color_system() const noexcept { return m_color_system; }
    HT_Bitonal_Format bitonal_format() const noexcept { return m_bitonal_format; }

private:
    // A fresh record has depth 0, an empty window at (0, 0), aspect and pattern scale of 1.0, the
    // RGB colour system and bitonal format 0. A reader that never called the setters gets these
    // values.
    std::int32_t m_buffer_depth = 0;
    float m_pixel_aspect = 1.0f;
    std::int32_t m_window_origin_x = 0;
    std::int32_t m_window_origin_y = 0;
    std::int32_t m_window_width = 0;
    std::int32_t m_window_height = 0;
    HT_Palette m_palette;
    float m_pattern_scale = 1.0f;
    HT_Color_System m_color_system = HT_RGB_Color_System;
    HT_Bitonal_Format m_bitonal_format = 0;
};
