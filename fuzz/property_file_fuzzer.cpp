// A device description file, through the host's property-file loader: the
// input is the file. It is loaded under the root and again under a node
// path, then every node reached from the root is walked and the properties
// a device description has are read.
#include <pm.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "input_file.h"

namespace {

constexpr std::size_t max_walked_nodes = 256;

// Loads the file; false when the loader refuses it, with one of its own errors.
bool load(PM_Object& file, const std::u16string& path, const WCHAR* root) {
    try {
        file.load(path.c_str(), PM_Object::file_type_text, root);
        return true;
    } catch (HT_Exception* error) {
        if (error->get_message_number() != 901 && error->get_message_number() != 902) {
            std::abort();
        }
        delete error;
        return false;
    }
}

// Reads a property whole, with room for exactly its value.
void read_property(const PM_Object& file, const std::u16string& key) {
    const std::int32_t bytes = file.getPropertySize(key.c_str(), PM_Object::whole_value);
    if (bytes < -1 || (bytes > 0 && bytes % 2 != 0)) {
        std::abort();
    }
    if (bytes >= 0) {
        std::vector<std::uint8_t> value(static_cast<std::size_t>(bytes) + 1);
        if (!file.GetProperty(key.c_str(), value.data(), bytes, PM_Object::whole_value)) {
            std::abort();
        }
    }
}

// Walks the nodes below the root breadth first, reading each one's descriptor.
void walk(const PM_Object& file) {
    std::vector<std::u16string> pending = {u"\\"};
    for (std::size_t next = 0; next < pending.size() && pending.size() < max_walked_nodes; ++next) {
        const std::u16string path = pending[next];
        const std::unique_ptr<PM_Iterator> nodes(file.newIterator(path.c_str(), PM_Object::iterate_child_nodes));
        if (nodes == nullptr) {
            std::abort();  // every node walked to exists
        }
        HT_String name;
        std::int32_t type = 0;
        while (nodes->nextNode(name, type) && pending.size() < max_walked_nodes) {
            const std::u16string child =
                (path == u"\\" ? u"" : path) + u"\\" + std::u16string(name.c_str(), name.length());
            if (child.find(u'\0') != std::u16string::npos) {
                continue;  // a name holding a zero cannot be asked for
            }
            pending.push_back(child);
            read_property(file, child + u"\\descriptor");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Input_File input(".drc");
    if (!input.write(data, size)) {
        std::abort();
    }
    PM_Object file(nullptr);
    load(file, input.windows_path(), u"\\");
    load(file, input.windows_path(), u"\\Plotters");
    walk(file);
    read_property(file, u"\\DPIA_directory\\RMK42K62\\descriptor");
    return 0;
}
