// The reader of the line-based property-file format: nodes, properties and
// comments, UTF-8 text.
#include <algorithm>

#include "property_tree.h"

namespace property_files {

namespace {

// A line starting with this word declares a node, either "node \a\b" or, with a type, "node:5
// \a\b".
constexpr std::u16string_view node_keyword = u"node";

// Decodes UTF-8 into UTF-16; false on a malformed or over-long sequence.
bool utf8_to_utf16(std::string_view text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0;
        std::size_t extra = 0;
        // The lead byte gives the count of continuation bytes: 0 below 0x80, then 1, 2 or 3 for
        // the 110, 1110 and 11110 bit patterns; any other lead, such as a stray continuation byte,
        // fails.
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1Fu;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0Fu;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07u;
            extra = 3;
        } else {
            return false;
        }
        // The lead must have extra bytes after it: a two-byte lead as the last byte leaves 1 byte,
        // 1 <= 1, and fails.
        if (text.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // Each length has a smallest code, so overlong forms fail: C0 80 decodes to 0, below 0x80.
        // Surrogate codes and codes above 0x10FFFF fail too.
        const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        // Codes above U+FFFF become surrogate pairs: U+1F600 less 0x10000 is 0xF600, giving 0xD800
        // + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += extra + 1;
    }
    return true;
}

// A carriage return counts as blank, so lines of CRLF text trim to the same content as LF text.
bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

std::u16string_view trim(std::u16string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A file path ("\a\b") placed under root.
std::u16string under_root(std::u16string_view root, std::u16string_view path) {
    // The path's leading backslash is dropped and the rest appended after one separator: root "\"
    // with "\a\b" gives "\a\b", root "\r" gives "\r\a\b".
    std::u16string placed(root);
    if (placed.empty() || placed.back() != u'\\') {
        placed.push_back(u'\\');
    }
    placed.append(path.substr(1));
    return placed;
}

// The parent of a path, "\" for a top-level one.
std::u16string parent_of(const std::u16string& path) {
    // "\a\b" gives "\a"; "\a" has its only slash at 0 and gives the root.
    const std::size_t slash = path.rfind(u'\\');
    return slash == 0 || slash == std::u16string::npos ? std::u16string(u"\\") : path.substr(0, slash);
}

// Calls step(part) for each part of a path below the root ("\a\b": "a", "b");
// stops early when step answers false, and answers false then.
template <class Step>
bool each_part(std::u16string_view path, Step&& step) {
    // The root and the empty path have no parts, so step is never called and the walk succeeds.
    if (path.empty() || path == u"\\") {
        return true;
    }
    std::u16string_view rest = path.substr(1);
    for (;;) {
        const std::size_t slash = rest.find(u'\\');
        if (!step(rest.substr(0, slash))) {
            return false;
        }
        if (slash == std::u16string_view::npos) {
            return true;
        }
        rest.remove_prefix(slash + 1);
    }
}

// The number of parts of a path as a file writes it ("\a\b": 2).
std::size_t part_count(std::u16string_view path) {
    // Counts backslashes, one per part since each part follows one: "\a\b" has 2.
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), u'\\'));
}

// A node type: decimal digits after "node:".
bool parse_type(std::u16string_view digits, std::int32_t& type) {
    // Nine digits at most keep the value within int32, as 999999999 is below 2147483647; "node:12"
    // gives 12.
    if (digits.empty() || digits.size() > 9) {
        return false;
    }
    type = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        type = type * 10 + (c - u'0');
    }
    return true;
}

}  // namespace

// Walks from the root, index 0, one part at a time through node_index, keyed by parent index and
// name; "\" answers 0, and any missing part answers no_node.
std::size_t Property_Tree::find_node(std::u16string_view path) const {
    if (path.empty() || path.front() != u'\\') {
        return no_node;
    }
    std::size_t at = 0;
    const bool found = each_part(path, [&](std::u16string_view name) {
        const auto child = node_index.find({at, std::u16string(name)});
        if (child == node_index.end()) {
            return false;
        }
        at = child->second;
        return true;
    });
    return found ? at : no_node;
}

// try_emplace proposes nodes.size(), which is the index the new node takes when it is pushed
// below.
bool Property_Tree::declare_node(std::u16string_view path, std::int32_t type, bool type_given) {
    std::size_t at = 0;
    bool created = false;
    const bool declared = each_part(path, [&](std::u16string_view name) {
        auto [child, inserted] = node_index.try_emplace({at, std::u16string(name)}, nodes.size());
        created = inserted;
        if (inserted) {
            // nodes counts the root, so more than max_nodes entries means the tree already holds
            // max_nodes others; the index entry is erased so node_index never names a node that
            // does not exist.
            if (nodes.size() > max_nodes) {
                node_index.erase(child);
                return false;
            }
            // The parent's child list gets the index before the push, while nodes.size() is still
            // the new node's index.
            nodes[at].children.push_back(nodes.size());
            nodes.push_back(Node{std::u16string(name), 1, {}});
        }
        at = child->second;
        return true;
    });
    // created reflects only the last part, so a type lands on the named node when it is new or
    // when type_given, and parents made on the way keep type 1. "node:7 \a\b" on a tree holding
    // "\a" makes "\a\b" type 7, and a later "node \a\b" keeps 7.
    if (declared && at != 0 && (created || type_given)) {
        nodes[at].type = type;
    }
    return declared;
}

Read_Result read_property_text(std::string_view text, std::u16string_view root, Property_Tree& tree) {
    if (text.size() > max_file_bytes) {
        return {false, 0};
    }
    // The UTF-8 byte order mark is skipped before decoding.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::u16string wide;
    if (!utf8_to_utf16(text, wide)) {
        return {false, 0};
    }
    // Every line counts, blank and comment ones included, so the number reported is the line in
    // the file. Text ending in a newline ends the loop without an extra empty line.
    std::int32_t line_number = 0;
    std::u16string_view rest(wide);
    while (!rest.empty()) {
        ++line_number;
        const std::size_t end = rest.find(u'\n');
        std::u16string_view line = rest.substr(0, end);
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
        // The length limit applies to the untrimmed line, in UTF-16 units.
        if (line.size() > max_line_units) {
            return {false, line_number};
        }
        line = trim(line);
        if (line.empty() || line.front() == u';' || line.front() == u'#') {
            continue;
        }
        if (line.substr(0, node_keyword.size()) == node_keyword) {
            std::u16string_view declaration = line.substr(node_keyword.size());
            std::int32_t type = 1;
            bool type_given = false;
            // Typed form: the digits run from the colon to the first blank or tab, so "node:5 \a"
            // gives type 5. A word such as "nodes" fails, since what follows "node" must be a
            // colon or a blank.
            if (!declaration.empty() && declaration.front() == u':') {
                const std::size_t blank = declaration.find_first_of(u" \t");
                if (blank == std::u16string_view::npos || !parse_type(declaration.substr(1, blank - 1), type)) {
                    return {false, line_number};
                }
                type_given = true;
                declaration = declaration.substr(blank);
            } else if (declaration.empty() || !is_blank(declaration.front())) {
                return {false, line_number};
            }
            const std::u16string_view path = trim(declaration);
            // A node path must start with a backslash, name at least one part and have at most
            // max_path_parts parts.
            if (path.empty() || path.front() != u'\\' || path == u"\\" || part_count(path) > max_path_parts ||
                !tree.declare_node(under_root(root, path), type, type_given)) {
                return {false, line_number};
            }
            continue;
        }
        // Only the first "=" splits, so "\a\k = x=y" sets "\a\k" to "x=y"; both sides are trimmed.
        const std::size_t equals = line.find(u'=');
        if (line.front() != u'\\' || equals == std::u16string_view::npos) {
            return {false, line_number};
        }
        const std::u16string_view path = trim(line.substr(0, equals));
        // Rejects the bare root and a path ending in a backslash, which would name no property.
        if (path.size() < 2 || path.back() == u'\\' || part_count(path) > max_path_parts) {
            return {false, line_number};
        }
        const std::u16string placed = under_root(root, path);
        // Only a new property counts against max_properties; setting a known one again replaces
        // its value. Its parent node is declared without a type, so a type set before is kept.
        const bool known = tree.properties.count(placed) != 0;
        if ((!known && tree.properties.size() >= max_properties) || !tree.declare_node(parent_of(placed), 1, false)) {
            return {false, line_number};
        }
        tree.properties[placed] = std::u16string(trim(line.substr(equals + 1)));
    }
    return {true, 0};
}

}  // namespace property_files
