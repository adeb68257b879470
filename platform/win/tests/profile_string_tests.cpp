// GetPrivateProfileStringW on ANSI and UTF-16 files.
#include <gmock/gmock.h>

#include "sandbox_test.h"
#include "windows.h"

namespace {

// The file's lines; "\u00e9" is written in the file's own encoding.
const std::u16string profile_text =
    u"; printer data\r\n"
    u"[PrinterDriverData]\r\n"
    u"ZCLibraryName = zclink.dll  \r\n"
    u"Quoted=\"  spaced value  \"\r\n"
    u"Single='x'\r\n"
    u"Unbalanced=\"abc\r\n"
    u"Empty=\r\n"
    u"  [ Other ]  \n"
    u"Name=Caf\u00e9\n"
    u"ZCLibraryName=second.dll\n";

// Tests GetPrivateProfileStringW on one profile text written two ways: as ANSI bytes and as UTF-16
// with a byte-order mark. Each test in the parameterized suite runs once per Encoding, while the
// ProfileFileTest cases write their own small files. The cases cover trimming and quotes in
// values, section and key names matched regardless of case, defaults, name lists (null section or
// null key) and cutting to the buffer. Guard units placed past every buffer catch writes beyond
// it.
enum class Encoding { ansi, utf16 };

// For UTF-16, writes the mark FF FE, then each unit low byte first. For ANSI, writes each unit's
// low byte, which is exact because every unit in profile_text is below 0x100.
std::string encoded(const std::u16string& text, Encoding encoding) {
    std::string bytes;
    if (encoding == Encoding::utf16) {
        bytes = "\xFF\xFE";
        for (const char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
    } else {
        for (const char16_t c : text) {
            bytes += static_cast<char>(c);  // the text is Latin-1, as code page 1252 has it
        }
    }
    return bytes;
}

class ProfileStringTest : public wintest::SandboxTest, public ::testing::WithParamInterface<Encoding> {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        write_file("C/Drivers/vanto.ini", encoded(profile_text, GetParam()));
    }

    static std::u16string read(const char16_t* section, const char16_t* key, const char16_t* fallback, DWORD size,
                               DWORD& result) {
        // Two guard units follow the buffer of size units. The returned copy holds the first size
        // units, and callers read it only up to its first zero.
        std::u16string buffer(size + 2, u'#');
        result = GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, u"C:\\drivers\\VANTO.INI");
        EXPECT_EQ(buffer[size], u'#') << "wrote past the buffer";
        return buffer.substr(0, size);
    }
};

TEST_P(ProfileStringTest, ReadsValuesWithTheDocumentedTrimming) {
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* fallback;
        DWORD size;
        std::u16string value;
    };
    // Trailing spaces are cut from values. A pair of double or single quotes is removed, keeping
    // the spaces inside, and a lone quote stays. An empty value returns empty, not the default. A
    // default loses trailing spaces but keeps leading ones, and a null default gives empty. With
    // size 5, "zclink.dll" is cut to 4 units and a zero.
    const Case cases[] = {
        {u"PrinterDriverData", u"ZCLibraryName", u"", 128, u"zclink.dll"},
        {u"printerdriverdata", u"zclibraryname", u"", 128, u"zclink.dll"},
        {u"PrinterDriverData", u"Quoted", u"", 128, u"  spaced value  "},
        {u"PrinterDriverData", u"Single", u"", 128, u"x"},
        {u"PrinterDriverData", u"Unbalanced", u"", 128, u"\"abc"},
        {u"PrinterDriverData", u"Empty", u"fallback", 128, u""},
        {u"Other", u"Name", u"", 128, u"Caf\u00e9"},
        {u"Other", u"ZCLibraryName", u"", 128, u"second.dll"},
        {u"PrinterDriverData", u"Missing", u"fallback  ", 128, u"fallback"},
        {u"PrinterDriverData", u"Missing", nullptr, 128, u""},
        {u"Missing", u"ZCLibraryName", u"  fallback", 128, u"  fallback"},
        {u"PrinterDriverData", u"ZCLibraryName", u"", 5, u"zcli"},
        {u"PrinterDriverData", u"Missing", u"fallback", 4, u"fal"},
        {u"PrinterDriverData", u"ZCLibraryName", u"", 1, u""},
    };
    for (const Case& c : cases) {
        DWORD result = 0;
        const std::u16string text = read(c.section, c.key, c.fallback, c.size, result);
        EXPECT_EQ(text.c_str(), c.value) << winctl::u8(c.section) << "/" << winctl::u8(c.key) << " size " << c.size;
        // The result is the number of units copied, without the terminator.
        EXPECT_EQ(result, c.value.size()) << winctl::u8(c.key) << " size " << c.size;
    }
}

TEST_P(ProfileStringTest, ListsSectionAndKeyNames) {
    struct Case {
        const char16_t* section;
        DWORD size;
        std::u16string list;  // with its terminators
        DWORD result;
    };
    // With a null section, the call lists section names, each followed by a zero, with one more
    // zero ending the list. The result counts all but the final zero, so 17 + 1 + 5 + 1 = 24. When
    // the list is cut, as at sizes 10 and 12, the last two units are zeros and the result is size
    // - 2.
    const Case cases[] = {
        {nullptr, 64, std::u16string(u"PrinterDriverData\0Other\0\0", 25), 24},
        {nullptr, 10, std::u16string(u"PrinterD\0\0", 10), 8},
        {u"other", 64, std::u16string(u"Name\0ZCLibraryName\0\0", 20), 19},
        {u"Other", 12, std::u16string(u"Name\0ZCLib\0\0", 12), 10},
        {u"Missing", 64, std::u16string(u"\0\0", 2), 0},
    };
    for (const Case& c : cases) {
        DWORD result = 0;
        // A null key with a named section lists that section's keys; the default plays no part in
        // a list.
        const std::u16string list = read(c.section, nullptr, u"ignored", c.size, result);
        EXPECT_EQ(list.substr(0, c.list.size()), c.list) << c.size;
        EXPECT_EQ(result, c.result) << c.size;
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, ProfileStringTest, ::testing::Values(Encoding::ansi, Encoding::utf16),
                         [](const ::testing::TestParamInfo<Encoding>& info) {
                             return info.param == Encoding::ansi ? "Ansi" : "Utf16";
                         });

using ProfileFileTest = wintest::SandboxTest;

TEST_F(ProfileFileTest, ProfileStringOfAMissingFileIsTheDefault) {
    WCHAR buffer[16];
    // A missing file gives the default, which is 4 units long.
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"none", buffer, 16, u"C:\\missing.ini"), 4u);
    EXPECT_EQ(std::u16string(buffer), u"none");
}

TEST_F(ProfileFileTest, ProfileFileWithoutAFolderLiesInTheWindowsFolder) {
    // A file name without a folder is looked up in C:\Windows, and the section and key match
    // regardless of case.
    write_file("C/Windows/win.ini", "[windows]\nDevice=plotter\n");
    WCHAR buffer[16];
    EXPECT_EQ(GetPrivateProfileStringW(u"Windows", u"device", u"", buffer, 16, u"win.ini"), 7u);
    EXPECT_EQ(std::u16string(buffer), u"plotter");
}

// Names that fill the buffer up to its last unit leave no room for the next
// one: the list is cut there and ends in two zeros.
TEST_F(ProfileFileTest, NameListThatFillsTheBufferIsCutInsideIt) {
    struct Case {
        const char* file;
        const char16_t* section;
        DWORD size;
        std::u16string list;
        DWORD result;
    };
    // Every list here is cut, so the last two units are zeros and the result is size - 2. For
    // example, size 3 keeps only "a" of the first section name, and size 4 with keys ab and cd
    // keeps "ab" and drops cd.
    const Case cases[] = {
        {"[\n[ab\n", nullptr, 2, std::u16string(u"\0\0", 2), 0},
        {"[S]\nab=1\ncd=2\n", u"S", 4, std::u16string(u"ab\0\0", 4), 2},
        {"[S]\nab=1\ncd=2\n", u"S", 5, std::u16string(u"ab\0\0\0", 5), 3},
        {"[ab]\n[cd]\n", nullptr, 3, std::u16string(u"a\0\0", 3), 1},
        {"[ab]\n[cd]\n", nullptr, 4, std::u16string(u"ab\0\0", 4), 2},
    };
    for (const Case& c : cases) {
        write_file("C/Data/names.ini", c.file);
        std::u16string buffer(c.size + 4, u'#');
        const DWORD result =
            GetPrivateProfileStringW(c.section, nullptr, u"", buffer.data(), c.size, u"C:\\Data\\names.ini");
        EXPECT_EQ(buffer.substr(0, c.size), c.list) << c.file << " size " << c.size;
        // The four guard units past the buffer must be unchanged.
        EXPECT_EQ(buffer.substr(c.size), u"####") << c.file << " size " << c.size << ": wrote past the buffer";
        EXPECT_EQ(result, c.result) << c.file << " size " << c.size;
    }
}

}  // namespace
