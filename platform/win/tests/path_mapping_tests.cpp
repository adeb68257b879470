// Windows paths in the sandbox: drives, Z:, names matched without regard to
// case, relative paths and the mapping back to Windows paths.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>

#include "sandbox_test.h"
#include "windows.h"

namespace {

using wintest::SandboxTest;

// Checks winctl's mapping between Windows paths and sandbox folders. Drive letters are folders
// under the sandbox root, and Z: is the Linux root. Names match existing entries regardless of
// case, and relative paths resolve against the current folder that SetCurrentDirectoryW sets and
// GetCurrentDirectoryW reports. SetUp writes two files whose exact on-disk case the tests expect
// back, and at() gives the Linux path below the root to compare with.
class PathMappingTest : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        write_file("C/Program Files/CAD Host/drv/Plugin.HDI", "x");
        write_file("D/Data/readme.txt", "x");
    }
};

TEST_F(PathMappingTest, MapsDrivePathsToSandboxFolders) {
    struct Case {
        const char16_t* windows;
        const char* linux_below_root;
    };
    const Case cases[] = {
        {u"C:\\Program Files\\CAD Host\\drv\\Plugin.HDI", "C/Program Files/CAD Host/drv/Plugin.HDI"},
        {u"c:/program files/cad host/DRV/plugin.hdi", "C/Program Files/CAD Host/drv/Plugin.HDI"},
        {u"D:\\DATA\\README.TXT", "D/Data/readme.txt"},
        {u"C:\\Program Files\\.\\CAD Host\\..\\CAD Host\\drv\\", "C/Program Files/CAD Host/drv"},
        {u"C:\\..\\..\\Program Files", "C/Program Files"},
        {u"\\\\?\\C:\\Program Files", "C/Program Files"},
        // Parts that do not exist are kept as written.
        {u"C:\\program files\\New Folder\\File.txt", "C/Program Files/New Folder/File.txt"},
        {u"C:\\", "C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(winctl::to_linux_path(c.windows), at(c.linux_below_root)) << winctl::u8(c.windows);
    }
}

TEST_F(PathMappingTest, PrefersTheExactNameThenTheFirstInByteOrder) {
    write_file("C/Mix/abc", "lower");
    write_file("C/Mix/ABC", "upper");
    // When several entries match, the exact name wins. Without one, "Abc" gets the entry that
    // sorts first by bytes, and "ABC" sorts before "abc".
    EXPECT_EQ(winctl::to_linux_path(u"C:\\Mix\\abc"), at("C/Mix/abc"));
    EXPECT_EQ(winctl::to_linux_path(u"C:\\Mix\\ABC"), at("C/Mix/ABC"));
    EXPECT_EQ(winctl::to_linux_path(u"C:\\Mix\\Abc"), at("C/Mix/ABC"));
}

TEST_F(PathMappingTest, MatchesNonAsciiNamesWithoutRegardToCase) {
    write_file("C/Daten/\xC3\x96lpreis.txt", "x");  // "Ölpreis.txt"
    // Matching regardless of case also covers non-ASCII letters: the request writes the first
    // letter in lower case, while the file name has it in upper case.
    EXPECT_EQ(winctl::to_linux_path(u"C:\\DATEN\\\u00f6LPREIS.TXT"), at("C/Daten/\xC3\x96lpreis.txt"));
}

TEST_F(PathMappingTest, DriveZIsTheLinuxRoot) {
    EXPECT_EQ(winctl::to_linux_path(u"Z:\\"), "/");
    EXPECT_EQ(winctl::to_linux_path(u"z:\\tmp"), "/tmp");
    EXPECT_EQ(winctl::to_windows_path("/usr/lib"), u"Z:\\usr\\lib");
    EXPECT_EQ(winctl::to_windows_path("/"), u"Z:\\");
}

TEST_F(PathMappingTest, MapsLinuxPathsBackToDrives) {
    EXPECT_EQ(winctl::to_windows_path(at("C/Program Files/CAD Host/x.dll")), u"C:\\Program Files\\CAD Host\\x.dll");
    EXPECT_EQ(winctl::to_windows_path(at("D/Data/")), u"D:\\Data");
    EXPECT_EQ(winctl::to_windows_path(at("C")), u"C:\\");
    // A folder of the root that is no drive letter lies on Z:.
    std::u16string outside = u"Z:" + winctl::u16(at("Data/x"));
    std::replace(outside.begin(), outside.end(), u'/', u'\\');
    EXPECT_EQ(winctl::to_windows_path(at("Data/x")), outside);
}

TEST_F(PathMappingTest, ResolvesRelativePathsAgainstTheCurrentFolder) {
    ASSERT_TRUE(SetCurrentDirectoryW(u"c:\\program files\\cad host"));
    struct Case {
        const char16_t* windows;
        const char* linux_below_root;
    };
    const Case cases[] = {
        {u"drv\\Plugin.HDI", "C/Program Files/CAD Host/drv/Plugin.HDI"},
        {u"..\\CAD Host\\drv", "C/Program Files/CAD Host/drv"},
        {u"\\Program Files", "C/Program Files"},     // rooted: the current drive
        {u"C:drv", "C/Program Files/CAD Host/drv"},  // the current folder of drive C:
        {u"D:Data", "D/Data"},                       // another drive: its root
    };
    for (const Case& c : cases) {
        EXPECT_EQ(winctl::to_linux_path(c.windows), at(c.linux_below_root)) << winctl::u8(c.windows);
    }
}

TEST_F(PathMappingTest, CurrentFolderAnswersWithTheDocumentedSizes) {
    ASSERT_TRUE(SetCurrentDirectoryW(u"c:\\Program Files\\"));
    WCHAR buffer[64];
    // "C:\Program Files" is 16 units long, and the trailing backslash passed to
    // SetCurrentDirectoryW is not kept. With no buffer or a buffer of 16, the call returns 17, the
    // size needed with the terminator. With a buffer of 17 it returns 16, the length copied.
    EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), 17u);
    EXPECT_EQ(GetCurrentDirectoryW(16, buffer), 17u);
    EXPECT_EQ(GetCurrentDirectoryW(17, buffer), 16u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Program Files");

    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Program Files\\Missing"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The path names a file, not a folder, so this call fails too.
    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Program Files\\CAD Host\\drv\\Plugin.HDI"));
    winctl::reset();
    winctl::set_sandbox_root(root().string());
    // After reset and a new root, the current folder is back at the drive root C:\.
    EXPECT_EQ(GetCurrentDirectoryW(64, buffer), 3u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\");
}

TEST_F(PathMappingTest, PathsWithoutAPlaceMapToNothing) {
    // None of these paths has a place in the sandbox: the empty path, a UNC path, names with ? or
    // <, a drive that is not a letter, and E:, which has no folder under the root.
    for (const char16_t* path : {u"", u"\\\\server\\share\\x", u"C:\\a?b", u"C:\\a<b", u"1:\\x", u"E:\\x"}) {
        EXPECT_EQ(winctl::to_linux_path(path), "") << winctl::u8(path);
    }
    // With no sandbox root, drive paths map to nothing, but Z: still reaches the Linux root.
    winctl::set_sandbox_root("");
    EXPECT_EQ(winctl::to_linux_path(u"C:\\Program Files"), "");
    EXPECT_EQ(winctl::to_linux_path(u"Z:\\tmp"), "/tmp");
}

TEST_F(PathMappingTest, RootDefaultsToTheEnvironment) {
    // reset takes the root from WIN_SANDBOX_ROOT. The variable is removed afterwards so later
    // tests do not pick it up.
    ASSERT_EQ(::setenv("WIN_SANDBOX_ROOT", root().string().c_str(), 1), 0);
    winctl::reset();
    EXPECT_EQ(winctl::sandbox_root(), root().string());
    ::unsetenv("WIN_SANDBOX_ROOT");
}

}  // namespace
