// Reading the advanced-definitions text: the element search, the values as
// atoi reads them (held to 32 bits), and what validation accepts and refuses,
// including texts that do not fit the reading limits.
#include <advanced_definitions.h>
#include <gmock/gmock.h>

#include <climits>
#include <cstring>

#include "definitions_test.h"

namespace {

using namespace definitions_test;

// The text with the first occurrence of `from` at or after `after` replaced.
std::string replaced(std::string text, std::string_view from, std::string_view to, std::string_view after = {}) {
    // With an empty `after` the search starts at 0. An `after` that is absent gives npos, so
    // `from` is not found and the expectation reports it.
    const std::size_t start = after.empty() ? 0 : text.find(after);
    const std::size_t at = text.find(from, start);
    EXPECT_NE(at, std::string::npos) << from;
    // The text comes back unchanged when `from` is absent.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string replaced_all(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again. Turning "\n" into "\r\n" would otherwise keep finding the new newline and
    // never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The part of the text from `open` up to and including `close`.
std::string block(const std::string& text, std::string_view open, std::string_view close) {
    const std::size_t start = text.find(open);
    // The length runs from `open` to the end of the first `close` after it, so both must be
    // present.
    return text.substr(start, text.find(close, start) + close.size() - start);
}

// ---------------------------------------------------------------- element search

struct Find_Case {
    const char* text;
    const char* open;
    const char* close;
    // The offset the search starts from. An offset below 0, or one past the last open tag, makes
    // the search fail.
    int start;
    int result;
    // These are where the content starts, just after the open tag, and where the close tag starts.
    // The value -9 means the call must leave them untouched.
    int content_start;
    int content_end;
};

TEST(Element_Search, TheFirstOpenTagAndTheFirstCloseTagAfterItDelimitTheElement) {
    // For "<a>x</a><a>yy</a>" searched from 1, the open tag at 8 gives content 11 to 13. The
    // result is a status, 0 or -1, not an offset.
    const Find_Case cases[] = {
        {"<a>x</a>", "<a>", "</a>", 0, 0, 3, 4},
        {"<a></a>", "<a>", "</a>", 0, 0, 3, 3},
        {"<a>x</a><a>yy</a>", "<a>", "</a>", 1, 0, 11, 13},  // from the start offset on
        {"<a>1<a>2</a>", "<a>", "</a>", 0, 0, 3, 8},         // a second open tag is content
        {"<a>3</a><a>4</a>", "<a>", "</a>", 0, 0, 3, 4},     // the first copy wins
        {"</a><a>5</a>", "<a>", "</a>", 0, 0, 7, 8},         // an earlier close tag does not count
        {"</a><a>5", "<a>", "</a>", 0, -1, -9, -9},          // ... nor when none follows
        {"<a>x<a>", "<a>", "</a>", 0, -1, -9, -9},           // no later open tag is tried
        {"<A>x</A>", "<a>", "</a>", 0, -1, -9, -9},          // tags are case-sensitive
        {"", "<a>", "</a>", 0, -1, -9, -9},
        {"<a>x</a>", "<a>", "</a>", 1, -1, -9, -9},
        {"<a>x</a>", "<a>", "</a>", 8, -1, -9, -9},
        {"<a>x</a>", "<a>", "</a>", 9, -1, -9, -9},
        {"<a>x</a>", "<a>", "</a>", -1, -1, -9, -9},
        {"<a>x</a", "<a>", "</a>", 0, -1, -9, -9},  // the close tag must be whole
    };
    for (const Find_Case& c : cases) {
        int content_start = -9;
        int content_end = -9;
        EXPECT_EQ(find_element(c.text, c.open, c.close, c.start, content_start, content_end), c.result)
            << c.text << " from " << c.start;
        EXPECT_EQ(content_start, c.content_start) << c.text << " from " << c.start;
        EXPECT_EQ(content_end, c.content_end) << c.text << " from " << c.start;
    }
    int s = 0;
    int e = 0;
    EXPECT_EQ(find_element(nullptr, "<a>", "</a>", 0, s, e), -1);
}

TEST(Element_Search, TheCopyOfTheContentMustFitWithItsZeroByte) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    int s = 0;
    int e = 0;
    // Seven characters and the zero byte fit in eight bytes.
    EXPECT_EQ(get_element_text("x<b>1234567</b>", "<b>", "</b>", 0, s, e, buffer), 0);
    EXPECT_STREQ(buffer, "1234567");
    // s is 4 because "x<b>" comes before the content, and e is 11, where "</b>" starts.
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 11);

    std::memset(buffer, '#', sizeof buffer);
    s = e = -9;
    // Eight characters need nine bytes, so the copy is refused and neither the buffer nor the
    // offsets are written.
    EXPECT_EQ(get_element_text("<b>12345678</b>", "<b>", "</b>", 0, s, e, buffer), -1);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "########");
    EXPECT_EQ(s, -9);
    // An empty buffer has no room even for the zero byte.
    EXPECT_EQ(get_element_text("<b>1</b>", "<b>", "</b>", 0, s, e, std::span<char>()), -1);
}

// ---------------------------------------------------------------- values

struct Value_Case {
    const char* text;
    std::int32_t value;
};

TEST(Element_Values, ReadAsAtoiHeldToThirtyTwoBits) {
    // Values are read as atoi reads them. Leading whitespace and one sign are skipped, digits are
    // read up to the first other character, and a text with no digits reads 0. Values past the
    // 32-bit range are clamped to INT_MAX or INT_MIN rather than wrapped.
    const Value_Case cases[] = {
        {"99999999999", INT_MAX},
        {"12abc", 12},
        {"-7", -7},
        {" 5", 5},
        {"\t\n\v\f\r 42", 42},
        {"+5", 5},
        {"0042", 42},
        {"5 6", 5},
        {"1e3", 1},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999999", INT_MIN},
        {"00000000000000000000000000000000000001", 1},
    };
    for (const Value_Case& c : cases) {
        EXPECT_EQ(parse_definition_value(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Element_Values, AnEntryIsReadInElementOrderUpToTheFirstMissingElement) {
    const std::string line = value_line({1, 0, -50, 50, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(parse_values(line.c_str()), Values({1, 0, -50, 50, 3, 4, 5, 6, 7, 8}));

    // The elements in reverse order and with other text between them.
    const std::string reordered =
        "<pagedrying>8</pagedrying> <gap>7</gap><!-- x --><paperthick>6</paperthick>\n<rolltension>5</rolltension>"
        "<vacuum>4</vacuum><feedoffset>3</feedoffset><inkdensity2>50</inkdensity2><inkdensity>-50</inkdensity>"
        "<bothway>0</bothway><gamma>1</gamma>";
    // Each element is found by its own search through the whole text, so the order of the elements
    // and any text between them do not matter.
    EXPECT_EQ(parse_values(reordered.c_str()), Values({1, 0, -50, 50, 3, 4, 5, 6, 7, 8}));

    // Presetting -1 shows which outputs were written. Removing vacuum, element 5, gives status 0
    // with elements 0 to 4 read and the rest untouched.
    Values v(10, -1);
    const std::string without_vacuum = replaced(line, "<vacuum>4</vacuum>", "");
    EXPECT_EQ(parse_advanced_definition(without_vacuum.c_str(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                        &v[8], &v[9]),
              0);
    EXPECT_EQ(v, Values({1, 0, -50, 50, 3, -1, -1, -1, -1, -1}));
}

// ---------------------------------------------------------------- validation

struct Validation_Case {
    const char* what;
    std::string text;
    int valid;
};

TEST(Validation, AcceptsAnyLayoutThatHoldsEveryPartAndRefusesAMissingPart) {
    // Sections and entries are cut from the default file so that cases can drop or reorder them.
    // The speed and paper20 blocks keep their indent and newline, so removing them leaves the rest
    // of the layout whole.
    const std::string base = default_file_text();
    const std::string speed = block(base, "  <dpiSpeed>", "</dpiSpeed>\n");
    const std::string quality = block(base, "  <dpiQuality>", "</dpiQuality>\n");
    const std::string quality_paper05 = block(quality, "<paper05>", "</paper05>");
    const std::string paper20 = block(base, "    <paper20>", "</paper20>\n");
    // The accepted cases show that each part is searched for anywhere in the text, even after the
    // root closes, and that out-of-range values still pass. The refused cases show that each
    // section, each zero-padded entry tag and each element is needed, with tags matched case by
    // case.
    const Validation_Case cases[] = {
        {"the default file", base, 1},
        {"CR LF line ends", replaced_all(base, "\n", "\r\n"), 1},
        {"the sections in the other order", "<vanto>\n" + quality + speed + "</vanto>\n", 1},
        {"the sections outside the root", "<vanto></vanto>\n" + speed + quality, 1},
        {"text around the root", "<?xml version=\"1.0\"?>\n<!-- saved -->\n" + base + "\n\n", 1},
        {"an entry's elements in another order",
         replaced(replaced(base, "<gamma>1</gamma>", ""), "<pagedrying>0</pagedrying>",
                  "<pagedrying>0</pagedrying><gamma>1</gamma>"),
         1},
        {"comments between elements", replaced_all(base, "</gamma><bothway>", "</gamma><!-- two way --><bothway>"), 1},
        {"an element without digits", replaced(base, "<gap>0</gap>", "<gap>none</gap>"), 1},
        {"values outside the dialog's ranges", replaced(base, "<inkdensity>0<", "<inkdensity>-99999999999<"), 1},
        {"an empty text", "", 0},
        {"no root close tag", replaced(base, "</vanto>\n", ""), 0},
        {"no root open tag", replaced(base, "<vanto>\n", ""), 0},
        {"the root's close tag only before its open tag", "</vanto>\n" + replaced(base, "</vanto>\n", ""), 0},
        {"no Quality section", replaced(base, quality, ""), 0},
        {"no Speed section close tag", replaced(base, "</dpiSpeed>", ""), 0},
        {"a Quality entry without one element",
         replaced(base, quality_paper05, replaced(quality_paper05, "<gap>0</gap>", ""), "<dpiQuality>"), 0},
        {"entry 9 tagged without its leading zero",
         replaced(replaced(base, "<paper09>", "<paper9>"), "</paper09>", "</paper9>"), 0},
        {"the last entry of the Quality section missing", replaced(base, paper20, "", "<dpiQuality>"), 0},
        {"an element's close tag only before its open tag", replaced(base, "<gamma>1</gamma>", "</gamma>1<gamma>"), 0},
        {"an entry tag in upper case", replaced_all(base, "paper01>", "PAPER01>"), 0},
    };
    for (const Validation_Case& c : cases) {
        EXPECT_EQ(validate_advanced_definitions(c.text.c_str()), c.valid) << c.what;
    }
    EXPECT_EQ(validate_advanced_definitions(nullptr), 0);
}

TEST(Validation, AnElementWithoutDigitsReadsZero) {
    // A value with no digits reads 0, and the entry still checks as 1.
    const std::string text = replaced(default_file_text(), "<paperthick>1</paperthick>", "<paperthick>x</paperthick>");
    Advanced_Definition values{};
    const std::string speed = block(text, "<dpiSpeed>", "</dpiSpeed>");
    EXPECT_EQ(check_paper_entry(speed.c_str(), 0, 0, 1, values), 1);
    EXPECT_EQ(values.paperthick, 0);
    EXPECT_EQ(values.gamma, 1);
}

TEST(Validation, CheckingAnEntryFindsTheMonochromePapersFromEntry13) {
    const std::string text = definitions_text(distinct_entries());
    const std::string quality = block(text, "<dpiQuality>", "</dpiQuality>");
    Advanced_Definition values{};
    // The distinct values show which entry was read. Index 3 with a last argument of 0 gives gamma
    // 2600, which is 1000 x 1 + 100 x 16. That is entry 16 of the section, 13 plus the index.
    EXPECT_EQ(check_paper_entry(quality.c_str(), 0, 3, 0, values), 1);
    EXPECT_EQ(values.gamma, 1000 + 1600);
    EXPECT_EQ(values.pagedrying, 1000 + 1600 + 9);
    // With the last argument set to 1, index 11 reads entry 12, so gamma is 1000 + 1200.
    EXPECT_EQ(check_paper_entry(quality.c_str(), 0, 11, 1, values), 1);
    EXPECT_EQ(values.gamma, 1000 + 1200);
    // 13 + 8 is entry 21, past the twenty entries in the section, so the check fails. A first
    // argument of 1 reaches entry 21 from index 0.
    EXPECT_EQ(check_paper_entry(quality.c_str(), 0, 8, 0, values), 0);  // entry 21
    EXPECT_EQ(check_paper_entry(quality.c_str(), 1, 0, 0, values), 0);  // a cartridge option's entry 21
}

// Texts just inside and just outside each reading limit.
class Reading_Limits : public ::testing::Test {
protected:
    const std::string base = default_file_text();

    // The default text with `count` blanks put before the first `before`.
    std::string padded(std::string_view before, std::size_t count) const {
        // The blanks go before the first occurrence only, and that occurrence must exist.
        std::string text = base;
        text.insert(text.find(before), count, ' ');
        return text;
    }
    std::size_t content_length(std::string_view open, std::string_view close) const {
        // Counts the characters between `open` and the first `close` after it.
        const std::size_t start = base.find(open) + open.size();
        return base.find(close, start) - start;
    }
};

TEST_F(Reading_Limits, AnElementOf111CharactersIsReadAndOneOf112Refused) {
    // "<gamma>" is followed by the value "1": 110 blanks before it make 111.
    const std::string inside = padded("1</gamma>", 110);
    EXPECT_EQ(validate_advanced_definitions(inside.c_str()), 1);
    const std::string outside = padded("1</gamma>", 111);
    EXPECT_EQ(validate_advanced_definitions(outside.c_str()), 0);
    // The same limit stops the entry from being parsed on its own.
    EXPECT_EQ(parse_values(block(outside, "<paper01>", "</paper01>").c_str()), std::nullopt);
}

TEST_F(Reading_Limits, AnEntryOf1023CharactersIsValidAndOneOf1024Refused) {
    const std::size_t length = content_length("<paper01>", "</paper01>");
    // The entry holds a newline and six blanks, then the 226-character value line, then a newline
    // and four blanks, as entry_lines writes them.
    ASSERT_EQ(length, 7u + 226u + 5u);
    // Padding to 1023 takes 1023 - 238 = 785 blanks.
    EXPECT_EQ(validate_advanced_definitions(padded("</paper01>", 1023 - length).c_str()), 1);
    EXPECT_EQ(validate_advanced_definitions(padded("</paper01>", 1024 - length).c_str()), 0);
}

TEST_F(Reading_Limits, ASectionOf8191CharactersIsValidAndOneOf8192Refused) {
    const std::size_t length = content_length("<dpiSpeed>", "</dpiSpeed>");
    // The section's length is measured so that the padding brings it to exactly 8191 and then to
    // 8192.
    EXPECT_EQ(validate_advanced_definitions(padded("</dpiSpeed>", 8191 - length).c_str()), 1);
    EXPECT_EQ(validate_advanced_definitions(padded("</dpiSpeed>", 8192 - length).c_str()), 0);
}

TEST_F(Reading_Limits, ATextOf40959BytesIsValidAndOneOf40960Refused) {
    // Trailing blanks bring the whole text to 40959 bytes, one below 40960, and the next blank
    // crosses the limit.
    std::string text = base + std::string(40959 - base.size(), ' ');
    EXPECT_EQ(validate_advanced_definitions(text.c_str()), 1);
    text += ' ';
    EXPECT_EQ(validate_advanced_definitions(text.c_str()), 0);
}

}  // namespace
