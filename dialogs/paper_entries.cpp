// The papers' entry buffers and defaults rows, and the current values of the
// selected paper.
#include <limits>

#include "advanced_definitions.h"
#include "definition_text.h"

using namespace definition_text;

// Two buffers per paper, Speed then Quality: the colour papers take 0 to 23, the monochrome papers
// follow from 24.
char g_paper_entry_buffers[paper_entry_buffer_count][paper_entry_buffer_size];
Current_Definition g_current_definition;
int g_current_definition_row;
int g_dialog_is_color;

namespace {

// The Speed mode is exactly 300 dpi, the Quality mode exactly 600 dpi.
constexpr float speed_resolution = 300.0f;
constexpr float quality_resolution = 600.0f;

constexpr std::int64_t mono_speed_first_row = 40;
constexpr std::int64_t mono_quality_first_row = 60;
constexpr std::int64_t color_quality_first_row = 20;
constexpr std::int64_t cartridge_color_rows = 12;
constexpr std::int64_t cartridge_mono_rows = 8;
// The monochrome papers' buffers follow the colour papers' 24.
constexpr int mono_first_buffer = 2 * color_paper_count;

}  // namespace

// Row layout: colour Speed rows start at 0, colour Quality at 20, monochrome Speed at 40,
// monochrome Quality at 60. A non-zero cartridge option adds 12 for colour or 8 for monochrome.
// For example, monochrome paper 2 in Speed with a cartridge option gives 2 + 8 + 40 = 50. Any
// resolution other than exactly 600 counts as Speed here.
int advanced_definition_row(int paper_index, float resolution, int cartridge_option, int color_flag) {
    const bool quality = resolution == quality_resolution;
    // The sum is kept in 64 bits so a large paper index cannot overflow. A row beyond the int
    // range returns -1.
    std::int64_t row = paper_index;
    if (color_flag != 0) {
        row += (cartridge_option != 0 ? cartridge_color_rows : 0) + (quality ? color_quality_first_row : 0);
    } else {
        row += (cartridge_option != 0 ? cartridge_mono_rows : 0) +
               (quality ? mono_quality_first_row : mono_speed_first_row);
    }
    if (row > std::numeric_limits<int>::max()) {
        return -1;
    }
    return static_cast<int>(row);
}

// Null when the cartridge option is non-zero, when the resolution is not exactly 300 or 600, or
// when the paper index is outside its list. For example, monochrome paper 5 in Quality is buffer
// 24 + 10 + 1 = 35.
char* paper_entry_buffer(float resolution, int cartridge_option, int paper_index, int color_flag) {
    if (cartridge_option != 0) {
        return nullptr;
    }
    int mode = 0;
    if (resolution == speed_resolution) {
        mode = 0;
    } else if (resolution == quality_resolution) {
        mode = 1;
    } else {
        return nullptr;
    }
    const int paper_count = color_flag != 0 ? color_paper_count : mono_paper_count;
    if (paper_index < 0 || paper_index >= paper_count) {
        return nullptr;
    }
    const int first = color_flag != 0 ? 0 : mono_first_buffer;
    return g_paper_entry_buffers[first + 2 * paper_index + mode];
}

int load_paper_definition(int paper_index, float resolution, int cartridge_option, std::int32_t* gamma,
                          std::int32_t* bothway, std::int32_t* inkdensity, std::int32_t* inkdensity2,
                          std::int32_t* feedoffset, std::int32_t* vacuum, std::int32_t* rolltension,
                          std::int32_t* paperthick, std::int32_t* gap, std::int32_t* pagedrying, int color_flag) {
    // With no buffer for this combination, 0 is returned and no output is written.
    const char* buffer = paper_entry_buffer(resolution, cartridge_option, paper_index, color_flag);
    if (buffer == nullptr) {
        return 0;
    }
    // The outputs are listed in the entry's element order, gamma first and pagedrying last.
    std::int32_t* const outputs[element_count] = {gamma,  bothway,     inkdensity, inkdensity2, feedoffset,
                                                  vacuum, rolltension, paperthick, gap,         pagedrying};
    // Returns 1 only when all ten elements are read from the buffer's text.
    return read_value_elements(bounded_text(buffer, paper_entry_buffer_size), outputs) ? 1 : 0;
}

void store_paper_definition(int paper_index, float resolution, int cartridge_option, std::int32_t gamma,
                            std::int32_t bothway, std::int32_t inkdensity, std::int32_t inkdensity2,
                            std::int32_t feedoffset, std::int32_t vacuum, std::int32_t rolltension,
                            std::int32_t paperthick, std::int32_t gap, std::int32_t pagedrying, int color_flag) {
    // With no buffer for this combination, nothing is stored.
    char* buffer = paper_entry_buffer(resolution, cartridge_option, paper_index, color_flag);
    if (buffer == nullptr) {
        return;
    }
    // The formatted entry may use the whole buffer, paper_entry_buffer_size bytes.
    format_advanced_definition(std::span<char>(buffer, paper_entry_buffer_size), gamma, bothway, inkdensity,
                               inkdensity2, feedoffset, vacuum, rolltension, paperthick, gap, pagedrying);
}
