// The plot file reader's pictures and pages: drawing calls with their points,
// image pixels given value by value or as a generated pattern, and the
// running totals that keep a whole plot within its limits, among them the
// work its drawing asks for (plot_file_work.h).
#include <algorithm>

#include "plot_file.h"
#include "plot_file_json.h"
#include "plot_file_sections.h"
#include "plot_file_work.h"

namespace cadhost::plot {

namespace {

using json_read::Field;
using json_read::Object;

// A given cell size runs from 1 to this, so it is never zero as a divisor in pixel_value.
constexpr std::int32_t max_pattern_cell = 4096;

// What the calls read so far add up to, and the limit of their work.
struct Totals {
    // The call, point and image totals run over the whole plot; page_work is reset for each page,
    // and the budget is set once in read_pages.
    std::size_t calls = 0;
    std::size_t points = 0;
    std::int64_t image_pixels = 0;
    std::int64_t page_work = 0;  // pixels the calls of the page being read can touch
    std::int64_t page_work_budget = 0;
};

// One pixel value of a pixel kind.
std::uint32_t read_value(const Field& field, Pixel_Kind kind) {
    // A 32-bit value is read as a colour; 8-bit values are indexes 0 to 255; 1-bit values are 0 or
    // 1. The final return is reached only for a kind outside the enumeration.
    switch (kind) {
    case Pixel_Kind::rgb32:
        return field.color();
    case Pixel_Kind::index8:
        return static_cast<std::uint32_t>(field.int32(0, 255));
    case Pixel_Kind::bits1:
        return static_cast<std::uint32_t>(field.int32(0, 1));
    }
    return 0;
}

Pattern read_pattern(const Field& field, Pixel_Kind kind) {
    Object object(field);
    Pattern pattern;
    // Must stay in the order of the choice strings, since choice yields the index of the one
    // matched.
    static constexpr Pattern_Name names[] = {Pattern_Name::checker, Pattern_Name::stripes, Pattern_Name::bands,
                                             Pattern_Name::gradient};
    pattern.name = names[object.required("name").choice({"checker", "stripes", "bands", "gradient"})];
    if (const auto cell = object.optional("cell")) pattern.cell = cell->int32(1, max_pattern_cell);
    const Field values = object.required("values");
    const std::size_t count = values.list(Limits::max_pattern_values);
    // Checker takes values modulo 2 and gradient reads values[0] and [1], so both need exactly
    // two. Stripes and bands take values modulo their count, so they need at least one. An empty
    // list for a two-value pattern gets the "exactly 2" message, since that check comes first.
    const bool two_values = pattern.name == Pattern_Name::checker || pattern.name == Pattern_Name::gradient;
    if (two_values && count != 2) values.refuse("must hold exactly 2 values for this pattern");
    if (count == 0) values.refuse("must hold at least 1 value");
    for (std::size_t i = 0; i < count; ++i) pattern.values.push_back(read_value(values.element(i), kind));
    object.finish();
    return pattern;
}

// The size and the pixels (explicit "pixels" or a "pattern") of an image or
// picture, read from `object`.
Pixels read_pixels(Object& object, Pixel_Kind kind) {
    Pixels pixels;
    const Field width = object.required("width");
    pixels.width = width.int32(1, Limits::max_image_side);
    pixels.height = object.required("height").int32(1, Limits::max_image_side);
    // The product is taken in 64 bits so that two sides within max_image_side cannot overflow, and
    // the refusal is reported at the width.
    if (std::int64_t{pixels.width} * pixels.height > Limits::max_image_pixels) {
        width.refuse("the image would have " + std::to_string(std::int64_t{pixels.width} * pixels.height) +
                     " pixels; at most " + std::to_string(Limits::max_image_pixels) + " are allowed");
    }
    const auto values = object.optional("pixels");
    const auto pattern = object.optional("pattern");
    // Giving both or neither is refused; from here exactly one is present.
    if (values.has_value() == pattern.has_value()) {
        object.field().refuse("must give either \"pixels\" or \"pattern\"");
    }
    if (pattern) {
        pixels.pattern = read_pattern(*pattern, kind);
        return pixels;
    }
    // list(needed) caps the count; a shorter list is refused with its count, e.g. 5 values for a 3
    // x 2 image that needs 6.
    const auto needed = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
    const std::size_t count = values->list(needed);
    if (count != needed) {
        values->refuse("holds " + std::to_string(count) + " values; a " + std::to_string(pixels.width) + " x " +
                       std::to_string(pixels.height) + " image needs " + std::to_string(needed));
    }
    pixels.values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) pixels.values.push_back(read_value(values->element(i), kind));
    return pixels;
}

std::vector<Device_Point> read_points(const Field& field, Totals& totals) {
    const std::size_t count = field.list(Limits::max_points_per_call);
    if (count == 0) field.refuse("must hold at least one point");
    // Checked before adding, so a call that would cross the plot-wide limit is refused whole, not
    // truncated.
    if (totals.points + count > Limits::max_points) {
        field.refuse("brings the plot to more than " + std::to_string(Limits::max_points) + " points");
    }
    totals.points += count;
    std::vector<Device_Point> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) points.push_back(field.element(i).point());
    return points;
}

void add_image_pixels(const Field& field, std::int64_t pixels, Totals& totals) {
    // Plot-wide: each image call adds its own size, and each strip image adds its picture's size
    // again every time it is drawn.
    if (totals.image_pixels + pixels > Limits::max_drawn_image_pixels) {
        field.refuse("brings the plot's images to more than " + std::to_string(Limits::max_drawn_image_pixels) +
                     " pixels");
    }
    totals.image_pixels += pixels;
}

Image_Call read_image(Object& object, Totals& totals) {
    Image_Call image;
    const Field bits = object.required("pixel_bits");
    const json_read::Json& bit_count = bits.json();
    // The integer test comes first, so 8.0 or "8" is refused with the value shown, not taken as 8.
    if (bit_count.is_number_integer() && bit_count == 1) {
        image.kind = Pixel_Kind::bits1;
    } else if (bit_count.is_number_integer() && bit_count == 8) {
        image.kind = Pixel_Kind::index8;
    } else if (bit_count.is_number_integer() && bit_count == 32) {
        image.kind = Pixel_Kind::rgb32;
    } else {
        bits.refuse("must be 1, 8 or 32, not " + json_read::shown(bit_count));
    }
    image.at = object.required("at").point();
    image.pixels = read_pixels(object, image.kind);
    // A patterned image counts its full width times height, like explicit pixels.
    add_image_pixels(object.field(), std::int64_t{image.pixels.width} * image.pixels.height, totals);
    if (const auto palette = object.optional("palette")) {
        // A palette is accepted only on 8-bit images and ink only on 1-bit ones. A palette may be
        // empty, and an index beyond its length is not checked here.
        if (image.kind != Pixel_Kind::index8) palette->refuse("belongs to 8-bit images only");
        const std::size_t count = palette->list(Limits::max_palette_colors);
        for (std::size_t i = 0; i < count; ++i) image.palette.push_back(palette->element(i).color());
    }
    if (const auto ink = object.optional("ink")) {
        if (image.kind != Pixel_Kind::bits1) ink->refuse("belongs to 1-bit images only");
        image.ink = ink->color();
    }
    return image;
}

Strip_Image_Call read_strip_image(Object& object, const std::vector<Picture>& pictures, Totals& totals) {
    Strip_Image_Call call;
    call.at = object.required("at").point();
    const Field name = object.required("picture");
    const std::string wanted = name.text();
    // The first picture with that name is taken. Names are keys of one JSON object, and the stored
    // index is what call_work later uses with the same vector.
    const auto found =
        std::find_if(pictures.begin(), pictures.end(), [&wanted](const Picture& p) { return p.name == wanted; });
    if (found == pictures.end()) {
        name.refuse("there is no picture named " + json_read::shown(json_read::Json(wanted)) + " in \"pictures\"");
    }
    call.picture = static_cast<std::size_t>(found - pictures.begin());
    add_image_pixels(object.field(), std::int64_t{found->pixels.width} * found->pixels.height, totals);
    return call;
}

void add_work(const Field& field, std::int64_t work, Totals& totals) {
    // Compared with what is left of the budget instead of summing, so the total never passes the
    // budget and cannot overflow.
    if (work > totals.page_work_budget - totals.page_work) {
        field.refuse("brings the pixels the page's drawing can touch to more than " +
                     std::to_string(totals.page_work_budget) + ", " + std::to_string(Limits::max_drawing_pages) +
                     " times the pixels of its page image");
    }
    totals.page_work += work;
}

Drawing_Call read_call(const Field& field, const std::vector<Picture>& pictures, const Page_Geometry& page,
                       Totals& totals) {
    Object object(field);
    Drawing_Call call;
    // The case numbers follow the order of these strings; `default` is "strip_image", the fifth.
    switch (object.required("call").choice({"clear", "dots", "triangle_strip", "image", "strip_image"})) {
    case 0:
        call = Clear_Call{};
        break;
    case 1: {
        Dots_Call dots;
        dots.color = object.required("color").color();
        dots.points = read_points(object.required("points"), totals);
        call = std::move(dots);
        break;
    }
    case 2: {
        Triangle_Strip_Call strip;
        strip.color = object.required("color").color();
        // The width is optional, from 0 to max_line_weight; a zero weight later counts as 1 in
        // strip_edge_width.
        if (const auto width = object.optional("width")) strip.width = width->number(0.0, Limits::max_line_weight);
        strip.points = read_points(object.required("points"), totals);
        call = std::move(strip);
        break;
    }
    case 3:
        call = read_image(object, totals);
        break;
    default:
        call = read_strip_image(object, pictures, totals);
        break;
    }
    // Work is counted only after the whole call is read, for every kind of call including clear.
    object.finish();
    add_work(field, call_work(call, page, pictures), totals);
    return call;
}

}  // namespace

namespace sections {

std::vector<Picture> read_pictures(const Field& field) {
    Object object(field);
    // The number of pictures is checked before any of them is read.
    if (field.json().size() > Limits::max_pictures) {
        field.refuse("holds " + std::to_string(field.json().size()) + " pictures; at most " +
                     std::to_string(Limits::max_pictures) + " are allowed");
    }
    std::vector<Picture> pictures;
    for (const auto& [name, value] : field.json().items()) {
        // The name comes from this object's own members, so optional always finds it here.
        const Field entry = *object.optional(name);
        if (name.empty() || name.size() > Limits::max_text_bytes) {
            entry.refuse("a picture name must be 1 to " + std::to_string(Limits::max_text_bytes) + " bytes long");
        }
        Object parts(entry);
        Picture picture;
        picture.name = name;
        // Pictures are always 32-bit colour. They are not added to the image totals here; they
        // count each time a strip image draws them.
        picture.pixels = read_pixels(parts, Pixel_Kind::rgb32);
        if (const auto transparent = parts.optional("transparent")) picture.transparent = transparent->boolean();
        parts.finish();
        pictures.push_back(std::move(picture));
    }
    object.finish();
    return pictures;
}

std::vector<Page> read_pages(const Field& field, const std::vector<Picture>& pictures, const Page_Geometry& page) {
    // A plot needs at least one page and at most max_pages.
    const std::size_t page_count = field.list(Limits::max_pages);
    if (page_count == 0) field.refuse("must hold at least one page");
    Totals totals;
    // Every page of a plot has the size of its one media; each page's drawing
    // is bounded on its own.
    totals.page_work_budget = page_drawing_budget(page);
    std::vector<Page> pages;
    for (std::size_t p = 0; p < page_count; ++p) {
        Object page_object(field.element(p));
        const Field calls = page_object.required("calls");
        const std::size_t call_count = calls.list(Limits::max_calls_per_page);
        // The plot-wide call count is checked for a whole page before any of its calls is read.
        if (totals.calls + call_count > Limits::max_calls) {
            calls.refuse("brings the plot to more than " + std::to_string(Limits::max_calls) + " calls");
        }
        totals.calls += call_count;
        // Reset so that one page's work never counts against the next.
        totals.page_work = 0;
        Page drawn;
        for (std::size_t c = 0; c < call_count; ++c)
            drawn.calls.push_back(read_call(calls.element(c), pictures, page, totals));
        page_object.finish();
        pages.push_back(std::move(drawn));
    }
    return pages;
}

}  // namespace sections

// Explicit values are row by row: for width 4, pixel (1, 2) is values[2 × 4 + 1] = values[9]. x
// and y are expected within the image.
std::uint32_t pixel_value(const Pixels& pixels, std::int32_t x, std::int32_t y) {
    if (!pixels.pattern) {
        return pixels
            .values[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x)];
    }
    const Pattern& pattern = *pixels.pattern;
    const std::size_t count = pattern.values.size();
    switch (pattern.name) {
    case Pattern_Name::checker:
        // Alternates between the two values every `cell` pixels along both axes: with cell 2, (3,
        // 0) gives 1 + 0 = 1, the second value.
        return pattern.values[static_cast<std::size_t>((x / pattern.cell + y / pattern.cell) % 2)];
    case Pattern_Name::stripes:
        // Stripes change by column and bands by row, each cycling through all the values in order.
        return pattern.values[static_cast<std::size_t>(x / pattern.cell) % count];
    case Pattern_Name::bands:
        return pattern.values[static_cast<std::size_t>(y / pattern.cell) % count];
    case Pattern_Name::gradient: {
        // Each byte from its value in the first column to its value in the last.
        const std::uint32_t span = static_cast<std::uint32_t>(pixels.width > 1 ? pixels.width - 1 : 1);
        const auto step = static_cast<std::uint32_t>(x);
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t from = (pattern.values[0] >> shift) & 0xFFu;
            const std::uint32_t to = (pattern.values[1] >> shift) & 0xFFu;
            // Rounded to nearest by adding half the span. For width 5 with one byte going from 0
            // to 255, x = 2 gives (0 × 2 + 255 × 2 + 2) / 4 = 128.
            const std::uint32_t byte = (from * (span - step) + to * step + span / 2) / span;
            value |= (byte & 0xFFu) << shift;
        }
        return value;
    }
    }
    // Reached only for a pattern name outside the enumeration.
    return 0;
}

}  // namespace cadhost::plot
