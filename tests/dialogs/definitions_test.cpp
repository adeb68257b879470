/*
 * Builds the texts and the fixture that the advanced-definitions tests share. value_line,
 * entry_lines and definitions_text nest into one another to write forty entries as two sections of
 * twenty, and parse_values turns the status from parse_advanced_definition into an optional.
 * Definitions_Test::SetUp clears the editor's global buffers and flags, copies the working path
 * into g_definitions_path and creates the working folder. The file helpers reach that folder
 * through the sandbox's mapping of Windows paths to local ones.
 */
#include "definitions_test.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace definitions_test {

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_bytes(const std::string& linux_path) {
    std::ifstream in(linux_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// at() throws std::out_of_range when there are fewer than ten values, and any values past the
// tenth are ignored.
std::string value_line(const Values& v) {
    return "<gamma>" + std::to_string(v.at(0)) + "</gamma><bothway>" + std::to_string(v.at(1)) +
           "</bothway><inkdensity>" + std::to_string(v.at(2)) + "</inkdensity><inkdensity2>" + std::to_string(v.at(3)) +
           "</inkdensity2><feedoffset>" + std::to_string(v.at(4)) + "</feedoffset><vacuum>" + std::to_string(v.at(5)) +
           "</vacuum><rolltension>" + std::to_string(v.at(6)) + "</rolltension><paperthick>" + std::to_string(v.at(7)) +
           "</paperthick><gap>" + std::to_string(v.at(8)) + "</gap><pagedrying>" + std::to_string(v.at(9)) +
           "</pagedrying>";
}

std::string entry_lines(int number, const Values& values) {
    // Numbers below 10 get a leading zero, so 5 gives paper05 and 12 gives paper12.
    const std::string name = (number < 10 ? "paper0" : "paper") + std::to_string(number);
    return "    <" + name + ">\n      " + value_line(values) + "\n    </" + name + ">\n";
}

std::string definitions_text(const std::vector<Values>& entries) {
    std::string text = "<vanto>\n  <dpiSpeed>\n";
    // Entries 0 to 19 go to dpiSpeed and entries 20 to 39 go to dpiQuality; passing fewer than
    // forty entries throws.
    for (int n = 1; n <= 20; ++n) text += entry_lines(n, entries.at(n - 1));
    text += "  </dpiSpeed>\n  <dpiQuality>\n";
    for (int n = 1; n <= 20; ++n) text += entry_lines(n, entries.at(20 + n - 1));
    return text + "  </dpiQuality>\n</vanto>\n";
}

std::vector<Values> distinct_entries() {
    std::vector<Values> entries;
    for (int q = 0; q < 2; ++q) {
        for (int n = 1; n <= 20; ++n) {
            Values values;
            // For example, q = 1, n = 3, k = 2 gives 1000 + 300 + 2 = 1302.
            for (int k = 0; k < 10; ++k) values.push_back(1000 * q + 100 * n + k);
            entries.push_back(values);
        }
    }
    return entries;
}

std::string default_file_text() { return read_bytes(std::string(TEST_DATA_DIR) + "/default_definitions.px_"); }

std::optional<Values> parse_values(const char* entry_text) {
    Values v(10, 0);
    // Only a status of exactly 1 counts, so values that were only partly filled are dropped.
    if (parse_advanced_definition(entry_text, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]) !=
        1) {
        return std::nullopt;
    }
    return v;
}

void Definitions_Test::SetUp() {
    std::memset(g_definitions_text, 0, sizeof g_definitions_text);
    std::memset(g_paper_entry_buffers, 0, sizeof g_paper_entry_buffers);
    g_current_definition = {};
    g_current_definition_row = 0;
    g_dialog_is_color = 0;
    g_definitions_valid = 0;
    std::u16string_view path = working_path;
    // Zeroing the buffer first leaves the copied path terminated, since copy writes no zero byte.
    std::memset(g_definitions_path, 0, sizeof g_definitions_path);
    path.copy(g_definitions_path, path.size());
    std::filesystem::create_directories(linux_path(working_folder));
}

std::string Definitions_Test::read_working_file() const { return read_bytes(linux_path(working_path)); }

void Definitions_Test::write_working_file(std::string_view bytes) const {
    std::ofstream(linux_path(working_path), std::ios::binary) << bytes;
}

std::vector<std::string> Definitions_Test::working_folder_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(linux_path(working_folder))) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace definitions_test
