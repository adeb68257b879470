#include "page/raster_buffer.h"

#include <atil/data_model.h>
#include <atil/rgb_palette_model.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

// The bit count of a bits-per-pixel code; 0 for codes the page never uses.
std::int32_t bits_of_code(std::int32_t code) {
    switch (code) {
    case Raster_Buffer::code_1_bit:
        return 1;
    case Raster_Buffer::code_8_bit:
        return 8;
    case Raster_Buffer::code_32_bit:
        return 32;
    default:
        return 0;
    }
}

// Points the buffer's data-model member at the model for the creation and
// clears it again on every way out.
class Model_In_Creation {
public:
    Model_In_Creation(Atil::DataModel*& member, Atil::DataModel* model) : m_member(member) { m_member = model; }
    Model_In_Creation(const Model_In_Creation&) = delete;
    Model_In_Creation& operator=(const Model_In_Creation&) = delete;
    ~Model_In_Creation() { m_member = nullptr; }

private:
    Atil::DataModel*& m_member;
};

}  // namespace

Raster_Buffer::~Raster_Buffer() { release(); }

std::optional<std::uint64_t> Raster_Buffer::image_bytes(std::int32_t width, std::int32_t height, std::int32_t bits) {
    if (width <= 0 || height <= 0 || bits <= 0) {
        return std::nullopt;
    }
    // Below 2^31 pixels each way and 2^5 bits a pixel: no 64-bit overflow.
    const std::uint64_t row_bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits);
    const std::uint64_t bytes = (row_bits + 7) / 8 * static_cast<std::uint64_t>(height);
    // More than any process can address. Below that, whether the imaging
    // library can hold the page is its own to say (it keeps a page in tiles,
    // not in one block, so a 32-bit process holds pages larger than its
    // address space): an image it cannot hold reports itself invalid.
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return bytes;
}

void Raster_Buffer::allocate(std::int32_t width, std::int32_t height, std::int32_t bits_per_pixel_code,
                             std::int32_t data_type) {
    release();
    const std::int32_t bits = bits_of_code(bits_per_pixel_code);
    if (bits == 0 || !image_bytes(width, height, bits)) {
        m_width = 0;
        m_height = 0;
        return;
    }
    create(width, height,
           std::make_unique<Atil::DataModel>(data_type, static_cast<Atil::BitsPerPixel>(bits_per_pixel_code), bits));
}

void Raster_Buffer::allocate_indexed(std::int32_t width, std::int32_t height,
                                     std::span<const Atil::RgbColor, palette_entries> colors) {
    release();
    if (!image_bytes(width, height, 8)) {
        m_width = 0;
        m_height = 0;
        return;
    }
    create(width, height, std::make_unique<Atil::RgbPaletteModel>(palette_entries, colors.data()));
}

void Raster_Buffer::create(std::int32_t width, std::int32_t height, std::unique_ptr<Atil::DataModel> model) {
    const Model_In_Creation in_creation(m_data_model, model.get());
    m_width = width;
    m_height = height;
    Atil::ImagePixel zero(model->pixelType());
    zero.setToZero();
    auto image = std::make_unique<Atil::Image>(Atil::Size(width, height), model.get(), zero, tile_size);
    // An image without implementation or not valid is kept for the caller to
    // see; it is not touched.
    const bool usable = image->hasImplementation() && image->isValid();
    if (usable) {
        image->setFillValue(zero);
        image->clear();
    }
    model.reset();  // the image keeps what it needs
    m_image = image.release();
    if (usable) {
        m_write_context = m_image->createContext(context_access, context_options);
    }
}

void Raster_Buffer::release() {
    delete m_write_context;
    m_write_context = nullptr;
    delete m_image;
    m_image = nullptr;
    m_data_model = nullptr;
}

bool Raster_Buffer::image_valid() const noexcept {
    return m_image != nullptr && m_image->hasImplementation() && m_image->isValid();
}

void Raster_Buffer::clear() {
    if (image_valid()) {
        m_image->clear();
    }
}

bool Raster_Buffer::clip_run(std::int32_t x, std::int32_t y, std::int32_t n, std::int64_t& first,
                             std::int64_t& last) const {
    if (m_write_context == nullptr || n <= 0 || !contains(0, y)) {
        return false;
    }
    first = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    last = std::min<std::int64_t>(n, static_cast<std::int64_t>(m_width) - x);
    return first < last;
}

void Raster_Buffer::put_row8(std::int32_t x, std::int32_t y, std::int32_t n, const std::uint8_t* pixels) {
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (pixels == nullptr || !clip_run(x, y, n, first, last)) {
        return;
    }
    for (std::int64_t i = first; i < last; ++i) {
        m_write_context->put8(static_cast<std::int32_t>(x + i), y, pixels[i]);
    }
}

void Raster_Buffer::put_row32(std::int32_t x, std::int32_t y, std::int32_t n, const std::uint32_t* pixels) {
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (pixels == nullptr || !clip_run(x, y, n, first, last)) {
        return;
    }
    for (std::int64_t i = first; i < last; ++i) {
        m_write_context->put32(static_cast<std::int32_t>(x + i), y, pixels[i]);
    }
}

void Raster_Buffer::put_row1(std::int32_t x, std::int32_t y, std::int32_t n, const std::uint8_t* bits) {
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (bits == nullptr || !clip_run(x, y, n, first, last)) {
        return;
    }
    if (first == 0 && last == n) {
        m_write_context->putRow(y, x, n, bits);
        return;
    }
    // Repack the part inside the image so that its first pixel is bit 7.
    const std::int64_t count = last - first;
    std::vector<std::uint8_t> inside(static_cast<std::size_t>((count + 7) / 8), 0);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t from = first + i;
        if (((bits[from / 8] >> (7 - from % 8)) & 1) != 0) {
            inside[static_cast<std::size_t>(i / 8)] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
        }
    }
    m_write_context->putRow(y, static_cast<std::int32_t>(x + first), static_cast<std::int32_t>(count), inside.data());
}

std::unique_ptr<Atil::RowProviderInterface> Raster_Buffer::row_source() const {
    if (!image_valid()) {
        return nullptr;
    }
    return std::unique_ptr<Atil::RowProviderInterface>(
        m_image->read(Atil::Size(m_width, m_height), Atil::Offset(0, 0)));
}

void swap_black_white(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) noexcept {
    if (red == 255 && green == 255 && blue == 255) {
        red = green = blue = 0;
    } else if (red == 0 && green == 0 && blue == 0) {
        red = green = blue = 255;
    }
}
