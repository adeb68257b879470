// Controls of the imaging library for tests: the pixels and palette of an
// image, counts of live objects and of accepted and refused writes, the last
// context request, and fault switches. Host thread only. The driver never
// includes this header.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "atil/atil_export.h"
#include "atil/image.h"
#include "atil/rgb_color.h"

namespace atilctl {

// Clears the fault switches, the row limit, the write counts, the count of
// images created and the last context request, and sets the tile budget back
// to its default. Live objects stay counted.
ATIL_EXPORT void reset();

// ------------------------------------------------------------ reading images

// What an image was created with and holds.
struct Image_Facts {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pixel_bits = 0;  // 0 when the image has no pixel storage
    std::int32_t data_type = 0;   // of its data model; 0 without one
    std::int32_t tile_size = 0;
    std::uint32_t fill_value = 0;
};
ATIL_EXPORT Image_Facts facts(const Atil::Image& image);

// The pixel at column x of row y: the bit, the byte, or the four bytes as a
// value (byte 0 lowest); none outside the image or without pixel storage.
ATIL_EXPORT std::optional<std::uint32_t> pixel(const Atil::Image& image, std::int32_t x, std::int32_t y);

// The colours of the image's palette model; empty for other models.
ATIL_EXPORT std::vector<Atil::RgbColor> palette(const Atil::Image& image);

// ------------------------------------------------------------ tile store

// What the tile store of an image holds and has done since the image was
// made (STORE.md). Resident tiles have their pixels in memory; packed tiles
// are held compressed only; absent tiles hold nothing and read as the fill
// value of the last clear.
struct Store_Facts {
    std::int32_t tile_width = 0;   // pixels
    std::int32_t tile_height = 0;  // rows
    std::uint64_t tile_bytes = 0;
    std::int64_t tiles_across = 0;
    std::int64_t tiles_down = 0;
    std::uint64_t budget = 0;  // bytes of resident tiles the store keeps at most
    std::int64_t resident_tiles = 0;
    std::int64_t packed_tiles = 0;
    std::uint64_t resident_bytes = 0;  // resident tiles and the spare memory kept for reading
    std::uint64_t packed_bytes = 0;    // every compressed copy, of packed and of resident tiles
    std::uint64_t peak_resident_bytes = 0;
    std::int64_t tiles_made = 0;  // absent tiles made resident by a write
    std::int64_t packings = 0;    // tiles compressed
    std::int64_t unpackings = 0;  // tiles decompressed
};
// All 0 for an image without pixel storage.
ATIL_EXPORT Store_Facts store_facts(const Atil::Image& image);

// The budget of images created from now on: the bytes of decompressed tiles
// each keeps at most (at least one tile's worth). An image whose tile table and
// one band of tiles across it do not fit in its budget is invalid. The
// default is 256 MiB; reset() sets it back.
ATIL_EXPORT void set_tile_budget(std::uint64_t bytes);

// ------------------------------------------------------------ counts

ATIL_EXPORT std::int32_t live_images();
ATIL_EXPORT std::int32_t live_contexts();
ATIL_EXPORT std::int32_t live_row_sources();
ATIL_EXPORT std::int32_t live_data_models();
ATIL_EXPORT std::int32_t live_data_buffers();
// Images constructed since reset(), whatever became of them.
ATIL_EXPORT std::int32_t images_created();
// Pixels written, and pixels refused (outside the image, wrong pixel size, or
// a context not made for writing), through contexts since reset().
ATIL_EXPORT std::int64_t accepted_writes();
ATIL_EXPORT std::int64_t refused_writes();

// The arguments of the last createContext call since reset().
struct Context_Request {
    bool made = false;
    std::int32_t access = 0;
    std::int32_t options = 0;
};
ATIL_EXPORT Context_Request last_context_request();

// ------------------------------------------------------------ fault switches

enum class Fault : std::int32_t {
    image_throws,            // the Image constructor throws std::bad_alloc
    invalid_image,           // the image reports isValid() false and has no pixels
    missing_implementation,  // the image reports hasImplementation() false and has no pixels
    null_context,            // createContext answers null
    null_row_source,         // read answers null
    tile_memory,             // allocating the memory of a tile throws std::bad_alloc
};

// Arms a fault for every call from now on (occurrence 0) or only for the
// occurrence-th call from now on (1 = the next). The calls of tile_memory are
// the allocations of tile memory: a tile made or unpacked while the resident
// tiles are below the budget and no spare memory is kept; one that takes the
// memory of a tile leaving allocates none.
ATIL_EXPORT void fail(Fault fault, std::int32_t occurrence = 0);

// Row sources made from now on run out after `rows` rows: rowsRemaining()
// answers 0 from then on. Negative: no limit.
ATIL_EXPORT void limit_rows(std::int32_t rows);

}  // namespace atilctl
