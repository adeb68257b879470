// The default advanced definitions: the table of default rows, the row of a
// paper, and the default file's exact text.
#include <advanced_definitions.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "definitions_test.h"

namespace {

using namespace definitions_test;
using Row = std::array<std::int32_t, 11>;

// Puts a default row's eleven fields into the column order of the expected table, so one EXPECT_EQ
// compares a whole row and a mismatch prints every column.
Row row_of(const Advanced_Definition_Default& r) {
    return {r.gamma,       r.bothway,    r.inkdensity, r.inkdensity2, r.feedoffset,    r.vacuum,
            r.rolltension, r.paperthick, r.gap,        r.pagedrying,  r.single_density};
}

// The table of default rows as listed, by ranges of rows; every row not
// listed is all zero.
std::array<Row, 80> listed_default_rows() {
    // One group of the listed table: each inclusive range [first, last] in ranges gets the same
    // eleven values.
    struct Listed {
        std::vector<std::pair<int, int>> ranges;
        Row values;
    };
    // gamma, bothway, inkdensity, inkdensity2, feedoffset, vacuum, rolltension, paperthick, gap, pagedrying,
    // single_density
    const Listed listed[] = {
        {{{0, 4}, {20, 24}, {40, 44}, {60, 64}}, {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {{{5, 5}, {25, 25}, {45, 45}, {65, 65}}, {1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        {{{6, 7}, {26, 27}, {46, 47}, {66, 67}}, {1, 1, 0, 0, 0, 0, 0, 1, 0, 40, 0}},
        {{{8, 9}}, {1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 1}},
        {{{10, 11}}, {1, 1, 0, 0, 0, 0, 0, 3, 0, 0, 1}},
        {{{28, 29}}, {1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1}},
        {{{30, 31}}, {1, 0, 0, 0, 0, 0, 0, 3, 0, 0, 1}},
    };
    // Value-initialised, so a row that no range reaches stays all zero: rows 12 to 19, 32 to 39,
    // 48 to 59 and 68 to 79.
    std::array<Row, 80> rows{};
    for (const Listed& l : listed) {
        for (const auto& [first, last] : l.ranges) {
            // Both ends are included, so {6, 7} fills rows 6 and 7. No two listed ranges overlap,
            // so the order of the groups does not change the result.
            for (int r = first; r <= last; ++r) rows[r] = l.values;
        }
    }
    return rows;
}

TEST(Default_Rows, EveryRowHoldsTheListedValues) {
    const std::array<Row, 80> expected = listed_default_rows();
    for (int r = 0; r < 80; ++r) {
        // The row index is streamed so that a failure names the row that differs.
        EXPECT_EQ(row_of(advanced_definition_defaults[r]), expected[r]) << "row " << r;
    }
}

// Indexing advanced_definition_defaults with any int outside 0 to 79, including both extremes,
// must give an all-zero row rather than reach past the table.
TEST(Default_Rows, RowsOutsideTheTableReadAsZero) {
    const Row zero{};
    for (int r : {-1, 80, 81, 110, INT_MIN, INT_MAX}) {
        EXPECT_EQ(row_of(advanced_definition_defaults[r]), zero) << "row " << r;
    }
}

struct Row_Case {
    int paper_index;
    float resolution;
    int cartridge_option;
    int color_flag;
    int row;
};

// The cases with in-range indexes agree with this rule: the paper index, plus 20 only for exactly
// 600.0f dpi, plus 40 for monochrome, plus 12 (colour) or 8 (monochrome) for any non-zero
// cartridge option, including -1. For example {7, 600, 5, 1} gives 7 + 20 + 12 = 39, and {7, 600,
// -1, 0} gives 7 + 20 + 40 + 8 = 75.
TEST(Default_Rows, TheRowOfAPaperFollowsListModeAndCartridge) {
    const Row_Case cases[] = {
        {0, 300.0f, 0, 1, 0},
        {11, 300.0f, 0, 1, 11},
        {0, 600.0f, 0, 1, 20},
        {11, 600.0f, 0, 1, 31},
        {0, 300.0f, 1, 1, 12},
        {7, 600.0f, 5, 1, 39},
        {0, 300.0f, 0, 0, 40},
        {7, 300.0f, 0, 0, 47},
        {0, 600.0f, 0, 0, 60},
        {7, 600.0f, 0, 0, 67},
        {0, 300.0f, 1, 0, 48},
        {7, 600.0f, -1, 0, 75},
        // Only exactly 600 dpi is the Quality mode.
        {3, 1200.0f, 0, 1, 3},
        {5, 720.0f, 0, 0, 45},
        {2, 599.99f, 0, 1, 2},
        {2, NAN, 0, 0, 42},
        // Indexes outside the lists reach rows outside the table.
        {90, 600.0f, 0, 1, 110},
        {-50, 300.0f, 0, 1, -50},
        {INT_MAX, 300.0f, 0, 1, INT_MAX},
        {INT_MAX, 300.0f, 0, 0, -1},
        {INT_MIN, 600.0f, 0, 0, INT_MIN + 60},
    };
    for (const Row_Case& c : cases) {
        EXPECT_EQ(advanced_definition_row(c.paper_index, c.resolution, c.cartridge_option, c.color_flag), c.row)
            << c.paper_index << " " << c.resolution << " " << c.cartridge_option << " " << c.color_flag;
    }
}

// By the offsets above, these rows are 12 to 19 and 32 to 39 in colour and 48 to 55 and 68 to 75
// in monochrome. None of them are listed, so each must read as zero.
TEST(Default_Rows, ACartridgeOptionSelectsAllZeroRows) {
    const Row zero{};
    for (float resolution : {300.0f, 600.0f}) {
        for (int color : {0, 1}) {
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(row_of(advanced_definition_defaults[advanced_definition_row(i, resolution, 1, color)]), zero);
            }
        }
    }
}

class Default_File : public Definitions_Test {};

TEST_F(Default_File, IsTheLayoutOfTheDefaultRows) {
    // 8 + 13 + 14 + 15 + 16 + 9 bytes of root and section lines, 40 entries of
    // 36 bytes of tags, indents and line ends, 40 value lines of 216 bytes of
    // tags and 10 digits, and 8 more digits for the eight drying times of 40.
    constexpr std::size_t expected_size = 75 + 40 * 36 + 40 * (216 + 10) + 8;
    // The parts add up to 75 + 1440 + 9040 + 8 = 10563. A change to any part fails at compile time
    // rather than as a size mismatch.
    static_assert(expected_size == 10563);

    // The size is checked, then the exact text, then g_definitions_text against the file. This
    // requires the text held in memory and the text written to match byte for byte.
    EXPECT_TRUE(write_default_definitions());
    const std::string file = read_working_file();
    EXPECT_EQ(file.size(), expected_size);
    EXPECT_EQ(file, default_file_text());
    EXPECT_EQ(std::string(g_definitions_text), file);
}

TEST_F(Default_File, LinesEndWithLineFeedsAndEntryTagsHaveTwoDigits) {
    write_default_definitions();
    const std::string file = read_working_file();
    std::vector<std::string> lines;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    // Each paper takes three lines (open tag, values, close tag), so 2 + 2 × (1 + 20 × 3 + 1) =
    // 126.
    ASSERT_EQ(lines.size(), 126u);  // the root's two lines and two sections of 1 + 20 x 3 + 1 lines
    EXPECT_EQ(lines[0], "<vanto>");
    EXPECT_EQ(lines[1], "  <dpiSpeed>");
    EXPECT_EQ(lines[2], "    <paper01>");
    // Only ten elements are written. single_density, the eleventh Row column, does not appear in
    // the file.
    EXPECT_EQ(lines[3],
              "      <gamma>1</gamma><bothway>1</bothway><inkdensity>0</inkdensity><inkdensity2>0</inkdensity2>"
              "<feedoffset>0</feedoffset><vacuum>0</vacuum><rolltension>0</rolltension><paperthick>1</paperthick>"
              "<gap>0</gap><pagedrying>0</pagedrying>");
    // Every value in the first entry is a single digit, so the line is the 6-space indent plus 216
    // tag bytes plus 10 digits.
    EXPECT_EQ(lines[3].size(), 6u + 226u);
    EXPECT_EQ(lines[124], "  </dpiQuality>");
    EXPECT_EQ(lines[125], "</vanto>");
    EXPECT_EQ(file.back(), '\n');
    EXPECT_EQ(file.find('\r'), std::string::npos);
    // This rejects NUL bytes, and also any byte above 127 wherever char is signed.
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) { return c > 0; }));

    // Each padded tag appears once per section. The two searches below fail if an index is written
    // unpadded ("paper9") or padded to three digits ("paper010").
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    <paper09>"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    </paper09>"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    <paper10>"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    </paper10>"), 2);
    EXPECT_EQ(file.find("<paper9>"), std::string::npos);
    EXPECT_EQ(file.find("<paper010>"), std::string::npos);
}

// With the working folder removed, the write must report failure, yet the text in
// g_definitions_text is still built.
TEST_F(Default_File, TheTextIsBuiltEvenWhenTheFileCannotBeWritten) {
    std::filesystem::remove_all(linux_path(working_folder));
    EXPECT_FALSE(write_default_definitions());
    EXPECT_EQ(std::string(g_definitions_text), default_file_text());
}

// The span's static extent of 40 requires values to hold exactly 40 entries. entries[0] puts
// negatives, zero and both int extremes into a single entry, so INT_MIN must print as -2147483648.
TEST_F(Default_File, ValuesAreSignedDecimalsWithoutPlusOrLeadingZeros) {
    std::vector<Values> entries = distinct_entries();
    entries[0] = {-7, 0, -50, 50, INT_MIN, INT_MAX, 10, -1, 100, 7};
    std::vector<Advanced_Definition> values;
    for (const Values& v : entries) values.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
    build_definitions_text(std::span<const Advanced_Definition, 40>(values.data(), 40));

    EXPECT_EQ(std::string(g_definitions_text), definitions_text(entries));
    EXPECT_THAT(std::string(g_definitions_text),
                ::testing::HasSubstr("<gamma>-7</gamma><bothway>0</bothway><inkdensity>-50</inkdensity>"
                                     "<inkdensity2>50</inkdensity2><feedoffset>-2147483648</feedoffset>"
                                     "<vacuum>2147483647</vacuum><rolltension>10</rolltension>"
                                     "<paperthick>-1</paperthick><gap>100</gap><pagedrying>7</pagedrying>"));
}

}  // namespace
