// Vector pixels and image rows handed to a device's own actions.
#include "device_drawing.h"

#include <heidi/palette.h>
#include <heidi/renderer_options.h>

#include <algorithm>
#include <limits>

namespace host_raster {

namespace {

constexpr std::uint32_t host_black = 0xFF000000u;
constexpr std::uint32_t host_white = 0xFFFFFFFFu;
constexpr std::uint32_t rgb_mask = 0x00FFFFFFu;
// These two formats are the only bitonal formats the host can produce; any other format leaves a
// bitonal device's image rows unready.
constexpr HT_Bitonal_Format format_dark_background = 1;
constexpr HT_Bitonal_Format format_light_background = 3;

template <class Routine>
bool active(const HT_Action<Routine>& action) {
    // An action counts as present only when it has both a non-zero count and a routine.
    return action.count != 0 && action.routine != nullptr;
}

template <class Routine>
HT_Renderer_Data* owner_of(const HT_Action<Routine>& action, HT_Renderer_Data& renderer) {
    // A null owner means the action is called with the renderer itself.
    return action.owner != nullptr ? action.owner : &renderer;
}

Window window_from(const HT_Renderer_Options& options) {
    const std::int64_t left = options.window_origin_x();
    const std::int64_t bottom = options.window_origin_y();
    // The far edges are summed in 64 bits, so origin plus size cannot overflow.
    return Window{left, bottom, left + options.window_width(), bottom + options.window_height()};
}

bool inside(const HT_Smart_Pointer<HT_Contour_Set_Data>& clip, std::int64_t x, std::int64_t y, std::int32_t z) {
    // Without a clip region every point counts as inside; otherwise the pixel's integer
    // coordinates are tested as floats.
    return !clip || clip->point_inside(HT_Point{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

}  // namespace

Window window_of(const HT_Renderer_Data& renderer) {
    const HT_Renderer_Options& current = renderer.m_current_renderer_options;
    // Falls back to the device options whenever either the width or the height of the current
    // window is zero or negative.
    const Window window = current.window_width() > 0 && current.window_height() > 0
                              ? window_from(current)
                              : window_from(renderer.m_device_renderer_options);
    // Clamps each edge to plus or minus max_coordinate.
    return Window{std::max(window.left, -max_coordinate), std::max(window.bottom, -max_coordinate),
                  std::min(window.right, max_coordinate), std::min(window.top, max_coordinate)};
}

bool bitonal_colors(HT_Bitonal_Format format, std::uint32_t& set, std::uint32_t& clear) {
    if (format == format_light_background) {
        set = host_black;
        clear = host_white;
        return true;
    }
    if (format == format_dark_background) {
        set = host_white;
        clear = host_black;
        return true;
    }
    return false;
}

// The owner and the dot action are copied once here, so later changes to the action table do not
// reach this object; m_clip holds a counted reference to the clip region.
Dot_Pixels::Dot_Pixels(HT_Renderer_Data& renderer, const HT_Rendition& rendition, std::int32_t z)
    : m_owner(owner_of(renderer.m_actions.draw_dci_dot, renderer)),
      m_rendition(rendition),
      m_dot(renderer.m_actions.draw_dci_dot),
      m_clip(rendition.clip_region),
      m_z(z) {}

void Dot_Pixels::dot(std::int32_t x, std::int32_t y) const {
    const HT_DCI_Point point{x, y, m_z};
    m_dot.routine(m_owner, &m_rendition, &point, nullptr);
}

void Dot_Pixels::clipped_dot(std::int32_t x, std::int32_t y) const {
    if (inside(m_clip, x, y, m_z)) {
        dot(x, y);
    }
}

// The range first..last is inclusive, so first > last draws nothing; without a dot action nothing
// is drawn at all.
void Dot_Pixels::row_run(std::int32_t y, std::int32_t first, std::int32_t last) {
    if (!ready()) {
        return;
    }
    // The clip branch is chosen once per run, so the loop without a clip does no test per pixel.
    if (m_clip) {
        for (std::int32_t x = first; x <= last; ++x) {
            clipped_dot(x, y);
        }
        return;
    }
    for (std::int32_t x = first; x <= last; ++x) {
        dot(x, y);
    }
}

void Dot_Pixels::column_run(std::int32_t x, std::int32_t first, std::int32_t last) {
    if (!ready()) {
        return;
    }
    if (m_clip) {
        for (std::int32_t y = first; y <= last; ++y) {
            clipped_dot(x, y);
        }
        return;
    }
    for (std::int32_t y = first; y <= last; ++y) {
        dot(x, y);
    }
}

// The colour system decides which action must be present; any other colour system leaves m_ready
// false, and bitonal also needs format 1 or 3. The colours bitonal_colors writes are not used
// here.
Image_Rows::Image_Rows(HT_Renderer_Data& renderer, const HT_Rendition& rendition)
    : m_renderer(renderer),
      m_rendition(rendition),
      m_clip(rendition.clip_region),
      m_window(window_of(renderer)),
      m_color_system(renderer.m_current_renderer_options.color_system()),
      m_bitonal_format(renderer.m_current_renderer_options.bitonal_format()) {
    const HT_Action_Table& actions = renderer.m_actions;
    std::uint32_t set = 0;
    std::uint32_t clear = 0;
    switch (m_color_system) {
    case HT_RGB_Color_System:
        m_ready = active(actions.draw_rgb32_image);
        break;
    case HT_Index_Color_System:
        m_ready = active(actions.draw_index8_image);
        break;
    case HT_Bitonal_Color_System:
        m_ready = active(actions.draw_dci_bitonal_image) && bitonal_colors(m_bitonal_format, set, clear);
        break;
    default:
        break;
    }
}

void Image_Rows::row(std::int64_t x, std::int64_t y, const std::uint32_t* colors, std::int64_t count) {
    // Rows with no colours, or lying below bottom or above top, are dropped.
    if (!m_ready || colors == nullptr || y < m_window.bottom || y > m_window.top) {
        return;
    }
    // Narrows the row to the window: with left 10, right 19, x 5 and count 20, first is 5 and last
    // is 15, so indexes 5..14 (x 10..19) remain.
    const std::int64_t first = std::max<std::int64_t>(0, m_window.left - x);
    const std::int64_t last = std::min<std::int64_t>(count, m_window.right - x + 1);
    std::int64_t run = first;
    // Each pixel outside the clip region closes the run before it and starts a new run after it;
    // with no clip the loop never runs. Two neighbouring clipped pixels yield an empty run, which
    // deliver ignores.
    for (std::int64_t i = first; m_clip && i < last; ++i) {
        if (!inside(m_clip, x + i, y, 0)) {
            deliver(x + run, y, colors + run, i - run);
            run = i + 1;
        }
    }
    deliver(x + run, y, colors + run, last - run);
}

void Image_Rows::deliver(std::int64_t x, std::int64_t y, const std::uint32_t* colors, std::int64_t count) {
    // Runs the device's row sizes can carry.
    constexpr std::int64_t longest_run = std::int64_t{1} << 20;
    // Splits long runs into pieces of 2^20; each piece re-enters with exactly that count and so is
    // not split again. Example: 2^20 + 5 pixels go out as 2^20, then 5.
    for (; count > longest_run; x += longest_run, colors += longest_run, count -= longest_run) {
        deliver(x, y, colors, longest_run);
    }
    if (count <= 0) {
        return;
    }
    const HT_DCI_Point p1{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), 0};
    const HT_DCI_Point p2{static_cast<std::int32_t>(x + count - 1), static_cast<std::int32_t>(y), 0};
    const HT_Action_Table& actions = m_renderer.m_actions;
    const auto n = static_cast<std::size_t>(count);
    switch (m_color_system) {
    case HT_RGB_Color_System:
        // Row bytes are 4 per colour, and the colours go out unchanged.
        actions.draw_rgb32_image.routine(owner_of(actions.draw_rgb32_image, m_renderer), &m_rendition, &p1, &p2,
                                         static_cast<std::int32_t>(4 * count), colors);
        return;
    case HT_Index_Color_System:
        // One palette index per pixel; m_bytes is reused from call to call.
        m_bytes.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            m_bytes[i] = nearest_index(colors[i]);
        }
        actions.draw_index8_image.routine(owner_of(actions.draw_index8_image, m_renderer), &m_rendition, &p1, &p2,
                                          static_cast<std::int32_t>(count), m_bytes.data());
        return;
    default:
        break;
    }
    // Bitonal: most significant bit first.
    m_bytes.assign((n + 7) / 8, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // A pixel counts as black when its red, green and blue are all zero; alpha is ignored.
        const bool black = (colors[i] & rgb_mask) == 0;
        // Format 3 sets the bit for black pixels, format 1 for every pixel that is not black.
        if (black == (m_bitonal_format == format_light_background)) {
            m_bytes[i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
        }
    }
    actions.draw_dci_bitonal_image.routine(owner_of(actions.draw_dci_bitonal_image, m_renderer), &m_rendition, &p1, &p2,
                                           static_cast<std::int32_t>(m_bytes.size()), m_bytes.data(), m_bitonal_format);
}

std::uint8_t Image_Rows::nearest_index(std::uint32_t color) {
    // Only the last colour is cached, so a run of one colour searches the palette once.
    if (m_nearest_known && m_nearest_color == color) {
        return m_nearest;
    }
    const HT_Palette& palette = m_renderer.get_renderer_options().palette();
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    // Compares the squared distance over blue, green and red, ignoring alpha. The strict < keeps
    // the lowest index on a tie. Example: 0xFF808080 against entry 0xFF7F8081 gives 1 + 0 + 1 = 2.
    for (std::int32_t index = 0; index < HT_Palette::entry_count; ++index) {
        const std::uint32_t entry = palette.get_entry(index);
        std::int64_t distance = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const std::int64_t d = static_cast<std::int64_t>((entry >> shift) & 0xFFu) -
                                   static_cast<std::int64_t>((color >> shift) & 0xFFu);
            distance += d * d;
        }
        if (distance < best) {
            best = distance;
            m_nearest = static_cast<std::uint8_t>(index);
        }
    }
    m_nearest_known = true;
    m_nearest_color = color;
    return m_nearest;
}

}  // namespace host_raster
