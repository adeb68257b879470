// Paper sources and paper tables of the English build: the tables' rows, the
// paper source and bin code from the source key, the paper row from the media
// name, the colour flag from the colour value, and the copies.
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver_test_environment.h"
#include "page/paper_tables.h"
#include "raster.h"

namespace {

using drivertest::catch_host_error;
using hostctl::Definition_Builder;

// Copies the row's key into a string so that EXPECT_EQ compares the text rather than two pointers;
// the expected rows built below carry a null key.
std::u16string key_text(const Paper_Size_Entry& row) { return row.key; }

// The English key of a listed row: "A4 P" and "A4 L" are the roll portrait
// and landscape rows, a bare token the row of the table's source.
std::u16string english_key(std::u16string_view listed, std::int32_t source) {
    // UserDefined is shared by every source and takes no suffix. For example, "A4 P" gives
    // "A4_Roll_Paper_Portrait", and the bare "A4" with the save roll gives "A4_Save_Roll_Paper".
    if (listed == u"UserDefined") return std::u16string(listed);
    if (listed.ends_with(u" P")) return std::u16string(listed.substr(0, listed.size() - 2)) + u"_Roll_Paper_Portrait";
    if (listed.ends_with(u" L")) return std::u16string(listed.substr(0, listed.size() - 2)) + u"_Roll_Paper_Landscape";
    // The suffix is picked by the source value itself, so this relies on the sources being
    // numbered 0 to 3 in this order. A bare token on the roll source would get no suffix, which is
    // why roll rows are always listed with " P" or " L".
    const char16_t* const suffixes[] = {u"", u"_Save_Roll_Paper", u"_Auto_Sheet_Feeder", u"_Manual_Feed"};
    return std::u16string(listed) + suffixes[source];
}

// The size tokens: paper code and portrait size in dots at 300 dpi.
struct Token {
    // The bare size name as it appears in a listed row, before any " P", " L" or source suffix.
    std::u16string_view name;
    std::int32_t paper_code;
    // Portrait width and height, so width is always the smaller; a landscape row swaps them in
    // expected_row.
    std::int32_t width;
    std::int32_t height;
};
// Looked up by exact name in expected_row, so the order here does not matter. ARCH_E1 and ARCH_E
// are told apart because "ARCH_E" never equals "ARCH_E1".
constexpr Token size_tokens[] = {
    {u"A4", 9, 2480, 3508},        {u"A3", 8, 3508, 4961},         {u"A2", 257, 4961, 7016},
    {u"A1", 606, 7016, 9933},      {u"A0", 605, 9933, 14043},      {u"ANSI_B", 262, 3300, 5100},
    {u"ANSI_C", 261, 5100, 6600},  {u"ANSI_D", 611, 6600, 10200},  {u"ANSI_E", 610, 10200, 13200},
    {u"ARCH_A", 624, 2700, 3600},  {u"ARCH_B", 625, 3600, 5400},   {u"ARCH_C", 626, 5400, 7200},
    {u"ARCH_D", 627, 7200, 10800}, {u"ARCH_E1", 660, 9000, 12600}, {u"ARCH_E", 628, 10800, 14400},
};

// The row a listed row stands for: the token's code and size, exchanged with
// code 256 for a landscape roll row, 70 dots less printable but for the
// save roll's height; UserDefined has code 256 and no sizes.
Paper_Size_Entry expected_row(std::u16string_view listed, std::int32_t source) {
    // Mirrors the last row of every table: code 256, every size zero, and a null key that the
    // callers never compare.
    if (listed == u"UserDefined") return {nullptr, 256, 0, 0, 0, 0};
    // A landscape row and a portrait row both lose their two-character marker before the token
    // lookup. A bare listed name is used as it stands.
    const bool landscape = listed.ends_with(u" L");
    const std::u16string_view name =
        listed.ends_with(u" P") || landscape ? listed.substr(0, listed.size() - 2) : listed;
    for (const Token& token : size_tokens) {
        if (token.name != name) continue;
        Paper_Size_Entry row{nullptr, token.paper_code, token.width, token.height, 0, 0};
        // For example, "A4 L" becomes code 256 with width 3508 and height 2480, before the
        // printable sizes are derived from those swapped values.
        if (landscape) row = {nullptr, 256, token.height, token.width, 0, 0};
        // The 70-dot margin is always taken from the width. The height keeps its full length only
        // on the save roll: A4 there gives printable 2410 x 3508, while on the roll portrait row
        // it gives 2410 x 3438.
        row.printable_width = row.width - 70;
        row.printable_height = source == paper_source_save_roll ? row.height : row.height - 70;
        return row;
    }
    // The returned row is value-initialised, so the field comparisons that follow still run and
    // fail instead of reading garbage.
    ADD_FAILURE() << "no size token for a listed row";
    return {};
}

// The helpers are static so that the free template expect_rows can call them without a fixture
// object.
class Paper_Selection : public drivertest::Driver_Test {
public:
    // A device of the printer variant whose own definition is the builder's.
    static std::unique_ptr<RASTER_Driver> device_with(const Definition_Builder& builder, std::int32_t device_id = 0) {
        // The device stores the built definition as a raw pointer. reconfigure and the refusal
        // test delete it themselves before replacing it.
        auto device = std::make_unique<RASTER_Driver>();
        device->m_device_id = device_id;
        device->m_plotter_definition = builder.build();
        return device;
    }
    // Gives the device a new definition, as the next plot's settings do.
    static void reconfigure(RASTER_Driver& device, const Definition_Builder& builder) {
        // The old definition is deleted before the new one is stored, so the device's pointer
        // never refers to freed memory.
        delete device.m_plotter_definition;
        device.m_plotter_definition = builder.build();
    }
    // A device of the variant on the media of this name and paper-source key.
    static std::unique_ptr<RASTER_Driver> device_on(std::u16string_view source_key, std::u16string_view media_name,
                                                    std::int32_t device_id = 0) {
        Definition_Builder builder;
        builder.paper_source(source_key).current_media(media_name);
        return device_with(builder, device_id);
    }
    // The next plot's media.
    static void reconfigure(RASTER_Driver& device, std::u16string_view source_key, std::u16string_view media_name) {
        Definition_Builder builder;
        builder.paper_source(source_key).current_media(media_name);
        reconfigure(device, builder);
    }
    // The paper steps of a page start that find the row.
    static void read_paper(RASTER_Driver& device) {
        // The source is read first because the row lookup searches the table of the device's
        // current source. Reversing the order would search the table of the previous page's
        // source.
        device.read_paper_source();
        device.read_paper_index();
    }
};

// ------------------------------------------------------------ the tables

struct Table_Case {
    std::int32_t device_id;
    std::int32_t source;
    // Listed in the short notation that english_key and expected_row expand, one entry per table
    // row in table order.
    std::vector<std::u16string_view> rows;
};

TEST(Paper_Tables, HoldTheSizesOfEachVariantAndSourceInOrder) {
    // clang-format off
    const Table_Case cases[] = {
        {0, paper_source_roll, {u"A4 P", u"A4 L", u"A3 P", u"A3 L", u"A2 P", u"A2 L", u"A1 P", u"ANSI_B P", u"ANSI_B L",
            u"ANSI_C P", u"ANSI_C L", u"ANSI_D P", u"ARCH_A P", u"ARCH_A L", u"ARCH_B P", u"ARCH_B L", u"ARCH_C P",
            u"ARCH_C L", u"ARCH_D P", u"UserDefined"}},
        {0, paper_source_save_roll, {u"A4", u"A3", u"A2", u"A1", u"ANSI_B", u"ANSI_C", u"ANSI_D", u"ARCH_A", u"ARCH_B",
            u"ARCH_C", u"ARCH_D", u"UserDefined"}},
        {0, paper_source_sheet_feeder, {u"A4", u"A3", u"ANSI_B", u"ARCH_A", u"UserDefined"}},
        {0, paper_source_manual, {u"A4", u"A3", u"A2", u"A1", u"ANSI_B", u"ANSI_C", u"ANSI_D", u"ARCH_A", u"ARCH_B",
            u"ARCH_C", u"ARCH_D", u"UserDefined"}},
        {1, paper_source_roll, {u"A4 P", u"A4 L", u"A3 P", u"A3 L", u"A2 P", u"A2 L", u"A1 P", u"A1 L", u"A0 P",
            u"ANSI_B P", u"ANSI_B L", u"ANSI_C P", u"ANSI_C L", u"ANSI_D P", u"ANSI_D L", u"ANSI_E P", u"ARCH_A P",
            u"ARCH_A L", u"ARCH_B P", u"ARCH_B L", u"ARCH_C P", u"ARCH_C L", u"ARCH_D P", u"ARCH_D L", u"ARCH_E1 P",
            u"ARCH_E P", u"UserDefined"}},
        {1, paper_source_save_roll, {u"A4", u"A3", u"A2", u"A1", u"A0", u"ANSI_B", u"ANSI_C", u"ANSI_D", u"ANSI_E",
            u"ARCH_A", u"ARCH_B", u"ARCH_C", u"ARCH_D", u"ARCH_E1", u"ARCH_E", u"UserDefined"}},
        {1, paper_source_sheet_feeder, {u"A4", u"A3", u"ANSI_B", u"ARCH_A", u"UserDefined"}},
        {1, paper_source_manual, {u"A4", u"A3", u"A2", u"A1", u"A0", u"ANSI_B", u"ANSI_C", u"ANSI_D", u"ANSI_E",
            u"ARCH_A", u"ARCH_B", u"ARCH_C", u"ARCH_D", u"ARCH_E1", u"ARCH_E", u"UserDefined"}},
    };
    // clang-format on
    std::size_t all_rows = 0;
    // Every variant and source pair is covered: two variants times four sources gives eight
    // tables.
    for (const Table_Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "Device_ID " << test.device_id << ", source " << test.source);
        const Paper_Table table = paper_table(test.device_id, test.source);
        // The sum is checked at the end: 20 + 12 + 5 + 12 + 27 + 16 + 5 + 16 = 113 rows.
        all_rows += table.size();
        // On a length mismatch the ASSERT ends the whole test, so the row loop never indexes past
        // either the table or the listed rows.
        ASSERT_EQ(table.size(), test.rows.size());
        for (std::size_t row = 0; row < table.size(); ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            EXPECT_EQ(key_text(table[row]), english_key(test.rows[row], test.source));
            const Paper_Size_Entry expected = expected_row(test.rows[row], test.source);
            EXPECT_EQ(table[row].paper_code, expected.paper_code);
            EXPECT_EQ(table[row].width, expected.width);
            EXPECT_EQ(table[row].height, expected.height);
            EXPECT_EQ(table[row].printable_width, expected.printable_width);
            EXPECT_EQ(table[row].printable_height, expected.printable_height);
        }
        // Every table ends with the user's own size, whose sizes come from the media.
        const Paper_Size_Entry& last = table.back();
        // The key is compared as a pointer, so the last row must use the shared constant, not
        // merely hold equal text.
        EXPECT_EQ(last.key, user_defined_paper_key) << "the shared constant itself";
        EXPECT_EQ(last.paper_code, 256);
        EXPECT_EQ(last.width, 0);
        EXPECT_EQ(last.height, 0);
        EXPECT_EQ(last.printable_width, 0);
        EXPECT_EQ(last.printable_height, 0);
        // So that at most one row can match a media name.
        for (const Paper_Size_Entry& a : table) {
            for (const Paper_Size_Entry& b : table) {
                if (&a != &b) {
                    EXPECT_FALSE(std::u16string_view(b.key).starts_with(a.key)) << "prefix key";
                }
            }
        }
        // The table that paper_table hands out starts at the first row of the nested
        // paper_tables() array. This shows it is a view on that storage, not a separate copy.
        EXPECT_EQ(&paper_tables()[static_cast<std::size_t>(test.device_id)][static_cast<std::size_t>(test.source)][0],
                  table.data());
    }
    EXPECT_EQ(all_rows, 113u);
}

// Spot checks written out as literal numbers, so a mistake shared by the helpers above and the
// tables cannot hide.
struct Row_Case {
    std::int32_t device_id;
    std::int32_t source;
    std::int32_t row;
    std::u16string_view key;
    // The key field here is unused; the expected key is the separate key member.
    Paper_Size_Entry expected;
};

TEST(Paper_Tables, RowsTakeCodeAndSizesFromTheirTokenAndKind) {
    // clang-format off
    const Row_Case cases[] = {
        // roll portrait: the token's code and size, 70 dots less printable
        {0, paper_source_roll, 0, u"A4_Roll_Paper_Portrait", {nullptr, 9, 2480, 3508, 2410, 3438}},
        // roll landscape: code 256 and the size exchanged
        {0, paper_source_roll, 1, u"A4_Roll_Paper_Landscape", {nullptr, 256, 3508, 2480, 3438, 2410}},
        {1, paper_source_roll, 23, u"ARCH_D_Roll_Paper_Landscape", {nullptr, 256, 10800, 7200, 10730, 7130}},
        {1, paper_source_roll, 8, u"A0_Roll_Paper_Portrait", {nullptr, 605, 9933, 14043, 9863, 13973}},
        {1, paper_source_roll, 24, u"ARCH_E1_Roll_Paper_Portrait", {nullptr, 660, 9000, 12600, 8930, 12530}},
        // save roll: the whole height is printable
        {0, paper_source_save_roll, 0, u"A4_Save_Roll_Paper", {nullptr, 9, 2480, 3508, 2410, 3508}},
        {1, paper_source_save_roll, 8, u"ANSI_E_Save_Roll_Paper", {nullptr, 610, 10200, 13200, 10130, 13200}},
        {0, paper_source_sheet_feeder, 2, u"ANSI_B_Auto_Sheet_Feeder", {nullptr, 262, 3300, 5100, 3230, 5030}},
        {0, paper_source_manual, 10, u"ARCH_D_Manual_Feed", {nullptr, 627, 7200, 10800, 7130, 10730}},
        {1, paper_source_manual, 14, u"ARCH_E_Manual_Feed", {nullptr, 628, 10800, 14400, 10730, 14330}},
        {1, paper_source_manual, 2, u"A2_Manual_Feed", {nullptr, 257, 4961, 7016, 4891, 6946}},
    };
    // clang-format on
    for (const Row_Case& test : cases) {
        // paper_row returns a pointer that is null outside the table (see the next test). The
        // ASSERT stops the test before a null pointer could be dereferenced.
        const Paper_Size_Entry* row = paper_row(test.device_id, test.source, test.row);
        ASSERT_NE(row, nullptr);
        SCOPED_TRACE(testing::Message() << "row " << test.row);
        EXPECT_EQ(key_text(*row), test.key);
        EXPECT_EQ(row->paper_code, test.expected.paper_code);
        EXPECT_EQ(row->width, test.expected.width);
        EXPECT_EQ(row->height, test.expected.height);
        EXPECT_EQ(row->printable_width, test.expected.printable_width);
        EXPECT_EQ(row->printable_height, test.expected.printable_height);
    }
}

// The variants, sources and row indices just outside the ranges all give an empty table or a null
// row.
TEST(Paper_Tables, OtherVariantsSourcesAndRowsHaveNoTable) {
    EXPECT_TRUE(paper_table(2, paper_source_roll).empty());
    EXPECT_TRUE(paper_table(-1, paper_source_roll).empty());
    EXPECT_TRUE(paper_table(0, 4).empty());
    EXPECT_TRUE(paper_table(1, -1).empty());
    // The variant 0 sheet-feeder table has five rows, so index 4 (its UserDefined row) is the last
    // valid index and 5 is one past it.
    EXPECT_EQ(paper_row(0, paper_source_sheet_feeder, 5), nullptr);
    EXPECT_EQ(paper_row(0, paper_source_sheet_feeder, -1), nullptr);
    EXPECT_EQ(paper_row(2, paper_source_roll, 0), nullptr);
    EXPECT_NE(paper_row(0, paper_source_sheet_feeder, 4), nullptr);
}

// ------------------------------------------------------------ paper source

struct Source_Case {
    std::u16string_view key;
    std::int32_t source;
    std::int32_t bin_code;
};

// Only the four exact keys are recognised. The match is case-sensitive, spaces are not trimmed,
// and a longer key such as "P30" is not accepted by its start.
TEST_F(Paper_Selection, SourceKeyGivesSourceAndBinCode) {
    // clang-format off
    const Source_Case cases[] = {
        {u"P0", paper_source_roll, 530},
        {u"P1", paper_source_save_roll, 256},
        {u"P2", paper_source_sheet_feeder, 7},
        {u"P3", paper_source_manual, 4},
        // anything else is the roll with no bin code
        {u"p1", paper_source_roll, 0},
        {u"P1 ", paper_source_roll, 0},
        {u" P2", paper_source_roll, 0},
        {u"P", paper_source_roll, 0},
        {u"P4", paper_source_roll, 0},
        {u"P30", paper_source_roll, 0},
        {u"", paper_source_roll, 0},
    };
    // clang-format on
    for (const Source_Case& test : cases) {
        // Prints the key's length because a u16string_view cannot be streamed to the trace message
        // as text.
        SCOPED_TRACE(testing::Message() << "key of " << test.key.size() << " units, source " << test.source);
        const auto device = device_on(test.key, u"A4_Roll_Paper_Portrait");
        // The bin code preset of 99 matches no expected value, so every case, the fallback ones
        // included, shows that both fields are overwritten rather than left as they were.
        device->m_paper_source = 3;
        device->m_bin_code = 99;

        device->read_paper_source();

        EXPECT_EQ(device->m_paper_source, test.source);
        EXPECT_EQ(device->m_bin_code, test.bin_code);
    }
}

// ------------------------------------------------------------ paper row

struct Index_Case {
    const char* name;
    std::int32_t device_id;
    std::u16string_view source_key;
    std::u16string_view media_name;
    // Set on the device before the read. It differs from row_after wherever a case expects a
    // change, so a step that does nothing would fail.
    std::int32_t row_before;
    std::int32_t row_after;
};

// Reads the paper row of a device set up for each case.
template <std::size_t count>
void expect_rows(const Index_Case (&cases)[count]) {
    for (const Index_Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto device = Paper_Selection::device_on(test.source_key, test.media_name, test.device_id);
        device->m_paper_index = test.row_before;

        Paper_Selection::read_paper(*device);

        EXPECT_EQ(device->m_paper_index, test.row_after);
    }
}

// A name needs only to begin with a key, so trailing text such as " (297 x 210 mm)" is allowed. A
// name beginning with "User-" takes the table's last row, UserDefined: row 4 on the sheet feeder
// and row 26 on the variant 1 roll.
TEST_F(Paper_Selection, MediaNameSelectsTheRowWhoseKeyBeginsIt) {
    // clang-format off
    const Index_Case cases[] = {
        {"landscape roll with more text", 0, u"P0", u"A4_Roll_Paper_Landscape (297 x 210 mm)", 5, 1},
        {"portrait roll", 0, u"P0", u"A4_Roll_Paper_Portrait", 5, 0},
        {"last listed roll row", 0, u"P0", u"ARCH_D_Roll_Paper_Portrait", 5, 18},
        {"save roll", 0, u"P1", u"A1_Save_Roll_Paper", 5, 3},
        {"sheet feeder", 0, u"P2", u"ARCH_A_Auto_Sheet_Feeder", 1, 3},
        {"manual", 0, u"P3", u"ARCH_D_Manual_Feed", 5, 10},
        {"user size on the sheet feeder", 0, u"P2", u"User-1", 1, 4},
        {"user size on the roll", 1, u"P0", u"User-Banner 900 x 3000", 5, 26},
        {"the key UserDefined itself", 0, u"P3", u"UserDefined", 5, 11},
        {"A0 on variant 1", 1, u"P0", u"A0_Roll_Paper_Portrait", 5, 8},
        {"ARCH_E1, not ARCH_E", 1, u"P0", u"ARCH_E1_Roll_Paper_Portrait", 5, 24},
        {"ARCH_E, not ARCH_E1", 1, u"P0", u"ARCH_E_Roll_Paper_Portrait", 5, 25},
        {"variant 1 save roll", 1, u"P1", u"ARCH_E_Save_Roll_Paper", 5, 14},
        {"variant 1 sheet feeder", 1, u"P2", u"ANSI_B_Auto_Sheet_Feeder", 1, 2},
        {"variant 1 manual", 1, u"P3", u"A0_Manual_Feed", 5, 4},
        {"unknown source key is the roll", 1, u"P9", u"ANSI_E_Roll_Paper_Portrait", 5, 15},
    };
    // clang-format on
    expect_rows(cases);
}

// When no key begins the name, the preset row is kept as long as it lies inside the table. The
// match is case-sensitive and anchored at the start, so "user-1" and "ISO A4_..." both match
// nothing.
TEST_F(Paper_Selection, MediaNameThatMatchesNoRowKeepsTheRowOfTheTable) {
    // clang-format off
    const Index_Case cases[] = {
        {"A0 is not in the variant 0 roll table", 0, u"P0", u"A0_Roll_Paper_Portrait", 7, 7},
        {"User- in lower case", 0, u"P0", u"user-1", 7, 7},
        {"USER- in upper case", 0, u"P2", u"USER-1", 3, 3},
        {"key in lower case", 0, u"P0", u"a4_roll_paper_portrait", 7, 7},
        {"name shorter than the key", 0, u"P0", u"A4_Roll_Paper_Portrai", 7, 7},
        {"key later in the name", 0, u"P0", u"ISO A4_Roll_Paper_Portrait", 7, 7},
        {"key of another source", 0, u"P0", u"A4_Save_Roll_Paper", 7, 7},
        {"size not on the sheet feeder", 0, u"P2", u"A2_Auto_Sheet_Feeder", 2, 2},
        {"variant 1 sheet feeder has no A0", 1, u"P2", u"A0_Auto_Sheet_Feeder", 0, 0},
        {"empty name", 1, u"P1", u"", 9, 9},
        {"name of another language", 0, u"P0", u"A4-Rollenpapier_Hochformat", 7, 7},
        {"the last row kept", 1, u"P0", u"B0", 26, 26},
    };
    // clang-format on
    expect_rows(cases);
}

// Without a table for the variant there is nothing to match or bound the row by, so even an index
// that would suit no table stays at 3.
TEST_F(Paper_Selection, VariantWithoutTablesLeavesTheRow) {
    for (const std::int32_t device_id : {2, -1, 1000}) {
        SCOPED_TRACE(device_id);
        const auto device = device_on(u"P0", u"A4_Roll_Paper_Portrait", device_id);
        device->m_paper_index = 3;

        read_paper(*device);

        EXPECT_EQ(device->m_paper_index, 3);
    }
}

// A row that does not lie in the page's table is never kept: the first page
// without a match, and a page whose table is shorter than the earlier page's,
// take the user-defined row. That is also the row the engine records read.
TEST_F(Paper_Selection, UnmatchedNameOnAFreshDeviceTakesTheUserDefinedRow) {
    // Each expected row is the table's size minus one. For example, the 20 rows of the variant 0
    // roll give 19, and the 27 rows of the variant 1 roll give 26. "Letter" begins no key in any
    // table.
    const struct {
        std::int32_t device_id;
        std::u16string_view source_key;
        std::int32_t row;
    } cases[] = {{0, u"P0", 19}, {0, u"P1", 11}, {0, u"P2", 4}, {1, u"P0", 26}, {1, u"P3", 15}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.row);
        const auto device = device_on(test.source_key, u"Letter", test.device_id);

        read_paper(*device);

        EXPECT_EQ(device->m_paper_index, test.row);
        // Looks the row up by the device's own variant, source and index, as the engine records
        // do.
        const Paper_Size_Entry* row = paper_row(device->m_device_id, device->m_paper_source, device->m_paper_index);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(key_text(*row), u"UserDefined");
    }
}

TEST_F(Paper_Selection, RowOfAnEarlierPageStaysOnlyWhileItLiesInTheTable) {
    const auto device = device_on(u"P0", u"ARCH_E_Roll_Paper_Portrait", 1);
    read_paper(*device);
    // An ASSERT because each later step depends on the row left by the one before.
    ASSERT_EQ(device->m_paper_index, 25);

    // The sheet-feeder table has five rows: row 25 would lie outside it.
    reconfigure(*device, u"P2", u"Unknown");
    read_paper(*device);
    // Row 25 is not below the five rows of the sheet feeder, so the unknown name falls to the last
    // row, 4.
    EXPECT_EQ(device->m_paper_index, 4);

    // A matching name, then an unknown one in the same table: the row stays.
    reconfigure(*device, u"P2", u"A3_Auto_Sheet_Feeder");
    read_paper(*device);
    ASSERT_EQ(device->m_paper_index, 1);
    reconfigure(*device, u"P2", u"Unknown");
    read_paper(*device);
    EXPECT_EQ(device->m_paper_index, 1);

    // A row inside a longer table stays too, though it names another size.
    reconfigure(*device, u"P0", u"Unknown");
    read_paper(*device);
    // Row 1 is inside the 27-row roll table, so it is kept even though it now stands for a
    // different row than the A3 sheet-feeder row that chose it.
    EXPECT_EQ(device->m_paper_index, 1);
    EXPECT_EQ(key_text(*paper_row(1, paper_source_roll, device->m_paper_index)), u"A4_Roll_Paper_Landscape");
}

TEST_F(Paper_Selection, FreshDeviceOfAVariantWithoutTablesHasNoRow) {
    const auto device = device_on(u"P0", u"A4_Roll_Paper_Portrait", 2);

    read_paper(*device);

    // Whatever index a fresh device of variant 2 holds, no row exists for it, because that variant
    // has no tables.
    EXPECT_EQ(paper_row(device->m_device_id, device->m_paper_source, device->m_paper_index), nullptr);
}

// ------------------------------------------------------------ colour flag and copies

TEST_F(Paper_Selection, ColourValueFourOr256MeansAColourDevice) {
    // Only exact equality with 4 or 256 sets the flag. The value 260 = 256 + 4 gives 0, so the
    // check is neither a bit test nor a range, and negatives and neighbours also give 0.
    const struct {
        std::int32_t color_value;
        std::int32_t is_color;
    } cases[] = {{4, 1}, {256, 1}, {2, 0},   {8, 0},   {-256, 0},     {-4, 0},
                 {0, 0}, {255, 0}, {257, 0}, {260, 0}, {16777216, 0}, {std::numeric_limits<std::int32_t>::min(), 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.color_value);
        Definition_Builder builder;
        builder.current_setting(HT_Index_Color_System, test.color_value, {300.0f, 300.0f});
        const auto device = device_with(builder);
        // Preset to the opposite of the expected flag, so each case shows the flag is written.
        device->m_is_color = 1 - test.is_color;

        device->read_color_flag();

        EXPECT_EQ(device->m_is_color, test.is_color);
    }
}

TEST_F(Paper_Selection, ColourFlagFollowsTheCurrentSettingNotTheEntry) {
    Definition_Builder builder;
    // The resolution entry says 256 while the current setting says -256. The flag of 0 shows that
    // only the current setting is read.
    builder.rcm_entry(HT_RGB_Color_System, 256, {{300.0f, 300.0f}})
        .current_setting(HT_RGB_Color_System, -256, {300.0f, 300.0f});
    const auto device = device_with(builder);
    device->m_is_color = 1;

    device->read_color_flag();

    EXPECT_EQ(device->m_is_color, 0);
}

TEST_F(Paper_Selection, CopiesAreTakenUnchanged) {
    // Zero, negatives and the largest int32 pass through unchanged, so no clamping or validation
    // happens in this step.
    for (const std::int32_t copies : {0, 1, 2, 250, -1, -7, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(copies);
        Definition_Builder builder;
        builder.copies(copies);
        const auto device = device_with(builder);
        // 42 is none of the tested counts, so a step that left the field alone would fail.
        device->m_copies = 42;

        device->read_copies();

        EXPECT_EQ(device->m_copies, copies);
    }
}

// ------------------------------------------------------------ refusals

TEST_F(Paper_Selection, MissingPartOfTheDefinitionIsRefused) {
    use_plugin();
    using Step = void (RASTER_Driver::*)();
    const struct {
        const char* part;  // left out of the definition; empty: no definition at all
        Step step;
        const char16_t* where;
    } cases[] = {
        {"", &RASTER_Driver::read_paper_source, u"RASTER_Driver::read_paper_source"},
        {"plotter_configuration", &RASTER_Driver::read_paper_source, u"RASTER_Driver::read_paper_source"},
        {"media_configuration", &RASTER_Driver::read_paper_source, u"RASTER_Driver::read_paper_source"},
        {"media_configuration", &RASTER_Driver::read_paper_index, u"RASTER_Driver::read_paper_index"},
        {"media_configuration", &RASTER_Driver::read_copies, u"RASTER_Driver::read_copies"},
        {"", &RASTER_Driver::read_color_flag, u"RASTER_Driver::read_color_flag"},
        {"plotter_configuration", &RASTER_Driver::read_color_flag, u"RASTER_Driver::read_color_flag"},
        {"res_color_mem_configuration", &RASTER_Driver::read_color_flag, u"RASTER_Driver::read_color_flag"},
        {"current_setting", &RASTER_Driver::read_color_flag, u"RASTER_Driver::read_color_flag"},
    };
    for (const auto& test : cases) {
        // An empty part name is the marker for a device with no definition at all.
        const bool no_definition = *test.part == '\0';
        SCOPED_TRACE(testing::Message() << (no_definition ? "no definition" : test.part) << ", step "
                                        << (&test - cases));
        Definition_Builder builder;
        if (!no_definition) builder.without(test.part);
        const auto device = device_with(builder);
        if (no_definition) {
            // The built definition is deleted before the pointer is nulled, so the case does not
            // leak it.
            delete device->m_plotter_definition;
            device->m_plotter_definition = nullptr;
        }
        // These presets are checked after the refusal to show that each step fails before it
        // writes any field.
        device->m_paper_index = 2;
        device->m_copies = 3;
        device->m_is_color = 1;

        // catch_host_error runs the step and records the raised host error, so the test continues
        // and inspects it rather than ending.
        const auto error = catch_host_error([&] { ((*device).*test.step)(); });

        ASSERT_TRUE(error.thrown);
        // Every refusal carries the same number and module. Only the step name in where differs,
        // and what always names raster.cpp.
        EXPECT_EQ(error.number, 101);
        EXPECT_EQ(error.module, resource_library());
        EXPECT_EQ(error.where, test.where);
        EXPECT_EQ(error.what, u"raster.cpp");
        // The fields keep their presets, so a refused step leaves no partial result behind.
        EXPECT_EQ(device->m_paper_index, 2);
        EXPECT_EQ(device->m_copies, 3);
        EXPECT_EQ(device->m_is_color, 1);
    }
}

}  // namespace
