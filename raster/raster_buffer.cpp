#include "raster_buffer.h"

Raster_Buffer::~Raster_Buffer() {
    release();
}

void Raster_Buffer::release() {
    // Only allocating a page creates an image and a write context, and pages
    // are not allocated in this build yet: every buffer is empty.
    m_write_context = nullptr;
    m_image = nullptr;
    m_data_model = nullptr;
}
