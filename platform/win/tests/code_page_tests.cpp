// Code-page conversions, checked against the C library's iconv.
#include <gmock/gmock.h>
#include <iconv.h>

#include <optional>

#include "win_control.h"
#include "windows.h"

namespace {

// iconv's conversion of a byte string, or nothing when it refuses.
std::optional<std::string> iconv_bytes(const char* to, const char* from, const std::string& in_bytes) {
    // An unsupported pair of encodings yields (iconv_t)-1; the caller then fails its ASSERT.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Each input byte yields at most 4 output bytes, even for a 4-byte UTF-8 sequence that becomes
    // a surrogate pair; the extra 16 bytes leave room for the flush.
    std::string out(in_bytes.size() * 4 + 16, '\0');
    // The POSIX signature takes char** for input, although the input is only read.
    char* in = const_cast<char*>(in_bytes.data());
    std::size_t in_left = in_bytes.size();
    char* at = out.data();
    std::size_t out_left = out.size();
    const std::size_t result = iconv(cd, &in, &in_left, &at, &out_left);
    // With null input, iconv writes any pending output and resets its state. A failure in either
    // call, including input cut off mid-character, gives nullopt.
    const std::size_t flushed = iconv(cd, nullptr, nullptr, &at, &out_left);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1) || flushed == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    // out_left is the unused room, so this trim leaves exactly the bytes produced.
    out.resize(out.size() - out_left);
    return out;
}

std::u16string from_utf16le(const std::string& bytes) {
    std::u16string text;
    // Pairs bytes little-endian; an odd trailing byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return text;
}

// The first call, with no buffer, returns the number of units needed; the second must fill exactly
// that many.
std::u16string to_wide(UINT code_page, const std::string& bytes, DWORD flags = 0) {
    const int needed = MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string text(static_cast<std::size_t>(needed), u'\0');
    EXPECT_EQ(MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()), text.data(), needed),
              needed);
    return text;
}

// The default character and the used flag go to both calls, so the flag reports the second call.
std::string to_narrow(UINT code_page, const std::u16string& text, BOOL* used_default = nullptr,
                      const char* default_char = nullptr) {
    const int count = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(code_page, 0, text.data(), count, nullptr, 0, default_char, used_default);
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    EXPECT_EQ(WideCharToMultiByte(code_page, 0, text.data(), count, bytes.data(), needed, default_char, used_default),
              needed);
    return bytes;
}

class CodePageTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps a code page set by one test, such as 932, out of the next
    // test.
    void SetUp() override { winctl::reset(); }
    void TearDown() override { winctl::reset(); }
};

struct Sample {
    UINT code_page;
    const char* iconv_name;
    std::string bytes;
};

const Sample samples[] = {
    {1252, "CP1252", "Plain ASCII text"},
    {1252, "CP1252", "Caf\xE9 \x80 \x85 \x9F \xFF"},
    {1250, "CP1250", "\x8A\x9A\xB3"},
    {1251, "CP1251", "\xCF\xF0\xE8\xED\xF2\xE5\xF0"},
    {1258, "CP1258", "Vi\xEA\xD2t"},  // a combining mark after a base letter
    {932, "CP932", "\x93\xFA\x96\x7B\x8C\xEA abc"},
    {936, "CP936", "\xD6\xD0\xCE\xC4"},
    {949, "CP949", "\xC7\xD1\xB1\xB9"},
    {950, "CP950", "\xA4\xA4\xA4\xE5"},
    {CP_UTF8, "UTF-8", "Gr\xC3\xB6\xC3\x9Fter \xE2\x82\xAC \xF0\x9D\x84\x9E"},
};

// Compares against iconv's UTF-16LE, then converts back and expects the original bytes, so each
// sample must map one-to-one both ways. ASSERT stops the whole loop if iconv lacks a code page.
TEST_F(CodePageTest, ConvertsBothWaysAsIconvDoes) {
    for (const Sample& s : samples) {
        const std::optional<std::string> expected = iconv_bytes("UTF-16LE", s.iconv_name, s.bytes);
        ASSERT_TRUE(expected) << s.iconv_name;
        const std::u16string wide = to_wide(s.code_page, s.bytes);
        EXPECT_EQ(wide, from_utf16le(*expected)) << s.iconv_name;
        EXPECT_EQ(to_narrow(s.code_page, wide), s.bytes) << s.iconv_name;
    }
}

// 1252 is the default before anything is scripted. After switching, CP_ACP and CP_THREAD_ACP must
// both follow the new ANSI code page.
TEST_F(CodePageTest, TheAnsiCodePageIsScripted) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(to_wide(CP_ACP, "\xE9"), u"\u00e9");
    winctl::set_ansi_code_page(932);
    EXPECT_EQ(GetACP(), 932u);
    for (const UINT code_page : {UINT{CP_ACP}, UINT{CP_THREAD_ACP}}) {
        EXPECT_EQ(to_wide(code_page, "\x93\xFA"), u"\u65e5");
        EXPECT_EQ(to_narrow(code_page, u"\u65e5"), "\x93\xFA");
    }
}

TEST_F(CodePageTest, CountsAndSizesFollowTheDocumentedRules) {
    // -1 counts and converts the terminator, an explicit count does not.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 0), 3);
    // The unset elements are zero. The '#' at index 3 shows that an explicit count writes no
    // terminator.
    WCHAR wide[8] = {u'#', u'#', u'#', u'#', u'#'};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 8), 3);
    EXPECT_EQ(wide[3], u'#');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    // é takes 1 byte in 1252 (1+1+1+1 = 4 with the terminator) but 2 in UTF-8 (2+1+2+1 = 6).
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u00e9t\u00e9", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9t\u00e9", -1, nullptr, 0, nullptr, nullptr), 6);

    char narrow[4];
    SetLastError(0);
    // The result needs 5 bytes and only 4 fit, so the call answers 0 rather than a partial count.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9t\u00e9", 3, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abcd", 4, wide, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    // A count of 0 or any negative other than -1 is rejected, as is an unknown code page.
    for (const int count : {0, -2}) {
        EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", count, wide, 8), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", 3, wide, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(CodePageTest, InvalidInputFailsOnlyWhenAskedTo) {
    struct Case {
        UINT code_page;
        std::string bytes;
        std::u16string lenient;
    };
    const Case cases[] = {
        {CP_UTF8, "a\xFFz", u"a\uFFFDz"},
        {CP_UTF8, "a\xC3", u"a\uFFFD"},                    // cut off at the end
        {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {932, "a\x81", u"a?"},
    };
    // Without MB_ERR_INVALID_CHARS, bad UTF-8 becomes U+FFFD, one per byte for the encoded
    // surrogate, while 932 gives '?'. With the flag the whole call fails, and SetLastError(0)
    // ensures that the error comes from this call.
    for (const Case& c : cases) {
        EXPECT_EQ(to_wide(c.code_page, c.bytes), c.lenient);
        WCHAR wide[16];
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(c.code_page, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                      static_cast<int>(c.bytes.size()), wide, 16),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
    // The five bytes code page 1252 leaves undefined stand for themselves.
    EXPECT_EQ(to_wide(1252, "\x81\x8D\x8F\x90\x9D", MB_PRECOMPOSED | MB_ERR_INVALID_CHARS),
              u"\u0081\u008d\u008f\u0090\u009d");
    // The reverse mapping returns these code points to the same bytes.
    EXPECT_EQ(to_narrow(1252, u"\u0081\u009d"), "\x81\x9D");
}

TEST_F(CodePageTest, UnmappableCharactersBecomeTheDefaultCharacter) {
    struct Case {
        UINT code_page;
        std::u16string text;
        const char* default_char;
        std::string bytes;
        BOOL used;
    };
    const Case cases[] = {
        {1252, u"A\u20ac\u03a9z", nullptr, "A\x80?z", TRUE},
        {1252, u"\U0001D11E!", nullptr, "?!", TRUE},  // a pair of surrogates is one character
        {1252, u"A\u03a9", "#", "A#", TRUE},
        {1252, u"Caf\u00e9", nullptr, "Caf\xE9", FALSE},
        {932, u"\u65e5\u00e9", nullptr, "\x93\xFA?", TRUE},
        {1251, u"\u0416\u00e9", "*", "\xC6*", TRUE},
    };
    for (const Case& c : cases) {
        // Starting at 7 shows the call really writes FALSE as well as TRUE. A null default
        // character means '?'.
        BOOL used = 7;
        EXPECT_EQ(to_narrow(c.code_page, c.text, &used, c.default_char), c.bytes);
        EXPECT_EQ(used, c.used);
    }
}

TEST_F(CodePageTest, Utf8RefusesDefaultCharacterArgumentsAndRepairsLoneSurrogates) {
    char narrow[16];
    BOOL used = FALSE;
    // UTF-8 rejects a used flag or a default character with ERROR_INVALID_PARAMETER, and
    // MB_PRECOMPOSED with ERROR_INVALID_FLAGS.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 16, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 16, "?", nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);

    const std::u16string lone = u"a\xD800z";
    // By default the lone high surrogate becomes EF BF BD, the UTF-8 form of U+FFFD;
    // WC_ERR_INVALID_CHARS makes the call fail instead.
    EXPECT_EQ(to_narrow(CP_UTF8, lone), "a\xEF\xBF\xBDz");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 3, narrow, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

}  // namespace
