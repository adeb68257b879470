// Raster_Buffer: the device's whole-page image, created for each page in the
// pixel format of the colour system and written through its write context.
// The image, its data model and its write context belong to the imaging
// library.
#pragma once

#include <cstdint>

namespace Atil {
class DataModel;
class Image;
class ImageContext;
}  // namespace Atil

class Raster_Buffer {
public:
    // An empty buffer: no size, no image.
    Raster_Buffer() = default;
    Raster_Buffer(const Raster_Buffer&) = delete;
    Raster_Buffer& operator=(const Raster_Buffer&) = delete;
    virtual ~Raster_Buffer();

    // Destroys the write context and the image; width and height stay.
    // Releasing an empty buffer does nothing.
    void release();

    bool has_image() const noexcept { return m_image != nullptr; }

    std::int32_t m_width = 0;   // pixels
    std::int32_t m_height = 0;  // pixels
    Atil::DataModel* m_data_model = nullptr;  // only while the image is being created
    Atil::Image* m_image = nullptr;           // owned
    Atil::ImageContext* m_write_context = nullptr;  // owned
};
