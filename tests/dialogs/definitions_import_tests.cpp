// Import into the working file from the custom properties dialog: the open
// dialog, the refusals and what they leave unchanged, the selected paper's
// values shown at once, and a working file that cannot be replaced.
#include <advanced_definitions.h>
#include <editor_files.h>
#include <editor_state.h>
#include <gmock/gmock.h>
#include <win_user.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>

#include "exchange_test.h"

namespace exchange_test {
namespace {

using definitions_test::definitions_text;
using definitions_test::distinct_entries;
using definitions_test::parse_values;
using definitions_test::Values;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Import accepts only this file name. This path keeps the same name in another folder, apart from
// the working file under C:\Temp.
constexpr char16_t import_path[] = u"C:\\Exports\\vantoRMK42K62.px_";
constexpr char16_t incorrect[] = u"Contents of the selected file are incorrect.";

// Entry n of the Speed section is entries[n - 1], of the Quality section entries[20 + n - 1].
std::vector<Values> imported_entries() {
    // Starts from entries that all differ and overrides the ones the selection cases read. Entry n
    // of the Speed section is entries[n - 1], and of the Quality section entries[19 + n].
    std::vector<Values> entries = distinct_entries();
    entries[15] = {0, 1, -7, 12, 31, 41, 51, 2, 61, 40};   // paper16, Speed
    entries[35] = {1, 0, 8, -9, 32, 42, 52, 3, 62, 0};     // paper16, Quality
    entries[20] = {1, 1, 20, -20, 33, 43, 53, 1, 63, 10};  // paper01, Quality
    // bothway is 2 here, a value that is neither unchecked nor checked, to test how the box
    // reacts.
    entries[4] = {0, 2, 5, 6, 7, 8, 9, 10, 11, 12};        // paper05, Speed: bothway 2
    return entries;
}

// Combines the dialog's gamma and bothway with the eight values held in g_current_definition, in
// the same order as Values, so the whole visible state is compared in one EXPECT_EQ.
Values current_values(std::int32_t gamma, std::int32_t bothway) {
    const Current_Definition& c = g_current_definition;
    return {gamma,    bothway,       c.inkdensity, c.inkdensity2, c.feedoffset,
            c.vacuum, c.rolltension, c.paperthick, c.gap,         c.pagedrying};
}

// The tests that expect nothing to change compare against {1, 1, 1, 2, ..., 8}, so these eight
// fill inkdensity through pagedrying in that order.
constexpr Current_Definition start_values{1, 2, 3, 4, 5, 6, 7, 8};

class Import : public Exchange_Test {
public:
    void SetUp() override {
        Exchange_Test::SetUp();
        // The buffers are filled from the working text before the snapshot below. Taking the
        // snapshot first would make buffers_unchanged compare against buffers that were never
        // loaded.
        extract_paper_entries(g_definitions_text);
        g_current_definition = start_values;
        // Starts at 0 so that Import_Valid can check that an import leaves export still forbidden.
        g_export_allowed = 0;
        std::memcpy(m_buffers_before, g_paper_entry_buffers, sizeof m_buffers_before);
    }
    // Compares every byte of every buffer, including bytes after a string's terminator, so a
    // partial overwrite that was later undone still counts as a change.
    bool buffers_unchanged() const {
        return std::memcmp(m_buffers_before, g_paper_entry_buffers, sizeof m_buffers_before) == 0;
    }

private:
    // A raw copy of g_paper_entry_buffers, taken at the end of SetUp.
    char m_buffers_before[paper_entry_buffer_count][paper_entry_buffer_size];
};

TEST_F(Import, AsksForAFileWithAnOpenDialog) {
    run("press 1033\nfile cancel\ncancel\n");
    const auto dialogs = winctl::file_dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const winctl::FileDialogCall& call = dialogs[0];
    EXPECT_TRUE(call.open);
    EXPECT_EQ(call.owner, nullptr);
    EXPECT_EQ(call.title, u"Select Advanced Definitions File to Import");
    EXPECT_EQ(call.initial_folder, u"c:\\");
    EXPECT_EQ(call.initial_file, u"*.px_");
    EXPECT_EQ(call.default_extension, u"px_");
    EXPECT_THAT(call.filter, ElementsAre(u"Advanced Definitions (vantoRMK42K62.px_)", u"*.px_"));
    // Only these two flag bits are required; other bits of flags may vary.
    EXPECT_EQ(call.flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    // Cancelling the file dialog ends the import with no message and no change to the buffers.
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_TRUE(buffers_unchanged());
}

// ---- Refusals: a message, and nothing changed.

enum class Content { valid, empty, truncated, unclosed_root, oversized, at_limit, zero_byte, long_element, none };

struct Refusal {
    const char16_t* chosen;
    Content content;
    const char16_t* message;
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << winctl::u8(r.chosen); }

// Each variant is built from a single valid text. A file's contents are kept unchanged except for
// the one defect under test.
std::string content_of(Content content) {
    const std::string valid = definitions_text(imported_entries());
    switch (content) {
    case Content::valid:
        return valid;
    case Content::empty:
        return "";
    case Content::truncated:
        return valid.substr(0, valid.size() / 2);
    case Content::unclosed_root:
        // Drops the last two bytes, which cuts the root's closing tag.
        return valid.substr(0, valid.size() - 2);
    // Larger than the working text: one byte past it, and far past it.
    case Content::at_limit:
        // Pads with spaces to exactly 40960 bytes in total.
        return valid + std::string(40960 - valid.size(), ' ');
    case Content::oversized:
        return valid + std::string(50000, ' ');
    case Content::zero_byte:
        // Inserts a NUL after the first 100 bytes, so the file is one byte longer than the valid
        // text.
        return valid.substr(0, 100) + '\0' + valid.substr(100);
    case Content::long_element: {
        std::string text = valid;
        // The 7 skips the "<gamma>" tag itself, so the first gamma value becomes 300 zeros
        // followed by its original digits.
        text.insert(text.find("<gamma>") + 7, std::string(300, '0'));
        return text;
    }
    // No file is written for this content; the test reads an existing or missing path instead.
    case Content::none:
        break;
    }
    return {};
}

class Import_Refusal : public Import, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Import_Refusal, ShowsItsMessageAndChangesNothing) {
    const std::string working = read_working_file();
    // A file is written only when the case has contents to write. Content::none keeps C:\Temp's
    // own working file, or leaves the missing folder missing.
    if (GetParam().content != Content::none) {
        write_file(GetParam().chosen, content_of(GetParam().content));
    }
    // "answer OK" dismisses the message box so that the run can go on to cancel the dialog.
    run("press 1033\nfile \"" + winctl::u8(GetParam().chosen) + "\"\nanswer OK\ncancel\n");
    EXPECT_THAT(errors(), ElementsAre(GetParam().message));
    EXPECT_FALSE(dialog.imported);
    EXPECT_EQ(read_working_file(), working);
    // Only the working file is left in its folder, so a refused import leaves no side file behind.
    EXPECT_THAT(working_folder_files(), ElementsAre("vantoRMK42K62.px_"));
    EXPECT_TRUE(buffers_unchanged());
    EXPECT_EQ(current_values(dialog.m_gamma_mode, dialog.m_both_side_process), (Values{1, 1, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(dialog.gamma_selection, 1);
    EXPECT_EQ(dialog.bidirectional_check, static_cast<UINT>(BST_CHECKED));
}

INSTANTIATE_TEST_SUITE_P(
    Files, Import_Refusal,
    ::testing::Values(
        // The working file itself, in any letter case.
        Refusal{u"C:\\Temp\\vantoRMK42K62.px_", Content::none, u"You cannot import the selected file."},
        Refusal{u"c:\\temp\\VANTORMK42K62.PX_", Content::none, u"You cannot import the selected file."},
        // Any other name, even with the right contents.
        Refusal{u"C:\\Exports\\copy.px_", Content::valid, u"You cannot import this kind of file."},
        Refusal{u"C:\\Exports\\vantoRMK42K62.px_.txt", Content::valid, u"You cannot import this kind of file."},
        Refusal{u"C:\\Exports\\Old\\vantoRMK42K62", Content::valid, u"You cannot import this kind of file."},
        Refusal{u"C:\\Missing\\vantoRMK42K62.px_", Content::none, u"The selected file cannot be read."},
        Refusal{u"C:\\Exports\\Empty\\vantoRMK42K62.px_", Content::empty, incorrect},
        Refusal{u"C:\\Exports\\Cut\\vantoRMK42K62.px_", Content::truncated, incorrect},
        Refusal{u"C:\\Exports\\Unclosed\\vantoRMK42K62.px_", Content::unclosed_root, incorrect},
        Refusal{u"C:\\Exports\\Limit\\vantoRMK42K62.px_", Content::at_limit, incorrect},
        Refusal{u"C:\\Exports\\Large\\vantoRMK42K62.px_", Content::oversized, incorrect},
        Refusal{u"C:\\Exports\\Zero\\vantoRMK42K62.px_", Content::zero_byte, incorrect},
        Refusal{u"C:\\Exports\\Element\\vantoRMK42K62.px_", Content::long_element, incorrect}));

// The file exists and is valid, but opening it fails. This must be reported as unreadable, not as
// incorrect contents.
TEST_F(Import, AFileThatCannotBeOpenedCannotBeRead) {
    write_file(import_path, definitions_text(imported_entries()));
    winctl::fail_next_create_file(import_path);
    run("press 1033\nfile \"C:\\Exports\\vantoRMK42K62.px_\"\nanswer OK\ncancel\n");
    EXPECT_THAT(errors(), ElementsAre(u"The selected file cannot be read."));
    EXPECT_TRUE(buffers_unchanged());
}

// Files of 4 GiB or more, whose low 32 bits say a small size or 4 GiB - 1.
class Import_Huge_File : public Import, public ::testing::WithParamInterface<LONG> {};

TEST_P(Import_Huge_File, IsIncorrectWithoutBeingRead) {
    HANDLE file = create_file_for_write(import_path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const LONG low = GetParam();
    // For 11, high is 1, so the seek reaches 2^32 + 10 and the one byte written makes the file
    // 2^32 + 11 bytes, whose low 32 bits read 11. For -1, high is 0 and the seek is to 0xFFFFFFFE,
    // so the file ends at 0xFFFFFFFF bytes.
    LONG high = low == -1 ? 0 : 1;
    EXPECT_NE(SetFilePointer(file, low - 1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(write_file_exact(file, "x", 1), 1u);
    close_file(file);
    run("press 1033\nfile \"C:\\Exports\\vantoRMK42K62.px_\"\nanswer OK\ncancel\n");
    EXPECT_THAT(errors(), ElementsAre(incorrect));
    EXPECT_FALSE(dialog.imported);
    EXPECT_TRUE(buffers_unchanged());
}

INSTANTIATE_TEST_SUITE_P(LowBits, Import_Huge_File, ::testing::Values(11, -1));

// ---- A valid file.

struct Selection {
    std::int32_t is_color;
    std::int32_t mk;
    std::int32_t pk;
    std::int32_t cartridge;
    float resolution;
    // The values expected after the import, or none when no entry applies to the selection.
    // gamma_selection and check are the expected states of the two controls.
    std::optional<Values> loaded;  // the entry loaded, or none
    int gamma_selection;
    UINT check;
};

void PrintTo(const Selection& s, std::ostream* out) {
    *out << "colour " << s.is_color << ", mk " << s.mk << ", pk " << s.pk << ", cartridge " << s.cartridge << ", "
         << s.resolution << " dpi";
}

class Import_Valid : public Import, public ::testing::WithParamInterface<Selection> {};

TEST_P(Import_Valid, ReplacesTheWorkingFileAndShowsTheSelectedPapersValues) {
    const Selection& s = GetParam();
    // The paper selection is set before the run, so the import can load the selected paper's entry
    // at once.
    dialog.m_is_color = s.is_color;
    dialog.m_paper_kind_mk = s.mk;
    dialog.m_paper_kind_pk = s.pk;
    dialog.m_cartridge_option = s.cartridge;
    dialog.m_x_resolution = s.resolution;
    const std::string file = definitions_text(imported_entries());
    write_file(import_path, file);

    run("press 1033\nfile \"C:\\Exports\\vantoRMK42K62.px_\"\ncancel\n");

    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_TRUE(dialog.imported);
    EXPECT_EQ(read_working_file(), file);
    EXPECT_THAT(working_folder_files(), ElementsAre("vantoRMK42K62.px_"));
    const std::vector<Values> entries = imported_entries();
    for (int n = 1; n <= 20; ++n) {
        // The buffers alternate between sections: buffer 2(n - 1) holds Speed entry n and the next
        // one holds Quality entry n. For example, paper16 is in buffers 30 and 31.
        EXPECT_EQ(parse_values(g_paper_entry_buffers[2 * (n - 1)]), entries[n - 1]) << "Speed " << n;
        EXPECT_EQ(parse_values(g_paper_entry_buffers[2 * (n - 1) + 1]), entries[20 + n - 1]) << "Quality " << n;
    }
    EXPECT_EQ(current_values(dialog.m_gamma_mode, dialog.m_both_side_process),
              s.loaded.value_or(Values{1, 1, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(dialog.gamma_selection, s.gamma_selection);
    EXPECT_EQ(dialog.bidirectional_check, s.check);
    EXPECT_EQ(g_export_allowed, 0);
}

// The gamma selection follows the gamma loaded (0 or 1). The box is unchecked for bothway 0 and
// checked for 1. In the two cases with no entry, both controls keep their start states.
INSTANTIATE_TEST_SUITE_P(Papers, Import_Valid,
                         ::testing::Values(
                             // Monochrome MK paper 3 is entry paper16.
                             Selection{0, 3, 0, 0, 300.0f, Values{0, 1, -7, 12, 31, 41, 51, 2, 61, 40}, 0, BST_CHECKED},
                             Selection{0, 3, 0, 0, 600.0f, Values{1, 0, 8, -9, 32, 42, 52, 3, 62, 0}, 1, BST_UNCHECKED},
                             Selection{1, 0, 7, 0, 600.0f, Values{1, 1, 20, -20, 33, 43, 53, 1, 63, 10}, 1,
                                       BST_CHECKED},
                             // A bidirectional value other than 0 and 1 leaves the box as it was.
                             Selection{1, 4, 0, 0, 300.0f, Values{0, 2, 5, 6, 7, 8, 9, 10, 11, 12}, 0, BST_CHECKED},
                             // No entry: with a cartridge option, or at another resolution.
                             Selection{1, 0, 2, 1, 300.0f, std::nullopt, 1, BST_CHECKED},
                             Selection{0, 3, 0, 0, 720.0f, std::nullopt, 1, BST_CHECKED}));

// The uppercase name is accepted, and the working file then holds exactly the imported bytes.
TEST_F(Import, TheFileNameIsComparedWithoutRegardToCase) {
    const std::string file = definitions_text(imported_entries());
    write_file(u"C:\\Exports\\VANTORMK42K62.PX_", file);
    run("press 1033\nfile \"C:\\Exports\\VANTORMK42K62.PX_\"\ncancel\n");
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_TRUE(dialog.imported);
    EXPECT_EQ(read_working_file(), file);
}

// Creating the working file fails, yet the import reports no error, the values reach the buffers,
// and the old working file stays whole with nothing left beside it.
TEST_F(Import, AWorkingFileThatCannotBeReplacedStaysWholeWhileTheValuesAreImported) {
    const std::string working = read_working_file();
    write_file(import_path, definitions_text(imported_entries()));
    winctl::fail_next_create_file(definitions_test::working_path);
    run("press 1033\nfile \"C:\\Exports\\vantoRMK42K62.px_\"\ncancel\n");
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_TRUE(dialog.imported);
    EXPECT_EQ(read_working_file(), working);
    EXPECT_THAT(working_folder_files(), ElementsAre("vantoRMK42K62.px_"));
    EXPECT_EQ(parse_values(g_paper_entry_buffers[0]), imported_entries()[0]);
}

TEST_F(Import, AWriteThatStopsShortLeavesTheWorkingFileWhole) {
    const std::string working = read_working_file();
    write_file(import_path, definitions_text(imported_entries()));
    // The budget stops writes after 1000 bytes, well short of the file. It is cleared right after
    // the run so that later tests write normally.
    winctl::set_write_budget(1000);
    run("press 1033\nfile \"C:\\Exports\\vantoRMK42K62.px_\"\ncancel\n");
    winctl::set_write_budget(std::nullopt);
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_TRUE(dialog.imported);
    EXPECT_EQ(read_working_file(), working);
    EXPECT_THAT(working_folder_files(), ElementsAre("vantoRMK42K62.px_"));
}

}  // namespace
}  // namespace exchange_test
