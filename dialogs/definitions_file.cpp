// The whole advanced-definitions text and the working file: the default
// file, and the file rewritten from the entry buffers.
#include <array>
#include <cstdio>

#include "advanced_definitions.h"
#include "definition_text.h"
#include "editor_files.h"

using namespace definition_text;

WCHAR g_definitions_path[definitions_path_size];
// The whole text, rebuilt in place by build_definitions_text; only the bytes before its first zero
// byte are written to the working file.
char g_definitions_text[definitions_text_size];
int g_definitions_valid;

namespace {

// Indexed by mode: 0 picks 300 dpi and 1 picks 600 dpi when default_entries looks up each
// section's default rows.
constexpr float speed_resolution = 300.0f;
constexpr float quality_resolution = 600.0f;
constexpr float mode_resolutions[2] = {speed_resolution, quality_resolution};

// The lines around the sections and entries; the value line is indented by
// six spaces.
constexpr std::string_view root_open_line = "<vanto>\n";
constexpr std::string_view root_close_line = "</vanto>\n";
constexpr std::string_view section_indent = "  ";
constexpr std::string_view entry_indent = "    ";
constexpr std::string_view value_indent = "      ";

constexpr std::string_view tag_line_end = ">\n";

// The length of a line holding an open ("<") or close ("</") tag.
constexpr std::size_t tag_line_length(std::string_view indent, std::string_view opening, std::string_view name) {
    // For example, an entry's open line "    <paper20>\n" is 4 + 1 + 7 + 2 = 14 bytes and its
    // close line is 15.
    return indent.size() + opening.size() + name.size() + tag_line_end.size();
}

// The longest text: the root's lines, each section's two lines, and forty
// entries of an open tag line, the longest value line and a close tag line.
constexpr std::size_t max_text_length = [] {
    std::size_t length = root_open_line.size() + root_close_line.size();
    for (std::string_view name : definition_section_names) {
        length += tag_line_length(section_indent, "<", name) + tag_line_length(section_indent, "</", name);
    }
    // Every entry name has seven characters, so "paper20" stands for all of them; the + 1 below is
    // the value line's newline.
    constexpr std::string_view entry = "paper20";
    const std::size_t entry_length = tag_line_length(entry_indent, "<", entry) + value_indent.size() +
                                     max_value_line_length + 1 + tag_line_length(entry_indent, "</", entry);
    return length + paper_entry_buffer_count * entry_length;
}();
// The strict bound leaves at least one byte of g_definitions_text spare after the longest text, as
// long as each value line stays within max_value_line_length.
static_assert(max_text_length < definitions_text_size, "the whole text always fits the working text");

void append_line(Bounded_Writer& writer, std::string_view indent, std::string_view opening, std::string_view name) {
    writer.append(indent);
    writer.append(opening);
    writer.append(name);
    writer.append(tag_line_end);
}

// The entry's element name: "paper01" to "paper20".
std::string_view entry_name(int number, char (&name)[tag_size]) {
    // Numbers up to 9 get a leading zero: 5 gives "paper05" and 12 gives "paper12". A failed
    // snprintf yields an empty name.
    const int length = std::snprintf(name, sizeof name, number <= 9 ? "paper0%d" : "paper%d", number);
    return {name, length > 0 ? static_cast<std::size_t>(length) : 0};
}

// The forty entries' values, each from the paper's row of the default values.
std::array<Advanced_Definition, paper_entry_buffer_count> default_entries() {
    std::array<Advanced_Definition, paper_entry_buffer_count> entries{};
    for (int mode = 0; mode < 2; ++mode) {
        for (int n = 1; n <= paper_entries_per_section; ++n) {
            const bool color = n <= color_paper_count;
            // Entry numbers run through the colour papers first, then restart at paper index 0 for
            // the mono papers: with twelve colour papers, n = 13 gives mono index 0.
            const int paper_index = color ? n - 1 : n - 1 - color_paper_count;
            const int row = advanced_definition_row(paper_index, mode_resolutions[mode], 0, color ? 1 : 0);
            // Mode-major layout: mode 0 fills entries 0 to 19 and mode 1 fills 20 to 39, the order
            // build_definitions_text reads them in.
            entries[mode * paper_entries_per_section + n - 1] = advanced_definition_defaults[row];
        }
    }
    return entries;
}

bool write_working_file() {
    // The length stops at the first zero byte within definitions_text_size, so the file gets the
    // text without its terminator.
    return replace_file_contents(g_definitions_path, g_definitions_text,
                                 static_cast<DWORD>(bounded_text(g_definitions_text, definitions_text_size).size()));
}

}  // namespace

// Overwrites g_definitions_text from its start: the root, then each section in
// definition_section_names order, holding paper01 onward as open tag line, indented value line and
// close tag line.
void build_definitions_text(std::span<const Advanced_Definition, paper_entry_buffer_count> entries) {
    Bounded_Writer writer(g_definitions_text);
    writer.append(root_open_line);
    for (int mode = 0; mode < 2; ++mode) {
        const std::string_view section = definition_section_names[mode];
        append_line(writer, section_indent, "<", section);
        for (int n = 1; n <= paper_entries_per_section; ++n) {
            char name_buffer[tag_size];
            const std::string_view name = entry_name(n, name_buffer);
            append_line(writer, entry_indent, "<", name);
            writer.append(value_indent);
            append_value_line(writer, entries[mode * paper_entries_per_section + n - 1]);
            writer.append("\n");
            append_line(writer, entry_indent, "</", name);
        }
        append_line(writer, section_indent, "</", section);
    }
    writer.append(root_close_line);
}

bool write_default_definitions() {
    build_definitions_text(default_entries());
    return write_working_file();
}

bool rewrite_definitions_file() {
    std::array<Advanced_Definition, paper_entry_buffer_count> entries{};
    // working is not reset between entries, so any element that read_value_elements leaves
    // unwritten keeps the previous entry's value.
    Advanced_Definition working{};
    std::int32_t* const outputs[element_count] = {
        &working.gamma,  &working.bothway,     &working.inkdensity, &working.inkdensity2, &working.feedoffset,
        &working.vacuum, &working.rolltension, &working.paperthick, &working.gap,         &working.pagedrying,
    };
    for (int mode = 0; mode < 2; ++mode) {
        for (int n = 1; n <= paper_entries_per_section; ++n) {
            // The buffers interleave the two modes per entry, while entries is mode-major: n = 3
            // with mode 1 reads buffer 5 into entries[22].
            const char* buffer = g_paper_entry_buffers[2 * (n - 1) + mode];
            read_value_elements(bounded_text(buffer, paper_entry_buffer_size), outputs);
            entries[mode * paper_entries_per_section + n - 1] = working;
        }
    }
    build_definitions_text(entries);
    return write_working_file();
}
