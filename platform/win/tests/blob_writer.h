// Writes resource blobs in the module resource format, for tests: the entries
// sorted by (type, id), the payloads aligned to 4 bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "win_resource_format.h"

namespace wintest {

class BlobWriter {
public:
    void add_string(std::uint32_t id, std::u16string_view text);
    void add_dialog(std::uint32_t id, const winres::DialogTemplate& dialog);
    void add_bitmap(std::uint32_t id, const winres::Bitmap& bitmap);
    void add_version(const winres::VersionInfo& info);
    void add_raw(std::uint32_t type, std::uint32_t id, std::vector<std::uint8_t> payload);

    std::vector<std::uint8_t> blob() const;

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> m_payloads;
};

// The blob as a C++ source that puts it in the resource section and exports
// it under the resource symbol, as a module carries its resources.
std::string blob_as_module_source(const std::vector<std::uint8_t>& blob);

}  // namespace wintest
