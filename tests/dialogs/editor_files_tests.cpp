// The editor's file routines: the thin wrappers, reading a whole text within
// the working text's limit, and the working file replaced in one step.
#include <advanced_definitions.h>
#include <editor_files.h>
#include <gmock/gmock.h>
#include <win_control.h>

#include <cstring>
#include <filesystem>

#include "definitions_test.h"

namespace {

using namespace definitions_test;
using ::testing::ElementsAre;

class Editor_Files : public Definitions_Test {
protected:
    // Every test must close each handle it opens.
    void TearDown() override { EXPECT_EQ(winctl::open_file_count(), 0u); }
};

TEST_F(Editor_Files, WrappersMoveAllBytesOrAnswerZero) {
    write_working_file("0123456789");
    HANDLE file = open_file_for_read(working_path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(get_file_size(file), 10u);
    char buffer[16] = {};
    winctl::set_read_budget(4);
    // With only 4 bytes allowed, the read falls short and answers 0. The file position still moves
    // past those 4 bytes, so the next read gets "456789".
    EXPECT_EQ(read_file_exact(file, buffer, 10), 0u);
    winctl::set_read_budget(std::nullopt);
    EXPECT_EQ(read_file_exact(file, buffer, 6), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    close_file(file);
    EXPECT_EQ(open_file_for_read(u"C:\\Temp\\missing.px_"), INVALID_HANDLE_VALUE);

    file = create_file_for_write(working_path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Creating the file for writing empties the existing file.
    EXPECT_EQ(read_working_file(), "");
    EXPECT_EQ(write_file_exact(file, "abc", 3), 3u);
    winctl::set_write_budget(1);
    // The one byte allowed, "d", is written before the call answers 0, so a partial write still
    // reaches the file.
    EXPECT_EQ(write_file_exact(file, "defg", 4), 0u);
    close_file(file);
    EXPECT_EQ(read_working_file(), "abcd");
}

TEST_F(Editor_Files, AWholeTextIsReadAndEndedWithAZeroByte) {
    const std::string text = default_file_text();
    write_working_file(text);
    // Filling the buffer with '#' first shows that the read itself writes the zero byte after the
    // text.
    std::memset(g_definitions_text, '#', sizeof g_definitions_text);
    const Text_Read read = read_text_file(working_path, g_definitions_text);
    EXPECT_EQ(read.status, Text_Read_Status::read);
    // 10563 is the size of the default file.
    EXPECT_EQ(read.length, 10563u);
    EXPECT_EQ(std::string(g_definitions_text), text);

    write_working_file("");
    EXPECT_EQ(read_text_file(working_path, g_definitions_text).status, Text_Read_Status::read);
    EXPECT_STREQ(g_definitions_text, "");

    EXPECT_EQ(read_text_file(u"C:\\Temp\\missing.px_", g_definitions_text).status, Text_Read_Status::cannot_open);
}

TEST_F(Editor_Files, AFileThatLeavesNoRoomForTheZeroByteIsNotRead) {
    write_working_file(std::string(40959, ' '));
    Text_Read read = read_text_file(working_path, g_definitions_text);
    EXPECT_EQ(read.status, Text_Read_Status::read);
    EXPECT_EQ(read.length, 40959u);
    // 40959 bytes fill all of the buffer but its last byte, which holds the zero byte.
    EXPECT_EQ(g_definitions_text[40959], 0);

    write_working_file(std::string(40960, ' '));
    read = read_text_file(working_path, g_definitions_text);
    EXPECT_EQ(read.status, Text_Read_Status::too_large);
    // A refused file leaves an empty text, not a partial one.
    EXPECT_STREQ(g_definitions_text, "");

    char small[4];
    write_working_file("abc");
    // With a 4-byte buffer the limit is 3 bytes, one less than the buffer size.
    EXPECT_EQ(read_text_file(working_path, small).status, Text_Read_Status::read);
    write_working_file("abcd");
    EXPECT_EQ(read_text_file(working_path, small).status, Text_Read_Status::too_large);
}

TEST_F(Editor_Files, AFileAbove4GiBIsRefusedWhateverItsLow32Bits) {
    // A sparse file of 4 GiB + 11 bytes: its low 32 bits say 11.
    HANDLE file = create_file_for_write(working_path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(file, 10, &high, FILE_BEGIN), 10u);
    EXPECT_EQ(write_file_exact(file, "x", 1), 1u);
    // get_file_size answers only the low 32 bits, 11, of a size of 4 GiB + 11, yet read_text_file
    // must still refuse the file.
    EXPECT_EQ(get_file_size(file), 11u);
    close_file(file);

    EXPECT_EQ(read_text_file(working_path, g_definitions_text).status, Text_Read_Status::too_large);
}

TEST_F(Editor_Files, AShortReadEndsTheTextAfterTheBytesRead) {
    const std::string text = default_file_text();
    write_working_file(text);
    std::memset(g_definitions_text, '#', sizeof g_definitions_text);
    winctl::set_read_budget(5000);
    const Text_Read read = read_text_file(working_path, g_definitions_text);
    EXPECT_EQ(read.status, Text_Read_Status::read);
    // A short read is not an error: the text ends after the 5000 bytes read, and only validation
    // catches the cut.
    EXPECT_EQ(read.length, 5000u);
    EXPECT_EQ(std::string(g_definitions_text), text.substr(0, 5000));
    EXPECT_EQ(validate_advanced_definitions(g_definitions_text), 0);
}

// ---------------------------------------------------------------- replacing the working file

TEST_F(Editor_Files, TheWorkingFileIsReplacedWithoutLeavingOtherFiles) {
    write_working_file("old text");
    EXPECT_TRUE(replace_file_contents(working_path, "new text", 8));
    EXPECT_EQ(read_working_file(), "new text");
    // No temporary file is left beside the working file.
    EXPECT_THAT(working_folder_files(), ElementsAre("vantoRMK42K62.px_"));

    std::filesystem::remove(linux_path(working_path));
    // The working file is created when it is missing.
    EXPECT_TRUE(write_default_definitions());
    EXPECT_EQ(read_working_file(), default_file_text());
    EXPECT_THAT(working_folder_files(), ElementsAre("vantoRMK42K62.px_"));
}

TEST_F(Editor_Files, AFailedWriteLeavesTheOldFileWhole) {
    write_working_file("old text");
    winctl::set_write_budget(100);
    EXPECT_FALSE(write_default_definitions());
    winctl::set_write_budget(std::nullopt);
    EXPECT_EQ(read_working_file(), "old text");
    EXPECT_THAT(working_folder_files(), ElementsAre("vantoRMK42K62.px_"));
    // The text is in memory all the same.
    EXPECT_EQ(std::string(g_definitions_text), default_file_text());

    extract_paper_entries(default_file_text().c_str());
    // 10562 is one byte fewer than the 10563-byte default text.
    winctl::set_write_budget(10562);
    EXPECT_FALSE(rewrite_definitions_file());
    EXPECT_EQ(read_working_file(), "old text");
    EXPECT_THAT(working_folder_files(), ElementsAre("vantoRMK42K62.px_"));
}

TEST_F(Editor_Files, AFailedReplacementLeavesTheOldFileWhole) {
    write_working_file("old text");
    // Failing the creation of the working file with access denied must leave the old file in place
    // and no leftover files.
    winctl::fail_next_create_file(working_path, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(write_default_definitions());
    EXPECT_EQ(read_working_file(), "old text");
    EXPECT_THAT(working_folder_files(), ElementsAre("vantoRMK42K62.px_"));
}

TEST_F(Editor_Files, AMissingFolderIsAFailureWithNothingWritten) {
    std::filesystem::remove_all(linux_path(working_folder));
    EXPECT_FALSE(replace_file_contents(working_path, "text", 4));
    // The failed write does not create the folder.
    EXPECT_FALSE(std::filesystem::exists(linux_path(working_folder)));
}

}  // namespace
