// The process-wide pool of reference counts behind HT_Smart_Pointer.
#include <heidi/smart_pointer.h>
#include <host_control.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "graphics_state.h"

namespace {

// counts maps each object address to its references. `outstanding` is their sum over all objects.
// unbalanced_releases counts removals of null or uncounted pointers.
struct Pool_State {
    std::mutex lock;
    std::unordered_map<const void*, std::int32_t> counts;
    std::int64_t outstanding = 0;
    std::int32_t unbalanced_releases = 0;
};

// Never destroyed: smart pointers of other modules may be released after this
// library's static data is gone.
Pool_State& pool_state() {
    static Pool_State* state = new Pool_State;
    return *state;
}

}  // namespace

// Null is ignored. Otherwise the object's count and `outstanding` each grow by one.
void HT_Smart_Pointer_Pool::add_reference(const void* object) {
    if (object == nullptr) {
        return;
    }
    Pool_State& state = pool_state();
    std::lock_guard guard(state.lock);
    ++state.counts[object];
    ++state.outstanding;
}

// Null or an uncounted object gives -1 and counts as unbalanced, leaving `outstanding` alone. At
// zero the entry is erased. So adding twice, then removing three times, returns 1, 0, -1.
std::int32_t HT_Smart_Pointer_Pool::remove_reference(const void* object) {
    Pool_State& state = pool_state();
    std::lock_guard guard(state.lock);
    const auto found = state.counts.find(object);
    if (object == nullptr || found == state.counts.end()) {
        ++state.unbalanced_releases;
        return -1;
    }
    --state.outstanding;
    const std::int32_t left = --found->second;
    if (left == 0) {
        state.counts.erase(found);
    }
    return left;
}

// The state is process-wide, so every pool instance sees the same counts; an uncounted object
// gives 0.
std::int32_t HT_Smart_Pointer_Pool::reference_count(const void* object) const {
    Pool_State& state = pool_state();
    std::lock_guard guard(state.lock);
    const auto found = state.counts.find(object);
    return found == state.counts.end() ? 0 : found->second;
}

// One pool per process, never destroyed, for the same reason as the state above.
HT_Smart_Pointer_Pool& SPMP() {
    static HT_Smart_Pointer_Pool* pool = new HT_Smart_Pointer_Pool;
    return *pool;
}

namespace hostctl {

std::int64_t outstanding_references() {
    Pool_State& state = pool_state();
    std::lock_guard guard(state.lock);
    return state.outstanding;
}

std::int32_t unbalanced_releases() {
    Pool_State& state = pool_state();
    std::lock_guard guard(state.lock);
    return state.unbalanced_releases;
}

namespace detail {

// Resets only the unbalanced count; reference counts and `outstanding` stay.
void clear_unbalanced_releases() {
    Pool_State& state = pool_state();
    std::lock_guard guard(state.lock);
    state.unbalanced_releases = 0;
}

}  // namespace detail
}  // namespace hostctl
