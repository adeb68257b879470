#include "page_picture.h"

#include <engine_stream.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace cadhost {

namespace {

constexpr std::size_t engine_pixel_bytes = 4;  // red, green, blue, 0
constexpr std::size_t picture_pixel_bytes = 3;
constexpr std::uint8_t white = 255;
// The largest page the picture is made of.
constexpr std::int64_t max_picture_pixels = 200000000;

}  // namespace

bool write_page_picture(std::span<const std::uint8_t> stream, const std::string& path, std::string& error) {
    // The first job is what counts: a cancel during the copies sends a job's
    // end once more after it, which does not decode as a job of its own.
    const engine_stream::Decoded_Stream decoded = engine_stream::decode(stream);
    const bool first_job_whole = !decoded.jobs.empty() && decoded.jobs.front().job_end.has_value();
    if (!decoded.ok() && !first_job_whole) {
        error = "the stream does not decode: " + decoded.error + " at byte " + std::to_string(decoded.error_offset);
        return false;
    }
    if (decoded.jobs.empty() || decoded.jobs.front().bands.empty()) {
        error = "the stream carries no band";
        return false;
    }
    const auto& bands = decoded.jobs.front().bands;

    std::int32_t width = 0;
    std::int32_t height = 0;
    for (const engine_records::Band_Copy& band : bands) {
        if (!band.page || !band.band || band.page->y0 < 0) continue;
        width = std::max(width, band.band->x1 - band.band->x0);
        height = std::max(height, band.page->y1);
    }
    if (width <= 0 || height <= 0) {
        error = "the stream's bands hold no pixels";
        return false;
    }
    if (std::int64_t{width} * height > max_picture_pixels) {
        error = "the stream's page is larger than " + std::to_string(max_picture_pixels) + " pixels";
        return false;
    }

    const auto columns = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> picture(columns * static_cast<std::size_t>(height) * picture_pixel_bytes, white);
    for (const engine_records::Band_Copy& band : bands) {
        if (!band.page || !band.band || band.page->y0 < 0) continue;
        const auto band_columns = static_cast<std::size_t>(band.band->x1 - band.band->x0);
        const auto rows = static_cast<std::size_t>(band.band->y1 - band.band->y0);
        if (band.pixels.size() != band_columns * rows * engine_pixel_bytes) continue;
        for (std::size_t row = 0; row < rows; ++row) {
            const std::size_t page_row = static_cast<std::size_t>(band.page->y0) + row;
            for (std::size_t column = 0; column < band_columns; ++column) {
                const std::uint8_t* from = &band.pixels[(row * band_columns + column) * engine_pixel_bytes];
                std::uint8_t* to = &picture[(page_row * columns + column) * picture_pixel_bytes];
                std::copy(from, from + picture_pixel_bytes, to);
            }
        }
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "P6\n" << width << " " << height << "\n255\n";
    file.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace cadhost
