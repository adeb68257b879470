/*
 * Turns the plot file's drawing calls into calls of the actions the device installed in its action
 * table. Host_Renderer keeps references to the device, the plot file and a notes stream, and draw
 * dispatches each call by its type. rendition_of turns a host colour into a rendition, adding the
 * nearest palette index under the index colour system. A missing action is written to the notes
 * and its call is skipped, except that a triangle strip falls back to the host's standard routine.
 * Images are converted to whichever pixel kind the device takes.
 */
#include "renderer_calls.h"

#include <host_control.h>
#include <ism_picture_source.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "pixel_rows.h"

namespace cadhost {

namespace {

// Host colours keep alpha in the top byte, with red, green and blue in the bytes below, as the
// channel helpers read them.
constexpr plot::Host_Color paper_white = 0xFFFFFFFFu;
// A converted pixel is ink in a 1-bit image below this grey level.
constexpr std::uint32_t ink_threshold = 128;

// An action counts as installed only when its count is exactly one and its routine is set.
template <class Routine>
bool installed(const HT_Action<Routine>& action) {
    return action.count == 1 && action.routine != nullptr;
}

std::uint32_t red(plot::Host_Color color) { return (color >> 16) & 0xFFu; }
std::uint32_t green(plot::Host_Color color) { return (color >> 8) & 0xFFu; }
std::uint32_t blue(plot::Host_Color color) { return color & 0xFFu; }

// The image's first and last corner as the image actions take them: the top
// row at `at`, the rows going down.
struct Corners {
    HT_DCI_Point p1;
    HT_DCI_Point p2;
};
// For an image at (100, 200) of 4 by 3 pixels, p1 is (100, 200) and p2 is (103, 198), since y
// falls by one per row.
Corners corners_of(const plot::Image_Call& call) {
    return {HT_DCI_Point{call.at.x, call.at.y, 0},
            HT_DCI_Point{call.at.x + call.pixels.width - 1, call.at.y - call.pixels.height + 1, 0}};
}

// One source pixel as a host colour: 8-bit indexes through the image's
// palette (grey i beyond it), set bits in the ink colour, clear bits white.
plot::Host_Color host_color_of(const plot::Image_Call& call, std::uint32_t value) {
    switch (call.kind) {
    case plot::Pixel_Kind::rgb32:
        return value;
    case plot::Pixel_Kind::index8:
        if (value < call.palette.size()) return call.palette[value];
        // An index beyond the palette gives an opaque grey with the index in each channel: 200
        // gives 0xFFC8C8C8.
        return 0xFF000000u | value << 16 | value << 8 | value;
    case plot::Pixel_Kind::bits1:
        return value != 0 ? call.ink : paper_white;
    }
    return paper_white;
}

// A row of source pixels as host colours, as host_color_of gives each.
void host_colors_of(const plot::Image_Call& call, std::span<const std::uint32_t> values, plot::Host_Color* colors) {
    switch (call.kind) {
    case plot::Pixel_Kind::rgb32:
        // Source rgb32 values are already host colours and are copied unchanged.
        std::copy(values.begin(), values.end(), colors);
        return;
    case plot::Pixel_Kind::index8:
    case plot::Pixel_Kind::bits1:
        for (const std::uint32_t value : values) *colors++ = host_color_of(call, value);
        return;
    }
}

}  // namespace

Host_Renderer::Host_Renderer(HT_Renderer_Data& device, const plot::Plot_File& plot, std::ostream& notes)
    : m_device(device), m_plot(plot), m_notes(notes) {}

void Host_Renderer::draw(const plot::Drawing_Call& call) {
    std::visit(
        [this](const auto& c) {
            using Call = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Call, plot::Clear_Call>) {
                clear();
            } else if constexpr (std::is_same_v<Call, plot::Dots_Call>) {
                dots(c);
            } else if constexpr (std::is_same_v<Call, plot::Triangle_Strip_Call>) {
                triangle_strip(c);
            } else if constexpr (std::is_same_v<Call, plot::Image_Call>) {
                image(c);
            } else {
                // Any remaining alternative of the call is handled as a strip image.
                strip_image(c);
            }
        },
        call);
}

std::uint8_t Host_Renderer::nearest_index(plot::Host_Color color) const {
    const HT_Palette& palette = m_device.get_renderer_options().palette();
    std::uint32_t best_distance = std::numeric_limits<std::uint32_t>::max();
    std::uint8_t best = 0;
    // Tries every palette entry by squared distance over red, green and blue, ignoring alpha. Grey
    // (10, 10, 10) is 300 from black, and the strict comparison keeps the lowest index on a tie.
    for (std::int32_t index = 0; index < HT_Palette::entry_count; ++index) {
        const std::uint32_t entry = palette.get_entry(index);
        const auto dr = static_cast<std::int32_t>(red(entry)) - static_cast<std::int32_t>(red(color));
        const auto dg = static_cast<std::int32_t>(green(entry)) - static_cast<std::int32_t>(green(color));
        const auto db = static_cast<std::int32_t>(blue(entry)) - static_cast<std::int32_t>(blue(color));
        const auto distance = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<std::uint8_t>(index);
        }
    }
    return best;
}

HT_Rendition Host_Renderer::rendition_of(plot::Host_Color color) const {
    HT_Rendition rendition;
    rendition.color = color;
    // Outside the index colour system, the palette index keeps the rendition's default.
    if (m_device.m_current_renderer_options.color_system() == HT_Index_Color_System) {
        rendition.palette_index = nearest_index(color);
    }
    return rendition;
}

void Host_Renderer::clear() {
    const auto& action = m_device.m_actions.clear_drawing_buffer;
    if (!installed(action)) {
        m_notes << "the device installed no clear action\n";
        return;
    }
    action.routine(action.owner);
}

void Host_Renderer::dots(const plot::Dots_Call& call) {
    const auto& action = m_device.m_actions.draw_dci_dot;
    if (!installed(action)) {
        m_notes << "the device installed no dot action\n";
        return;
    }
    // One rendition serves every dot of the call.
    const HT_Rendition rendition = rendition_of(call.color);
    for (const plot::Device_Point& point : call.points) {
        const HT_DCI_Point device_point{point.x, point.y, 0};
        // The routine is read for every dot: a cancel may end the page.
        action.routine(action.owner, &rendition, &device_point, nullptr);
    }
}

void Host_Renderer::triangle_strip(const plot::Triangle_Strip_Call& call) {
    HT_Rendition rendition = rendition_of(call.color);
    // The call's width becomes the rendition's line weight.
    rendition.line_weight = static_cast<float>(call.width);
    std::vector<HT_DCI_Point> points;
    points.reserve(call.points.size());
    for (const plot::Device_Point& point : call.points) points.push_back(HT_DCI_Point{point.x, point.y, 0});
    const auto count = static_cast<std::int32_t>(points.size());

    const auto& action = m_device.m_actions.draw_dci_polytriangle;
    if (installed(action)) {
        action.routine(action.owner, &rendition, count, points.data());
    } else {
        // Without an installed polytriangle action, the host's standard routine runs on the same
        // device and points.
        HD_Standard_Draw_DCI_Polytriangle(&m_device, &rendition, count, points.data());
    }
}

void Host_Renderer::image(const plot::Image_Call& call) {
    const HT_Action_Table& actions = m_device.m_actions;
    // An action for the call's own pixel kind is used as is. Otherwise the pixels are converted to
    // the first installed of rgb32, index8 and bitonal, in that order. For example, an index8
    // image on a device with only a bitonal action is thresholded to bits.
    const bool native = (call.kind == plot::Pixel_Kind::rgb32 && installed(actions.draw_rgb32_image)) ||
                        (call.kind == plot::Pixel_Kind::index8 && installed(actions.draw_index8_image)) ||
                        (call.kind == plot::Pixel_Kind::bits1 && installed(actions.draw_dci_bitonal_image));
    plot::Pixel_Kind target = call.kind;
    if (!native) {
        if (installed(actions.draw_rgb32_image)) {
            target = plot::Pixel_Kind::rgb32;
        } else if (installed(actions.draw_index8_image)) {
            target = plot::Pixel_Kind::index8;
        } else if (installed(actions.draw_dci_bitonal_image)) {
            target = plot::Pixel_Kind::bits1;
        } else {
            m_notes << "the device installed no image action\n";
            return;
        }
    }

    const std::int32_t width = call.pixels.width;
    const std::int32_t height = call.pixels.height;
    const auto columns = static_cast<std::size_t>(width);
    const Corners corners = corners_of(call);
    const HT_Rendition rendition = rendition_of(call.ink);
    plot::Pixel_Rows rows(call.pixels);

    switch (target) {
    case plot::Pixel_Kind::rgb32: {
        // Every pixel is written below, so the memory is not cleared first.
        const auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(columns * static_cast<std::size_t>(height));
        for (std::int32_t y = 0; y < height; ++y) {
            host_colors_of(call, rows.row(y), pixels.get() + static_cast<std::size_t>(y) * columns);
        }
        const auto& action = actions.draw_rgb32_image;
        // The row stride is given in bytes, four per pixel.
        action.routine(action.owner, &rendition, &corners.p1, &corners.p2, width * 4, pixels.get());
        break;
    }
    case plot::Pixel_Kind::index8: {
        const auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(columns * static_cast<std::size_t>(height));
        // The colour row is only needed when converting from another kind, so an index8 source
        // allocates none.
        std::vector<plot::Host_Color> colors(call.kind == plot::Pixel_Kind::index8 ? 0 : columns);
        for (std::int32_t y = 0; y < height; ++y) {
            const std::span<const std::uint32_t> values = rows.row(y);
            std::uint8_t* const row = pixels.get() + static_cast<std::size_t>(y) * columns;
            if (call.kind == plot::Pixel_Kind::index8) {
                // Index8 source values are copied one byte per pixel, without consulting the
                // device palette.
                for (std::size_t x = 0; x < columns; ++x) row[x] = static_cast<std::uint8_t>(values[x]);
                continue;
            }
            host_colors_of(call, values, colors.data());
            // Other sources are mapped pixel by pixel to the nearest entry of the device's
            // palette.
            for (std::size_t x = 0; x < columns; ++x) row[x] = nearest_index(colors[x]);
        }
        const auto& action = actions.draw_index8_image;
        action.routine(action.owner, &rendition, &corners.p1, &corners.p2, width, pixels.get());
        break;
    }
    case plot::Pixel_Kind::bits1: {
        // Rows of whole bytes, the first pixel in the highest bit.
        const std::int32_t row_bytes = (width + 7) / 8;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(height));
        for (std::int32_t y = 0; y < height; ++y) {
            const std::span<const std::uint32_t> values = rows.row(y);
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint32_t value = values[static_cast<std::size_t>(x)];
                bool ink = value != 0;
                if (call.kind != plot::Pixel_Kind::bits1) {
                    const plot::Host_Color color = host_color_of(call, value);
                    // The grey level weights red, green and blue 30, 59 and 11 percent: (200, 100,
                    // 50) gives 124, below 128, so that pixel is ink.
                    ink = (red(color) * 30 + green(color) * 59 + blue(color) * 11) / 100 < ink_threshold;
                }
                if (ink) {
                    // Pixel x = 9 lands in byte 1 of its row, with mask 0x80 >> 1 = 0x40.
                    pixels[static_cast<std::size_t>(y * row_bytes + x / 8)] |=
                        static_cast<std::uint8_t>(0x80u >> (x % 8));
                }
            }
        }
        const auto& action = actions.draw_dci_bitonal_image;
        // The bitonal format comes from the device's current renderer options.
        action.routine(action.owner, &rendition, &corners.p1, &corners.p2, row_bytes, pixels.data(),
                       m_device.m_current_renderer_options.bitonal_format());
        break;
    }
    }
}

void Host_Renderer::strip_image(const plot::Strip_Image_Call& call) {
    const auto& action = m_device.m_actions.draw_dci_image;
    if (!installed(action)) {
        m_notes << "the device installed no image entry point\n";
        return;
    }
    // The call names one of the plot file's pictures by index and draws it whole at a single
    // point.
    const plot::Picture& picture = m_plot.pictures[call.picture];
    const std::int32_t width = picture.pixels.width;
    const std::int32_t height = picture.pixels.height;
    std::vector<std::uint32_t> colors;
    colors.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    plot::Pixel_Rows rows(picture.pixels);
    // Rows are appended top first, so the flat buffer holds width times height colours in row
    // order.
    for (std::int32_t y = 0; y < height; ++y) {
        const std::span<const std::uint32_t> values = rows.row(y);
        colors.insert(colors.end(), values.begin(), values.end());
    }
    // The host's image source serves the picture strip by strip for this call.
    hostctl::Ism_Picture_Source source(width, height, std::move(colors));
    source.record().transparent = picture.transparent ? 1 : 0;
    // The shared image points at the source's record, so the source must stay alive until the
    // action returns; both live to the end of this function.
    const HT_Shared_Image image(width, height, hostctl::ism_image_format(), &source.record());
    // The rendition is opaque black, while the pixel colours come from the picture through the
    // source.
    const HT_Rendition rendition = rendition_of(0xFF000000u);
    const HT_DCI_Point point{call.at.x, call.at.y, 0};
    action.routine(action.owner, &rendition, &point, &image);
}

}  // namespace cadhost
