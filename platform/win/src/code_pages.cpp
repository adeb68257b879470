// Conversions between UTF-16 and the 8-bit code pages, through the C library's
// iconv, with the documented rules of MultiByteToWideChar and
// WideCharToMultiByte: counts, sizes, invalid input and default characters.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "service_reset.h"
#include "win_control.h"

namespace {

// What CP_ACP and CP_THREAD_ACP resolve to until set_ansi_code_page changes it; reset_code_pages
// restores it.
constexpr UINT default_ansi_code_page = 1252;
// CP_OEMCP resolves here whatever set_ansi_code_page stored.
constexpr UINT oem_code_page = 437;

// double_byte is read only by WideCharToMultiByte, to decide whether a caller's default character
// takes a second byte.
struct CodePageName {
    UINT code_page;
    const char* iconv_name;
    bool double_byte;
};

constexpr CodePageName code_page_names[] = {
    {437, "CP437", false},   {850, "CP850", false},   {932, "CP932", true},    {936, "CP936", true},
    {949, "CP949", true},    {950, "CP950", true},    {1250, "CP1250", false}, {1251, "CP1251", false},
    {1252, "CP1252", false}, {1253, "CP1253", false}, {1254, "CP1254", false}, {1255, "CP1255", false},
    {1256, "CP1256", false}, {1257, "CP1257", false}, {1258, "CP1258", false}, {CP_UTF8, "UTF-8", false},
};

// Guards g_ansi_code_page, which set_ansi_code_page and reset_code_pages write and GetACP and
// find_code_page read.
std::mutex g_mutex;
UINT g_ansi_code_page = default_ansi_code_page;

UINT ansi_code_page() {
    std::lock_guard lock(g_mutex);
    return g_ansi_code_page;
}

// Resolves the pseudo code pages first, then searches the table. A null result makes both
// conversions fail with ERROR_INVALID_PARAMETER, so if the ANSI code page is set to a value
// missing from the table, CP_ACP conversions fail.
const CodePageName* find_code_page(UINT code_page) {
    if (code_page == CP_ACP || code_page == CP_THREAD_ACP) {
        code_page = ansi_code_page();
    } else if (code_page == CP_OEMCP) {
        code_page = oem_code_page;
    }
    for (const CodePageName& entry : code_page_names) {
        if (entry.code_page == code_page) {
            return &entry;
        }
    }
    return nullptr;
}

// Windows maps the five bytes that code page 1252 leaves undefined to the
// control characters of the same value; iconv rejects them.
bool is_1252_gap(std::uint32_t value) {
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// Owns one iconv descriptor. iconv_open signals failure with (iconv_t)-1, which valid() tests, and
// copying is deleted so the descriptor is closed exactly once.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

void append_utf16le(std::u16string& out, const char* begin, const char* end) {
    // Joins byte pairs low byte first; an odd trailing byte is dropped.
    for (const char* p = begin; p + 1 < end; p += 2) {
        out += static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
    }
}

// Decodes bytes of a code page into UTF-16. An invalid byte fails the whole
// conversion when `strict`, otherwise it becomes U+FFFD (UTF-8) or '?'.
bool decode(const CodePageName& code_page, const char* bytes, std::size_t count, bool strict, std::u16string& out) {
    Converter converter("UTF-16LE", code_page.iconv_name);
    if (!converter.valid()) {
        return false;
    }
    const char16_t replacement = code_page.code_page == CP_UTF8 ? u'\uFFFD' : u'?';
    char* in = const_cast<char*>(bytes);
    std::size_t in_left = count;
    // Output goes through this 1024-byte buffer, 512 units at a time, and is appended after every
    // call.
    char chunk[1024];
    for (;;) {
        char* out_at = chunk;
        std::size_t out_left = sizeof chunk;
        // With the input used up, the call flushes what a stateful code page
        // (1255, 1258) holds back for a combining mark that could follow.
        const std::size_t result = in_left > 0 ? iconv(converter.get(), &in, &in_left, &out_at, &out_left)
                                               : iconv(converter.get(), nullptr, nullptr, &out_at, &out_left);
        // errno is taken right after iconv, before appending runs other library code that could
        // change it.
        const int error = errno;
        append_utf16le(out, chunk, out_at);
        if (result != static_cast<std::size_t>(-1)) {
            // A successful call that used input or produced output is repeated. Once the input is
            // used up the next call flushes, and only a flush that yields nothing ends the loop.
            if (in_left == 0 && out_at == chunk) {
                return true;
            }
            continue;
        }
        // E2BIG only means the chunk filled; it was appended above, so converting goes on.
        if (error == E2BIG) {
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut off at the end): one byte is skipped.
        const auto byte = static_cast<unsigned char>(*in);
        // Example: in 1252 the bytes 'A', 0x81, 'B' decode to 'A', U+0081, 'B', even when strict.
        if (code_page.code_page == 1252 && is_1252_gap(byte)) {
            out += static_cast<char16_t>(byte);
        } else if (strict) {
            return false;
        } else {
            out += replacement;
        }
        ++in;
        --in_left;
        // Resets the shift state after the skipped byte, so a half-read sequence is not carried
        // into the next one.
        iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    }
}

// Encodes one code point (one or two UTF-16 units); false when the code page
// has no form for it.
bool encode_one(const Converter& converter, const char16_t* units, std::size_t unit_count, std::string& out) {
    char in_bytes[4];
    for (std::size_t i = 0; i < unit_count; ++i) {
        in_bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
        in_bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    char* in = in_bytes;
    std::size_t in_left = 2 * unit_count;
    char out_bytes[16];
    char* out_at = out_bytes;
    std::size_t out_left = sizeof out_bytes;
    // Resets the converter, which is shared across calls, so state left by an earlier code point,
    // converted or failed, cannot affect this one.
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    // Converts and then flushes; output is appended only when both succeed, so a failure adds
    // nothing to out.
    if (iconv(converter.get(), &in, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
        iconv(converter.get(), nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
        return false;
    }
    out.append(out_bytes, static_cast<std::size_t>(out_at - out_bytes));
    return true;
}

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Copies a converted text into the caller's buffer with the documented size
// rules: size 0 asks for the length, a short buffer fails.
template <typename Char, typename Text>
int answer(const Text& text, Char* buffer, int size) {
    // Size 0 returns the units or bytes needed and writes nothing.
    if (size == 0) {
        return static_cast<int>(text.size());
    }
    // Nothing is copied when the text does not fit.
    if (text.size() > static_cast<std::size_t>(size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // No terminator is added. One is copied only when the input count included it, as a count of
    // -1 does: "hi" with -1 yields three units.
    std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
    return static_cast<int>(text.size());
}

}  // namespace

namespace winsvc {

// Puts the ANSI code page back to 1252; winctl::reset calls this.
void reset_code_pages() {
    std::lock_guard lock(g_mutex);
    g_ansi_code_page = default_ansi_code_page;
}

}  // namespace winsvc

namespace winctl {

// The value is stored as given, without checking it against the table.
void set_ansi_code_page(UINT code_page) {
    std::lock_guard lock(g_mutex);
    g_ansi_code_page = code_page;
}

}  // namespace winctl

extern "C" {

UINT WINAPI GetACP() { return ansi_code_page(); }

int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR multi_byte, int multi_byte_count, LPWSTR wide,
                               int wide_count) {
    // A count of -1 means a NUL-terminated input whose terminator is converted too.
    if (multi_byte == nullptr || multi_byte_count == 0 || multi_byte_count < -1 || wide_count < 0 ||
        (wide == nullptr && wide_count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const CodePageName* entry = find_code_page(code_page);
    if (entry == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // UTF-8 accepts only MB_ERR_INVALID_CHARS. The other code pages also accept the composition
    // flags, though only MB_ERR_INVALID_CHARS reaches decode.
    const DWORD allowed = entry->code_page == CP_UTF8
                              ? DWORD{MB_ERR_INVALID_CHARS}
                              : DWORD{MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS};
    if ((flags & ~allowed) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const std::size_t count =
        multi_byte_count == -1 ? std::strlen(multi_byte) + 1 : static_cast<std::size_t>(multi_byte_count);
    std::u16string text;
    // A converter that cannot be opened is reported with the same error as an invalid byte.
    if (!decode(*entry, multi_byte, count, (flags & MB_ERR_INVALID_CHARS) != 0, text)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return answer(text, wide, wide_count);
}

int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_count, LPSTR multi_byte,
                               int multi_byte_count, LPCSTR default_char, LPBOOL used_default_char) {
    if (wide == nullptr || wide_count == 0 || wide_count < -1 || multi_byte_count < 0 ||
        (multi_byte == nullptr && multi_byte_count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const CodePageName* entry = find_code_page(code_page);
    if (entry == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool utf8 = entry->code_page == CP_UTF8;
    // UTF-8 takes no default character and reports none.
    if (utf8 && (default_char != nullptr || used_default_char != nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only UTF-8 limits the flags; the other code pages accept any.
    if (utf8 && (flags & ~DWORD{WC_ERR_INVALID_CHARS}) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // One converter serves the whole string; encode_one resets it before each code point.
    Converter converter(entry->iconv_name, "UTF-16LE");
    if (!converter.valid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The default character: the caller's (one character of the code page) or '?'.
    char fallback[2] = {'?', 0};
    std::size_t fallback_length = 1;
    if (default_char != nullptr && default_char[0] != 0) {
        // In a double-byte code page a first byte of 0x80 or more is a lead byte, so a non-zero
        // second byte joins it. Otherwise only the first byte is used.
        const bool lead_byte = entry->double_byte && static_cast<unsigned char>(default_char[0]) >= 0x80;
        fallback[0] = default_char[0];
        if (lead_byte && default_char[1] != 0) {
            fallback[1] = default_char[1];
            fallback_length = 2;
        }
    }
    const std::size_t count = wide_count == -1 ? wcslen(wide) + 1 : static_cast<std::size_t>(wide_count);
    std::string text;
    bool used_default = false;
    for (std::size_t i = 0; i < count; ++i) {
        // A high surrogate followed, within the count, by a low one is encoded as one code point.
        // Example: U+1F600, the units D83D DE00, gives units 2, and the step at the end of the
        // loop skips the low unit.
        const std::size_t units = is_high_surrogate(wide[i]) && i + 1 < count && is_low_surrogate(wide[i + 1]) ? 2 : 1;
        // Surrogates outside a pair never reach iconv and take the default path.
        const bool lone_surrogate = units == 1 && (is_high_surrogate(wide[i]) || is_low_surrogate(wide[i]));
        // Units U+0081, U+008D, U+008F, U+0090 and U+009D become the byte of the same value, the
        // reverse of decode.
        if (entry->code_page == 1252 && is_1252_gap(wide[i])) {
            text += static_cast<char>(wide[i]);
        } else if (lone_surrogate || !encode_one(converter, wide + i, units, text)) {
            // Only UTF-8 honours WC_ERR_INVALID_CHARS, which fails the whole call.
            if (utf8 && (flags & WC_ERR_INVALID_CHARS) != 0) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            if (utf8) {
                // The UTF-8 form of U+FFFD.
                text += "\xEF\xBF\xBD";
            } else {
                text.append(fallback, fallback_length);
            }
            // A UTF-8 replacement never counts as a used default. For other code pages the flag,
            // once set, stays set.
            used_default = !utf8;
        }
        i += units - 1;
    }
    // Written before answer runs, so it is reported even when the buffer turns out too short.
    if (used_default_char != nullptr) {
        *used_default_char = used_default ? TRUE : FALSE;
    }
    return answer(text, multi_byte, multi_byte_count);
}
}
