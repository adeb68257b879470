// Files by handle and by path, the temporary and current folders, and the
// fault switches.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "sandbox_test.h"
#include "windows.h"

namespace {

class FileTest : public wintest::SandboxTest {
protected:
    // Every open through this helper shares read access and uses normal attributes, so the tests
    // vary only the path, the access and the creation mode.
    static HANDLE open(const char16_t* path, DWORD access, DWORD creation) {
        return CreateFileW(path, access, FILE_SHARE_READ, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

TEST_F(FileTest, WritesReadsSeeksAndClosesAFile) {
    write_file("C/Data/.keep", "");
    // The folder is written "DATA" but resolves to the existing "Data", so the file lands in
    // C/Data. The open handle is counted until it is closed.
    HANDLE file = open(u"C:\\DATA\\Copy.cpy", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(winctl::open_file_count(), 1u);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "hello world", 11, &written, nullptr));
    EXPECT_EQ(written, 11u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(read_file("C/Data/Copy.cpy"), "hello world");

    // Reopening with a different case of the name finds the same file.
    file = open(u"C:\\Data\\copy.cpy", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD high = 99;
    // An 11-byte file fits in the low part, so the high part is set to 0 over the 99 placed there.
    EXPECT_EQ(GetFileSize(file, &high), 11u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[32] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "world");
    // At the end of the file a read still succeeds with 0 bytes, which is how the end is
    // signalled.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u);  // end of file
    // From the end, 11 - 5 = 6. From there, -1 gives 5, and a further -7 would reach -2, which is
    // refused as a negative seek.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_CURRENT), 5u);
    EXPECT_EQ(SetFilePointer(file, -7, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // The handle was opened for reading only, so writing through it is denied.
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(winctl::open_file_count(), 0u);

    // Once closed, the handle is invalid for closing and reading again, and INVALID_HANDLE_VALUE
    // itself cannot be closed.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(file, buffer, 1, &read, nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(FileTest, CreationDispositionsFollowTheDocumentedRules) {
    struct Case {
        DWORD creation;
        bool exists_before;
        bool opens;
        DWORD error;
        const char* content_after;
    };
    // The error code is checked on success too. CREATE_ALWAYS and OPEN_ALWAYS set
    // ERROR_ALREADY_EXISTS when the file was already there, and the other successes set
    // ERROR_SUCCESS. A null content_after means the file must not exist afterwards.
    const Case cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(at("C/f.txt"));
        if (c.exists_before) {
            write_file("C/f.txt", "old");
        }
        // A stale error value is planted first, so a call that fails to set the error on success
        // cannot pass.
        SetLastError(12345);
        HANDLE file = open(u"C:\\f.txt", GENERIC_READ | GENERIC_WRITE, c.creation);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.creation << " " << c.exists_before;
        EXPECT_EQ(GetLastError(), c.error) << c.creation << " " << c.exists_before;
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
        EXPECT_EQ(std::filesystem::exists(at("C/f.txt")), c.content_after != nullptr);
        if (c.content_after != nullptr) {
            EXPECT_EQ(read_file("C/f.txt"), c.content_after) << c.creation << " " << c.exists_before;
        }
    }
}

TEST_F(FileTest, OpeningFailsWhereThePathDoesNotLead) {
    write_file("C/Data/file.txt", "x");
    struct Case {
        const char16_t* path;
        DWORD error;
    };
    // A file used as a folder in the path and a drive with nothing behind it both count as a
    // missing path. Opening a folder as a file is denied, and '|' is not allowed in a name.
    const Case cases[] = {
        {u"C:\\Missing\\f.txt", ERROR_PATH_NOT_FOUND},
        {u"C:\\Data\\file.txt\\f.txt", ERROR_PATH_NOT_FOUND},
        {u"C:\\Data", ERROR_ACCESS_DENIED},
        {u"Q:\\f.txt", ERROR_PATH_NOT_FOUND},
        {u"C:\\bad|name", ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open(c.path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE) << winctl::u8(c.path);
        EXPECT_EQ(GetLastError(), c.error) << winctl::u8(c.path);
    }
}

TEST_F(FileTest, TheNextOpenOfAPathCanBeMadeToFail) {
    write_file("C/Data/a.txt", "a");
    // The path given to the fault is matched without regard to case, and the fault fails only the
    // next open of that path.
    winctl::fail_next_create_file(u"c:\\data\\A.TXT", ERROR_ACCESS_DENIED);
    EXPECT_EQ(open(u"C:\\Data\\a.txt", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    HANDLE file = open(u"C:\\Data\\a.txt", GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    winctl::fail_next_create_file(u"C:\\Data\\b.txt", ERROR_DISK_FULL);
    // The fault also hits CopyFileW's creation of its target, and no partial target is left
    // behind.
    EXPECT_FALSE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\Data\\b.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(std::filesystem::exists(at("C/Data/b.txt")));
    EXPECT_TRUE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\Data\\b.txt", FALSE));

    // Even without an error code, the fault makes the next open fail, here through the run-time
    // _wfopen.
    winctl::fail_next_create_file(u"C:\\Data\\a.txt");
    EXPECT_EQ(_wfopen(u"C:\\Data\\a.txt", u"rt"), nullptr);
}

TEST_F(FileTest, AWriteBudgetMakesWritesFallShort) {
    HANDLE file = open(u"C:\\out.bin", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The budget counts bytes across writes and is not tied to a path. Asking for 10 with 4 left
    // writes 4 and fails with ERROR_DISK_FULL, and the next write, with nothing left, writes 0.
    winctl::set_write_budget(4);
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(file, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 0u);
    // Removing the budget lets writing continue where the cut write stopped, so the file holds
    // "0123" followed by "abc".
    winctl::set_write_budget(std::nullopt);
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    CloseHandle(file);
    EXPECT_EQ(read_file("C/out.bin"), "0123abc");
}

TEST_F(FileTest, AReadBudgetEndsTheFileEarly) {
    write_file("C/in.txt", "0123456789");
    HANDLE file = open(u"C:\\in.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The read budget makes the file end early. Reading 3 bytes leaves 1, the next read delivers
    // "3", and after that reads succeed with 0 bytes as if at the end of the file.
    winctl::set_read_budget(4);
    char buffer[16] = {};
    DWORD read = 99;
    EXPECT_TRUE(ReadFile(file, buffer, 3, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "012");
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "3");
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u);
    winctl::set_read_budget(std::nullopt);
    // Without the budget, reading resumes at position 4, where the short reads stopped.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "456789");

    // Bytes the file did not have stay in the budget.
    winctl::set_read_budget(12);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 10u);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    // 12 - 10 = 2 bytes were left, so the reread from the start delivers only "01".
    EXPECT_EQ(std::string(buffer, read), "01");
    CloseHandle(file);
}

TEST_F(FileTest, OneFilesWritesAndReadsCanBeMadeToFallShort) {
    write_file("C/other.bin", "");
    HANDLE file = open(u"C:\\out.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE other = open(u"C:\\other.bin", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // The limit is bound to one path, matched without regard to case. Writing 4 bytes leaves 2, so
    // the next 4-byte write stores only "45" and fails, while the other file is unaffected.
    winctl::limit_file_writes(u"c:\\OUT.bin", 6);
    DWORD written = 99;
    EXPECT_TRUE(WriteFile(file, "0123", 4, &written, nullptr));
    EXPECT_FALSE(WriteFile(file, "4567", 4, &written, nullptr));
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_TRUE(WriteFile(other, "whole", 5, &written, nullptr));  // another file writes on
    EXPECT_EQ(written, 5u);
    winctl::limit_file_writes(u"C:\\out.bin", std::nullopt);
    // With the limit lifted, "89" follows "012345", so the file holds the 8 bytes "01234589".
    EXPECT_TRUE(WriteFile(file, "89", 2, &written, nullptr));

    // Reads: the limit counts the bytes delivered, and what the end of the
    // file leaves unread stays in it.
    winctl::limit_file_reads(u"C:\\out.bin", 7);
    ASSERT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    char buffer[16] = {};
    DWORD read = 99;
    // From position 4 the file has 4 bytes left, "4589", and the limit of 7 allows all of them.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "4589");
    ASSERT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_TRUE(ReadFile(file, buffer, 5, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "012");  // 3 of the 7 bytes were left
    EXPECT_TRUE(ReadFile(file, buffer, 5, &read, nullptr));
    EXPECT_EQ(read, 0u);
    // reset lifts the read limit, and the sandbox root is set again before the open handle is read
    // further.
    winctl::reset();
    winctl::set_sandbox_root(root().string());
    // The read continues from position 3, where the limited read stopped, and delivers the next 5
    // bytes.
    EXPECT_TRUE(ReadFile(file, buffer, 5, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "34589");

    // A cut shortens the next read of the file only.
    winctl::cut_next_file_read(u"c:\\OUT.bin", 2);
    ASSERT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_TRUE(ReadFile(file, buffer, 5, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "01");
    EXPECT_TRUE(ReadFile(file, buffer, 5, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "23458");
    CloseHandle(file);
    CloseHandle(other);
}

TEST_F(FileTest, TheFilePointerMovesBy64BitDistances) {
    HANDLE file = open(u"C:\\big.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER distance{};
    distance.QuadPart = 6442450944;  // 6 GiB: a sparse file
    LARGE_INTEGER position{};
    ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_BEGIN));
    EXPECT_EQ(position.QuadPart, 6442450944);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "end", 3, &written, nullptr));
    distance.QuadPart = -3;
    // Writing 3 bytes made the size 6442450947, so 3 back from the end is the written position
    // again.
    ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 6442450944);
    // 6442450944 is 0x180000000, so its low part is 0x80000000 and its high part is 1.
    EXPECT_EQ(position.u.LowPart, 0x80000000u);
    EXPECT_EQ(position.u.HighPart, 1);
    char buffer[4] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, buffer, 3, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "end");
    // After the read the position is 6442450947, and moving by -6442450948 would reach -1.
    distance.QuadPart = -6442450948;
    EXPECT_FALSE(SetFilePointerEx(file, distance, &position, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    distance.QuadPart = 0;
    // A method value of 7 is refused as an invalid parameter.
    EXPECT_FALSE(SetFilePointerEx(file, distance, nullptr, 7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(file);
    EXPECT_FALSE(SetFilePointerEx(file, distance, nullptr, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    std::filesystem::remove(at("C/big.bin"));
}

TEST_F(FileTest, CopiesAndDeletesFiles) {
    write_file("C/Data/a.txt", "content");
    write_file("C/Data/b.txt", "other");
    // TRUE forbids overwriting. With FALSE, the existing target, named here in another case, is
    // overwritten in place.
    EXPECT_FALSE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\Data\\b.txt", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\Data\\B.TXT", FALSE));
    EXPECT_EQ(read_file("C/Data/b.txt"), "content");
    EXPECT_FALSE(CopyFileW(u"C:\\Data\\missing.txt", u"C:\\Data\\c.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\Nowhere\\c.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // Deleting is case-insensitive. Deleting again finds nothing, and a folder cannot be deleted
    // as a file.
    EXPECT_TRUE(DeleteFileW(u"C:\\data\\B.txt"));
    EXPECT_FALSE(std::filesystem::exists(at("C/Data/b.txt")));
    EXPECT_FALSE(DeleteFileW(u"C:\\Data\\b.txt"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(u"C:\\Data"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Windows opens files, not folders, pipes or devices, as files: whatever else
// stands at a path is refused as access denied, at once (a FIFO without a
// writer would hold a plain open forever), and is left as it is.
TEST_F(FileTest, OnlyRegularFilesAreOpened) {
    write_file("C/Data/a.txt", "content");
    ASSERT_EQ(::mkfifo(at("C/Data/pipe").c_str(), 0644), 0);
    std::filesystem::create_directories(at("C/Data/folder"));
    std::filesystem::create_symlink("/dev/zero", at("C/Data/zero"));
    ::alarm(60);  // a refusal that waits ends the test program instead

    struct Operation {
        const char* name;
        std::function<bool(const char16_t*)> opens;
    };
    // Both helpers close whatever opened, so an open that wrongly succeeds still leaves no handle
    // behind for the final count.
    const auto opened = [](HANDLE file) {
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    };
    const auto run_time = [](FILE* file) {
        if (file == nullptr) return false;
        std::fclose(file);
        return true;
    };
    const Operation operations[] = {
        {"read", [&](const char16_t* p) { return opened(open(p, GENERIC_READ, OPEN_EXISTING)); }},
        {"replace", [&](const char16_t* p) { return opened(open(p, GENERIC_WRITE, CREATE_ALWAYS)); }},
        {"open always", [&](const char16_t* p) { return opened(open(p, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS)); }},
        {"_wfopen rb", [&](const char16_t* p) { return run_time(_wfopen(p, u"rb")); }},
        {"_wfopen w", [&](const char16_t* p) { return run_time(_wfopen(p, u"w")); }},
        {"copy from", [](const char16_t* p) { return CopyFileW(p, u"C:\\Data\\b.txt", FALSE) != FALSE; }},
        {"copy to", [](const char16_t* p) { return CopyFileW(u"C:\\Data\\a.txt", p, FALSE) != FALSE; }},
    };
    // Each operation is tried on each place. The fifo, the link to a device and the folder were
    // set up above.
    const char16_t* const places[] = {u"C:\\Data\\pipe", u"C:\\Data\\zero", u"Z:\\dev\\null", u"C:\\Data\\folder"};
    for (const char16_t* place : places) {
        for (const Operation& operation : operations) {
            // The error is cleared first, so the refusal must be reported by this call.
            SetLastError(ERROR_SUCCESS);
            EXPECT_FALSE(operation.opens(place)) << operation.name << " " << winctl::u8(place);
            // The run-time functions report through errno as EACCES, and the others report through
            // the last error.
            if (std::string(operation.name).starts_with("_wfopen")) {
                EXPECT_EQ(errno, EACCES) << operation.name << " " << winctl::u8(place);
            } else {
                EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << operation.name << " " << winctl::u8(place);
            }
        }
    }
    ::alarm(0);
    EXPECT_EQ(winctl::open_file_count(), 0u);
    // The refused copies created no target and left each place as it was.
    EXPECT_FALSE(std::filesystem::exists(at("C/Data/b.txt")));
    EXPECT_TRUE(std::filesystem::is_fifo(at("C/Data/pipe")));
    EXPECT_TRUE(std::filesystem::is_directory(at("C/Data/folder")));
    EXPECT_TRUE(std::filesystem::is_symlink(at("C/Data/zero")));

    // Regular files still open, and a link to one opens the file.
    std::filesystem::create_symlink(at("C/Data/a.txt"), at("C/Data/link.txt"));
    FILE* file = _wfopen(u"C:\\Data\\link.txt", u"rb");
    ASSERT_NE(file, nullptr);
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), 7u);
    std::fclose(file);
    EXPECT_TRUE(CopyFileW(u"C:\\Data\\link.txt", u"C:\\Data\\c.txt", FALSE));
    EXPECT_EQ(read_file("C/Data/c.txt"), "content");
    // Copying a file onto itself, named in another case, is refused and leaves the content intact.
    EXPECT_FALSE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\DATA\\A.TXT", FALSE));  // not over itself
    EXPECT_EQ(read_file("C/Data/a.txt"), "content");
}

TEST_F(FileTest, CreatesFoldersAndReportsAttributes) {
    write_file("C/Data/a.txt", "x");
    EXPECT_TRUE(CreateDirectoryW(u"C:\\Data\\New", nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(at("C/Data/New")));
    // The folder already exists under another case, so creating it again fails.
    EXPECT_FALSE(CreateDirectoryW(u"C:\\data\\new", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(u"C:\\Missing\\New", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // A folder and a regular file give different attributes. A missing file in an existing folder
    // and a file in a missing folder give different errors.
    EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\New"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\A.TXT"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\b.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Missing\\b.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileTest, TemporaryFolderIsScriptedAndCreatedOnDemand) {
    WCHAR buffer[64];
    EXPECT_EQ(GetTempPathW(64, buffer), 8u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Temp\\");
    EXPECT_TRUE(std::filesystem::is_directory(at("C/Temp")));

    winctl::set_temp_folder(u"C:\\Users\\Op\\AppData\\Local\\Temp");
    const std::u16string expected = u"C:\\Users\\Op\\AppData\\Local\\Temp\\";
    const auto length = static_cast<DWORD>(expected.size());
    std::u16string untouched(64, u'#');
    // A buffer of exactly the text's length has no room for the terminator, so the call returns
    // the size it needs, length + 1, and writes nothing.
    EXPECT_EQ(GetTempPathW(length, untouched.data()), length + 1);
    EXPECT_EQ(untouched, std::u16string(64, u'#'));
    // With room for the terminator, the length without it is returned, and a trailing backslash is
    // added to the scripted folder.
    EXPECT_EQ(GetTempPathW(length + 1, buffer), length);
    EXPECT_EQ(std::u16string(buffer), expected);
    EXPECT_TRUE(std::filesystem::is_directory(at("C/Users/Op/AppData/Local/Temp")));

    winctl::set_temp_folder(u"");
    // An empty scripted folder makes the call fail and return 0.
    EXPECT_EQ(GetTempPathW(64, buffer), 0u);
}

TEST_F(FileTest, RunTimeOpenMapsThePathAndTheMode) {
    write_file("C/Drv/en/Device.DRC", "description");
    // Folder and file names are matched without regard to case, and text mode still delivers all
    // 11 bytes.
    FILE* file = _wfopen(u"C:\\drv\\EN\\device.drc", u"rt");
    ASSERT_NE(file, nullptr);
    char text[32] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), 11u);
    std::fclose(file);
    EXPECT_EQ(_wfopen(u"C:\\Drv\\fr\\device.drc", u"rt"), nullptr);

    // The ccs part of the mode is accepted, and the file holds only the bytes written, with
    // nothing added before them.
    file = _wfopen(u"C:\\Drv\\new.txt", u"w, ccs=UTF-8");
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    std::fclose(file);
    EXPECT_EQ(read_file("C/Drv/new.txt"), "new");
}

}  // namespace
