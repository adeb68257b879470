// The plot file: what the host program hands a plug-in for one plot, read
// from a versioned JSON document (described in PLOT_FILE.md). The reader is a
// reader of outside input: it checks the limits below before it builds
// anything, and answers either the whole plot or one refusal that names the
// field at fault as a JSON path such as "pages[0].calls[3].width".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cadhost::plot {

// The plot file version this reader reads.
inline constexpr std::int32_t plot_file_version = 1;

// ---------------------------------------------------------------- limits
// Every limit of the reader, in one place; PLOT_FILE.md lists them.
struct Limits {
    static constexpr std::size_t max_file_bytes = 16u << 20;
    static constexpr std::int32_t max_nesting = 16;
    static constexpr std::size_t max_object_members = 256;  // any object, counted as it is read
    static constexpr std::size_t max_text_bytes = 1024;
    static constexpr std::size_t max_pages = 100;
    static constexpr std::size_t max_calls_per_page = 10000;
    static constexpr std::size_t max_calls = 100000;
    static constexpr std::size_t max_points_per_call = 100000;
    static constexpr std::size_t max_points = 1000000;
    static constexpr std::int32_t max_coordinate = 1000000;           // device pixels, either sign
    static constexpr std::int32_t max_image_side = 65535;             // images and pictures
    static constexpr std::int64_t max_image_pixels = 16777216;        // one image or picture
    static constexpr std::int64_t max_drawn_image_pixels = 67108864;  // all image calls of a plot
    static constexpr std::size_t max_pictures = 32;
    static constexpr std::size_t max_palette_colors = 256;
    static constexpr std::size_t max_pattern_values = 256;
    static constexpr std::size_t max_custom_items = 128;
    static constexpr std::size_t max_printers = 16;
    static constexpr std::size_t max_printer_status_bytes = 256;
    static constexpr std::int32_t max_copies = 999;
    static constexpr double max_resolution_dpi = 2400.0;
    static constexpr double max_media_extent = 100000.0;  // millimetres or pixels
    // The page the media gives at the resolution (plot_file_page.h): at most as
    // wide as the engine's bands allow (a band carries one column more than
    // the page: 65536 pixels) and of at most 2^31 pixels.
    static constexpr std::int64_t max_page_width = 65535;
    static constexpr std::int64_t max_page_pixels = std::int64_t{1} << 31;
    static constexpr double max_line_weight = 1000.0;
    // The drawing of a page may touch at most this many times the pixels of
    // its page image (plot_file_work.h).
    static constexpr std::int64_t max_drawing_pages = 64;
};

// ---------------------------------------------------------------- the plot

// A host colour, 0xAARRGGBB (blue in the low byte).
using Host_Color = std::uint32_t;

struct Device_Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

enum class Color_System { index, rgb, bitonal };

// The plug-in to plot with. Host version and width are those of the running
// host program unless the file names them (and then they must match it).
struct Plugin_Choice {
    std::string language;  // "en", "fr", "ge", "it", "sp", "sc", "tc" or "ko"
    std::int32_t host_version = 0;
    std::int32_t width = 0;  // 32 or 64
};

// The names the host's definition gives the Windows printer.
struct Device_Names {
    std::string model_name = "VANTO RMK42K62 HDI";
    std::string port = "USB001";
};

struct Media {
    std::string name;
    std::string description_name;                   // the media description the media names
    std::int32_t description_kind = 1;              // 1: the bounds are millimetres
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;  // printable area
    std::string paper_source = "P0";
    bool roll = false;
};

struct Resolution_Entry {
    Color_System color_system = Color_System::rgb;
    std::int32_t color_value = 256;  // negative: grey output
    double dpi_x = 300.0;
    double dpi_y = 300.0;
};

// One custom configuration item: its key and its typed value.
struct Custom_Item {
    std::string key;
    std::variant<bool, std::int32_t, std::string> value;
};

struct Windows_Version {
    std::uint32_t major = 10;
    std::uint32_t minor = 0;
    std::uint32_t build = 19045;
};

// One installed printer of the spooler (Windows paths as given).
struct Printer {
    std::string name;
    std::string driver_name;
    std::string port;
    std::string driver_path;
    std::string data_file;
};

// What the driver learns from Windows. Absent values keep the platform's
// defaults; absent printers: the host installs the device's printer.
struct Windows_Setup {
    std::optional<std::string> user_name;
    std::optional<std::string> computer_name;
    std::optional<Windows_Version> version;
    std::optional<std::string> host_program_folder;
    // The user's temporary folder (GetTempPathW), where the custom properties
    // editor keeps its working file.
    std::optional<std::string> temp_folder;
    std::optional<std::vector<Printer>> printers;
    // Whether the printer answers the status request, and the payload of its
    // answer (absent: the simulated printer's own).
    bool printer_answers = true;
    std::optional<std::vector<std::uint8_t>> printer_status;
};

// ---- pixels

enum class Pixel_Kind { bits1, index8, rgb32 };

enum class Pattern_Name {
    checker,   // squares of `cell` pixels, alternating values[0] and values[1]
    stripes,   // vertical stripes of `cell` pixels through the values in turn
    bands,     // horizontal bands of `cell` rows through the values in turn
    gradient,  // columns from values[0] on the left to values[1] on the right
};

struct Pattern {
    Pattern_Name name = Pattern_Name::checker;
    std::int32_t cell = 8;
    std::vector<std::uint32_t> values;  // host colours, palette indexes or bits, by pixel kind
};

// The pixels of an image: explicit values, row by row from the top, or a
// generated pattern. Values are host colours (32-bit), indexes (8-bit) or
// 0 and 1 (1-bit).
struct Pixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> values;
    std::optional<Pattern> pattern;
};

// A picture served strip by strip to strip-fed image calls.
struct Picture {
    std::string name;
    Pixels pixels;  // host colours
    bool transparent = false;
};

// ---- drawing calls

struct Clear_Call {};

struct Dots_Call {
    Host_Color color = 0;
    std::vector<Device_Point> points;
};

struct Triangle_Strip_Call {
    Host_Color color = 0;
    double width = 0.0;  // the line weight the rendition carries
    std::vector<Device_Point> points;
};

struct Image_Call {
    Pixel_Kind kind = Pixel_Kind::rgb32;
    Device_Point at;  // the image's top-left pixel
    Pixels pixels;
    std::vector<Host_Color> palette;  // 8-bit: the colours of the indexes, when the host converts them
    Host_Color ink = 0xFF000000u;     // 1-bit: the colour of a set bit, when the host converts it
};

struct Strip_Image_Call {
    Device_Point at;          // the image's top-left pixel
    std::size_t picture = 0;  // index in Plot_File::pictures
};

using Drawing_Call = std::variant<Clear_Call, Dots_Call, Triangle_Strip_Call, Image_Call, Strip_Image_Call>;

struct Page {
    std::vector<Drawing_Call> calls;
};

// ---- tests and demonstrations

enum class Engine_Call { init_job, init_page, band_out, terminate_page_ex, destroy_job };

struct Engine_Failure {
    Engine_Call call = Engine_Call::band_out;
    std::int32_t number = 1;  // the n-th call of that export in the plot
    std::int32_t code = -10;
};

struct Faults {
    std::optional<std::int32_t> cancel_at_row;   // the user cancels while this row is sent
    std::optional<std::int32_t> cancel_in_copy;  // ... or when this copy (2 or more) starts
    std::optional<std::int64_t> short_write_at;  // the output channel takes this many bytes a page
    std::optional<Engine_Failure> engine_failure;
};

struct Plot_File {
    Plugin_Choice plugin;
    Device_Names device;
    Media media;
    Resolution_Entry resolution;
    std::int32_t copies = 1;
    std::optional<std::string> plot_path;  // absent: the host gives none
    std::string document_path;
    std::optional<std::string> output;  // where the host writes the stream it receives: a file under the current folder
    std::vector<Custom_Item> custom;
    Windows_Setup windows;
    std::vector<Picture> pictures;
    std::vector<Page> pages;
    Faults faults;
};

// ---------------------------------------------------------------- reading

// The host program the plot is for.
struct Reader_Context {
    std::int32_t host_version = 15;
    std::int32_t width = 64;
};

// Why a plot file was refused: the field (a JSON path, empty for the file as
// a whole) and what is wrong with it.
struct Refusal {
    std::string field;
    std::string message;

    std::string text() const { return field.empty() ? message : field + ": " + message; }
};

struct Read_Result {
    std::optional<Plot_File> plot;
    Refusal refusal;  // when there is no plot

    bool ok() const { return plot.has_value(); }
};

// Reads a plot file from its bytes. Answers a plot or a refusal for any
// input; only memory running out throws (std::bad_alloc), and then nothing
// read is left behind.
Read_Result read_plot_file(std::string_view bytes, const Reader_Context& context = {});

// The value of a pixel of generated or explicit pixels (x from the left, y
// from the top, both inside the pixels).
std::uint32_t pixel_value(const Pixels& pixels, std::int32_t x, std::int32_t y);

}  // namespace cadhost::plot
