// Replacing a file: temporary names beside it, flushing, and the rename that
// puts the new file in the old one's place.
#include <gmock/gmock.h>

#include <set>
#include <string>

#include "sandbox_test.h"
#include "windows.h"

namespace {

using ::testing::MatchesRegex;

// The fixture adds nothing to the sandbox base. Paths such as "C/Work" passed to its helpers name
// drive C's files on the host.
class FileReplacementTest : public wintest::SandboxTest {};

TEST_F(FileReplacementTest, TemporaryNamesAreUniqueEmptyFilesInTheFolder) {
    // Writing a placeholder file makes the folder C:\Work exist, which GetTempFileNameW needs.
    write_file("C/Work/.keep", "");
    std::set<std::u16string> names;
    for (int i = 0; i < 3; ++i) {
        WCHAR name[MAX_PATH] = {};
        // With 0 as the number, the call picks a number, creates an empty file of that name and
        // returns the number. Only the first three characters of the prefix are used, and the
        // folder is matched without regard to case, so the pattern allows either case.
        const UINT number = GetTempFileNameW(u"C:\\work", u"pxfile", 0, name);
        ASSERT_NE(number, 0u);
        EXPECT_THAT(winctl::u8(name), MatchesRegex(R"(C:\\[Ww]ork\\pxf[0-9A-F]{4}\.TMP)"));
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", number);
        // "C:\work\pxf" is 11 characters, so the next four are the returned number in uppercase
        // hex, padded to four digits.
        EXPECT_EQ(winctl::u8(name).substr(11, 4), digits);
        EXPECT_TRUE(std::filesystem::exists(winctl::to_linux_path(name)));
        EXPECT_EQ(std::filesystem::file_size(winctl::to_linux_path(name)), 0u);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);
    // The files that were made are closed again, so no open handle is left behind.
    EXPECT_EQ(winctl::open_file_count(), 0u);
}

TEST_F(FileReplacementTest, AGivenNumberOnlyMakesTheName) {
    WCHAR name[MAX_PATH] = {};
    // A nonzero number is used as given: the name is built and the number is returned, but no file
    // is created.
    EXPECT_EQ(GetTempFileNameW(u"C:\\", u"ab", 0x2A, name), 0x2Au);
    EXPECT_EQ(std::u16string(name), u"C:\\ab002A.TMP");
    EXPECT_FALSE(std::filesystem::exists(at("C/ab002A.TMP")));
}

TEST_F(FileReplacementTest, TemporaryNamesNeedAnExistingFolderAndRoomInMaxPath) {
    WCHAR name[MAX_PATH] = {};
    // A folder that does not exist is reported as ERROR_DIRECTORY.
    EXPECT_EQ(GetTempFileNameW(u"C:\\Missing", u"px", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);

    // A folder of 249 characters leaves no room for the 11 of "\pxNNNN.TMP"
    // and the terminating zero; one of 248 does.
    write_file("C/" + std::string(246, 'f') + "/.keep", "");
    // Both folders are created, so the longer one fails on its length alone and not for being
    // missing.
    write_file("C/" + std::string(245, 'f') + "/.keep", "");
    const std::u16string too_long = u"C:\\" + std::u16string(246, u'f');
    EXPECT_EQ(GetTempFileNameW(too_long.c_str(), u"px", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    const std::u16string longest = u"C:\\" + std::u16string(245, u'f');
    EXPECT_NE(GetTempFileNameW(longest.c_str(), u"px", 0, name), 0u);
}

TEST_F(FileReplacementTest, MoveReplacesOnlyWhenAskedTo) {
    write_file("C/Work/new.tmp", "new text");
    write_file("C/Work/file.px_", "old text");
    // Without MOVEFILE_REPLACE_EXISTING, an existing target stops the move and keeps its content.
    EXPECT_FALSE(MoveFileExW(u"C:\\Work\\new.tmp", u"C:\\Work\\file.px_", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(read_file("C/Work/file.px_"), "old text");

    // Both names are matched without regard to case. The replacing move gives the target the
    // source's content, and the source name disappears.
    EXPECT_TRUE(
        MoveFileExW(u"C:\\work\\NEW.tmp", u"C:\\Work\\FILE.PX_", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(read_file("C/Work/file.px_"), "new text");
    EXPECT_FALSE(std::filesystem::exists(at("C/Work/new.tmp")));

    write_file("C/Work/other.tmp", "other");
    EXPECT_TRUE(MoveFileExW(u"C:\\Work\\other.tmp", u"C:\\Work\\renamed.txt", 0));
    EXPECT_EQ(read_file("C/Work/renamed.txt"), "other");
}

TEST_F(FileReplacementTest, MoveRefusals) {
    write_file("C/Work/a.txt", "a");
    write_file("C/Work/Folder/.keep", "");
    write_file("D/b.txt", "b");
    struct Case {
        const char16_t* from;
        const char16_t* to;
        DWORD flags;
        DWORD error;
    };
    // Moves across drives fail even when replacing, and a folder cannot be replaced by a file. A
    // flags value of 0x2 is refused, while the flags used above are accepted, and a null target is
    // an argument error.
    const Case cases[] = {
        {u"C:\\Work\\missing.txt", u"C:\\Work\\b.txt", 0, ERROR_FILE_NOT_FOUND},
        {u"C:\\Work\\a.txt", u"C:\\Nowhere\\b.txt", 0, ERROR_PATH_NOT_FOUND},
        {u"C:\\Work\\a.txt", u"D:\\c.txt", MOVEFILE_REPLACE_EXISTING, ERROR_NOT_SAME_DEVICE},
        {u"C:\\Work\\a.txt", u"C:\\Work\\Folder", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {u"C:\\Work\\a.txt", u"C:\\Work\\b.txt", 0x2u, ERROR_INVALID_PARAMETER},
        {u"C:\\Work\\a.txt", nullptr, 0, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(MoveFileExW(c.from, c.to, c.flags)) << winctl::u8(c.from);
        EXPECT_EQ(GetLastError(), c.error) << winctl::u8(c.from) << " " << (c.to ? winctl::u8(c.to) : "null");
    }
    // None of the refused moves touched the source.
    EXPECT_EQ(read_file("C/Work/a.txt"), "a");
}

TEST_F(FileReplacementTest, TheNextMoveOfAPathCanBeMadeToFail) {
    write_file("C/Work/new.tmp", "new");
    write_file("C/Work/file.px_", "old");
    // The injected failure applies to the next creation of the target path, which the move goes
    // through. That one call uses it up, so the identical move afterwards succeeds.
    winctl::fail_next_create_file(u"C:\\Work\\file.px_", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(MoveFileExW(u"C:\\Work\\new.tmp", u"C:\\Work\\file.px_", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(read_file("C/Work/file.px_"), "old");
    EXPECT_TRUE(MoveFileExW(u"C:\\Work\\new.tmp", u"C:\\Work\\file.px_", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(read_file("C/Work/file.px_"), "new");
}

TEST_F(FileReplacementTest, FlushNeedsAHandleOpenForWriting) {
    HANDLE file = CreateFileW(u"C:\\f.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);

    file = CreateFileW(u"C:\\f.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A handle opened for reading only cannot be flushed, and a handle that is already closed is
    // no longer valid.
    EXPECT_FALSE(FlushFileBuffers(file));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(file);
    EXPECT_FALSE(FlushFileBuffers(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
