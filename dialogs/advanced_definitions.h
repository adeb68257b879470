// The advanced-definitions file of the custom properties editor: for each of
// twenty paper types and each of the two resolution modes (Speed at 300 dpi,
// Quality at 600 dpi), the ten per-paper print values the dialog edits or
// carries, kept in a small XML-like text file. Here are the file's layout, its
// reading, validation and extraction, the default values, the forty per-entry
// buffers and the current values of the selected paper.
//
// The file: "<vanto>", then the sections "dpiSpeed" and "dpiQuality", each
// holding the entries "paper01" to "paper20" (01 to 12 the colour papers, 13
// to 20 the monochrome ones), each holding one value line of ten elements:
//
//   <vanto>
//     <dpiSpeed>
//       <paper01>
//         <gamma>1</gamma><bothway>1</bothway>...<pagedrying>0</pagedrying>
//       </paper01>
//       ...
//     </dpiSpeed>
//     <dpiQuality>
//       ...
//     </dpiQuality>
//   </vanto>
//
// Everything here runs on the dialog's thread; the buffers and current values
// are process-wide, so a process shows one custom properties dialog at a time.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// ---- Sizes (byte buffers include their terminating zero byte).

// The working text: a file of more than 40959 bytes is refused.
inline constexpr std::size_t definitions_text_size = 40960;
inline constexpr std::size_t paper_entry_buffer_size = 8192;
inline constexpr int paper_entries_per_section = 20;
inline constexpr int paper_entry_buffer_count = 2 * paper_entries_per_section;
inline constexpr int color_paper_count = 12;  // entries paper01 to paper12
inline constexpr int mono_paper_count = 8;    // entries paper13 to paper20
inline constexpr std::size_t definitions_path_size = 1024;

// The working file's name, in the user's temporary folder.
inline constexpr WCHAR advanced_definitions_file_name[] = u"vantoRMK42K62.px_";
// The section of each resolution mode, Speed (300 dpi) first.
inline constexpr const char* definition_section_names[2] = {"dpiSpeed", "dpiQuality"};

// ---- Values.

// The ten values of one paper entry, in the file's element order.
struct Advanced_Definition {
    std::int32_t gamma;        // index into the gamma list (0 = "1.8", 1 = "2.2")
    std::int32_t bothway;      // bidirectional printing
    std::int32_t inkdensity;   // black ink density, percent
    std::int32_t inkdensity2;  // colour ink density, percent
    std::int32_t feedoffset;
    std::int32_t vacuum;
    std::int32_t rolltension;
    std::int32_t paperthick;
    std::int32_t gap;
    std::int32_t pagedrying;
};

// A row of the default values: the ten values, then whether the paper has a
// single ink-density setting (1) or a black and a colour one (0).
struct Advanced_Definition_Default : Advanced_Definition {
    std::int32_t single_density;
};

// The read-only table of default rows. Rows 0 to 11 are the colour papers at
// Speed, 20 to 31 at Quality, 40 to 47 the monochrome papers at Speed, 60 to
// 67 at Quality; every other row, and every row outside 0 to 79, reads as all
// zero.
class Advanced_Definition_Defaults {
public:
    static constexpr int row_count = 80;
    const Advanced_Definition_Default& operator[](int row) const;
};
extern const Advanced_Definition_Defaults advanced_definition_defaults;

// The current values of the selected paper in the current resolution mode;
// its gamma and bidirectional values live in the dialog.
struct Current_Definition {
    std::int32_t inkdensity;
    std::int32_t inkdensity2;
    std::int32_t feedoffset;
    std::int32_t vacuum;
    std::int32_t rolltension;
    std::int32_t paperthick;
    std::int32_t gap;
    std::int32_t pagedrying;
};

// ---- Process-wide state of the editor.

// The working file's full path (the temporary folder and the file name).
extern WCHAR g_definitions_path[definitions_path_size];
// The working file's text followed by a zero byte.
extern char g_definitions_text[definitions_text_size];
// 1 when the working file read at the dialog's start validated.
extern int g_definitions_valid;
// Buffer 2 x (n - 1) holds entry n of "dpiSpeed", 2 x (n - 1) + 1 entry n of
// "dpiQuality": the text between the entry's tags, or a value line.
extern char g_paper_entry_buffers[paper_entry_buffer_count][paper_entry_buffer_size];
extern Current_Definition g_current_definition;
// The defaults row of the selected paper in the current mode.
extern int g_current_definition_row;
// Whether the dialog's device prints in colour.
extern int g_dialog_is_color;

// ---- Reading.

// Finds, from `start` on, the first open tag and the first close tag after
// it (tags compared byte by byte). 0 with the content's start and end
// offsets, or -1 when either is missing.
int find_element(const char* text, const char* open_tag, const char* close_tag, int start, int& content_start,
                 int& content_end);
// As find_element, and copies the content with a zero byte into the
// destination; -1, with the destination unchanged, also when the content does
// not fit.
int get_element_text(const char* text, const char* open_tag, const char* close_tag, int start, int& content_start,
                     int& content_end, std::span<char> destination);

// A value as atoi reads it (leading white space, a sign, decimal digits up to
// the first other character; no digits is 0), held to the 32-bit range.
std::int32_t parse_definition_value(std::string_view text);

// 1 when the section text holds the entry of the paper with all ten elements,
// whose values are passed out; else 0.
int check_paper_entry(const char* section_text, int cartridge_flag, int paper_index, int color_flag,
                      Advanced_Definition& values);

// 1 when the text holds the root element, both sections and, in each, the
// twenty entries with their ten elements, all within the reading limits.
int validate_advanced_definitions(const char* text);

// Copies the text of an entry ("paper01" to "paper20") of a section
// ("dpiSpeed" or "dpiQuality") into the destination: 0, or -1 with the
// destination unchanged when the section or entry is missing or too large.
int extract_paper_entry(const char* text, const char* entry_name, const char* section_name,
                        std::span<char> destination);
// Extracts the forty entries of the text into g_paper_entry_buffers: for n =
// 1 to 20, entry n of "dpiSpeed", then entry n of "dpiQuality".
void extract_paper_entries(const char* text);

// Reads the ten elements of an entry text (at most an entry buffer's 8191
// characters) in element order, each stored as soon as it is read. 1 when all
// ten were found; 0 at the first missing one, whose output and the later ones
// keep their values.
int parse_advanced_definition(const char* entry_text, std::int32_t* gamma, std::int32_t* bothway,
                              std::int32_t* inkdensity, std::int32_t* inkdensity2, std::int32_t* feedoffset,
                              std::int32_t* vacuum, std::int32_t* rolltension, std::int32_t* paperthick,
                              std::int32_t* gap, std::int32_t* pagedrying);

// ---- Writing.

// Replaces the destination's text with the value line of the ten values.
void format_advanced_definition(std::span<char> destination, std::int32_t gamma, std::int32_t bothway,
                                std::int32_t inkdensity, std::int32_t inkdensity2, std::int32_t feedoffset,
                                std::int32_t vacuum, std::int32_t rolltension, std::int32_t paperthick,
                                std::int32_t gap, std::int32_t pagedrying);

// Builds the whole file text in g_definitions_text from the forty entries in
// file order: "dpiSpeed" entries 1 to 20, then "dpiQuality" entries 1 to 20.
void build_definitions_text(std::span<const Advanced_Definition, paper_entry_buffer_count> entries);

// Builds the default text in g_definitions_text and makes it the working
// file's content; false when the file could not be replaced (it is then as it
// was).
bool write_default_definitions();
// Builds the text from the forty entry buffers in g_definitions_text (an
// element missing from a buffer keeps the value of the entry before) and makes
// it the working file's content; false when the file could not be replaced.
bool rewrite_definitions_file();

// ---- Papers and entry buffers.

// The defaults row of a paper (an index of the paper list of the device's
// kind): colour papers from row 0, monochrome ones from row 40; 12 (colour) or
// 8 (monochrome) more with a cartridge option; 20 more at exactly 600 dpi.
// -1 when the row would lie outside the 32-bit range.
int advanced_definition_row(int paper_index, float resolution, int cartridge_option, int color_flag);

// The entry buffer of a paper at 300 or 600 dpi; null with a cartridge option,
// any other resolution or an index outside the paper list.
char* paper_entry_buffer(float resolution, int cartridge_option, int paper_index, int color_flag);

// Reads the paper's entry buffer as parse_advanced_definition does; 0, with
// nothing changed, when the paper has no entry buffer.
int load_paper_definition(int paper_index, float resolution, int cartridge_option, std::int32_t* gamma,
                          std::int32_t* bothway, std::int32_t* inkdensity, std::int32_t* inkdensity2,
                          std::int32_t* feedoffset, std::int32_t* vacuum, std::int32_t* rolltension,
                          std::int32_t* paperthick, std::int32_t* gap, std::int32_t* pagedrying, int color_flag);
// Replaces the paper's entry buffer with the value line of the ten values;
// nothing when the paper has no entry buffer.
void store_paper_definition(int paper_index, float resolution, int cartridge_option, std::int32_t gamma,
                            std::int32_t bothway, std::int32_t inkdensity, std::int32_t inkdensity2,
                            std::int32_t feedoffset, std::int32_t vacuum, std::int32_t rolltension,
                            std::int32_t paperthick, std::int32_t gap, std::int32_t pagedrying, int color_flag);
