// The engine records of a page: the job record and its paper area, the
// density, job-information, module and page records, the byte-string
// helpers, and the bounds on what the configuration supplies.
#include <engine_api.h>
#include <win_control.h>

#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "configuration/engine_folder.h"
#include "driver_test_environment.h"
#include "output/engine_output.h"
#include "output/engine_records.h"
#include "page/paper_tables.h"
#include "raster.h"

namespace {

// Tests the engine records a raster device fills for a job: the job record with its print-mode row
// and paper area, and the density, job-information, module and page records. Each test builds a
// device through the fixture, sets the members a fill reads, calls the matching fill_* method and
// compares fields with values listed in case tables. Fills of records in 0xCD-poisoned memory show
// that every byte is written, not inherited. Global state the fills read, such as the engine
// folder, the document name and the system names and version returned by winctl, is set per test.
// The fixture restores the engine folder afterwards.
constexpr std::int32_t mono = 0;
constexpr std::int32_t color = 1;

// Valid UTF-8: every multi-byte sequence complete.
bool valid_utf8(const char* text, std::int32_t bytes) {
    // Walks one character per step: the lead byte gives the sequence length, and each following
    // byte must have the 10xxxxxx form. A stray continuation byte as lead, or a sequence running
    // past the byte count, fails.
    for (std::int32_t i = 0; i < bytes;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // For example, 0xE2 gives 3, so a euro sign E2 82 AC is accepted, while 0x82 as a lead
        // gives 0 and is rejected.
        const std::int32_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > bytes) {
            return false;
        }
        for (std::int32_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0u) != 0x80u) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Fills a record in memory poisoned with 0xCD.
template <class Record, class Fill>
std::unique_ptr<Record> poisoned_fill(Fill fill) {
    auto record = std::make_unique<Record>();
    // The 0xCD fill overwrites the zeroes make_unique produced, so any byte the fill leaves alone
    // reads 0xCD, not 0.
    std::memset(static_cast<void*>(record.get()), 0xCD, sizeof(Record));
    fill(*record);
    return record;
}

class Engine_Records : public drivertest::Driver_Test {
public:
    void SetUp() override {
        // The folder is swapped after the base SetUp and restored before the base TearDown, so a
        // test that assigns g_engine_dir itself cannot leak into the next test.
        Driver_Test::SetUp();
        m_saved_engine_dir = g_engine_dir;
        g_engine_dir = drivertest::drv_folder;
        // Clears the document name so job-information tests start from an empty name unless they
        // copy one in.
        std::memset(g_document_name, 0, sizeof g_document_name);
    }
    void TearDown() override {
        g_engine_dir = m_saved_engine_dir;
        Driver_Test::TearDown();
    }

    // A device on the builder's definition with the resolution.
    std::unique_ptr<RASTER_Driver> device_with(const hostctl::Definition_Builder& builder, std::int32_t resolution) {
        auto device = std::make_unique<RASTER_Driver>();
        // Each device gets its own definition from the builder, so the builder's printable area
        // and roll flag reach the paper calculations.
        device->m_plotter_definition = builder.build();
        device->m_resolution = resolution;
        return device;
    }
    // A device on a default builder, for tests that do not depend on the paper definition.
    std::unique_ptr<RASTER_Driver> device_at(std::int32_t resolution) {
        hostctl::Definition_Builder builder;
        return device_with(builder, resolution);
    }

private:
    std::u16string m_saved_engine_dir;
};

// ---- The print-mode row.

struct Print_Mode_Case {
    std::int32_t is_color;
    std::int32_t cartridge;
    std::int32_t kind;  // MK or PK kind by the cartridge option
    std::int32_t resolution;
    std::int32_t both_sides;
    std::int32_t row;
    Print_Mode_Entry expected;
};

// The selected row is 2 * kind plus 1 for any resolution other than 300. For example, colour kind
// 11 at 720 dpi takes row 23, the 600 dpi row, and both-sided printing ORs 4 into the level (1 |
// 4).
const Print_Mode_Case print_mode_cases[] = {
    {color, 0, 0, 300, 0, 0, {1, 7, 101, 101, 300, 300, 600, 600, 0, 2, 12}},
    {color, 0, 5, 600, 0, 11, {306, 7, 101, 101, 600, 600, 1200, 1200, 3, 2, 12}},
    {color, 0, 11, 720, 1, 23, {275, 7, 101, 101, 600, 600, 2400, 1200, 1 | 4, 2, 12}},
    {mono, 0, 7, 300, 0, 14, {394, 7, 0, 0, 300, 300, 600, 1200, 0, 1, 14}},
    {color, 1, 0, 600, 0, 1, {365, 7, 1, 1, 600, 600, 1200, 1200, 1, 2, 12}},
    {mono, 1, 0, 600, 1, 1, {281, 7, 0, 0, 600, 600, 600, 1200, 1 | 4, 2, 13}},
    // Kinds outside the selected table fall back to kind 0.
    {color, 0, 12, 300, 0, 0, {1, 7, 101, 101, 300, 300, 600, 600, 0, 2, 12}},
    {mono, 0, 8, 600, 0, 1, {1, 7, 0, 0, 600, 600, 1200, 1200, 1, 2, 13}},
    {color, 1, 1, 300, 0, 0, {365, 7, 1, 1, 300, 300, 600, 1200, 1, 2, 12}},
    {mono, 1, -1, 300, 0, 0, {281, 7, 0, 0, 300, 300, 600, 1200, 1, 2, 13}},
};

TEST_F(Engine_Records, JobRecordTakesThePrintModeRowOfTheSettings) {
    for (const Print_Mode_Case& c : print_mode_cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.is_color << " cartridge " << c.cartridge << " kind " << c.kind
                                        << " dpi " << c.resolution);
        auto device = device_at(c.resolution);
        device->m_is_color = c.is_color;
        device->m_cartridge_option = c.cartridge;
        (c.cartridge != 0 ? device->m_paper_kind_pk : device->m_paper_kind_mk) = c.kind;
        device->m_both_side_process = c.both_sides;
        Engine_Job_Record job{};
        device->fill_job_record(job);
        // fill_job_record also stores the chosen row on the device, which later fills can read.
        EXPECT_EQ(device->m_print_mode_row, c.row);
        EXPECT_EQ(job.type, ENGINE_JOB_RECORD_TYPE);
        EXPECT_EQ(job.media_code, c.expected.media_code);
        EXPECT_EQ(job.job_class, 7);
        EXPECT_EQ(job.color_mode, c.expected.color_mode);
        EXPECT_EQ(job.color_mode_of_row, c.expected.color_mode_of_row);
        // The job's resolutions come from the row, not the device, so 720 dpi reports 600.
        EXPECT_EQ(job.x_resolution, c.expected.x_resolution);
        EXPECT_EQ(job.y_resolution, c.expected.y_resolution);
        EXPECT_EQ(job.engine_x_resolution, c.expected.engine_x_resolution);
        EXPECT_EQ(job.engine_y_resolution, c.expected.engine_y_resolution);
        EXPECT_EQ(job.level, c.expected.level);
        EXPECT_EQ(job.paper_marker, 0xFFFF);
        EXPECT_EQ(job.density, nullptr);
        EXPECT_EQ(job.job_info, nullptr);
        // Compared as pointers: the record points at the global path buffer rather than holding a
        // copy.
        EXPECT_EQ(job.engine_path, static_cast<const char*>(g_engine_library_path));
    }
}

TEST_F(Engine_Records, EngineLibraryPathIsTheFolderAndTheLibraryName) {
    auto device = device_at(300);
    Engine_Job_Record job{};
    device->fill_job_record(job);
    // The library name depends on pointer size, so the expectation is picked the same way.
    const std::string expected = sizeof(void*) == 8 ? "C:\\Program Files\\CAD Host\\drv\\X_VKT8RB.DLL"
                                                    : "C:\\Program Files\\CAD Host\\drv\\X_QKT8RB.DLL";
    EXPECT_EQ(std::string(job.engine_path), expected);

    // A folder too long for the path leaves it empty rather than naming a
    // different file.
    g_engine_dir = u"C:\\" + std::u16string(1010, u'x') + u"\\";
    // The too-long folder is set after the first fill. The second fill must rebuild the path and
    // leave it empty.
    device->fill_job_record(job);
    EXPECT_STREQ(job.engine_path, "");
}

// The four print-mode tables as they are listed: for each paper kind its
// media code, then the engine x and y resolution and the level at 300 dpi and
// at 600 dpi, the correction selector and the fixed correction code.
struct Listed_Kind {
    std::int32_t media_code;
    std::int32_t at_300[3];
    std::int32_t at_600[3];
    std::int32_t selector;
    std::int32_t code;
};

// Each table holds two rows per kind, 300 dpi at the even index and 600 dpi at the odd one. Both
// colour-mode fields must equal the table's mode.
void expect_table(std::span<const Print_Mode_Entry> table, std::int32_t color_mode,
                  const std::vector<Listed_Kind>& kinds) {
    // A size mismatch stops this helper only; the caller's other tables are still checked.
    ASSERT_EQ(table.size(), 2 * kinds.size());
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        const Listed_Kind& listed = kinds[kind];
        for (std::size_t at = 0; at < 2; ++at) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (at == 0 ? " at 300 dpi" : " at 600 dpi"));
            const Print_Mode_Entry& row = table[2 * kind + at];
            const std::int32_t* engine = at == 0 ? listed.at_300 : listed.at_600;
            const std::int32_t resolution = at == 0 ? 300 : 600;
            EXPECT_EQ(row.media_code, listed.media_code);
            EXPECT_EQ(row.job_class, 7);
            EXPECT_EQ(row.color_mode, color_mode);
            EXPECT_EQ(row.color_mode_of_row, color_mode);
            EXPECT_EQ(row.x_resolution, resolution);
            EXPECT_EQ(row.y_resolution, resolution);
            EXPECT_EQ(row.engine_x_resolution, engine[0]);
            EXPECT_EQ(row.engine_y_resolution, engine[1]);
            EXPECT_EQ(row.level, engine[2]);
            EXPECT_EQ(row.correction_selector, listed.selector);
            EXPECT_EQ(row.correction_code, listed.code);
        }
    }
}

TEST(Print_Mode_Tables, HoldEveryRowAsListed) {
    // clang-format off
    {
        SCOPED_TRACE("MK colour");
        expect_table(print_mode_mk_color, 101, {
            {1, {600, 600, 0}, {1200, 1200, 1}, 2, 12},
            {332, {600, 600, 0}, {1200, 1200, 1}, 1, 14},
            {330, {600, 1200, 0}, {1200, 1200, 1}, 2, 12},
            {334, {600, 600, 0}, {1200, 1200, 1}, 1, 14},
            {318, {1200, 600, 1}, {1200, 1200, 1}, 2, 12},
            {306, {1200, 1200, 1}, {1200, 1200, 3}, 2, 12},
            {333, {600, 1200, 0}, {1200, 1200, 1}, 1, 14},
            {394, {600, 1200, 0}, {1200, 1200, 1}, 1, 14},
            {363, {2400, 1200, 1}, {2400, 1200, 1}, 2, 12},
            {364, {2400, 1200, 1}, {2400, 1200, 1}, 2, 12},
            {281, {2400, 1200, 1}, {2400, 1200, 1}, 2, 12},
            {275, {2400, 1200, 1}, {2400, 1200, 1}, 2, 12},
        });
    }
    {
        SCOPED_TRACE("MK mono");
        expect_table(print_mode_mk_mono, 0, {
            {1, {600, 600, 0}, {1200, 1200, 1}, 2, 13},
            {332, {600, 600, 0}, {1200, 1200, 1}, 1, 14},
            {330, {600, 1200, 0}, {1200, 1200, 1}, 2, 13},
            {334, {600, 600, 0}, {1200, 1200, 1}, 1, 14},
            {318, {1200, 600, 1}, {1200, 1200, 1}, 1, 13},
            {306, {1200, 1200, 1}, {1200, 1200, 3}, 1, 13},
            {333, {600, 1200, 0}, {1200, 1200, 1}, 1, 14},
            {394, {600, 1200, 0}, {1200, 1200, 1}, 1, 14},
        });
    }
    {
        SCOPED_TRACE("PK colour");
        // The PK tables list a single kind, so only kind 0 exists there and other kinds fall back
        // to it.
        expect_table(print_mode_pk_color, 1, {{365, {600, 1200, 1}, {1200, 1200, 1}, 2, 12}});
    }
    {
        SCOPED_TRACE("PK mono");
        expect_table(print_mode_pk_mono, 0, {{281, {600, 1200, 1}, {600, 1200, 1}, 2, 13}});
    }
    // clang-format on
}

// ---- The paper area.

struct Paper_Case {
    const char* name;
    std::int32_t device_id;
    std::int32_t source;
    // A negative row is resolved against the table size at run time, so cases stay right if rows
    // are added before UserDefined.
    std::int32_t row;  // -1: the table's last row, UserDefined
    std::int32_t resolution;
    bool roll;
    std::int32_t paper_width, paper_height, printable_width, printable_height, margin;
    std::uint32_t feed_flags;
    std::int32_t bin_code;
    std::int32_t paper_code;
};

// UserDefined sizes come from the printable area 0..209 x 0..296 mm.
const Paper_Case paper_cases[] = {
    {"A4 roll 300", 0, paper_source_roll, 0, 300, true, 2480, 3508, 2410, 3438, 35, 0x80000020u, 530, 9},
    {"A4 roll 600", 0, paper_source_roll, 0, 600, false, 4960, 7016, 4820, 6876, 70, 0x80000000u, 530, 9},
    {"user roll 300", 0, paper_source_roll, -1, 300, false, 2564, 3591, 2480, 3507, 35, 0x80000000u, 530, 256},
    {"user roll 600", 1, paper_source_roll, -1, 600, true, 5128, 7183, 4960, 7015, 70, 0x80000020u, 530, 256},
    {"user save roll 300", 1, paper_source_save_roll, -1, 300, true, 2564, 3507, 2480, 3507, 0, 0x80000821u, 256, 256},
    {"user save roll 600", 0, paper_source_save_roll, -1, 600, false, 5128, 7015, 4960, 7015, 0, 0x80000801u, 256, 256},
    {"user feeder 300", 0, paper_source_sheet_feeder, -1, 300, true, 2564, 3747, 2480, 3507, 35, 0x80000010u, 7, 256},
    {"user manual 300", 1, paper_source_manual, -1, 300, false, 2564, 3747, 2480, 3507, 35, 0x80000010u, 4, 256},
    {"user manual 600", 1, paper_source_manual, -1, 600, false, 5128, 7495, 4960, 7015, 70, 0x80000010u, 4, 256},
    // No sizes and no margin at other resolutions; code, flags and bin still.
    {"A4 roll 720", 0, paper_source_roll, 0, 720, true, 0, 0, 0, 0, 0, 0x80000020u, 530, 9},
};

TEST_F(Engine_Records, PaperAreaFollowsDeviceSourceRowAndResolution) {
    for (const Paper_Case& c : paper_cases) {
        SCOPED_TRACE(c.name);
        hostctl::Definition_Builder builder;
        // The printable area is given in millimetres. The UserDefined sizes are computed from it.
        builder.printable_area(0.0f, 209.0f, 0.0f, 296.0f).roll(c.roll);
        auto device = device_with(builder, c.resolution);
        device->m_device_id = c.device_id;
        device->m_paper_source = c.source;
        device->m_bin_code = c.bin_code;
        const Paper_Table table = paper_table(c.device_id, c.source);
        ASSERT_FALSE(table.empty());
        // A4 at 300 dpi: 2480 x 3508 dots less a 35-dot margin on each side gives 2410 x 3438. At
        // 600 dpi every figure doubles.
        device->m_paper_index = c.row >= 0 ? c.row : static_cast<std::int32_t>(table.size()) - 1;
        if (c.row < 0) {
            ASSERT_EQ(std::u16string(table[static_cast<std::size_t>(device->m_paper_index)].key), u"UserDefined");
        }

        // Poisoned memory shows that the reserved fields and the image size are written by the
        // fill, not left over.
        const auto job = poisoned_fill<Engine_Job_Record>([&](Engine_Job_Record& r) { device->fill_job_record(r); });
        EXPECT_EQ(job->paper_width, c.paper_width);
        EXPECT_EQ(job->paper_height, c.paper_height);
        EXPECT_EQ(job->printable_width, c.printable_width);
        EXPECT_EQ(job->printable_height, c.printable_height);
        EXPECT_EQ(job->image_width, c.printable_width);
        EXPECT_EQ(job->image_height, c.printable_height);
        EXPECT_EQ(job->margin, c.margin);
        // The roll flag adds 0x20 only for the roll source. The save-roll source adds 0x20 on the
        // base 0x80000801, while feeder and manual sources ignore it.
        EXPECT_EQ(job->feed_flags, c.feed_flags);
        EXPECT_EQ(job->bin_code, c.bin_code);
        EXPECT_EQ(job->paper_code, c.paper_code);
        EXPECT_EQ(job->reserved_34, 0);
        EXPECT_EQ(job->reserved_78, 0);
    }
}

TEST_F(Engine_Records, PaperIndexOutsideTheTableTakesTheUserDefinedRow) {
    // Each index falls outside the sheet-feeder table's rows, including negative and very large
    // ones.
    for (const std::int32_t index : {-1, 5, 1000}) {
        SCOPED_TRACE(index);
        auto device = device_at(300);
        device->m_paper_source = paper_source_sheet_feeder;
        device->m_paper_index = index;
        Engine_Job_Record job{};
        device->fill_job_record(job);
        // The paper code of UserDefined; A4, the first row, has 9.
        EXPECT_EQ(job.paper_code, 256);
    }
}

TEST_F(Engine_Records, UnhandledDeviceOrSourceLeavesThePaperFieldsZero) {
    // Device ids 2 and -1 and source 4 have no paper table, so every paper field, even the bin
    // code the device holds, is written as 0.
    for (const auto& [device_id, source] : {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 4}}) {
        SCOPED_TRACE(testing::Message() << device_id << "/" << source);
        auto device = device_at(600);
        device->m_device_id = device_id;
        device->m_paper_source = source;
        device->m_bin_code = 99;
        const auto job = poisoned_fill<Engine_Job_Record>([&](Engine_Job_Record& r) { device->fill_job_record(r); });
        EXPECT_EQ(job->paper_width, 0);
        EXPECT_EQ(job->printable_height, 0);
        EXPECT_EQ(job->margin, 0);
        EXPECT_EQ(job->feed_flags, 0u);
        EXPECT_EQ(job->bin_code, 0);
        EXPECT_EQ(job->paper_code, 0);
    }
}

// ---- Cleared records: every byte the fill does not set reads 0, whatever
// the memory held before.

// Filling poisoned memory and zeroed memory gives the same bytes.
template <class Record, class Fill>
void expect_independent_of_memory(Fill fill) {
    // One fill lands on 0xCD bytes and one on zeroed bytes. Equal bytes mean no field, padding
    // included, depends on earlier contents.
    const auto poisoned = poisoned_fill<Record>(fill);
    const auto zeroed = std::make_unique<Record>();
    fill(*zeroed);
    // The type name in the message tells which of the five records differed.
    EXPECT_EQ(std::memcmp(poisoned.get(), zeroed.get(), sizeof(Record)), 0) << typeid(Record).name();
}

TEST_F(Engine_Records, RecordsDoNotCarryWhatTheMemoryHeld) {
    // Device 2 exercises the path with no paper table as well as the normal one.
    for (const std::int32_t device_id : {0, 2}) {
        auto device = device_at(300);
        device->m_device_id = device_id;
        device->m_is_color = color;
        device->m_color4_mode = 1;
        RASTER_Driver& d = *device;
        expect_independent_of_memory<Engine_Job_Record>([&](auto& r) { d.fill_job_record(r); });
        expect_independent_of_memory<Engine_Density_Record>([&](auto& r) { d.fill_density_record(r); });
        expect_independent_of_memory<Engine_Job_Info_Record>([&](auto& r) { d.fill_job_info_record(r); });
        expect_independent_of_memory<Engine_Module_Record>([&](auto& r) { d.fill_module_record(r); });
        expect_independent_of_memory<Engine_Page_Record>([&](auto& r) { d.fill_page_record(r); });
    }
}

// ---- Density.

struct Density_Case {
    std::int32_t is_color;
    std::int32_t cartridge;
    std::int32_t kind_mk;
    std::int32_t density;
    std::int32_t density2;
    std::int32_t factors[4];
};

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// Without the single-density kinds, the first three factors follow m_ink_density and the fourth
// follows m_ink_density2. A density of 0 gives 1024, and higher densities give smaller factors: 10
// gives 819, -20 gives 1126. The single-density kinds take m_ink_density2 for all four factors in
// colour, and mono sets only the first factor.
const Density_Case density_cases[] = {
    {color, 0, 9, 10, -20, {1126, 1126, 1126, 1126}},
    {color, 0, 0, 10, -20, {819, 819, 819, 1126}},
    // The single-density kinds are MK colour kinds 8 to 11, the Kestrel papers.
    {color, 0, 7, 10, -20, {819, 819, 819, 1126}},
    {color, 0, 8, 10, -20, {1126, 1126, 1126, 1126}},
    {color, 0, 11, 10, -20, {1126, 1126, 1126, 1126}},
    {color, 0, 12, 10, -20, {819, 819, 819, 1126}},
    {color, 1, 8, 10, -20, {819, 819, 819, 1126}},
    {color, 1, 9, 10, -20, {819, 819, 819, 1126}},
    {mono, 0, 9, 10, -20, {1126, 0, 0, 0}},
    {mono, 0, 0, 0, 0, {1024, 0, 0, 0}},
    {color, 0, 1, -50, 50, {1536, 1536, 1536, 512}},
    // Values far outside -50..50 saturate instead of overflowing.
    {color, 0, 0, int_max, int_min, {int_min, int_min, int_min, int_max}},
};

TEST_F(Engine_Records, DensityFactorsFollowTheInkDensities) {
    for (const Density_Case& c : density_cases) {
        SCOPED_TRACE(testing::Message() << c.is_color << " " << c.cartridge << " " << c.kind_mk << " " << c.density
                                        << " " << c.density2);
        auto device = device_at(300);
        device->m_is_color = c.is_color;
        device->m_cartridge_option = c.cartridge;
        device->m_paper_kind_mk = c.kind_mk;
        device->m_ink_density = c.density;
        device->m_ink_density2 = c.density2;
        Engine_Density_Record density{};
        device->fill_density_record(density);
        EXPECT_EQ(density.type, ENGINE_DENSITY_RECORD_TYPE);
        EXPECT_EQ(density.version, 0x100000);
        // The message numbers factors from 1.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(density.density_factor[i], c.factors[i]) << "factor " << i + 1;
        }
    }
}

// ---- Page record.

struct Page_Case {
    std::int32_t is_color;
    std::int32_t cartridge;
    std::int32_t kind;
    std::int32_t resolution;
    std::int32_t correct_mode;
    std::int32_t gamma_mode;
    std::int32_t correction;
    std::int32_t gamma;
};

// Rows with correction selector 1 use the row's fixed code, and rows with selector 2 use the
// chosen entry of the colour or mono correction list. For example, MK colour kind 1 has selector 1
// and code 14, so both modes give 14. Gamma mode 0 gives 180 and mode 1 gives 220.
const Page_Case page_cases[] = {
    {color, 0, 1, 300, 0, 0, 14, 180},  // fixed code of the row
    {color, 0, 1, 300, 1, 1, 14, 220},
    {color, 0, 0, 300, 1, 0, 12, 180},  // "Charts and Graphs"
    {color, 0, 0, 600, 0, 0, 0, 180},
    {color, 1, 0, 300, 1, 0, 12, 180},  // PK colour: the user's choice
    {color, 1, 0, 300, 0, 0, 0, 180},
    {mono, 0, 0, 300, 0, 1, 90, 220},
    {mono, 0, 4, 600, 0, 0, 13, 180},
    {mono, 1, 0, 300, 1, 0, 13, 180},  // mono: the MK mono row whatever the cartridge
    // Choices outside their lists take row 0.
    {color, 0, 0, 300, -1, 2, 0, 180},
    {mono, 0, 0, 300, 2, -1, 90, 180},
};

TEST_F(Engine_Records, PageRecordCarriesCorrectionAndGamma) {
    for (const Page_Case& c : page_cases) {
        SCOPED_TRACE(testing::Message() << c.is_color << " " << c.cartridge << " kind " << c.kind << " dpi "
                                        << c.resolution << " correct " << c.correct_mode << " gamma " << c.gamma_mode);
        auto device = device_at(c.resolution);
        device->m_is_color = c.is_color;
        device->m_cartridge_option = c.cartridge;
        device->m_paper_kind_mk = c.kind;
        device->m_color_correct_mode = c.correct_mode;
        device->m_gamma_mode = c.gamma_mode;
        // The job record is filled first because it sets m_print_mode_row, which the expected
        // correction codes follow.
        Engine_Job_Record job{};
        device->fill_job_record(job);
        Engine_Page_Record page{};
        device->fill_page_record(page);
        EXPECT_EQ(page.type, ENGINE_PAGE_RECORD_TYPE);
        EXPECT_EQ(page.color_correction, c.correction);
        EXPECT_EQ(page.page_format, 16);
        EXPECT_EQ(page.gamma, c.gamma);
    }
}

TEST_F(Engine_Records, PageRecordLinksOnlyValidPrinterInformation) {
    // Only the value 1 links the printer information. Both 0 and 2 give a null pointer.
    for (const std::int32_t valid : {0, 1, 2}) {
        auto device = device_at(300);
        device->m_printer_info_valid = valid;
        Engine_Page_Record page{};
        device->fill_page_record(page);
        EXPECT_EQ(page.printer_info, valid == 1 ? device->m_printer_info : nullptr) << valid;
    }
}

TEST_F(Engine_Records, ChoiceListsHoldTheirValuesAndEnd) {
    ASSERT_EQ(choice_count, 2);
    EXPECT_EQ(std::u16string(gamma_choices[0].name), u"1.8");
    EXPECT_EQ(gamma_choices[0].value, 180);
    EXPECT_EQ(std::u16string(gamma_choices[1].name), u"2.2");
    EXPECT_EQ(gamma_choices[1].value, 220);
    EXPECT_EQ(std::u16string(color_correct_choices_color[1].name), u"Charts and Graphs");
    EXPECT_EQ(color_correct_choices_color[0].value, 0);
    EXPECT_EQ(color_correct_choices_color[1].value, 12);
    EXPECT_EQ(color_correct_choices_mono[0].value, 90);
    EXPECT_EQ(color_correct_choices_mono[1].value, 13);
    // Each list has choice_count entries followed by an entry with an empty name that ends it.
    for (const Named_Value_Entry* list : {gamma_choices, color_correct_choices_color, color_correct_choices_mono}) {
        EXPECT_EQ(list[choice_count].name[0], u'\0');
    }
}

// ---- Module record.

TEST_F(Engine_Records, ModuleRecordNamesTheCompanionsInTheEngineFolder) {
    const std::string folder = "C:\\Program Files\\CAD Host\\drv\\";
    const std::string prefix = sizeof(void*) == 8 ? "X_V" : "X_Q";
    for (const std::int32_t color4 : {0, 1}) {
        SCOPED_TRACE(color4);
        auto device = device_at(300);
        device->m_color4_mode = color4;
        Engine_Module_Record module{};
        device->fill_module_record(module);
        EXPECT_EQ(std::string(module.first_companion_path), folder + prefix + "DP527.DLL");
        EXPECT_EQ(std::string(module.second_companion_path), folder + prefix + "GN349.DLL");
        ASSERT_NE(module.companion_list, nullptr);
        // With m_color4_mode set the first list entry names the extra library. Otherwise it holds
        // the bare folder, and a null pointer ends the list either way.
        EXPECT_EQ(std::string(module.companion_list[0]), color4 != 0 ? folder + prefix + "LA62M.DLL" : folder);
        EXPECT_EQ(module.companion_list[1], nullptr);
        EXPECT_EQ(module.version, 1);
        EXPECT_EQ(module.output_callback, &engine_output_callback);
    }
}

// ---- Job information.

// A name the system gives and the text the record carries.
struct Name_Case {
    const char* name;
    std::u16string given;
    std::string expected;
};

// Builds multi-byte expectations, such as n copies of an encoded character.
std::string repeat(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

// A character that would pass 48 bytes is dropped whole: 47 'a' plus e-acute needs 49 bytes, so
// the e-acute goes, while 24 e-acutes fill exactly 48. Characters outside code page 1252 arrive as
// '?'.
const Name_Case user_cases[] = {
    {"plain", u"CADUser", "CADUser"},
    {"100 characters", std::u16string(100, u'u'), std::string(48, 'u')},
    {"47 + e-acute", std::u16string(47, u'a') + u"\u00e9", std::string(47, 'a')},
    {"24 e-acute", std::u16string(24, u'\u00e9'), repeat("\xC3\xA9", 24)},
    {"outside 1252", u"\u4e2d\u6587", "??"},
    // 20 bytes of code page 1252, 60 of UTF-8: 16 whole euro signs.
    {"euro signs", std::u16string(20, u'\u20ac'), repeat("\xE2\x82\xAC", 16)},
};

TEST_F(Engine_Records, UserNameIsCutToWholeCharactersOf48Bytes) {
    for (const Name_Case& c : user_cases) {
        SCOPED_TRACE(c.name);
        winctl::set_user_name(c.given);
        auto device = device_at(300);
        Engine_Job_Info_Record info{};
        device->fill_job_info_record(info);
        ASSERT_NE(info.user_name, nullptr);
        EXPECT_EQ(std::string(info.user_name), c.expected);
        // The byte count excludes the terminator and must match the text exactly.
        EXPECT_EQ(info.user_name_bytes, static_cast<std::int32_t>(c.expected.size()));
        EXPECT_TRUE(valid_utf8(info.user_name, info.user_name_bytes));
    }
}

// Computer names have at most 15 characters.
const Name_Case computer_cases[] = {
    {"plain", u"PLOTSTATION", "PLOTSTATION"},
    {"15 letters", u"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
    {"15 e-acute: 30 bytes", std::u16string(15, u'\u00e9'), repeat("\xC3\xA9", 15)},
    // 15 bytes of code page 1252, 45 of UTF-8: 10 whole euro signs.
    {"15 euro signs", std::u16string(15, u'\u20ac'), repeat("\xE2\x82\xAC", 10)},
    {"e-acute then euro signs", u"\u00e9" + std::u16string(14, u'\u20ac'), "\xC3\xA9" + repeat("\xE2\x82\xAC", 10)},
};

// With 32 bytes, e-acute then 14 euro signs needs 2 + 42 = 44 bytes, and keeping the e-acute and
// 10 euro signs gives exactly 32.
TEST_F(Engine_Records, ComputerNameIsCutToWholeCharactersOf32Bytes) {
    for (const Name_Case& c : computer_cases) {
        SCOPED_TRACE(c.name);
        winctl::set_computer_name(c.given);
        auto device = device_at(300);
        Engine_Job_Info_Record info{};
        device->fill_job_info_record(info);
        ASSERT_NE(info.computer_name, nullptr);
        EXPECT_EQ(std::string(info.computer_name), c.expected);
        EXPECT_EQ(info.computer_name_bytes, static_cast<std::int32_t>(c.expected.size()));
        EXPECT_TRUE(valid_utf8(info.computer_name, info.computer_name_bytes));
    }
}

TEST_F(Engine_Records, JobInformationTextsAndTheirCounts) {
    winctl::set_computer_name(u"PLOTSTATION");
    std::strcpy(g_document_name, "Drawing1.dwg");
    auto device = device_at(300);
    Engine_Job_Info_Record info{};
    device->fill_job_info_record(info);
    EXPECT_EQ(info.type, ENGINE_JOB_INFO_RECORD_TYPE);
    EXPECT_STREQ(info.computer_name, "PLOTSTATION");
    EXPECT_EQ(info.computer_name_bytes, 11);
    // The document name is not copied: the record points at the global buffer, and 12 is its
    // length without the terminator.
    EXPECT_EQ(info.document_name, static_cast<const char*>(g_document_name));
    EXPECT_EQ(info.document_name_bytes, 12);
    EXPECT_STREQ(info.driver_name, "VANTO HDI 1.00");
    EXPECT_EQ(info.driver_name_bytes, 14);
}

struct Version_Case {
    winctl::VersionAnswer answer;
    bool fails;
    const char* expected;
};

// Only NT versions 4.0, 5.1 and 6.1 get a version suffix. Other versions and other platform ids
// give the bare prefix, and a failed query gives an empty text.
const Version_Case version_cases[] = {
    {{VER_PLATFORM_WIN32_NT, 6, 1, 7601}, false, "WinNT.6.1"},
    {{VER_PLATFORM_WIN32_NT, 5, 1, 2600}, false, "WinNT.5.1"},
    {{VER_PLATFORM_WIN32_NT, 4, 0, 1381}, false, "WinNT.4.0"},
    {{VER_PLATFORM_WIN32_NT, 10, 0, 19045}, false, "WinNT."},
    {{1, 4, 10, 1998}, false, "WinNT."},
    {{VER_PLATFORM_WIN32_NT, 6, 1, 7601}, true, ""},
};

TEST_F(Engine_Records, OperatingSystemText) {
    for (const Version_Case& c : version_cases) {
        SCOPED_TRACE(c.expected);
        winctl::set_version(c.answer);
        winctl::set_version_fails(c.fails);
        auto device = device_at(300);
        Engine_Job_Info_Record info{};
        device->fill_job_info_record(info);
        EXPECT_STREQ(info.system_name, c.expected);
        EXPECT_EQ(info.system_name_bytes, static_cast<std::int32_t>(std::strlen(c.expected)));
    }
    // The failure switch is global, so it is reset for the tests that follow.
    winctl::set_version_fails(false);
}

TEST_F(Engine_Records, FailedNameQueriesGiveEmptyTexts) {
    // Names longer than the buffers the system fills: 257 characters for the
    // user name, 16 for the computer name.
    winctl::set_user_name(std::u16string(300, u'u'));
    winctl::set_computer_name(u"A-COMPUTER-NAME-TOO-LONG");
    auto device = device_at(300);
    // Poisoned memory shows that the empty texts and zero counts are written on failure, not left
    // over.
    const auto info = poisoned_fill<Engine_Job_Info_Record>([&](auto& r) { device->fill_job_info_record(r); });
    EXPECT_STREQ(info->user_name, "");
    EXPECT_EQ(info->user_name_bytes, 0);
    EXPECT_STREQ(info->computer_name, "");
    EXPECT_EQ(info->computer_name_bytes, 0);
}

// ---- Byte strings.

TEST_F(Engine_Records, ToUtf8ReadsCodePage1252) {
    auto device = device_at(300);
    // The result counts bytes with the terminator: 10 characters become 14 UTF-8 bytes because the
    // two e-acutes take 2 bytes each and the euro sign takes 3, and 14 plus the terminator gives
    // 15.
    EXPECT_EQ(device->to_utf8("Plan \xE9t\xE9 \x80"), 15);
    EXPECT_STREQ(g_utf8_buffer, "Plan \xC3\xA9t\xC3\xA9 \xE2\x82\xAC");

    // 96 euro signs need 288 bytes: all of them are converted.
    const std::string euros(96, '\x80');
    // 96 three-byte characters give 288 bytes, plus the terminator 289.
    EXPECT_EQ(device->to_utf8(euros.c_str()), 289);
    // Cutting to 96 bytes keeps 32 whole euro signs.
    device->truncate_at(g_utf8_buffer, 288, 96);
    std::string expected;
    for (int i = 0; i < 32; ++i) {
        expected += "\xE2\x82\xAC";
    }
    EXPECT_EQ(std::string(g_utf8_buffer), expected);

    // Text longer than the scratch buffer leaves it empty, not stale.
    const std::string long_text(300, 'x');
    // The count still reports the 301 bytes needed even though the buffer is left empty.
    EXPECT_EQ(device->to_utf8(long_text.c_str()), 301);
    EXPECT_STREQ(g_utf8_buffer, "");
}

struct Truncate_Case {
    const char* text;
    std::int32_t maximum;
    const char* expected;
};

// The cut keeps at most maximum bytes and then backs off any incomplete sequence. A four-byte
// character cut to 2 leaves nothing.
const Truncate_Case truncate_cases[] = {
    {"abcdef", 4, "abcd"},
    {"abcd", 4, "abcd"},
    {"abc", 4, "abc"},
    {"ab\xC3\xA9", 3, "ab"},  // two-byte character split
    {"a\xE2\x82\xAC"
     "b",
     3, "a"},  // three-byte character split after two
    {"a\xE2\x82\xAC"
     "b",
     4, "a\xE2\x82\xAC"},
    {"\xF0\x9F\x98\x80z", 2, ""},
};

TEST_F(Engine_Records, TruncateAtNeverSplitsACharacter) {
    auto device = device_at(300);
    for (const Truncate_Case& c : truncate_cases) {
        SCOPED_TRACE(c.text);
        char buffer[16] = {};
        std::strcpy(buffer, c.text);
        // The length passed is the string's own length; the buffer has room for every case.
        device->truncate_at(buffer, static_cast<std::int32_t>(std::strlen(buffer)), c.maximum);
        EXPECT_STREQ(buffer, c.expected);
    }
}

}  // namespace
