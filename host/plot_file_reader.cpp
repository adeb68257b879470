// The plot file reader: the document's limits, its version, and the settings
// of the plot (plug-in, device, media, resolution, copies, paths, custom
// items, Windows, faults). Pictures and pages: plot_pages_reader.cpp.
#include <cmath>
#include <exception>
#include <new>

#include "plot_file.h"
#include "plot_file_json.h"
#include "plot_file_page.h"
#include "plot_file_sections.h"

namespace cadhost::plot {

namespace {

using json_read::Field;
using json_read::Object;
using json_read::Refused;

// The top-level "format" member must equal this text exactly.
constexpr std::string_view format_name = "cadhost plot";
// 2^40 bytes is the upper bound accepted for faults.short_write_at.
constexpr std::int64_t max_job_bytes = std::int64_t{1} << 40;
constexpr std::int32_t max_engine_call_number = 1000000;

Plugin_Choice read_plugin(const Field& field, const Reader_Context& context) {
    Object object(field);
    Plugin_Choice plugin;
    static constexpr std::string_view languages[] = {"en", "fr", "ge", "it", "sp", "sc", "tc", "ko"};
    // choice gives the index of the matching word, so the languages array must list the same words
    // in the same order.
    plugin.language = languages[object.required("language").choice({"en", "fr", "ge", "it", "sp", "sc", "tc", "ko"})];
    // The host version and width always come from this program, not from the file; the file's own
    // "host_version" and "width" can only confirm them or get the plot refused.
    plugin.host_version = context.host_version;
    plugin.width = context.width;
    if (const auto version = object.optional("host_version")) {
        // The value is read within 14 to 15; one that passes but differs from this program's
        // version is refused, with both numbers in the message.
        const std::int32_t wanted = version->int32(14, 15);
        if (wanted != context.host_version) {
            version->refuse("the plot is for host " + std::to_string(wanted) + "; this is cadhost" +
                            std::to_string(context.host_version));
        }
    }
    if (const auto width = object.optional("width")) {
        // Index 0 of the choice is "32", so anything else read here means 64.
        const std::int32_t wanted = width->choice({"32", "64"}) == 0 ? 32 : 64;
        if (wanted != context.width) {
            width->refuse("the plot is for " + std::to_string(wanted) + "-bit plug-ins; this host program is " +
                          std::to_string(context.width) + "-bit");
        }
    }
    object.finish();
    return plugin;
}

Device_Names read_device(const Field& field) {
    Object object(field);
    Device_Names device;
    if (const auto name = object.optional("model_name")) device.model_name = name->text();
    if (const auto port = object.optional("port")) device.port = port->text(true);
    object.finish();
    return device;
}

// The page the media gives at the resolution, refused when it is no page
// (less than a pixel either way) or larger than this host plots: wider than
// the engine's bands or of too many pixels.
Page_Geometry check_page(const Field& area, const Media& media, const Resolution_Entry& resolution) {
    // This runs only after both media and resolution are read, so a plot without "resolution" is
    // measured at the default Resolution_Entry.
    const Page_Geometry page = page_geometry(media, resolution);
    const auto check_side = [](const Field& bound, std::int64_t pixels, const char* way) {
        // A negative size and a zero size get separate messages. For example, millimetre media
        // with x0 0 and x1 0.01 at 100 dpi rounds both bounds to 0, and the reduction of one gives
        // a width of -1.
        if (pixels < 0) {
            bound.refuse("the page would be " + std::to_string(pixels) + " pixels " + way +
                         ": the printable area is less than a pixel");
        }
        if (pixels == 0) bound.refuse(std::string("the page would be empty: 0 pixels ") + way);
    };
    check_side(area.member("x1"), page.width, "wide");
    check_side(area.member("y1"), page.height, "high");
    // The width is checked alone before the product, since the engine's bands limit the width
    // whatever the height.
    if (page.width > Limits::max_page_width) {
        area.member("x1").refuse("the page would be " + std::to_string(page.width) +
                                 " pixels wide; the engine's bands take pages of at most " +
                                 std::to_string(Limits::max_page_width) + " pixels wide");
    }
    // Both sides are at least 1 here, because check_side refused zero and negative sizes.
    const std::int64_t pixels = page.width * page.height;
    if (pixels > Limits::max_page_pixels) {
        area.refuse("the page would be " + std::to_string(page.width) + " x " + std::to_string(page.height) + " = " +
                    std::to_string(pixels) + " pixels; this host plots pages of at most " +
                    std::to_string(Limits::max_page_pixels) + " pixels");
    }
    return page;
}

Media read_media(const Field& field) {
    Object object(field);
    Media media;
    media.name = object.required("name").text();
    // Without a description name the media's own name is used.
    media.description_name = media.name;
    if (const auto description = object.optional("description")) {
        Object parts(*description);
        if (const auto name = parts.optional("name")) media.description_name = name->text();
        if (const auto kind = parts.optional("kind")) media.description_kind = kind->int32(0, 255);
        parts.finish();
    }
    {
        Object area(object.required("printable_area"));
        const double low = -Limits::max_media_extent;
        const double high = Limits::max_media_extent;
        media.x0 = area.required("x0").number(low, high);
        // x1 and y1 are kept as fields so that the order checks below, made after area.finish(),
        // point their refusals at those members.
        const Field x1 = area.required("x1");
        media.x1 = x1.number(low, high);
        media.y0 = area.required("y0").number(low, high);
        const Field y1 = area.required("y1");
        media.y1 = y1.number(low, high);
        area.finish();
        // The comparison is negated so that equal bounds are refused as well as reversed ones.
        if (!(media.x1 > media.x0)) x1.refuse("must be greater than x0");
        if (!(media.y1 > media.y0)) y1.refuse("must be greater than y0");
    }
    if (const auto source = object.optional("paper_source")) media.paper_source = source->text(true, 16);
    if (const auto roll = object.optional("roll")) media.roll = roll->boolean();
    object.finish();
    return media;
}

Resolution_Entry read_resolution(const Field& field) {
    Object object(field);
    Resolution_Entry entry;
    if (const auto system = object.optional("color_system")) {
        static constexpr Color_System systems[] = {Color_System::index, Color_System::rgb, Color_System::bitonal};
        entry.color_system = systems[system->choice({"index", "rgb", "bitonal"})];
    }
    // The colour value is accepted between -2^24 and 2^24.
    if (const auto value = object.optional("color_value")) entry.color_value = value->int32(-16777216, 16777216);
    if (const auto dpi = object.optional("dpi")) {
        // "dpi" is either one number used for both axes or a pair [x, y]; a list of any other
        // length is refused.
        if (dpi->json().is_array()) {
            if (dpi->list(2) != 2) dpi->refuse("must be a number or a pair [x, y] of numbers");
            entry.dpi_x = dpi->element(0).number(1.0, Limits::max_resolution_dpi);
            entry.dpi_y = dpi->element(1).number(1.0, Limits::max_resolution_dpi);
        } else {
            entry.dpi_x = entry.dpi_y = dpi->number(1.0, Limits::max_resolution_dpi);
        }
    }
    object.finish();
    return entry;
}

std::vector<Custom_Item> read_custom(const Field& field) {
    Object object(field);
    // The item count is checked before any item is read, so an oversized object is refused as a
    // whole.
    if (field.json().size() > Limits::max_custom_items) {
        field.refuse("holds " + std::to_string(field.json().size()) + " items; at most " +
                     std::to_string(Limits::max_custom_items) + " are allowed");
    }
    std::vector<Custom_Item> items;
    for (const auto& [key, value] : field.json().items()) {
        // Each key is taken through object.optional so that finish() counts it as read; the key
        // comes from the same JSON object, so the lookup finds it.
        const Field item = *object.optional(key);
        if (key.empty() || key.size() > Limits::max_text_bytes) {
            item.refuse("a key must be 1 to " + std::to_string(Limits::max_text_bytes) + " bytes long");
        }
        // A whole number in another form is a long item out of its range or
        // not written as an integer, and is refused as such.
        const bool whole = value.is_number_float() && value.get<double>() == std::trunc(value.get<double>());
        if (value.is_boolean()) {
            items.push_back({key, item.boolean()});
        } else if (value.is_number_integer() || whole) {
            items.push_back({key, item.int32(INT32_MIN, INT32_MAX)});
        } else if (value.is_string()) {
            items.push_back({key, item.text(true)});
        } else {
            item.refuse("must be true, false, an integer (a long item) or a string");
        }
    }
    object.finish();
    return items;
}

// Whether a plot file's output names a file under the current folder: a
// relative name, no part of it ".." or another name that begins with a dot (a
// hidden file or folder; "." only on the way), ending in a file's name, and
// not "-" (standard output).
bool under_current_folder(std::string_view name) {
    // A leading "/" is an absolute path and a trailing "/" names a folder, not a file.
    if (name == "-" || name.starts_with('/') || name.ends_with('/')) return false;
    // The name is walked one "/"-separated part at a time. For example, "a/./b" passes because "."
    // is not last, "a/../b" fails on "..", "." alone fails as the last part, and ".cfg" fails as a
    // hidden name.
    for (std::size_t start = 0;;) {
        const std::size_t slash = name.find('/', start);
        const bool last = slash == std::string_view::npos;
        const std::string_view part = name.substr(start, last ? std::string_view::npos : slash - start);
        // A part starting with "." is allowed only when it is exactly "." and not the last part.
        if (part.starts_with('.') && (last || part != ".")) return false;
        if (last) return true;
        start = slash + 1;
    }
}

// The file the received stream goes to, as the plot file names it. A plot
// file may come from anyone, so it writes only under the current folder; the
// user's own --out takes any path.
std::string read_output(const Field& field) {
    // Unlike read_plot_path, text() is called without true here.
    const std::string name = field.text();
    if (!under_current_folder(name)) {
        field.refuse(
            "must be a file under the current folder (a relative name without \"..\", hidden files or "
            "folders, or a trailing \"/\"), not " +
            json_read::shown(field.json()) + "; --out takes any path");
    }
    return name;
}

// The shoebox's plot path, as the plot file names it. Drive Z: of the
// sandbox is the whole machine: a plot to a file there would replace any file
// the user may write, and copies would leave their copy file in any folder.
// A plot file may come from anyone, so its plot path stays on the drives of
// the staged tree; the user's own --out takes any path.
std::string read_plot_path(const Field& field) {
    const std::string path = field.text(true);
    // Only a path that starts with the drive letter Z or z and a colon is refused; paths without a
    // drive letter are not checked here.
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
        field.refuse("must be on a drive of the staged tree (A: to Y:), not " + json_read::shown(field.json()) +
                     ": drive Z: is the whole machine; --out takes any path");
    }
    return path;
}

// "C:\..." : a drive letter, a colon and a backslash.
bool windows_absolute(const std::string& path) {
    // Only ASCII letters count as drive letters, and the separator must be a backslash, so
    // "C:/Temp" is not absolute by this test.
    return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && path[2] == '\\';
}

std::vector<std::uint8_t> read_hex_bytes(const Field& field, std::size_t max_bytes) {
    // Limiting the text to twice max_bytes digits caps the result at max_bytes bytes.
    const std::string text = field.text(true, max_bytes * 2);
    // An odd digit count is refused before any digit is decoded.
    if (text.size() % 2 != 0) field.refuse("must be an even number of hexadecimal digits");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto digit = [&field](char c) -> std::uint8_t {
            if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
            if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
            if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
            field.refuse("must be hexadecimal digits only");
        };
        // Each pair of digits makes one byte, high digit first: "7F" gives 7 << 4 | 15 = 127.
        bytes.push_back(static_cast<std::uint8_t>(digit(text[i]) << 4 | digit(text[i + 1])));
    }
    return bytes;
}

Printer read_printer(const Field& field) {
    Object object(field);
    Printer printer;
    printer.name = object.required("name").text();
    printer.driver_name = object.required("driver_name").text();
    printer.port = object.required("port").text(true);
    printer.driver_path = object.required("driver_path").text(true);
    printer.data_file = object.required("data_file").text(true);
    object.finish();
    return printer;
}

Windows_Setup read_windows(const Field& field) {
    Object object(field);
    Windows_Setup windows;
    if (const auto name = object.optional("user_name")) windows.user_name = name->text(true);
    if (const auto name = object.optional("computer_name")) windows.computer_name = name->text(true);
    if (const auto version = object.optional("version")) {
        Object parts(*version);
        Windows_Version answer;
        if (const auto major = parts.optional("major")) answer.major = major->int32(0, 1000);
        if (const auto minor = parts.optional("minor")) answer.minor = minor->int32(0, 1000);
        if (const auto build = parts.optional("build")) answer.build = build->int32(0, 1000000);
        parts.finish();
        windows.version = answer;
    }
    if (const auto folder = object.optional("host_program_folder")) {
        windows.host_program_folder = folder->text();
        if (!windows_absolute(*windows.host_program_folder)) {
            folder->refuse("must be a Windows folder such as \"C:\\\\Program Files\\\\CAD Host\"");
        }
    }
    if (const auto folder = object.optional("temp_folder")) {
        windows.temp_folder = folder->text();
        if (!windows_absolute(*windows.temp_folder)) {
            folder->refuse("must be a Windows folder such as \"C:\\\\Temp\"");
        }
    }
    if (const auto printers = object.optional("printers")) {
        windows.printers.emplace();
        // list reads the array's element count, within max_printers, and each element is read as
        // one printer.
        for (std::size_t i = 0, count = printers->list(Limits::max_printers); i < count; ++i) {
            windows.printers->push_back(read_printer(printers->element(i)));
        }
    }
    if (const auto status = object.optional("printer_status")) {
        // A null status means the printer gives no answer, which is kept apart from an answer of
        // zero bytes.
        if (status->json().is_null()) {
            windows.printer_answers = false;
        } else {
            windows.printer_status = read_hex_bytes(*status, Limits::max_printer_status_bytes);
        }
    }
    object.finish();
    return windows;
}

Faults read_faults(const Field& field, std::int32_t copies) {
    Object object(field);
    Faults faults;
    if (const auto cancel = object.optional("cancel")) {
        Object when(*cancel);
        const auto row = when.optional("row");
        const auto copy = when.optional("copy");
        when.finish();
        // Exactly one of row and copy must be given; both or neither are refused.
        if (row.has_value() == copy.has_value()) cancel->refuse("must name either a row or a copy");
        if (row) faults.cancel_at_row = row->int32(0, Limits::max_coordinate);
        if (copy) {
            // A copy number past the plot's copy count is refused; for example, 3 copies and
            // cancel in copy 4. copies is therefore read before faults.
            faults.cancel_in_copy = copy->int32(2, Limits::max_copies);
            if (*faults.cancel_in_copy > copies) {
                copy->refuse("the plot makes " + std::to_string(copies) + (copies == 1 ? " copy" : " copies"));
            }
        }
    }
    if (const auto at = object.optional("short_write_at")) faults.short_write_at = at->integer(0, max_job_bytes);
    if (const auto failure = object.optional("engine_failure")) {
        Object parts(*failure);
        static constexpr Engine_Call calls[] = {Engine_Call::init_job, Engine_Call::init_page, Engine_Call::band_out,
                                                Engine_Call::terminate_page_ex, Engine_Call::destroy_job};
        Engine_Failure engine;
        // The calls array must stay in the same order as the names in the choice list.
        engine.call =
            calls[parts.required("call").choice({"InitJob", "InitPage", "BandOut", "TerminatePageEx", "DestroyJob"})];
        if (const auto number = parts.optional("number")) engine.number = number->int32(1, max_engine_call_number);
        const Field code = parts.required("code");
        engine.code = code.int32(INT32_MIN, INT32_MAX);
        // Code 0 is refused because it is the engine's success code.
        if (engine.code == 0) code.refuse("must not be 0 (0 is the engine's success)");
        parts.finish();
        faults.engine_failure = engine;
    }
    object.finish();
    return faults;
}

// The order of the reads matters: media and resolution come before the page check, the page check
// and pictures come before pages, which use both, and copies comes before faults.
Plot_File read_document(const Field& root, const Reader_Context& context) {
    Object top(root);
    const Field format = top.required("format");
    // The format and version are checked before any setting is read, so a foreign or newer file is
    // refused on those first.
    if (format.text() != format_name) format.refuse("must be \"" + std::string(format_name) + "\"");
    const Field version = top.required("version");
    if (version.int32(1, INT32_MAX) != plot_file_version) {
        version.refuse("this host reads plot files of version " + std::to_string(plot_file_version));
    }

    Plot_File plot;
    plot.plugin = read_plugin(top.required("plugin"), context);
    if (const auto device = top.optional("device")) plot.device = read_device(*device);
    const Field media = top.required("media");
    plot.media = read_media(media);
    if (const auto resolution = top.optional("resolution")) plot.resolution = read_resolution(*resolution);
    // The refusal is attached to media.printable_area, the member whose bounds set the page.
    const Page_Geometry page = check_page(media.member("printable_area"), plot.media, plot.resolution);
    if (const auto copies = top.optional("copies")) plot.copies = copies->int32(1, Limits::max_copies);
    if (const auto path = top.optional("plot_path")) plot.plot_path = read_plot_path(*path);
    if (const auto path = top.optional("document_path")) plot.document_path = path->text(true);
    if (const auto output = top.optional("output")) plot.output = read_output(*output);
    if (const auto custom = top.optional("custom")) plot.custom = read_custom(*custom);
    if (const auto windows = top.optional("windows")) plot.windows = read_windows(*windows);
    if (const auto pictures = top.optional("pictures")) plot.pictures = sections::read_pictures(*pictures);
    // "pages" is the only required section after plugin and media.
    plot.pages = sections::read_pages(top.required("pages"), plot.pictures, page);
    if (const auto faults = top.optional("faults")) plot.faults = read_faults(*faults, plot.copies);
    top.finish();
    return plot;
}

}  // namespace

Read_Result read_plot_file(std::string_view bytes, const Reader_Context& context) {
    Read_Result result;
    // The size is checked before parsing. The refusal has an empty field name because it concerns
    // the whole file.
    if (bytes.size() > Limits::max_file_bytes) {
        result.refusal = {"", "the plot file is larger than " + std::to_string(Limits::max_file_bytes) + " bytes"};
        return result;
    }
    try {
        json_read::Document document;
        json_read::parse_document(bytes, document);
        result.plot = read_document(Field(document.root(), ""), context);
    } catch (const Refused& refused) {
        result.refusal = {refused.field, refused.message};
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // Other exceptions, such as parse errors from parse_document, become a refusal of the
        // whole file, with the exception's text.
        result.refusal = {"", std::string("the plot file cannot be read: ") + error.what()};
    }
    return result;
}

}  // namespace cadhost::plot
