// PM_Object: a property file read into a tree of nodes and properties, each
// addressed by a path such as "\DPIA_directory\<node>\descriptor".
// PM_Iterator walks the child nodes of one node. The file format is the
// host's line-based text format.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "error_handler.h"
#include "host_export.h"
#include "ht_string.h"
#include "smart_pointer.h"

class HT_EXPORT PM_Iterator {
public:
    explicit PM_Iterator(std::vector<std::pair<HT_String, std::int32_t>> nodes);
    PM_Iterator(const PM_Iterator&) = delete;
    PM_Iterator& operator=(const PM_Iterator&) = delete;
    virtual ~PM_Iterator();

    // The next node's name and type; false, with both left as they are, when
    // no node is left.
    bool nextNode(HT_String& name, std::int32_t& type);

private:
    std::vector<std::pair<HT_String, std::int32_t>> m_nodes;
    std::size_t m_next = 0;
};

class HT_EXPORT PM_Object {
public:
    static constexpr std::int32_t file_type_text = 5;  // the line-based property file
    static constexpr std::int32_t iterate_child_nodes = 1;
    static constexpr std::int32_t node_type_plain = 1;
    static constexpr std::int32_t node_type_link = 3;  // a node that refers to another
    static constexpr std::int32_t whole_value = -1;    // index: the property's whole value

    explicit PM_Object(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    PM_Object(const PM_Object&) = delete;
    PM_Object& operator=(const PM_Object&) = delete;
    virtual ~PM_Object();

    // Reads the property file at path (a Windows path) of the given file type
    // and places its nodes and properties under root ("\" for the tree's
    // root), adding to what earlier loads read. A file that cannot be read,
    // is of another type or breaks the format throws a new HT_Error by
    // pointer; the catcher deletes it.
    void load(const WCHAR* path, std::int32_t file_type, const WCHAR* root);
    // A new iterator over the nodes under path, owned by the caller; kind 1
    // walks the child nodes in file order. Null for an unknown path or kind.
    PM_Iterator* newIterator(const WCHAR* path, std::int32_t kind) const;
    // The size in bytes of a property's value (UTF-16, no terminating zero);
    // -1 when the property does not exist or the index is not -1 or 0.
    std::int32_t getPropertySize(const WCHAR* key, std::int32_t index) const;
    // Copies the value into buffer, at most buffer_bytes bytes, without a
    // terminating zero; false when the property does not exist, the index is
    // not -1 or 0 or the buffer is null.
    bool GetProperty(const WCHAR* key, void* buffer, std::int32_t buffer_bytes, std::int32_t index) const;

private:
    struct Tree;
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    std::unique_ptr<Tree> m_tree;
};
