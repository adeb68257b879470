// Property files: PM_Object reads them and answers their nodes and properties.
#include <heidi/exception.h>
#include <heidi/property_file.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "../common/host_faults.h"
#include "property_tree.h"

namespace {

// Message numbers of the property-file errors.
constexpr std::int32_t message_file_unreadable = 901;
constexpr std::int32_t message_file_malformed = 902;
constexpr std::int32_t message_file_type = 903;

// Errors are thrown as pointers from new, with PM_Object::load as the operation and what as the
// detail: the path, the fault text or the offending line.
[[noreturn]] void throw_load_error(std::int32_t message, const WCHAR* what) {
    throw new HT_Error(nullptr, message, u"PM_Object::load", what, u"");
}

// The whole file, or false when it cannot be opened or exceeds the limit.
bool read_file(const WCHAR* path, std::string& text) {
    // Binary mode, so the bytes reach the UTF-8 reader unchanged.
    FILE* file = _wfopen(path, u"rb");
    if (file == nullptr) {
        return false;
    }
    text.clear();
    char buffer[4096];
    bool ok = true;
    for (;;) {
        // A read of 0 bytes ends the loop, and ferror tells end of file from a read error. The
        // size check comes before the append, so the text never grows past max_file_bytes; a file
        // of exactly that size loads.
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got == 0) {
            ok = std::ferror(file) == 0;
            break;
        }
        if (text.size() + got > property_files::max_file_bytes) {
            ok = false;
            break;
        }
        text.append(buffer, got);
    }
    std::fclose(file);
    return ok;
}

// Null becomes the empty string, so a null key or path finds no property or node.
std::u16string text_of(const WCHAR* text) { return text == nullptr ? std::u16string() : std::u16string(text); }

}  // namespace

struct PM_Object::Tree : property_files::Property_Tree {};

// The iterator keeps its own list of child names and types, so a later load does not change what
// it answers.
PM_Iterator::PM_Iterator(std::vector<std::pair<HT_String, std::int32_t>> nodes) : m_nodes(std::move(nodes)) {}

PM_Iterator::~PM_Iterator() = default;

// Answers false once every node has been given, leaving name and type as they were.
bool PM_Iterator::nextNode(HT_String& name, std::int32_t& type) {
    if (m_next >= m_nodes.size()) {
        return false;
    }
    name = m_nodes[m_next].first;
    type = m_nodes[m_next].second;
    ++m_next;
    return true;
}

PM_Object::PM_Object(HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : m_error_handler(error_handler), m_tree(std::make_unique<Tree>()) {}

PM_Object::~PM_Object() = default;

// The checks run in order: fault switch, file type, then reading. Parsing works on a copy of the
// tree, so a malformed file leaves the loaded tree unchanged, while a good one merges into what
// earlier loads put there. A root that is null or does not start with a backslash becomes "\".
void PM_Object::load(const WCHAR* path, std::int32_t file_type, const WCHAR* root) {
    if (hostctl::detail::fault_fires("PM_Object::load")) {
        throw_load_error(message_file_unreadable, u"injected fault");
    }
    if (file_type != file_type_text) {
        throw_load_error(message_file_type, path);
    }
    std::string text;
    if (path == nullptr || !read_file(path, text)) {
        throw_load_error(message_file_unreadable, path);
    }
    const std::u16string root_path = root == nullptr || root[0] != u'\\' ? std::u16string(u"\\") : text_of(root);
    Tree loaded = *m_tree;
    const property_files::Read_Result result = property_files::read_property_text(text, root_path, loaded);
    if (!result.ok) {
        const std::u16string where = u"line " + [&] {
            const std::string number = std::to_string(result.line);
            return std::u16string(number.begin(), number.end());
        }();
        throw_load_error(message_file_malformed, where.c_str());
    }
    *m_tree = std::move(loaded);
}

// Only child-node iteration is supported; other kinds, the fault switch and an unknown path answer
// null. The caller gets a new iterator to delete.
PM_Iterator* PM_Object::newIterator(const WCHAR* path, std::int32_t kind) const {
    if (hostctl::detail::fault_fires("PM_Object::newIterator") || kind != iterate_child_nodes) {
        return nullptr;
    }
    const std::size_t node = m_tree->find_node(text_of(path));
    if (node == Tree::no_node) {
        return nullptr;
    }
    std::vector<std::pair<HT_String, std::int32_t>> children;
    for (const std::size_t child : m_tree->nodes[node].children) {
        const Tree::Node& found = m_tree->nodes[child];
        children.emplace_back(HT_String(found.name.c_str(), found.name.size()), found.type);
    }
    return new PM_Iterator(std::move(children));
}

// The size is the value's UTF-16 length in bytes with no terminator: a value "abc" answers 6. Only
// whole_value and index 0 are accepted; other indexes and unknown keys answer -1.
std::int32_t PM_Object::getPropertySize(const WCHAR* key, std::int32_t index) const {
    if (index != whole_value && index != 0) {
        return -1;
    }
    const auto found = m_tree->properties.find(text_of(key));
    if (found == m_tree->properties.end()) {
        return -1;
    }
    return static_cast<std::int32_t>(found->second.size() * sizeof(char16_t));
}

// At most buffer_bytes are copied and no terminator is added; a short buffer still answers true,
// so a 4-byte buffer for "abc" receives "ab". getPropertySize gives the full size to allocate
// first.
bool PM_Object::GetProperty(const WCHAR* key, void* buffer, std::int32_t buffer_bytes, std::int32_t index) const {
    if (buffer == nullptr || buffer_bytes < 0 || (index != whole_value && index != 0)) {
        return false;
    }
    const auto found = m_tree->properties.find(text_of(key));
    if (found == m_tree->properties.end()) {
        return false;
    }
    const std::size_t value_bytes = found->second.size() * sizeof(char16_t);
    std::memcpy(buffer, found->second.data(), std::min(value_bytes, static_cast<std::size_t>(buffer_bytes)));
    return true;
}
