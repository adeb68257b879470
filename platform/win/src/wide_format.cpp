// Wide-character formatting with the Microsoft printf conventions: %s is a wide
// string, %hs a narrow one, %c a wide character, and "l" means 32 bits.
// Numbers are formatted by the C library from a rebuilt narrow conversion.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "win_crt.h"

namespace {

// Bounds one number's narrow output; a conversion that needs more is refused, never cut short.
constexpr std::size_t max_conversion_chars = 512;

// Length modifiers after parsing. Both l and i32 read a 32-bit int, and ptr stands for z, t or a
// bare I.
enum class Size { none, hh, h, l, ll, i32, i64, ptr, intmax, longdouble };

struct Spec {
    std::string flags;
    // -1 means not given. A '*' width read as negative sets left and is stored as a positive
    // value.
    int width = -1;
    int precision = -1;
    // '-' is kept here rather than in flags, so narrow_spec adds it once after the other flags.
    bool left = false;
    Size size = Size::none;
    char type = 0;
};

// Consumes one length modifier and returns the position after it; any other unit leaves p and size
// unchanged and is then read as the conversion type.
const char16_t* parse_size(const char16_t* p, Size& size) {
    switch (*p) {
    case u'h':
        if (p[1] == u'h') {
            size = Size::hh;
            return p + 2;
        }
        size = Size::h;
        return p + 1;
    case u'l':
        if (p[1] == u'l') {
            size = Size::ll;
            return p + 2;
        }
        size = Size::l;
        return p + 1;
    case u'w':
        size = Size::l;
        return p + 1;
    case u'L':
        size = Size::longdouble;
        return p + 1;
    case u'z':
    case u't':
        size = Size::ptr;
        return p + 1;
    case u'j':
        size = Size::intmax;
        return p + 1;
    case u'I':
        if (p[1] == u'6' && p[2] == u'4') {
            size = Size::i64;
            return p + 3;
        }
        if (p[1] == u'3' && p[2] == u'2') {
            size = Size::i32;
            return p + 3;
        }
        // A bare I, as in %Id, means pointer size.
        size = Size::ptr;
        return p + 1;
    default:
        return p;
    }
}

// Pads with spaces only, before or after according to left; text already as long as the width is
// written whole, so %2s of abc gives abc.
void pad_and_append(std::u16string& out, const std::u16string& text, const Spec& spec) {
    const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    const std::size_t padding = text.size() < width ? width - text.size() : 0;
    if (!spec.left) {
        out.append(padding, u' ');
    }
    out += text;
    if (spec.left) {
        out.append(padding, u' ');
    }
}

// Reads each byte as unsigned, so bytes from 0x80 become U+0080 to U+00FF rather than negative
// values.
void append_ascii(std::u16string& out, const char* text) {
    for (; *text != 0; ++text) {
        out += static_cast<char16_t>(static_cast<unsigned char>(*text));
    }
}

// The narrow conversion "%<flags><width>.<precision><length><type>".
std::string narrow_spec(const Spec& spec, const char* length, char type) {
    std::string text(1, '%');
    text.append(spec.flags);
    if (spec.left) {
        text.push_back('-');
    }
    if (spec.width >= 0) {
        text.append(std::to_string(spec.width));
    }
    if (spec.precision >= 0) {
        text.push_back('.');
        text.append(std::to_string(spec.precision));
    }
    text.append(length);
    text.push_back(type);
    return text;
}

// Reads the type the caller passed (char and short arrive promoted to int) and then narrows it, so
// %hhd of 200 gives -56; the result is widened to match the ll length used for integers.
long long signed_argument(Size size, std::va_list* args) {
    switch (size) {
    case Size::hh:
        return static_cast<signed char>(va_arg(*args, int));
    case Size::h:
        return static_cast<short>(va_arg(*args, int));
    case Size::ll:
    case Size::i64:
        return va_arg(*args, long long);
    case Size::ptr:
        return va_arg(*args, std::intptr_t);
    case Size::intmax:
        return va_arg(*args, std::intmax_t);
    // none, l, i32 and L all land here and read an int, which keeps l at 32 bits.
    default:
        return va_arg(*args, int);
    }
}

// Matches signed_argument for unsigned conversions: %hx of 0x12345 prints 2345.
unsigned long long unsigned_argument(Size size, std::va_list* args) {
    switch (size) {
    case Size::hh:
        return static_cast<unsigned char>(va_arg(*args, unsigned));
    case Size::h:
        return static_cast<unsigned short>(va_arg(*args, unsigned));
    case Size::ll:
    case Size::i64:
        return va_arg(*args, unsigned long long);
    case Size::ptr:
        return va_arg(*args, std::uintptr_t);
    case Size::intmax:
        return va_arg(*args, std::uintmax_t);
    default:
        return va_arg(*args, unsigned);
    }
}

bool append_string(std::u16string& out, const Spec& spec, std::va_list* args) {
    // %hs and %S take a narrow string, while %s, %ls and %ws take a wide one; a null pointer
    // prints as (null).
    const bool narrow = spec.size == Size::h || spec.type == 'S';
    std::u16string text;
    if (narrow) {
        const char* s = va_arg(*args, const char*);
        // Narrow text is widened byte by byte, as the run-time does in the C locale.
        for (const char* p = s != nullptr ? s : "(null)"; *p != 0; ++p) {
            text += static_cast<char16_t>(static_cast<unsigned char>(*p));
        }
    } else {
        const char16_t* s = va_arg(*args, const char16_t*);
        text = s != nullptr ? s : u"(null)";
    }
    // Precision cuts the text to that many units before padding, so %.2s of abc gives ab.
    if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
        text.resize(static_cast<std::size_t>(spec.precision));
    }
    pad_and_append(out, text, spec);
    return true;
}

// Integers and floats go through snprintf with a rebuilt narrow spec, while characters, strings
// and pointers are built here; false refuses the whole format.
bool append_conversion(std::u16string& out, const Spec& spec, std::va_list* args) {
    char buffer[max_conversion_chars];
    int written = 0;
    switch (spec.type) {
    case 'd':
    case 'i':
        // Every integer travels as long long under ll, so %5d of 42 builds %5lld and gives three
        // spaces and 42.
        written = std::snprintf(buffer, sizeof buffer, narrow_spec(spec, "ll", spec.type).c_str(),
                                signed_argument(spec.size, args));
        break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        written = std::snprintf(buffer, sizeof buffer, narrow_spec(spec, "ll", spec.type).c_str(),
                                unsigned_argument(spec.size, args));
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        // Only L selects long double; any other modifier on a float conversion reads a double.
        if (spec.size == Size::longdouble) {
            written = std::snprintf(buffer, sizeof buffer, narrow_spec(spec, "L", spec.type).c_str(),
                                    va_arg(*args, long double));
        } else {
            written =
                std::snprintf(buffer, sizeof buffer, narrow_spec(spec, "", spec.type).c_str(), va_arg(*args, double));
        }
        break;
    case 'p': {
        // Upper-case hexadecimal digits, as many as a pointer has, no prefix.
        const auto value = reinterpret_cast<std::uintptr_t>(va_arg(*args, void*));
        char digits[2 * sizeof(void*) + 1];
        // Width and '-' apply through pad_and_append; other flags and the precision are not used.
        std::snprintf(digits, sizeof digits, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)), value);
        std::u16string text;
        append_ascii(text, digits);
        pad_and_append(out, text, spec);
        return true;
    }
    case 'c':
    case 'C': {
        // %hc and %C widen the argument's low byte; otherwise the int's low 16 bits become the
        // unit.
        const bool narrow = spec.size == Size::h || spec.type == 'C';
        const int value = va_arg(*args, int);
        const char16_t c =
            narrow ? static_cast<char16_t>(static_cast<unsigned char>(value)) : static_cast<char16_t>(value);
        pad_and_append(out, std::u16string(1, c), spec);
        return true;
    }
    case 's':
    case 'S':
        return append_string(out, spec, args);
    default:
        return false;  // %n and unknown conversions are refused
    }
    // A negative result, or output that fills the buffer such as %.600f, refuses the format.
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof buffer) {
        return false;
    }
    append_ascii(out, buffer);
    return true;
}

// Formats into `out`; false for a format the run-time would refuse.
bool format_wide(const char16_t* format, std::va_list* args, std::u16string& out) {
    // Copies literal units and expands each conversion in order, taking arguments as it goes; on
    // false, out holds partial text, which every caller here discards.
    for (const char16_t* p = format; *p != 0;) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        ++p;
        // %% gives one percent sign and reads no argument.
        if (*p == u'%') {
            out += *p++;
            continue;
        }
        Spec spec;
        // Flags may repeat and come in any order; all but '-' pass to snprintf unchanged.
        for (; *p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0'; ++p) {
            if (*p == u'-') {
                spec.left = true;
            } else {
                spec.flags += static_cast<char>(*p);
            }
        }
        // A '*' width takes an int argument ahead of the value; -5 becomes width 5, aligned left.
        if (*p == u'*') {
            spec.width = va_arg(*args, int);
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
            ++p;
        } else {
            for (; *p >= u'0' && *p <= u'9'; ++p) {
                spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (*p - u'0');
                // Values above 100000 refuse the format, which also keeps the digit loop from
                // overflowing int.
                if (spec.width > 100000) {
                    return false;
                }
            }
        }
        if (*p == u'.') {
            ++p;
            spec.precision = 0;
            // A negative '*' precision is stored as it is and acts as no precision, since every
            // use tests precision >= 0.
            if (*p == u'*') {
                spec.precision = va_arg(*args, int);
                ++p;
            } else {
                for (; *p >= u'0' && *p <= u'9'; ++p) {
                    spec.precision = spec.precision * 10 + (*p - u'0');
                    if (spec.precision > 100000) {
                        return false;
                    }
                }
            }
        }
        p = parse_size(p, spec.size);
        // The format is refused if it ends after '%' and its modifiers or if the type unit is not
        // ASCII.
        if (*p == 0 || *p > 0x7F) {
            return false;
        }
        spec.type = static_cast<char>(*p++);
        if (!append_conversion(out, spec, args)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Copies only when the text and its terminator fit; otherwise the buffer is emptied and -1
// returned, so size 5 holds at most 4 units.
int vswprintf_s(char16_t* buffer, std::size_t size, const char16_t* format, std::va_list args) {
    if (buffer == nullptr || size == 0) {
        return -1;
    }
    std::u16string text;
    std::va_list copy;
    // The copy leaves the caller's va_list as it was given.
    va_copy(copy, args);
    const bool formatted = format != nullptr && format_wide(format, &copy, text);
    va_end(copy);
    if (!formatted || text.size() >= size) {
        buffer[0] = 0;
        return -1;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return static_cast<int>(text.size());
}

int swprintf_s(char16_t* buffer, std::size_t size, const char16_t* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int result = vswprintf_s(buffer, size, format, args);
    va_end(args);
    return result;
}

int _snwprintf_s(char16_t* buffer, std::size_t size, std::size_t count, const char16_t* format, ...) {
    if (buffer == nullptr || size == 0) {
        return -1;
    }
    std::u16string text;
    std::va_list args;
    va_start(args, format);
    const bool formatted = format != nullptr && format_wide(format, &args, text);
    va_end(args);
    if (!formatted) {
        buffer[0] = 0;
        return -1;
    }
    // The limit of characters: count, or what the buffer holds with _TRUNCATE.
    const std::size_t limit = count == _TRUNCATE ? size - 1 : count;
    // With size 4, _TRUNCATE and abcdef, limit is 3, so abc is written and -1 returned; count 10
    // with size 4 refuses the same text.
    if (text.size() <= limit && text.size() < size) {
        text.copy(buffer, text.size());
        buffer[text.size()] = 0;
        return static_cast<int>(text.size());
    }
    if (limit >= size) {
        buffer[0] = 0;  // count does not fit the buffer: refused
        return -1;
    }
    text.copy(buffer, limit);
    buffer[limit] = 0;
    return -1;
}

// The result counts units without the terminator, or is -1 for a refused format.
int _vscwprintf(const char16_t* format, std::va_list args) {
    if (format == nullptr) {
        return -1;
    }
    std::u16string text;
    std::va_list copy;
    va_copy(copy, args);
    const bool formatted = format_wide(format, &copy, text);
    va_end(copy);
    return formatted ? static_cast<int>(text.size()) : -1;
}
