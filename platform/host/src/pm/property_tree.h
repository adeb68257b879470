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

// Limits of the reader, checked before anything is stored. A tree keeps each
// node's name once, so what it holds grows with the text read, and a load
// beyond any limit fails.
inline constexpr std::size_t max_file_bytes = 4u * 1024u * 1024u;
inline constexpr std::size_t max_line_units = 8192;
inline constexpr std::size_t max_path_parts = 64;     // parts of a path as a file writes it
inline constexpr std::size_t max_nodes = 65536;       // nodes of a tree besides its root
inline constexpr std::size_t max_properties = 65536;  // properties of a tree

struct Property_Tree {
    static constexpr std::size_t no_node = static_cast<std::size_t>(-1);

    struct Node {
        std::u16string name;
        std::int32_t type = 1;
        std::vector<std::size_t> children;  // indexes in nodes, in the order first declared
    };
    // Every node; the first is the root ("\").
    std::vector<Node> nodes{Node{}};
    // Each node's index by its parent's index and its name.
    std::map<std::pair<std::size_t, std::u16string>, std::size_t> node_index;
    // Property values by path.
    std::map<std::u16string, std::u16string> properties;

    // The index of the node at path ("\" is the root), no_node when there is none.
    std::size_t find_node(std::u16string_view path) const;
    // Declares the node at path with its parents (type 1); a node declared
    // before keeps its type unless type_given. False when the tree would hold
    // more than max_nodes nodes.
    bool declare_node(std::u16string_view path, std::int32_t type, bool type_given);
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
