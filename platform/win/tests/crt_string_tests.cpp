// The run-time library's wide-string, path and formatting helpers with the
// Microsoft semantics.
#include <gmock/gmock.h>

#include <cerrno>
#include <functional>

#include "win_crt.h"
#include "windows.h"

namespace {

TEST(WideStringTest, SearchesAndCompares) {
    const char16_t* text = u"C:\\drv\\en\\plugin.hdi";
    // The path holds 20 code units and its backslashes sit at indexes 2, 6 and 9, so wcschr finds
    // 2 and wcsrchr finds 9.
    EXPECT_EQ(wcslen(text), 20u);
    EXPECT_EQ(wcsnlen(text, 5), 5u);
    EXPECT_EQ(wcschr(text, u'\\') - text, 2);
    EXPECT_EQ(wcsrchr(text, u'\\') - text, 9);
    EXPECT_EQ(wcschr(text, u'#'), nullptr);
    // Searching for the terminator finds it rather than returning null, because the zero at index
    // 20 counts as part of the string.
    EXPECT_EQ(wcschr(text, u'\0') - text, 20);
    EXPECT_EQ(wcsstr(text, u"en\\") - text, 7);
    EXPECT_EQ(wcsstr(text, u"fr\\"), nullptr);
    EXPECT_LT(wcscmp(u"abc", u"abd"), 0);
    // Only the first three units are compared, so the differing fourth unit is ignored.
    EXPECT_EQ(wcsncmp(u"abcX", u"abcY", 3), 0);

    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    // The first four pairs must compare equal, so the case folding also covers the non-ASCII
    // letters. "a" against "B" gives -1 because case is ignored, although a plain comparison would
    // put 'B' before 'a'. A longer string with the same start sorts after the shorter one.
    const Case cases[] = {
        {u"PLUGIN.HDI", u"plugin.hdi", 0},
        {u"\u00c4\u00d6\u00dc\u00c9", u"\u00e4\u00f6\u00fc\u00e9", 0},
        {u"\u03a3\u0394", u"\u03c3\u03b4", 0},
        {u"\u0416\u0401", u"\u0436\u0451", 0},
        {u"a", u"B", -1},
        {u"abc", u"ab", 1},
        {u"\u00e9", u"f", 1},
    };
    for (const Case& c : cases) {
        const int result = _wcsicmp(c.a, c.b);
        // _wcsicmp promises only the sign of its result, so any magnitude is folded to -1, 0 or 1
        // before it is compared with the expected sign.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

// A failing call is expected to leave an empty string, not the part that fitted. With a size of 4,
// "abcd" needs 5 units with its terminator and gives ERANGE, while _TRUNCATE keeps the first 3
// units and reports STRUNCATE instead.
TEST(WideStringTest, BoundedCopiesReportInsteadOfCutting) {
    struct Case {
        const char* what;
        std::function<errno_t(char16_t*, std::size_t)> call;
        std::size_t size;
        errno_t result;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"copy fits", [](char16_t* d, std::size_t n) { return wcscpy_s(d, n, u"abc"); }, 4, 0, u"abc"},
        {"copy too long", [](char16_t* d, std::size_t n) { return wcscpy_s(d, n, u"abcd"); }, 4, ERANGE, u""},
        {"copy null", [](char16_t* d, std::size_t n) { return wcscpy_s(d, n, nullptr); }, 4, EINVAL, u""},
        {"ncopy count", [](char16_t* d, std::size_t n) { return wcsncpy_s(d, n, u"abcdef", 3); }, 4, 0, u"abc"},
        {"ncopy too long", [](char16_t* d, std::size_t n) { return wcsncpy_s(d, n, u"abcdef", 4); }, 4, ERANGE, u""},
        {"ncopy truncate", [](char16_t* d, std::size_t n) { return wcsncpy_s(d, n, u"abcdef", _TRUNCATE); }, 4,
         STRUNCATE, u"abc"},
        {"ncopy truncate fits", [](char16_t* d, std::size_t n) { return wcsncpy_s(d, n, u"abc", _TRUNCATE); }, 4, 0,
         u"abc"},
        {"append",
         [](char16_t* d, std::size_t n) {
             wcscpy_s(d, n, u"ab");
             return wcscat_s(d, n, u"c");
         },
         4, 0, u"abc"},
        {"append too long",
         [](char16_t* d, std::size_t n) {
             wcscpy_s(d, n, u"ab");
             return wcscat_s(d, n, u"cd");
         },
         4, ERANGE, u""},
    };
    for (const Case& c : cases) {
        // One unit more than the size is allocated and filled with '#', so the last unit is a
        // sentinel that any write past the given size would overwrite.
        std::u16string buffer(c.size + 1, u'#');
        EXPECT_EQ(c.call(buffer.data(), c.size), c.result) << c.what;
        // c_str reads up to the first zero. If a call wrote none, std::u16string's own terminator
        // after the sentinel still ends the read.
        EXPECT_EQ(std::u16string(buffer.c_str()), c.text) << c.what;
        EXPECT_EQ(buffer[c.size], u'#') << c.what;
    }
    EXPECT_EQ(wcscpy_s(nullptr, 4, u"a"), EINVAL);
    char16_t unterminated[2] = {u'x', u'y'};
    // Without a terminator within the given size, the destination is not a string that can be
    // appended to, so wcscat_s refuses it.
    EXPECT_EQ(wcscat_s(unterminated, 2, u"z"), EINVAL);
}

TEST(PathSplitTest, SplitsIntoDriveFolderStemAndExtension) {
    struct Case {
        const char16_t* path;
        const char16_t* drive;
        const char16_t* dir;
        const char16_t* fname;
        const char16_t* ext;
    };
    // The folder part keeps its leading and trailing separators and the extension keeps its dot.
    // Only the last dot of the final component starts the extension, so "name.tar.gz" splits into
    // "name.tar" and ".gz", while the dot in "dir.d" stays in the folder. A path ending in a
    // separator has an empty name and extension.
    const Case cases[] = {
        {u"C:\\Program Files\\CAD Host\\drv\\VANTO_en.hdi", u"C:", u"\\Program Files\\CAD Host\\drv\\", u"VANTO_en",
         u".hdi"},
        {u"D:/apps/host.exe", u"D:", u"/apps/", u"host", u".exe"},
        {u"plugin", u"", u"", u"plugin", u""},
        {u"C:name.tar.gz", u"C:", u"", u"name.tar", u".gz"},
        {u"C:\\dir.d\\file", u"C:", u"\\dir.d\\", u"file", u""},
        {u"\\\\server\\share\\", u"", u"\\\\server\\share\\", u"", u""},
    };
    for (const Case& c : cases) {
        char16_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        ASSERT_EQ(_wsplitpath_s(c.path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT), 0);
        EXPECT_EQ(std::u16string(drive), c.drive);
        EXPECT_EQ(std::u16string(dir), c.dir);
        EXPECT_EQ(std::u16string(fname), c.fname);
        EXPECT_EQ(std::u16string(ext), c.ext);
    }
    char16_t fname[_MAX_FNAME];
    // A part whose buffer is null with a size of 0 is skipped, so a caller can ask for the file
    // name alone.
    EXPECT_EQ(_wsplitpath_s(u"C:\\a\\b.c", nullptr, 0, nullptr, 0, fname, _MAX_FNAME, nullptr, 0), 0);
    EXPECT_EQ(std::u16string(fname), u"b");
}

TEST(PathSplitTest, RefusesPartsThatDoNotFitAndEmptiesEveryPart) {
    char16_t drive[_MAX_DRIVE] = u"X", dir[8] = u"X", fname[_MAX_FNAME] = u"X", ext[_MAX_EXT] = u"X";
    // The folder "\a long folder\" needs more than the 8 units given. The failure empties all four
    // parts, the drive included, even though the drive would have fitted.
    EXPECT_EQ(_wsplitpath_s(u"C:\\a long folder\\f.e", drive, _MAX_DRIVE, dir, 8, fname, _MAX_FNAME, ext, _MAX_EXT),
              ERANGE);
    for (const char16_t* part : {drive, dir, fname, ext}) {
        EXPECT_EQ(part[0], u'\0');
    }
    // A non-null buffer with size 0, and a null path, are argument errors reported as EINVAL
    // rather than ERANGE.
    EXPECT_EQ(_wsplitpath_s(u"C:\\f.e", drive, 0, dir, 8, fname, _MAX_FNAME, ext, _MAX_EXT), EINVAL);
    EXPECT_EQ(_wsplitpath_s(nullptr, drive, _MAX_DRIVE, dir, 8, fname, _MAX_FNAME, ext, _MAX_EXT), EINVAL);
}

TEST(PathSplitTest, ComposesPathsWithTheSeparatorsThatAreMissing) {
    struct Case {
        const char16_t* drive;
        const char16_t* dir;
        const char16_t* fname;
        const char16_t* ext;
        std::u16string path;
    };
    // Composition inserts only what is missing: a colon after a bare drive letter, a backslash
    // after a folder that does not end in a separator, and a dot before an extension that lacks
    // one. Null or empty parts add nothing, as the last two cases show.
    const Case cases[] = {
        {u"C:", u"\\Host\\drv\\en", u"pluginRes", u"dll", u"C:\\Host\\drv\\en\\pluginRes.dll"},
        {u"C", u"\\Host\\", u"plugin", u".hdi", u"C:\\Host\\plugin.hdi"},
        {u"", u"drv/", u"x", nullptr, u"drv/x"},
        {nullptr, nullptr, u"x", u"", u"x"},
    };
    for (const Case& c : cases) {
        char16_t path[_MAX_PATH];
        ASSERT_EQ(_wmakepath_s(path, _MAX_PATH, c.drive, c.dir, c.fname, c.ext), 0);
        EXPECT_EQ(std::u16string(path), c.path);
    }
    char16_t small[12] = u"unchanged";
    // "C:\folder\name.ext" needs 18 units plus the terminator, which is more than 12. The call
    // therefore fails with ERANGE and empties the buffer instead of leaving the old text or a cut
    // path.
    EXPECT_EQ(_wmakepath_s(small, 12, u"C:", u"\\folder", u"name", u"ext"), ERANGE);
    EXPECT_EQ(small[0], u'\0');
    // "C:\a\b.c" takes 8 units plus the terminator, which fits in 12.
    EXPECT_EQ(_wmakepath_s(small, 12, u"C:", u"\\a", u"b", u"c"), 0);
    EXPECT_EQ(std::u16string(small), u"C:\\a\\b.c");
}

TEST(WideFormatTest, FormatsWithTheMicrosoftConventions) {
    using Format = std::function<int(char16_t*, std::size_t)>;
    const LONG negative_long = -7;
    int marker = 0;
    // In the wide functions, %s and %c take wide arguments, %hs and %hc take narrow ones, and %ls
    // takes a wide one explicitly. %I64d reads a 64-bit integer, a null %s prints "(null)", and %p
    // prints 2*sizeof(void*) zero-padded hex digits with no prefix.
    const std::pair<std::u16string, Format> cases[] = {
        {u" - by Alice", [](char16_t* b, std::size_t n) { return swprintf_s(b, n, u" - by %s", u"Alice"); }},
        {u"4B00409,4E40407",
         [](char16_t* b, std::size_t n) { return swprintf_s(b, n, u"%X,%X", 0x4B00409u, 0x4E40407u); }},
        {u"2,6,1", [](char16_t* b, std::size_t n) { return swprintf_s(b, n, u"%d,%d,%d", 2, 6, 1); }},
        {u"Print Spool Status (3 Copies)",
         [](char16_t* b, std::size_t n) { return swprintf_s(b, n, u"Print Spool Status (%d Copies)", 3); }},
        {u"narrow|wide|\u03a9|c",
         [](char16_t* b, std::size_t n) {
             return swprintf_s(b, n, u"%hs|%ls|%c|%hc", "narrow", u"wide", u'\u03a9', 'c');
         }},
        {u" 3.14|7   |00ff|0x1f",
         [](char16_t* b, std::size_t n) { return swprintf_s(b, n, u"%5.2f|%-4d|%04x|%#x", 3.14159, 7, 255, 31); }},
        {u"-5000000000|-7|18446744073709551615",
         [negative_long](char16_t* b, std::size_t n) {
             return swprintf_s(b, n, u"%I64d|%ld|%llu", -5000000000LL, negative_long, ~0ULL);
         }},
        {u"     ab|cd    |ef",
         [](char16_t* b, std::size_t n) { return swprintf_s(b, n, u"%7s|%-6s|%.2s", u"ab", u"cd", u"efgh"); }},
        {u"   42|42   ", [](char16_t* b, std::size_t n) { return swprintf_s(b, n, u"%*d|%-*d", 5, 42, 5, 42); }},
        {u"100% (null)",
         [](char16_t* b, std::size_t n) {
             return swprintf_s(b, n, u"100%% %s", static_cast<const char16_t*>(nullptr));
         }},
        {u"1.500000e+00|2.5", [](char16_t* b, std::size_t n) { return swprintf_s(b, n, u"%e|%g", 1.5, 2.5); }},
        {std::u16string(2 * sizeof(void*), u'0'),
         [](char16_t* b, std::size_t n) { return swprintf_s(b, n, u"%p", static_cast<void*>(nullptr)); }},
    };
    for (const auto& [expected, format] : cases) {
        char16_t buffer[64];
        // The return value counts the characters written without the terminator, so it must equal
        // the expected text's length.
        EXPECT_EQ(format(buffer, 64), static_cast<int>(expected.size()));
        EXPECT_EQ(std::u16string(buffer), expected);
    }
    char16_t buffer[64] = u"unchanged";
    // %n is refused: the call returns -1 and empties the buffer instead of storing a count through
    // the pointer.
    EXPECT_EQ(swprintf_s(buffer, 64, u"%n", &marker), -1);
    EXPECT_EQ(buffer[0], u'\0');
}

TEST(WideFormatTest, ResultsThatDoNotFitAreRefusedOrCut) {
    char16_t buffer[8] = u"x";
    // Eight characters plus the terminator need 9 units in a buffer of 8, so swprintf_s returns -1
    // and empties the buffer. Seven characters fit exactly.
    EXPECT_EQ(swprintf_s(buffer, 8, u"%s", u"12345678"), -1);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(swprintf_s(buffer, 8, u"%s", u"1234567"), 7);

    struct Case {
        std::size_t count;
        int result;
        std::u16string text;
    };
    // When 123456789 (9 digits) is formatted into 8 units, _TRUNCATE keeps the 7 digits that fit
    // beside the terminator and still returns -1. A count of 3 keeps 3 digits and also returns -1.
    const Case cases[] = {
        {_TRUNCATE, -1, u"1234567"}, {3, -1, u"123"}, {20, -1, u""},  // the count does not fit the buffer: refused
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_snwprintf_s(buffer, 8, c.count, u"%d", 123456789), c.result) << c.count;
        EXPECT_EQ(std::u16string(buffer), c.text) << c.count;
    }
    // When the text fits, _TRUNCATE changes nothing and the length, here 2, is returned.
    EXPECT_EQ(_snwprintf_s(buffer, 8, _TRUNCATE, u"%d", 42), 2);
}

// Packs the variable arguments into a va_list for _vscwprintf, which only measures the text; the
// length returned excludes the terminator.
int measured_length(const char16_t* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int length = _vscwprintf(format, args);
    va_end(args);
    return length;
}

TEST(WideFormatTest, MeasuresTheFormattedLength) {
    // The 12-character name plus the 24 characters of the rest of the text give 36, and -12345
    // takes 6 characters including its sign.
    EXPECT_EQ(measured_length(u"%s has not been installed.", u"X_VKT8RB.DLL"), 36);
    EXPECT_EQ(measured_length(u"%d", -12345), 6);
}

}  // namespace
