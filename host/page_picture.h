// The page a data stream carries, as a picture: the bands of the stream's
// first job put together and written as a binary PPM (P6) file, so that
// image tools can show and check what the device sent.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace cadhost {

// Decodes `stream` and writes the page of its first job to `path` (a Linux
// path). False, with the reason in `error`, when the stream does not decode
// as far as the end of its first job, holds no band, or the file cannot be
// written. Rows no band covers are white.
bool write_page_picture(std::span<const std::uint8_t> stream, const std::string& path, std::string& error);

}  // namespace cadhost
