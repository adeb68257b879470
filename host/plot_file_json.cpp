#include "plot_file_json.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

namespace cadhost::plot::json_read {

namespace {

// Keys are quoted in paths and messages up to this many bytes.
constexpr std::size_t max_quoted_key_bytes = 64;

// The parser's error for a number literal beyond the range of a double.
constexpr int number_overflow_error = 406;

// What may follow the document.
constexpr const char* blanks = " \t\n\r";

// A text cut to a readable length.
std::string cut_text(std::string_view text) {
    if (text.size() <= max_quoted_key_bytes) return std::string(text);
    return std::string(text.substr(0, max_quoted_key_bytes)) + "...";
}

// "line 3, column 12" of the byte at `offset`, counted as the parser counts.
std::string place(std::string_view bytes, std::size_t offset) {
    const std::string_view before = bytes.substr(0, offset);
    const std::size_t last_break = before.rfind('\n');
    const std::size_t line_start = last_break == std::string_view::npos ? 0 : last_break + 1;
    const auto breaks = std::count(before.begin(), before.end(), '\n');
    return "line " + std::to_string(breaks + 1) + ", column " + std::to_string(offset - line_start + 1);
}

// An iterator over the document's bytes that keeps how far the parser has
// read: the parser stops right after the document's last byte (or after the
// byte that ends a number, for a document that is one number).
class Reading_Position {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Reading_Position() = default;
    Reading_Position(const char* at, const char** furthest) : m_at(at), m_furthest(furthest) {}

    reference operator*() const { return *m_at; }
    Reading_Position& operator++() {
        *m_furthest = ++m_at;
        return *this;
    }
    Reading_Position operator++(int) {
        Reading_Position before = *this;
        ++*this;
        return before;
    }
    bool operator==(const Reading_Position& other) const { return m_at == other.m_at; }

private:
    const char* m_at = nullptr;
    const char** m_furthest = nullptr;
};

bool plain_key(std::string_view key) {
    return !key.empty() && key.size() <= max_quoted_key_bytes && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A key as a JSON string, cut to a readable length.
std::string quoted_text(std::string_view key) {
    std::string shown(key.substr(0, max_quoted_key_bytes));
    // A cut may split a UTF-8 sequence; drop its remains.
    while (shown.size() < key.size() && !shown.empty() && (static_cast<unsigned char>(shown.back()) & 0x80u) != 0) {
        shown.pop_back();
    }
    std::string text = Json(shown).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (shown.size() < key.size()) text.insert(text.size() - 1, "...");
    return text;
}

std::string type_name(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "true or false";
    case Json::value_t::null:
        return "null";
    case Json::value_t::number_float:
        return "a number with a fraction";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    default:
        return "something else";
    }
}

// Follows the parser through the document: the path of the value being read,
// the nesting depth, and the keys already seen in each open object.
class Document_Watch {
public:
    // An object or a list begins; refused when it nests too deeply.
    void open(bool object) {
        begin_element();
        if (m_frames.size() >= static_cast<std::size_t>(Limits::max_nesting)) {
            throw Refused{path(), "nests deeper than " + std::to_string(Limits::max_nesting) + " levels"};
        }
        m_frames.push_back(Frame{object, {}, 0, false, {}});
    }

    void close() {
        if (!m_frames.empty()) m_frames.pop_back();
    }

    // A member of the open object; checked before the member is added, whose
    // search of the object's members grows with their number.
    void key(const std::string& name) {
        Frame& frame = m_frames.back();
        if (frame.keys.size() >= Limits::max_object_members) {
            const std::string object = path(m_frames.size() - 1);
            throw Refused{object, (object.empty() ? "the plot file holds more than " : "holds more than ") +
                                      std::to_string(Limits::max_object_members) + " members"};
        }
        frame.key = name;
        if (!frame.keys.insert(frame.key).second) {
            throw Refused{path(), "appears twice in its object"};
        }
    }

    // A value that is no object or list.
    void value() { begin_element(); }

    // The path of the value that begins now, for a value the parser refuses.
    std::string value_path() {
        begin_element();
        return path();
    }

private:
    struct Frame {
        bool object;
        std::string key;
        std::size_t index;  // lists: the element being read
        bool started;       // lists: an element was begun
        std::set<std::string> keys;
    };

    void begin_element() {
        if (m_frames.empty() || m_frames.back().object) return;
        Frame& frame = m_frames.back();
        if (frame.started) ++frame.index;
        frame.started = true;
    }

    // The path of the value being read in the first `depth` open objects and
    // lists (all of them by default).
    std::string path(std::size_t depth = SIZE_MAX) const {
        std::string text;
        for (std::size_t i = 0; i < m_frames.size() && i < depth; ++i) {
            const Frame& frame = m_frames[i];
            text = frame.object ? member_path(text, frame.key) : text + "[" + std::to_string(frame.index) + "]";
        }
        return text;
    }

    std::vector<Frame> m_frames;
};

// Builds the document from the parser's events into a value the caller owns,
// as the parser's own builder does, with the watch's checks before each
// value is added.
class Document_Builder {
public:
    explicit Document_Builder(Json& root) : m_root(root) {}

    bool null() { return scalar(nullptr); }
    bool boolean(bool value) { return scalar(value); }
    bool number_integer(Json::number_integer_t value) { return scalar(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return scalar(value); }
    bool string(Json::string_t& value) { return scalar(value); }
    bool binary(Json::binary_t& value) { return scalar(value); }

    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name) {
        m_watch.key(name);
        m_member = &m_open.back()->operator[](name);
        return true;
    }

    // A number too large for a double is no number of any field's range.
    template <class Error>
    bool parse_error(std::size_t, const std::string& last_token, const Error& error) {
        if (error.id == number_overflow_error) {
            const std::string path = m_watch.value_path();
            const std::string message = "is out of range: " + cut_text(last_token) + " is too large a number to read";
            throw Refused{path, path.empty() ? "the plot file " + message : message};
        }
        throw error;
    }

private:
    template <class Value>
    bool scalar(Value&& value) {
        m_watch.value();
        add(Json(std::forward<Value>(value)));
        return true;
    }

    bool open(bool object) {
        m_watch.open(object);
        m_open.push_back(add(Json(object ? Json::value_t::object : Json::value_t::array)));
        return true;
    }

    bool close() {
        m_watch.close();
        m_open.pop_back();
        return true;
    }

    // Puts the value where the document is at: the root, the next element of
    // the open list, or the member of the open object whose key came last.
    Json* add(Json&& value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        if (m_open.back()->is_array()) {
            m_open.back()->push_back(std::move(value));
            return &m_open.back()->back();
        }
        *m_member = std::move(value);
        return m_member;
    }

    Json& m_root;
    std::vector<Json*> m_open;  // the open objects and lists, outermost first
    Json* m_member = nullptr;   // the member of the open object being read
    Document_Watch m_watch;
};

// Empties a value from its innermost members outward, so that no value
// destroyed has members left: the library's destruction of a value with
// members sets them aside in a list it allocates, which may be what the
// process has run out of. Recurses no deeper than the nesting limit.
// Members go from the last, so that none is moved (which would copy its key).
void dismantle(Json& value) noexcept {
    if (value.is_array()) {
        Json::array_t& elements = value.get_ref<Json::array_t&>();
        while (!elements.empty()) {
            dismantle(elements.back());
            elements.pop_back();
        }
    } else if (value.is_object()) {
        Json::object_t& members = value.get_ref<Json::object_t&>();
        while (!members.empty()) {
            dismantle(members.back().second);
            members.pop_back();
        }
    }
}

// The parser's message without its exception tag ("[json.exception...] ").
std::string parse_message(const std::exception& error) {
    std::string text = error.what();
    const std::size_t tag_end = text.find("] ");
    if (!text.empty() && text.front() == '[' && tag_end != std::string::npos) text.erase(0, tag_end + 2);
    return text;
}

}  // namespace

std::string shown(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > max_quoted_key_bytes) {
        text.resize(max_quoted_key_bytes);
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80u) != 0) text.pop_back();
        text += "...";
    }
    return text;
}

std::string member_path(const std::string& parent, std::string_view key) {
    if (plain_key(key)) return parent.empty() ? std::string(key) : parent + "." + std::string(key);
    return parent + "[" + quoted_text(key) + "]";
}

Document::~Document() { dismantle(m_root); }

void parse_document(std::string_view bytes, Document& document) {
    // The parser takes a NUL byte for the end of the text.
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        throw Refused{"", "the plot file holds a NUL byte at " + place(bytes, nul) + "; a plot file is text"};
    }
    Document_Builder builder(document.m_root);
    const char* document_end = bytes.data();
    try {
        // Not strict: the parser ends with the document, and what follows it
        // is checked below.
        Json::sax_parse(Reading_Position(bytes.data(), &document_end),
                        Reading_Position(bytes.data() + bytes.size(), &document_end), &builder,
                        nlohmann::detail::input_format_t::json, false, false);
    } catch (const Json::parse_error& error) {
        throw Refused{"", "the plot file is not JSON: " + parse_message(error)};
    } catch (const Json::exception& error) {
        throw Refused{"", "the plot file cannot be read: " + parse_message(error)};
    }
    const std::size_t more = bytes.find_first_not_of(blanks, static_cast<std::size_t>(document_end - bytes.data()));
    if (more != std::string_view::npos) {
        throw Refused{"", "the plot file goes on after its document at " + place(bytes, more) +
                              "; only blanks may follow the document"};
    }
}

void Field::refuse(const std::string& message) const {
    throw Refused{m_path, m_path.empty() ? "the plot file " + message : message};
}

Field Field::member(std::string_view key) const {
    const auto found = m_value->find(std::string(key));
    if (found == m_value->end()) refuse("has no member " + quoted_text(key));
    return Field(*found, member_path(m_path, key));
}

Field Field::element(std::size_t index) const {
    return Field(m_value->at(index), m_path + "[" + std::to_string(index) + "]");
}

bool Field::boolean() const {
    if (!m_value->is_boolean()) refuse("must be true or false, not " + type_name(*m_value));
    return m_value->get<bool>();
}

std::int64_t Field::integer(std::int64_t low, std::int64_t high) const {
    const std::string range = "an integer from " + std::to_string(low) + " to " + std::to_string(high);
    if (m_value->is_number_float()) {
        // A whole number written as a fraction or with an exponent, or an
        // integer beyond 64 bits (which the parser keeps as a double).
        const double value = m_value->get<double>();
        if (value == std::trunc(value)) {
            if (value < static_cast<double>(low) || value > static_cast<double>(high)) {
                refuse("must be " + range + ", not " + shown(*m_value));
            }
            refuse("must be written as an integer (without a fraction or an exponent), not " + shown(*m_value));
        }
    }
    if (!m_value->is_number_integer()) refuse("must be " + range + ", not " + type_name(*m_value));
    bool inside = false;
    std::int64_t value = 0;
    if (m_value->is_number_unsigned()) {
        const std::uint64_t raw = m_value->get<std::uint64_t>();
        inside = high >= 0 && raw <= static_cast<std::uint64_t>(high) && static_cast<std::int64_t>(raw) >= low;
        value = inside ? static_cast<std::int64_t>(raw) : 0;
    } else {
        value = m_value->get<std::int64_t>();
        inside = value >= low && value <= high;
    }
    if (!inside) {
        refuse("must be " + range + ", not " + shown(*m_value));
    }
    return value;
}

std::int32_t Field::int32(std::int32_t low, std::int32_t high) const {
    return static_cast<std::int32_t>(integer(low, high));
}

double Field::number(double low, double high) const {
    std::ostringstream range;
    range << "a number from " << low << " to " << high;
    if (!m_value->is_number()) refuse("must be " + range.str() + ", not " + type_name(*m_value));
    const double value = m_value->get<double>();
    if (!std::isfinite(value) || value < low || value > high) {
        refuse("must be " + range.str() + ", not " + shown(*m_value));
    }
    return value;
}

std::string Field::text(bool allow_empty, std::size_t max_bytes) const {
    if (!m_value->is_string()) refuse("must be a string, not " + type_name(*m_value));
    const std::string& value = m_value->get_ref<const std::string&>();
    if (value.empty() && !allow_empty) refuse("must not be empty");
    if (value.size() > max_bytes) refuse("must be at most " + std::to_string(max_bytes) + " bytes long");
    if (value.find('\0') != std::string::npos) refuse("must not contain a NUL character");
    return value;
}

std::size_t Field::choice(std::initializer_list<std::string_view> words) const {
    std::string listed;
    for (const std::string_view word : words) {
        listed += (listed.empty() ? "\"" : ", \"") + std::string(word) + "\"";
    }
    if (!m_value->is_string()) refuse("must be one of " + listed + ", not " + type_name(*m_value));
    const std::string& value = m_value->get_ref<const std::string&>();
    std::size_t position = 0;
    for (const std::string_view word : words) {
        if (value == word) return position;
        ++position;
    }
    refuse("must be one of " + listed + ", not " + quoted_text(value));
}

Host_Color Field::color() const {
    static constexpr const char* form = "must be a colour \"#RRGGBB\" or \"#AARRGGBB\"";
    if (!m_value->is_string()) refuse(std::string(form) + ", not " + type_name(*m_value));
    const std::string& value = m_value->get_ref<const std::string&>();
    const bool shaped = (value.size() == 7 || value.size() == 9) && value[0] == '#' &&
                        std::all_of(value.begin() + 1, value.end(), [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                        });
    if (!shaped) refuse(std::string(form) + ", not " + quoted_text(value));
    const auto digits = static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
    return value.size() == 7 ? 0xFF000000u | digits : digits;
}

Device_Point Field::point() const {
    if (!m_value->is_array() || m_value->size() != 2) {
        refuse("must be a point [x, y], not " +
               (m_value->is_array() ? "a list of " + std::to_string(m_value->size()) : type_name(*m_value)));
    }
    return Device_Point{element(0).int32(-Limits::max_coordinate, Limits::max_coordinate),
                        element(1).int32(-Limits::max_coordinate, Limits::max_coordinate)};
}

std::size_t Field::list(std::size_t max_count) const {
    if (!m_value->is_array()) refuse("must be a list, not " + type_name(*m_value));
    if (m_value->size() > max_count) {
        refuse("holds " + std::to_string(m_value->size()) + " entries; at most " + std::to_string(max_count) +
               " are allowed");
    }
    return m_value->size();
}

Object::Object(const Field& field) : m_field(field) {
    if (!field.json().is_object()) field.refuse("must be an object, not " + type_name(field.json()));
}

std::optional<Field> Object::optional(std::string_view key) {
    m_asked.emplace_back(key);
    const auto found = m_field.json().find(std::string(key));
    if (found == m_field.json().end()) return std::nullopt;
    return Field(*found, member_path(m_field.path(), key));
}

Field Object::required(std::string_view key) {
    std::optional<Field> field = optional(key);
    if (!field) throw Refused{member_path(m_field.path(), key), "is missing"};
    return *field;
}

void Object::finish() const {
    for (const auto& [key, value] : m_field.json().items()) {
        if (std::find(m_asked.begin(), m_asked.end(), key) == m_asked.end()) {
            throw Refused{member_path(m_field.path(), key), "is not a field this host knows"};
        }
    }
}

}  // namespace cadhost::plot::json_read
