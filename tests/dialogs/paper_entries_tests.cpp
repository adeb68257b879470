// The paper entries: extraction into the forty buffers, the buffer of a paper
// and resolution, storing and loading a paper's values, and the working file
// rewritten from the buffers.
#include <advanced_definitions.h>
#include <gmock/gmock.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "definitions_test.h"

namespace {

using namespace definitions_test;

// Reads buffer k as a zero-terminated string.
std::string buffer_text(int k) { return g_paper_entry_buffers[k]; }

// The forty buffers' texts.
std::vector<std::string> all_buffers() {
    std::vector<std::string> texts;
    // Forty buffers: twenty entries in each of the Speed and Quality sections.
    for (int k = 0; k < 40; ++k) texts.push_back(buffer_text(k));
    return texts;
}

void set_buffer(int k, std::string_view text) {
    // The buffer is zeroed first because string_view::copy writes no terminator; the text must be
    // shorter than the buffer to stay terminated.
    std::memset(g_paper_entry_buffers[k], 0, sizeof g_paper_entry_buffers[k]);
    text.copy(g_paper_entry_buffers[k], text.size());
}

class Paper_Entries : public Definitions_Test {};

// ---------------------------------------------------------------- extraction

TEST_F(Paper_Entries, ExtractionCopiesTheTextBetweenTheEntryTags) {
    extract_paper_entries(default_file_text().c_str());
    const std::string before = "\n      ";
    const std::string after = "\n    ";
    // Speed paper01 (row 0), Quality paper09 (row 28), Speed paper20 (row 47).
    EXPECT_EQ(buffer_text(0), before + value_line({1, 1, 0, 0, 0, 0, 0, 1, 0, 0}) + after);
    EXPECT_EQ(buffer_text(17), before + value_line({1, 0, 0, 0, 0, 0, 0, 2, 0, 0}) + after);
    EXPECT_EQ(buffer_text(38), before + value_line({1, 1, 0, 0, 0, 0, 0, 1, 0, 40}) + after);
}

TEST_F(Paper_Entries, BufferKHoldsEntryNOfTheSpeedOrQualitySection) {
    const std::vector<Values> entries = distinct_entries();
    extract_paper_entries(definitions_text(entries).c_str());
    for (int n = 1; n <= 20; ++n) {
        // Each of the forty entries has its own values, so a buffer filled from the wrong entry
        // would show here.
        EXPECT_EQ(parse_values(g_paper_entry_buffers[2 * (n - 1)]), entries[n - 1]) << "Speed paper " << n;
        EXPECT_EQ(parse_values(g_paper_entry_buffers[2 * (n - 1) + 1]), entries[20 + n - 1]) << "Quality paper " << n;
    }
}

TEST_F(Paper_Entries, AMissingSectionOrEntryLeavesTheDestinationAsItWas) {
    const std::string with_paper07 = entry_lines(7, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    // paper07 only in the Quality section and outside every section.
    const std::string text = "<vanto><dpiSpeed>" + entry_lines(6, Values(10, 6)) + "</dpiSpeed>" + with_paper07 +
                             "<dpiQuality>" + with_paper07 + "</dpiQuality></vanto>";
    char destination[paper_entry_buffer_size] = "previous";
    // -1 means nothing was copied: paper07 lies outside dpiSpeed, and there is no dpiOther
    // section, so destination keeps "previous" both times.
    EXPECT_EQ(extract_paper_entry(text.c_str(), "paper07", "dpiSpeed", destination), -1);
    EXPECT_STREQ(destination, "previous");
    EXPECT_EQ(extract_paper_entry(text.c_str(), "paper07", "dpiOther", destination), -1);
    EXPECT_STREQ(destination, "previous");
    EXPECT_EQ(extract_paper_entry(text.c_str(), "paper07", "dpiQuality", destination), 0);
    EXPECT_EQ(parse_values(destination), Values(10, 7));
}

TEST_F(Paper_Entries, ExtractionNeverWritesPastItsLimits) {
    // An entry of 8191 characters fills a buffer with its zero byte; one of
    // 8192 is not copied. Guard bytes follow the buffer.
    std::array<char, paper_entry_buffer_size + 16> area;
    area.fill('#');
    // The span is exactly one buffer long, so the guard bytes lie beyond it.
    const std::span<char> destination(area.data(), paper_entry_buffer_size);
    const auto section_with_entry = [](std::size_t length) {
        return "<dpiSpeed><paper01>" + std::string(length, 'x') + "</paper01></dpiSpeed>";
    };
    // 8192 characters plus the zero byte would need 8193 bytes, so nothing is written, not even
    // area[0].
    EXPECT_EQ(extract_paper_entry(section_with_entry(8192).c_str(), "paper01", "dpiSpeed", destination), -1);
    EXPECT_EQ(area[0], '#');
    EXPECT_EQ(extract_paper_entry(section_with_entry(8191).c_str(), "paper01", "dpiSpeed", destination), 0);
    EXPECT_EQ(area[8190], 'x');
    EXPECT_EQ(area[8191], 0);
    EXPECT_EQ(std::string(area.data() + 8192, 16), std::string(16, '#'));

    // A smaller destination bounds the copy too.
    char small[8] = "small";
    // Eight characters plus the zero byte need nine, one more than small holds.
    EXPECT_EQ(extract_paper_entry(section_with_entry(8).c_str(), "paper01", "dpiSpeed", small), -1);
    EXPECT_STREQ(small, "small");

    // A section of 40959 characters is read; one of 40960 is not.
    const auto long_section = [](std::size_t length) {
        // "<paper01>1</paper01>" is 20 characters, so the text between the section tags is exactly
        // length characters long.
        return "<dpiSpeed><paper01>1</paper01>" + std::string(length - 20, ' ') + "</dpiSpeed>";
    };
    EXPECT_EQ(extract_paper_entry(long_section(40959).c_str(), "paper01", "dpiSpeed", destination), 0);
    EXPECT_STREQ(destination.data(), "1");
    EXPECT_EQ(extract_paper_entry(long_section(40960).c_str(), "paper01", "dpiSpeed", destination), -1);

    // Names whose tags do not fit 112 bytes find nothing.
    const std::string name108(108, 'n');
    // The closing tag of name108 is "</", 108 characters and ">", 111 bytes plus the zero byte,
    // which is 112; name109 needs 113.
    const std::string name109(109, 'n');
    const auto section_of = [](const std::string& name) {
        return "<dpiSpeed><" + name + ">v</" + name + "></dpiSpeed>";
    };
    EXPECT_EQ(extract_paper_entry(section_of(name108).c_str(), name108.c_str(), "dpiSpeed", destination), 0);
    EXPECT_STREQ(destination.data(), "v");
    EXPECT_EQ(extract_paper_entry(section_of(name109).c_str(), name109.c_str(), "dpiSpeed", destination), -1);
}

// ---------------------------------------------------------------- entry buffers

struct Buffer_Case {
    float resolution;
    int cartridge_option;
    int paper_index;
    int color_flag;
    int buffer;  // -1: none
};

TEST_F(Paper_Entries, APaperHasABufferOnlyAt300Or600DpiWithoutCartridgeOption) {
    // The buffer is 2 × (paper index, plus 12 for monochrome), plus 1 at 600 dpi: monochrome paper
    // 3 at 600 dpi is 2 × 15 + 1 = 31. Colour papers 0 to 11 and monochrome 0 to 7 have one; other
    // indices, other resolutions including 299.99 and NAN, and any non-zero cartridge option give
    // null.
    const Buffer_Case cases[] = {
        {300.0f, 0, 0, 1, 0},   {600.0f, 0, 0, 1, 1},   {300.0f, 0, 11, 1, 22}, {600.0f, 0, 11, 1, 23},
        {300.0f, 0, 0, 0, 24},  {600.0f, 0, 0, 0, 25},  {600.0f, 0, 3, 0, 31},  {600.0f, 0, 7, 0, 39},
        {300.0f, 0, 12, 1, -1}, {300.0f, 0, 8, 0, -1},  {300.0f, 0, -1, 1, -1}, {600.0f, 0, INT_MIN, 0, -1},
        {1200.0f, 0, 0, 1, -1}, {720.0f, 0, 0, 0, -1},  {299.99f, 0, 0, 1, -1}, {NAN, 0, 0, 1, -1},
        {300.0f, 1, 0, 1, -1},  {600.0f, -1, 0, 0, -1},
    };
    for (const Buffer_Case& c : cases) {
        char* expected = c.buffer < 0 ? nullptr : g_paper_entry_buffers[c.buffer];
        EXPECT_EQ(paper_entry_buffer(c.resolution, c.cartridge_option, c.paper_index, c.color_flag), expected)
            << c.resolution << " " << c.cartridge_option << " " << c.paper_index << " " << c.color_flag;
    }
}

TEST_F(Paper_Entries, AStoredPaperHoldsItsValueLineAndLoadsTheSameValues) {
    extract_paper_entries(default_file_text().c_str());
    std::vector<std::string> expected = all_buffers();
    // Colour paper 2 at 600 dpi is buffer 2 × 2 + 1 = 5; the ten values follow the cartridge
    // option, and INT_MIN and INT_MAX must survive the text form in full.
    store_paper_definition(2, 600.0f, 0, 0, 1, -50, 50, INT_MIN, INT_MAX, 3, 2, 1, 40, 1);
    expected[5] = value_line({0, 1, -50, 50, INT_MIN, INT_MAX, 3, 2, 1, 40});
    EXPECT_EQ(all_buffers(), expected);

    Values v(10, 99);
    EXPECT_EQ(
        load_paper_definition(2, 600.0f, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], 1),
        1);
    EXPECT_EQ(v, Values({0, 1, -50, 50, INT_MIN, INT_MAX, 3, 2, 1, 40}));

    // The extracted form reads as the stored one: monochrome paper 3 at
    // Quality is paper16 of dpiQuality (row 63).
    EXPECT_EQ(
        load_paper_definition(3, 600.0f, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], 0),
        1);
    EXPECT_EQ(v, Values({1, 1, 0, 0, 0, 0, 0, 1, 0, 0}));
}

TEST_F(Paper_Entries, WithoutABufferNothingIsStoredOrLoaded) {
    extract_paper_entries(default_file_text().c_str());
    const std::vector<std::string> before = all_buffers();
    struct Case {
        int paper_index;
        float resolution;
        int cartridge_option;
        int color_flag;
    };
    for (const Case& c :
         {Case{0, 300.0f, 1, 1}, Case{0, 1200.0f, 0, 1}, Case{12, 300.0f, 0, 1}, Case{8, 600.0f, 0, 0}}) {
        // Each case has no buffer: a cartridge option, 1200 dpi, colour index 12 and monochrome
        // index 8.
        store_paper_definition(c.paper_index, c.resolution, c.cartridge_option, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                               c.color_flag);
        Values v(10, 99);
        EXPECT_EQ(load_paper_definition(c.paper_index, c.resolution, c.cartridge_option, &v[0], &v[1], &v[2], &v[3],
                                        &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], c.color_flag),
                  0);
        // With no buffer the load returns 0 and leaves every output at 99.
        EXPECT_EQ(v, Values(10, 99));
    }
    EXPECT_EQ(all_buffers(), before);
}

TEST_F(Paper_Entries, LoadingStopsAtTheFirstMissingElement) {
    std::string line = value_line({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Removes the sixth element, vacuum, together with its value 6.
    line.erase(line.find("<vacuum>"), std::string_view("<vacuum>6</vacuum>").size());
    set_buffer(0, line);
    Values v(10, 99);
    EXPECT_EQ(
        load_paper_definition(0, 300.0f, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], 1),
        0);
    // The five values before vacuum are read; loading stops there and returns 0, and the later
    // outputs keep 99.
    EXPECT_EQ(v, Values({1, 2, 3, 4, 5, 99, 99, 99, 99, 99}));
}

// ---------------------------------------------------------------- the rewritten file

TEST_F(Paper_Entries, RewritingFormatsEveryEntryAnew) {
    const std::string base = default_file_text();
    // The working file starts as "old", so the result shows it is replaced and not kept.
    write_working_file("old");
    extract_paper_entries(base.c_str());
    // Colour paper 4 at 300 dpi is buffer 8, Speed paper05; only that entry's value line should
    // change.
    store_paper_definition(4, 300.0f, 0, 0, 0, 10, -10, 1, 2, 3, 4, 5, 6, 1);
    EXPECT_TRUE(rewrite_definitions_file());

    std::string expected = base;
    const std::string old_line = value_line({1, 1, 0, 0, 0, 0, 0, 1, 0, 0});
    // Searching from the first <paper05> finds that entry's line, not an identical one earlier in
    // the file.
    const std::size_t at = expected.find(old_line, expected.find("<paper05>"));
    expected.replace(at, old_line.size(), value_line({0, 0, 10, -10, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(read_working_file(), expected);
    // The rewrite updates g_definitions_text as well as the file.
    EXPECT_EQ(std::string(g_definitions_text), expected);
}

TEST_F(Paper_Entries, AnElementMissingFromABufferKeepsTheValueOfTheEntryBefore) {
    std::vector<Values> expected = distinct_entries();
    extract_paper_entries(definitions_text(expected).c_str());
    set_buffer(0, "");                   // Speed paper01: the working values start at 0
    set_buffer(2, "<gamma>-5</gamma>");  // Speed paper02: gamma only
    set_buffer(1, "no elements");        // Quality paper01 follows Speed paper20
    expected[0] = Values(10, 0);
    expected[1] = {-5, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Entries are rewritten in file order, Speed paper01 to 20 then Quality paper01 to 20, so
    // Quality paper01, which has no elements, repeats every value of Speed paper20.
    expected[20] = expected[19];
    EXPECT_TRUE(rewrite_definitions_file());
    EXPECT_EQ(read_working_file(), definitions_text(expected));
}

}  // namespace
