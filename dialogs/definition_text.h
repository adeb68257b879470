// Inside the advanced-definitions routines: the elements of a value line, the
// limits of the reading routines, the element search on bounded texts, and a
// writer that never passes the end of its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "advanced_definitions.h"

namespace definition_text {

// Limits of the reading routines, as buffer sizes with the zero byte: a text
// longer than its limit is refused as incorrect.
inline constexpr std::size_t tag_size = 112;
inline constexpr std::size_t element_size = 112;
inline constexpr std::size_t validated_section_size = 8192;
inline constexpr std::size_t validated_entry_size = 1024;
inline constexpr std::size_t extracted_section_size = definitions_text_size;
inline constexpr std::size_t extracted_entry_size = paper_entry_buffer_size;

inline constexpr int element_count = 10;

struct Element_Tags {
    std::string_view open;
    std::string_view close;
};

// The ten elements of a value line, in element order.
inline constexpr Element_Tags value_elements[element_count] = {
    {"<gamma>", "</gamma>"},
    {"<bothway>", "</bothway>"},
    {"<inkdensity>", "</inkdensity>"},
    {"<inkdensity2>", "</inkdensity2>"},
    {"<feedoffset>", "</feedoffset>"},
    {"<vacuum>", "</vacuum>"},
    {"<rolltension>", "</rolltension>"},
    {"<paperthick>", "</paperthick>"},
    {"<gap>", "</gap>"},
    {"<pagedrying>", "</pagedrying>"},
};

// The longest value line: every tag and ten values of 11 characters.
inline constexpr std::size_t max_value_line_length = [] {
    std::size_t length = 0;
    for (const Element_Tags& tags : value_elements) {
        length += tags.open.size() + tags.close.size() + 11;
    }
    return length;
}();

// The open and close tags of an element name, each ending with a zero byte.
struct Element_Tag_Texts {
    char open[tag_size];
    char close[tag_size];
};
// Nothing when a tag of the name would not fit its buffer.
std::optional<Element_Tag_Texts> tags_of(std::string_view name);

// The text of a zero-terminated string, looked at no further than `limit`
// bytes; null gives an empty text.
std::string_view bounded_text(const char* text, std::size_t limit);

// The content of the first element from `from` on: the first open tag, then
// the first close tag after it. Nothing when either is missing or when the
// content would not fit a buffer of `buffer_size` bytes with its zero byte.
std::optional<std::string_view> element_content(std::string_view text, std::string_view open, std::string_view close,
                                                std::size_t buffer_size, std::size_t from = 0);

// Reads the ten elements of an entry in element order into the outputs, each
// stored as soon as it is read; false at the first one missing or too long.
bool read_value_elements(std::string_view entry, std::int32_t* const (&outputs)[element_count]);

// Appends text to a zero-terminated buffer without passing its end; once
// something did not fit, the buffer holds an empty text.
class Bounded_Writer {
public:
    explicit Bounded_Writer(std::span<char> destination);
    void append(std::string_view text);
    void append_value(std::int32_t value);
    bool overflowed() const { return m_overflowed; }
    std::size_t length() const { return m_length; }

private:
    std::span<char> m_destination;
    std::size_t m_length = 0;
    bool m_overflowed = false;
};

// Appends the value line of the ten values.
void append_value_line(Bounded_Writer& writer, const Advanced_Definition& values);

}  // namespace definition_text
