// The library's process-wide state behind atil_control.h: live counts, write
// counts, the fault switches, the row limit and the tile budget.
#pragma once

#include <atil/image_context.h>
#include <atil_control.h>

#include <cstdint>

namespace Atil::detail {

enum class Live : std::int32_t { images, contexts, row_sources, data_models, data_buffers };

void count_live(Live kind, std::int32_t delta) noexcept;
void count_image_created() noexcept;
Write_Counts& write_counts() noexcept;
void record_context_request(std::int32_t access, std::int32_t options) noexcept;

// Whether an armed fault applies to this call of its operation.
bool fault_fires(atilctl::Fault fault) noexcept;
// Rows a new row source may hand out; negative: no limit.
std::int32_t row_limit() noexcept;
// Bytes of decompressed tiles a new image may keep.
std::uint64_t tile_budget() noexcept;

}  // namespace Atil::detail
