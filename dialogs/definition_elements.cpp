// Elements of the advanced-definitions text: finding them, reading their
// values, and writing value lines.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "advanced_definitions.h"
#include "definition_text.h"

namespace definition_text {
namespace {

// The largest offset the int-based interface can return, also the cap of a parsed positive value.
constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();

// The content's start and end offsets of the first element from `from` on.
std::optional<std::pair<std::size_t, std::size_t>> locate(std::string_view text, std::string_view open,
                                                          std::string_view close, std::size_t from) {
    // A start equal to the size is allowed and simply finds nothing.
    if (from > text.size()) {
        return std::nullopt;
    }
    const std::size_t open_at = text.find(open, from);
    if (open_at == std::string_view::npos || open_at >= text.size()) {
        return std::nullopt;
    }
    // The close tag is searched only after the open tag; e.g. "<gap>5</gap>" from 0 gives content
    // offsets 5 and 6.
    const std::size_t content_start = open_at + open.size();
    const std::size_t close_at = text.find(close, content_start);
    if (close_at == std::string_view::npos || close_at >= text.size()) {
        return std::nullopt;
    }
    return std::pair{content_start, close_at};
}

// White space as atoi skips it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The text of a C string whose length fits the offsets of the interface.
std::optional<std::string_view> offset_text(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view whole(text);
    // Texts longer than int32_max are refused so every offset later cast to int fits.
    if (whole.size() > static_cast<std::size_t>(int32_max)) {
        return std::nullopt;
    }
    return whole;
}

}  // namespace

std::optional<Element_Tag_Texts> tags_of(std::string_view name) {
    // E.g. "gamma" needs 5 + 4 = 9 bytes for "</gamma>" and its zero byte; the open tag is one
    // byte shorter, so it fits whenever the close tag does.
    constexpr std::size_t close_tag_extra = 4;  // "</", ">" and the zero byte
    if (name.size() + close_tag_extra > tag_size) {
        return std::nullopt;
    }
    Element_Tag_Texts tags{};
    Bounded_Writer open(tags.open);
    open.append("<");
    open.append(name);
    open.append(">");
    Bounded_Writer close(tags.close);
    close.append("</");
    close.append(name);
    close.append(">");
    return tags;
}

std::string_view bounded_text(const char* text, std::size_t limit) {
    if (text == nullptr) {
        return {};
    }
    // Without a zero byte within limit, the text is cut at limit bytes.
    return {text, ::strnlen(text, limit)};
}

std::optional<std::string_view> element_content(std::string_view text, std::string_view open, std::string_view close,
                                                std::size_t buffer_size, std::size_t from) {
    const auto found = locate(text, open, close, from);
    // Content must be shorter than buffer_size to leave room for the zero byte; with element_size
    // 112, at most 111 characters.
    if (!found || found->second - found->first >= buffer_size) {
        return std::nullopt;
    }
    return text.substr(found->first, found->second - found->first);
}

bool read_value_elements(std::string_view entry, std::int32_t* const (&outputs)[element_count]) {
    // Each element is searched from the entry's start, so their order in the entry does not
    // matter, and values read before a failure stay stored.
    for (int k = 0; k < element_count; ++k) {
        const auto content = element_content(entry, value_elements[k].open, value_elements[k].close, element_size);
        if (!content) {
            return false;
        }
        // A null output still requires its element but stores nothing.
        if (outputs[k] != nullptr) {
            *outputs[k] = parse_definition_value(*content);
        }
    }
    return true;
}

Bounded_Writer::Bounded_Writer(std::span<char> destination) : m_destination(destination) {
    if (!m_destination.empty()) {
        m_destination[0] = 0;
    }
}

void Bounded_Writer::append(std::string_view text) {
    if (m_overflowed) {
        return;
    }
    // The zero byte needs a place too; e.g. in 10 bytes with 3 used, 6 more fit and 7 overflow.
    if (m_length + text.size() >= m_destination.size()) {
        m_overflowed = true;
        // After an overflow the buffer is empty and later appends are ignored, so no truncated
        // line survives.
        m_length = 0;
        if (!m_destination.empty()) {
            m_destination[0] = 0;
        }
        return;
    }
    text.copy(m_destination.data() + m_length, text.size());
    m_length += text.size();
    m_destination[m_length] = 0;
}

void Bounded_Writer::append_value(std::int32_t value) {
    // The longest value, "-2147483648", needs 11 characters and a zero byte.
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%" PRId32, value);
    // A failed snprintf appends nothing.
    append(std::string_view(digits, length > 0 ? static_cast<std::size_t>(length) : 0));
}

void append_value_line(Bounded_Writer& writer, const Advanced_Definition& values) {
    // The values are listed in the order of value_elements, which the loop pairs by index.
    const std::int32_t in_order[element_count] = {
        values.gamma,  values.bothway,     values.inkdensity, values.inkdensity2, values.feedoffset,
        values.vacuum, values.rolltension, values.paperthick, values.gap,         values.pagedrying,
    };
    for (int k = 0; k < element_count; ++k) {
        writer.append(value_elements[k].open);
        writer.append_value(in_order[k]);
        writer.append(value_elements[k].close);
    }
}

}  // namespace definition_text

using namespace definition_text;

int find_element(const char* text, const char* open_tag, const char* close_tag, int start, int& content_start,
                 int& content_end) {
    const auto whole = offset_text(text);
    if (!whole || open_tag == nullptr || close_tag == nullptr || start < 0) {
        return -1;
    }
    const auto found = locate(*whole, open_tag, close_tag, static_cast<std::size_t>(start));
    if (!found) {
        return -1;
    }
    // The offsets fit int because offset_text refused longer texts.
    content_start = static_cast<int>(found->first);
    content_end = static_cast<int>(found->second);
    return 0;
}

int get_element_text(const char* text, const char* open_tag, const char* close_tag, int start, int& content_start,
                     int& content_end, std::span<char> destination) {
    const auto whole = offset_text(text);
    if (!whole || open_tag == nullptr || close_tag == nullptr || start < 0) {
        return -1;
    }
    // The destination's size bounds the content, so an empty destination refuses every element.
    const auto content =
        element_content(*whole, open_tag, close_tag, destination.size(), static_cast<std::size_t>(start));
    if (!content) {
        return -1;
    }
    content->copy(destination.data(), content->size());
    destination[content->size()] = 0;
    // The content's offset is taken from its position in the whole text.
    content_start = static_cast<int>(content->data() - whole->data());
    content_end = content_start + static_cast<int>(content->size());
    return 0;
}

std::int32_t parse_definition_value(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The magnitude stops growing at the largest one the sign allows.
    const std::int64_t limit = negative ? int32_max + 1 : int32_max;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Clamping keeps the magnitude in range; e.g. "-2147483649" gives -2147483648,
        // "99999999999" gives 2147483647, and " +12abc" gives 12.
        magnitude = std::min(limit, magnitude * 10 + (text[i] - '0'));
    }
    // Text with no digits gives 0.
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

int parse_advanced_definition(const char* entry_text, std::int32_t* gamma, std::int32_t* bothway,
                              std::int32_t* inkdensity, std::int32_t* inkdensity2, std::int32_t* feedoffset,
                              std::int32_t* vacuum, std::int32_t* rolltension, std::int32_t* paperthick,
                              std::int32_t* gap, std::int32_t* pagedrying) {
    if (entry_text == nullptr) {
        return 0;
    }
    std::int32_t* const outputs[element_count] = {gamma,  bothway,     inkdensity, inkdensity2, feedoffset,
                                                  vacuum, rolltension, paperthick, gap,         pagedrying};
    // The entry is read no further than its buffer size; 1 only when all ten elements were found.
    return read_value_elements(bounded_text(entry_text, paper_entry_buffer_size), outputs) ? 1 : 0;
}

void format_advanced_definition(std::span<char> destination, std::int32_t gamma, std::int32_t bothway,
                                std::int32_t inkdensity, std::int32_t inkdensity2, std::int32_t feedoffset,
                                std::int32_t vacuum, std::int32_t rolltension, std::int32_t paperthick,
                                std::int32_t gap, std::int32_t pagedrying) {
    // If the line does not fit, the destination ends up holding an empty text.
    Bounded_Writer writer(destination);
    append_value_line(writer, {gamma, bothway, inkdensity, inkdensity2, feedoffset, vacuum, rolltension, paperthick,
                               gap, pagedrying});
}
