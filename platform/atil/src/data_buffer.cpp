/*
 * A byte buffer created zeroed at the given size and counted in the library's live buffers while
 * it exists.
 */
#include <atil/data_buffer.h>

#include "library_state.h"

namespace Atil {

DataBuffer::DataBuffer(std::size_t size) : m_bytes(size, 0) { detail::count_live(detail::Live::data_buffers, 1); }

DataBuffer::~DataBuffer() { detail::count_live(detail::Live::data_buffers, -1); }

}  // namespace Atil
