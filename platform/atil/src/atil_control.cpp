// The library's process-wide state and the test controls over it.
#include <atil/rgb_palette_model.h>
#include <atil_control.h>

#include <array>
#include <cstddef>

#include "image_access.h"
#include "library_state.h"

namespace {

// One count per kind of live object, indexed by Live; the live_* accessors below read five of
// them.
constexpr std::size_t live_kinds = 5;
constexpr std::size_t fault_kinds = 6;

// How fault_fires treats an armed fault: with occurrence 0 it fires on every call, and with n it
// fires only when calls reaches n. For example, with occurrence 3, calls 1 and 2 return false,
// call 3 returns true, and calls 4 on return false again, because calls keeps counting.
struct Armed_Fault {
    bool armed = false;
    std::int32_t occurrence = 0;  // 0: every call; n: the n-th call after arming
    std::int32_t calls = 0;
};

// The library is used from the host's thread only.
struct Library_State {
    std::array<std::int32_t, live_kinds> live{};
    std::int32_t images_created = 0;
    Atil::detail::Write_Counts writes;
    atilctl::Context_Request last_context_request;
    std::array<Armed_Fault, fault_kinds> faults{};
    // -1 means no row limit. limit_rows turns every negative argument into -1.
    std::int32_t row_limit = -1;
    std::uint64_t tile_budget = Atil::detail::Tile_Store::default_budget;
};

// Never destroyed: objects of other modules may die after this library's
// static data.
Library_State& state() {
    // Allocated once and never freed, so that the state stays readable when other modules' objects
    // call in during static destruction.
    static Library_State* library_state = new Library_State;
    return *library_state;
}

}  // namespace

namespace Atil::detail {

// The counter is indexed by the enumerator's value, so Live has to stay within live_kinds entries.
void count_live(Live kind, std::int32_t delta) noexcept { state().live[static_cast<std::size_t>(kind)] += delta; }

void count_image_created() noexcept { ++state().images_created; }

Write_Counts& write_counts() noexcept { return state().writes; }

void record_context_request(std::int32_t access, std::int32_t options) noexcept {
    state().last_context_request = atilctl::Context_Request{true, access, options};
}

// A disarmed fault neither fires nor counts. Only the calls made while it is armed advance its
// counter.
bool fault_fires(atilctl::Fault fault) noexcept {
    Armed_Fault& armed = state().faults[static_cast<std::size_t>(fault)];
    if (!armed.armed) {
        return false;
    }
    ++armed.calls;
    return armed.occurrence == 0 || armed.calls == armed.occurrence;
}

std::int32_t row_limit() noexcept { return state().row_limit; }

std::uint64_t tile_budget() noexcept { return state().tile_budget; }

}  // namespace Atil::detail

namespace atilctl {

// The live counts are left as they are, because the objects they count still exist. The write
// counts are zeroed in the live contexts too, through reset_writes.
void reset() {
    Library_State& library = state();
    library.images_created = 0;
    Atil::detail::reset_writes(library.writes);
    library.last_context_request = Context_Request{};
    library.faults = {};
    library.row_limit = -1;
    library.tile_budget = Atil::detail::Tile_Store::default_budget;
}

// Without a store, the bit count and fill value read 0, and without a data model the data type
// reads 0.
Image_Facts facts(const Atil::Image& image) {
    using Atil::detail::Image_Access;
    const Atil::detail::Tile_Store* store = Image_Access::store(image);
    const Atil::DataModel* model = image.dataModel();
    return Image_Facts{image.size().width,
                       image.size().height,
                       store != nullptr ? store->bits() : 0,
                       model != nullptr ? model->dataType() : 0,
                       Image_Access::tile_size(image),
                       store != nullptr ? store->fill_value() : 0};
}

// Coordinates outside the store's width and height, and images without a store, give nullopt
// before the store is read.
std::optional<std::uint32_t> pixel(const Atil::Image& image, std::int32_t x, std::int32_t y) {
    Atil::detail::Tile_Store* store = Atil::detail::Image_Access::store(image);
    if (store == nullptr || x < 0 || y < 0 || x >= store->width() || y >= store->height()) {
        return std::nullopt;
    }
    return store->get(x, y);
}

Store_Facts store_facts(const Atil::Image& image) {
    const Atil::detail::Tile_Store* store = Atil::detail::Image_Access::store(image);
    return store != nullptr ? store->facts() : Store_Facts{};
}

// Empty for any image whose model is not an RgbPaletteModel, including one with no model.
std::vector<Atil::RgbColor> palette(const Atil::Image& image) {
    const auto* model = dynamic_cast<const Atil::RgbPaletteModel*>(image.dataModel());
    std::vector<Atil::RgbColor> colors;
    if (model != nullptr) {
        for (std::int32_t index = 0; index < model->numEntries(); ++index) {
            colors.push_back(model->color(index));
        }
    }
    return colors;
}

namespace {
std::int32_t live(Atil::detail::Live kind) { return state().live[static_cast<std::size_t>(kind)]; }
}  // namespace

std::int32_t live_images() { return live(Atil::detail::Live::images); }
std::int32_t live_contexts() { return live(Atil::detail::Live::contexts); }
std::int32_t live_row_sources() { return live(Atil::detail::Live::row_sources); }
std::int32_t live_data_models() { return live(Atil::detail::Live::data_models); }
std::int32_t live_data_buffers() { return live(Atil::detail::Live::data_buffers); }
std::int32_t images_created() { return state().images_created; }
// This includes the counts of contexts still alive, not only those already handed on at deletion.
std::int64_t accepted_writes() { return Atil::detail::accepted_writes(state().writes); }
std::int64_t refused_writes() { return state().writes.refused; }
Context_Request last_context_request() { return state().last_context_request; }

void fail(Fault fault, std::int32_t occurrence) {
    // Re-arming starts its call count again at 0. A negative occurrence becomes 0, so the fault
    // fires on every call.
    state().faults[static_cast<std::size_t>(fault)] = Armed_Fault{true, occurrence < 0 ? 0 : occurrence, 0};
}

void limit_rows(std::int32_t rows) { state().row_limit = rows < 0 ? -1 : rows; }

// The budget is kept until reset puts back Tile_Store::default_budget.
void set_tile_budget(std::uint64_t bytes) { state().tile_budget = bytes; }

}  // namespace atilctl
