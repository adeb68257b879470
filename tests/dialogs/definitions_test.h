// A fresh sandbox for the advanced-definitions tests, with the working file's
// path in its temporary folder and the editor's process-wide state cleared,
// and the texts of the file as the layout gives them.
#pragma once

#include <advanced_definitions.h>
#include <gtest/gtest.h>
#include <sandbox.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace definitions_test {

inline constexpr char16_t working_folder[] = u"C:\\Temp";
inline constexpr char16_t working_path[] = u"C:\\Temp\\vantoRMK42K62.px_";

// The ten values of an entry, in element order.
using Values = std::vector<std::int32_t>;

// The value line of ten values: the ten elements, nothing between them.
std::string value_line(const Values& values);
// An entry in the written layout: its open tag, the value line, its close tag.
std::string entry_lines(int number, const Values& values);
// A whole text in the written layout from forty entries in file order.
std::string definitions_text(const std::vector<Values>& entries);
// Forty entries whose values all differ: entry n of section q holds
// 1000 x q + 100 x n + k in element k.
std::vector<Values> distinct_entries();

// The default file, as the layout and the table of default values give it.
std::string default_file_text();

// The ten values of a text read with parse_advanced_definition, or nothing
// when it does not hold all ten.
std::optional<Values> parse_values(const char* entry_text);

class Definitions_Test : public ::testing::Test {
protected:
    void SetUp() override;

    std::string linux_path(std::u16string_view windows_path) const { return m_sandbox.linux_path(windows_path); }
    std::string read_working_file() const;
    void write_working_file(std::string_view bytes) const;
    // The names of the files in the working folder.
    std::vector<std::string> working_folder_files() const;

private:
    testkit::Sandbox m_sandbox;
};

}  // namespace definitions_test
