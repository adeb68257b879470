// Reading JSON values of a plot file with the path of each value at hand, so
// that every refusal names its field ("pages[0].calls[3].width"). A refusal is
// thrown as Refused and turned into the reader's answer at its top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot_file.h"

namespace cadhost::plot::json_read {

using Json = nlohmann::ordered_json;

struct Refused {
    std::string field;
    std::string message;
};

// A parsed document. It is taken apart when it goes without asking for
// memory, so that memory running out while the document is read or used
// ends in std::bad_alloc, never in the document's destruction.
class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    const Json& root() const { return m_root; }

private:
    friend void parse_document(std::string_view bytes, Document& document);
    Json m_root;
};

// Parses the whole document into `document` within the nesting limit;
// refuses text that is not JSON, holds a NUL byte, goes on after the document
// with more than blanks, nests too deeply, repeats a field of an object or
// holds a number too large for a double. Memory running out throws
// std::bad_alloc.
void parse_document(std::string_view bytes, Document& document);

// One value of the document and its path.
class Field {
public:
    Field(const Json& value, std::string path) : m_value(&value), m_path(std::move(path)) {}

    const Json& json() const { return *m_value; }
    const std::string& path() const { return m_path; }
    [[noreturn]] void refuse(const std::string& message) const;

    // The member `key` of this object and the element `index` of this list.
    Field member(std::string_view key) const;
    Field element(std::size_t index) const;

    bool boolean() const;
    // A JSON integer from low to high. A whole number beyond the range is
    // refused as such in any form (also beyond 64 bits or with an exponent).
    std::int64_t integer(std::int64_t low, std::int64_t high) const;
    std::int32_t int32(std::int32_t low, std::int32_t high) const;
    // Any JSON number from low to high.
    double number(double low, double high) const;
    // A string of at most max_bytes bytes (UTF-8); empty ones only when allowed.
    std::string text(bool allow_empty = false, std::size_t max_bytes = Limits::max_text_bytes) const;
    // One of the given words; answers its position.
    std::size_t choice(std::initializer_list<std::string_view> words) const;
    // "#RRGGBB" (opaque) or "#AARRGGBB".
    Host_Color color() const;
    // [x, y] in device pixels.
    Device_Point point() const;
    // A list of at most max_count elements; answers its size.
    std::size_t list(std::size_t max_count) const;

private:
    const Json* m_value;
    std::string m_path;
};

// The members of one object. Each member is asked for by name; finish()
// refuses the first member that nobody asked for.
class Object {
public:
    explicit Object(const Field& field);

    std::optional<Field> optional(std::string_view key);
    Field required(std::string_view key);
    void finish() const;

    const Field& field() const { return m_field; }

private:
    Field m_field;
    std::vector<std::string> m_asked;
};

// A value as JSON text, cut to a readable length.
std::string shown(const Json& value);

// The path text of a member key: ".key" for plain names, ["key"] otherwise.
std::string member_path(const std::string& parent, std::string_view key);

}  // namespace cadhost::plot::json_read
