// Reading a snapshot back for tests: the PNG is decoded by netpbm's
// pngtopnm, a reader the snapshot writer does not share.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace uiscript {

// The pixels of a decoded snapshot, rows from the top, three bytes a pixel.
struct Snapshot_Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // 0xRRGGBB
    unsigned pixel(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
        return (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
    }
};

// Decodes a PNG with pngtopnm into a binary PPM beside it; nothing when
// pngtopnm fails or answers another kind of picture.
inline std::optional<Snapshot_Picture> read_snapshot_png(const std::string& path) {
    const std::string ppm = path + ".ppm";
    const std::string command = "pngtopnm '" + path + "' > '" + ppm + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        return std::nullopt;
    }
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Snapshot_Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) {
        return std::nullopt;
    }
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    if (in.gcount() != static_cast<std::streamsize>(picture.rgb.size())) {
        return std::nullopt;
    }
    return picture;
}

}  // namespace uiscript
