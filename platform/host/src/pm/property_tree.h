// The nodes and properties of loaded property files, and the reader of the
// line-based text format (see PROPERTY_FILES.md).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace property_files {

// Limits of the reader, checked before anything is stored.
inline constexpr std::size_t max_file_bytes = 4u * 1024u * 1024u;
inline constexpr std::size_t max_line_units = 8192;

struct Property_Tree {
    // The child nodes of each node, by the parent's path, in file order.
    std::map<std::u16string, std::vector<std::pair<std::u16string, std::int32_t>>> children;
    // Every node's path ("\" is the root).
    std::map<std::u16string, std::int32_t> nodes{{u"\\", 1}};
    // Property values by path.
    std::map<std::u16string, std::u16string> properties;

    // Declares the node at path with its parents (type 1); a node declared
    // before keeps its type unless type_given.
    void declare_node(const std::u16string& path, std::int32_t type, bool type_given);
};

// How a read ended.
struct Read_Result {
    bool ok;
    std::int32_t line;  // the offending line when not ok (0: the text is not UTF-8)
};

// Reads the UTF-8 text of a property file into the tree, placing every path
// under root ("\" or a node path).
Read_Result read_property_text(std::string_view text, std::u16string_view root, Property_Tree& tree);

}  // namespace property_files
