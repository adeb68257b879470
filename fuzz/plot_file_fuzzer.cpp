// The host program's plot file, through its reader: the input is the file.
// It is read twice for the same host program, and once for the other host
// version and width; an accepted file keeps every limit (its page among
// them, and the work of its drawing within the bound), and the same document
// laid out anew reads as the same plot.
#include <plot_file.h>
#include <plot_file_page.h>
#include <plot_file_work.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace {

using namespace cadhost::plot;

// Any broken check aborts the process, which the fuzzing engine reports as a crash holding the
// current input.
void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Every value of a plot, written out so that two plots can be compared.
class Description {
public:
    // Each value is appended followed by a space, so neighbouring numbers cannot run together in
    // the text.
    template <typename T>
    Description& operator<<(const T& value) {
        // The length prefix keeps string boundaries exact: "ab" becomes "2:ab ", so the strings "a
        // b" and "a","b" give different text.
        if constexpr (std::is_same_v<T, std::string>) {
            m_text += std::to_string(value.size()) + ":" + value;
        } else if constexpr (std::is_enum_v<T>) {
            // An enum is written as its underlying number.
            m_text += std::to_string(static_cast<int>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            // "%a" writes the exact binary value in hexadecimal; for example, 0.5 gives "0x1p-1".
            // Two doubles therefore compare equal only when they are bit-for-bit the same number,
            // with no rounding from decimal printing.
            char digits[40];
            std::snprintf(digits, sizeof digits, "%a", value);
            m_text += digits;
        } else {
            // Every other type goes through std::to_string, so a bool is written as 1 or 0 and
            // sizes and indices are written as numbers.
            m_text += std::to_string(value);
        }
        m_text += ' ';
        return *this;
    }
    // An absent value writes "4:none " and a present one writes "4:some " before the value, so no
    // present value can match an absent one.
    template <typename T>
    Description& operator<<(const std::optional<T>& value) {
        if (value) {
            return *this << std::string("some") << *value;
        }
        return *this << std::string("none");
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// A point is written as x, then y.
Description& operator<<(Description& out, const Device_Point& point) { return out << point.x << point.y; }
Description& operator<<(Description& out, const Windows_Version& version) {
    return out << version.major << version.minor << version.build;
}

// The sizes and the pattern flag are written before the elements they describe, so where one list
// ends is fixed by the text itself.
void describe_pixels(Description& out, const Pixels& pixels) {
    out << pixels.width << pixels.height << pixels.values.size();
    for (const std::uint32_t value : pixels.values) out << value;
    out << pixels.pattern.has_value();
    if (pixels.pattern) {
        out << pixels.pattern->name << pixels.pattern->cell << pixels.pattern->values.size();
        for (const std::uint32_t value : pixels.pattern->values) out << value;
    }
}

// Writes every field in one fixed order, with counts before each list. Two plots give equal text
// only when all of these fields match.
std::string describe(const Plot_File& plot) {
    Description out;
    out << plot.plugin.language << plot.plugin.host_version << plot.plugin.width;
    out << plot.device.model_name << plot.device.port;
    const Media& media = plot.media;
    out << media.name << media.description_name << media.description_kind << media.x0 << media.x1 << media.y0
        << media.y1 << media.paper_source << media.roll;
    out << plot.resolution.color_system << plot.resolution.color_value << plot.resolution.dpi_x
        << plot.resolution.dpi_y;
    out << plot.copies << plot.plot_path << plot.document_path << plot.output << plot.custom.size();
    for (const Custom_Item& item : plot.custom) {
        // The variant's alternative index comes before its value, so a text "1" and a number 1
        // give different descriptions.
        out << item.key << item.value.index();
        std::visit([&out](const auto& value) { out << value; }, item.value);
    }
    const Windows_Setup& windows = plot.windows;
    out << windows.user_name << windows.computer_name << windows.version << windows.host_program_folder
        << windows.temp_folder;
    out << windows.printers.has_value();
    if (windows.printers) {
        for (const Printer& printer : *windows.printers) {
            out << printer.name << printer.driver_name << printer.port << printer.driver_path << printer.data_file;
        }
    }
    out << windows.printer_answers << windows.printer_status.has_value();
    if (windows.printer_status) {
        // The status bytes are copied into a std::string so they get the length-prefixed form.
        out << std::string(windows.printer_status->begin(), windows.printer_status->end());
    }
    out << plot.pictures.size();
    for (const Picture& picture : plot.pictures) {
        out << picture.name << picture.transparent;
        describe_pixels(out, picture.pixels);
    }
    out << plot.pages.size();
    for (const Page& page : plot.pages) {
        out << page.calls.size();
        for (const Drawing_Call& call : page.calls) {
            // The alternative index is written first. A call that is none of the four kinds
            // handled below contributes only this index.
            out << call.index();
            if (const auto* dots = std::get_if<Dots_Call>(&call)) {
                out << dots->color << dots->points.size();
                for (const Device_Point& point : dots->points) out << point;
            } else if (const auto* strip = std::get_if<Triangle_Strip_Call>(&call)) {
                out << strip->color << strip->width << strip->points.size();
                for (const Device_Point& point : strip->points) out << point;
            } else if (const auto* image = std::get_if<Image_Call>(&call)) {
                out << image->kind << image->at << image->ink << image->palette.size();
                for (const Host_Color color : image->palette) out << color;
                describe_pixels(out, image->pixels);
            } else if (const auto* strip_image = std::get_if<Strip_Image_Call>(&call)) {
                out << strip_image->at << strip_image->picture;
            }
        }
    }
    const Faults& faults = plot.faults;
    out << faults.cancel_at_row << faults.cancel_in_copy << faults.short_write_at << faults.engine_failure.has_value();
    if (faults.engine_failure) {
        out << faults.engine_failure->call << faults.engine_failure->number << faults.engine_failure->code;
    }
    return out.text();
}

// A plot read from the same bytes gives the same answer.
std::string answer_of(const Read_Result& result) {
    // Accepted and refused reads can never match, and two refusals compare by their refusal text
    // alone.
    return result.ok() ? "plot " + describe(*result.plot) : "refused " + result.refusal.text();
}

// Empty text passes unless allow_empty is false. The text must be within the byte limit and hold
// no zero byte.
bool is_text(const std::string& text, bool allow_empty = true) {
    return (allow_empty || !text.empty()) && text.size() <= Limits::max_text_bytes &&
           text.find('\0') == std::string::npos;
}

// Both coordinates must lie in [-max_coordinate, max_coordinate].
bool is_point(const Device_Point& point) {
    return std::abs(point.x) <= Limits::max_coordinate && std::abs(point.y) <= Limits::max_coordinate;
}

// Pixels keep their limits, and each corner (and the middle) has a value.
std::int64_t check_pixels(const Pixels& pixels, Pixel_Kind kind) {
    require(pixels.width >= 1 && pixels.width <= Limits::max_image_side && pixels.height >= 1 &&
            pixels.height <= Limits::max_image_side);
    // The product is taken in 64 bits, so two in-range sides give an exact count.
    const std::int64_t count = std::int64_t{pixels.width} * pixels.height;
    require(count <= Limits::max_image_pixels);
    // This is the largest value allowed for each kind: 1 for one-bit pixels, 255 for 8-bit
    // indices, and the full 32-bit range otherwise. Pictures are always checked as rgb32.
    const std::uint32_t largest = kind == Pixel_Kind::bits1 ? 1u : kind == Pixel_Kind::index8 ? 255u : UINT32_MAX;
    // A patterned image carries no explicit values. Its cell must be at least 1, and checker and
    // gradient patterns need exactly two values.
    if (pixels.pattern) {
        const Pattern& pattern = *pixels.pattern;
        require(pixels.values.empty() && pattern.cell >= 1 && !pattern.values.empty() &&
                pattern.values.size() <= Limits::max_pattern_values);
        if (pattern.name == Pattern_Name::checker || pattern.name == Pattern_Name::gradient) {
            require(pattern.values.size() == 2);
        }
        for (const std::uint32_t value : pattern.values) require(value <= largest);
    } else {
        require(pixels.values.size() == static_cast<std::size_t>(count));
        for (const std::uint32_t value : pixels.values) require(value <= largest);
    }
    // The sample points cover the four corners and the middle. For example, width 5 and height 3
    // give (0,0), (4,0), (0,2), (4,2) and (2,1).
    const std::int32_t right = pixels.width - 1;
    const std::int32_t bottom = pixels.height - 1;
    for (const Device_Point at : {Device_Point{0, 0}, Device_Point{right, 0}, Device_Point{0, bottom},
                                  Device_Point{right, bottom}, Device_Point{right / 2, bottom / 2}}) {
        require(pixel_value(pixels, at.x, at.y) <= largest);
    }
    return count;
}

// Runs only on a plot the reader accepted, and requires that every bound the reader should enforce
// holds.
void check_limits(const Plot_File& plot) {
    require(is_text(plot.device.model_name, false) && is_text(plot.device.port));
    const Media& media = plot.media;
    require(is_text(media.name, false) && is_text(media.description_name, false) && media.paper_source.size() <= 16);
    require(media.x1 > media.x0 && media.y1 > media.y0 && media.x0 >= -Limits::max_media_extent &&
            media.x1 <= Limits::max_media_extent && media.y0 >= -Limits::max_media_extent &&
            media.y1 <= Limits::max_media_extent);
    require(plot.resolution.dpi_x >= 1.0 && plot.resolution.dpi_x <= Limits::max_resolution_dpi &&
            plot.resolution.dpi_y >= 1.0 && plot.resolution.dpi_y <= Limits::max_resolution_dpi);
    // A page of at least a pixel each way that the engine's bands take.
    const Page_Geometry page = page_geometry(media, plot.resolution);
    // The height has no bound of its own here; it is limited only through the width × height
    // product.
    require(page.width >= 1 && page.width <= Limits::max_page_width && page.height >= 1 &&
            page.width * page.height <= Limits::max_page_pixels);
    require(plot.copies >= 1 && plot.copies <= Limits::max_copies);
    require(plot.custom.size() <= Limits::max_custom_items);
    for (const Custom_Item& item : plot.custom) {
        require(!item.key.empty() && item.key.size() <= Limits::max_text_bytes);
        if (const auto* text = std::get_if<std::string>(&item.value)) require(is_text(*text));
    }
    if (plot.windows.printers) require(plot.windows.printers->size() <= Limits::max_printers);
    if (plot.windows.printer_status) require(plot.windows.printer_status->size() <= Limits::max_printer_status_bytes);

    require(plot.pictures.size() <= Limits::max_pictures);
    for (const Picture& picture : plot.pictures) {
        require(is_text(picture.name, false));
        check_pixels(picture.pixels, Pixel_Kind::rgb32);
    }
    // An accepted plot has at least one page.
    require(!plot.pages.empty() && plot.pages.size() <= Limits::max_pages);
    std::size_t calls = 0;
    std::size_t points = 0;
    std::int64_t image_pixels = 0;
    // Work is summed and bounded per page, while calls, points and image pixels are totalled
    // across all pages.
    for (const Page& drawn : plot.pages) {
        std::int64_t work = 0;
        require(drawn.calls.size() <= Limits::max_calls_per_page);
        calls += drawn.calls.size();
        for (const Drawing_Call& call : drawn.calls) {
            const std::int64_t call_pixels = call_work(call, page, plot.pictures);
            // A negative call_work result would lower the page total, so it is refused before
            // being added.
            require(call_pixels >= 0);
            work += call_pixels;
            const std::vector<Device_Point>* call_points = nullptr;
            if (const auto* dots = std::get_if<Dots_Call>(&call)) {
                call_points = &dots->points;
            } else if (const auto* strip = std::get_if<Triangle_Strip_Call>(&call)) {
                require(strip->width >= 0.0 && strip->width <= Limits::max_line_weight);
                call_points = &strip->points;
            } else if (const auto* image = std::get_if<Image_Call>(&call)) {
                require(is_point(image->at) && image->palette.size() <= Limits::max_palette_colors);
                // A palette is allowed only on 8-bit indexed images.
                require(image->palette.empty() || image->kind == Pixel_Kind::index8);
                image_pixels += check_pixels(image->pixels, image->kind);
            } else if (const auto* strip_image = std::get_if<Strip_Image_Call>(&call)) {
                // The picture index is checked before it is used to index pictures on the next
                // lines.
                require(is_point(strip_image->at) && strip_image->picture < plot.pictures.size());
                const Pixels& picture = plot.pictures[strip_image->picture].pixels;
                // The referenced picture's full size is counted on every draw, so drawing the same
                // picture twice counts it twice.
                image_pixels += std::int64_t{picture.width} * picture.height;
            }
            if (call_points != nullptr) {
                // Dots and triangle strips each need between one and max_points_per_call points.
                require(!call_points->empty() && call_points->size() <= Limits::max_points_per_call);
                points += call_points->size();
                for (const Device_Point& point : *call_points) require(is_point(point));
            }
        }
        require(work <= page_drawing_budget(page));
    }
    require(calls <= Limits::max_calls && points <= Limits::max_points &&
            image_pixels <= Limits::max_drawn_image_pixels);
    // The cancelled copy must be between 2 and copies; for example, 3 copies allow 2 or 3.
    if (plot.faults.cancel_in_copy)
        require(*plot.faults.cancel_in_copy >= 2 && *plot.faults.cancel_in_copy <= plot.copies);
    if (plot.faults.engine_failure) require(plot.faults.engine_failure->code != 0);
}

// True only for a refusal blamed on the plug-in's host version or width.
bool refused_for_the_host(const Read_Result& result) {
    return !result.ok() && (result.refusal.field == "plugin.host_version" || result.refusal.field == "plugin.width");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The host version and width given here are the values the other reader's plot is set back to
    // below.
    const Reader_Context host{15, 64};
    const Read_Result result = read_plot_file(bytes, host);
    const std::string answer = answer_of(result);
    // Reading the same bytes again must give exactly the same answer.
    require(answer_of(read_plot_file(bytes, host)) == answer);
    if (!result.ok()) {
        // Every refusal carries a message.
        require(!result.refusal.message.empty());
    }

    // The other host program reads it alike, unless the file names the host
    // it is for; then only the plug-in's host version and width differ.
    const Reader_Context other{14, 32};
    // This result is not const, so its plug-in fields can be rewritten before the comparison.
    Read_Result other_result = read_plot_file(bytes, other);
    // A file that names its host may be refused by one reader only; in that case the two answers
    // are not compared.
    if (!refused_for_the_host(result) && !refused_for_the_host(other_result)) {
        if (other_result.ok()) {
            // The other reader must record its own host version and width. Setting them back to 15
            // and 64 makes the two descriptions equal only if every other field matches.
            require(other_result.plot->plugin.host_version == 14 && other_result.plot->plugin.width == 32);
            other_result.plot->plugin.host_version = 15;
            other_result.plot->plugin.width = 64;
        }
        require(answer_of(other_result) == answer);
    }
    // Only accepted plots are checked further.
    if (!result.ok()) {
        return 0;
    }
    check_limits(*result.plot);

    // The document laid out anew is the same plot.
    const auto document = nlohmann::ordered_json::parse(bytes);
    // The dump uses an indent of one tab per level, does not escape non-ASCII, and throws on
    // invalid UTF-8 under the strict handler.
    const std::string laid_out = document.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::strict);
    // Tabs and line breaks can make the new layout longer than the input. A layout over the file
    // size limit could be refused for size alone, so it is not compared.
    if (laid_out.size() <= Limits::max_file_bytes) {
        require(answer_of(read_plot_file(laid_out, host)) == answer);
    }
    return 0;
}
