// The host's ".DRC" capabilities loader. This host leaves the capabilities as
// they are and answers the result the host program or a test has set.
#include <heidi/drc_caps_loader.h>
#include <heidi/plotter_definition.h>
#include <host_control.h>

#include <mutex>

namespace {

struct Loader_State {
    std::mutex lock;
    bool result = true;
    std::int32_t calls = 0;
};

Loader_State& loader_state() {
    static Loader_State* state = new Loader_State;
    return *state;
}

}  // namespace

PM_DRC_Caps_Loader::PM_DRC_Caps_Loader() = default;

PM_DRC_Caps_Loader::PM_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : m_error_handler(error_handler) {}

PM_DRC_Caps_Loader::~PM_DRC_Caps_Loader() = default;

bool PM_DRC_Caps_Loader::Load(HT_Smart_Pointer<HT_Plotter_Definition> definition, Load_Policy) {
    Loader_State& state = loader_state();
    std::lock_guard guard(state.lock);
    ++state.calls;
    return state.result && definition;
}

namespace hostctl {

void set_caps_loader_result(bool result) {
    Loader_State& state = loader_state();
    std::lock_guard guard(state.lock);
    state.result = result;
}

std::int32_t caps_loader_calls() {
    Loader_State& state = loader_state();
    std::lock_guard guard(state.lock);
    return state.calls;
}

namespace detail {

void reset_utilities() {
    Loader_State& state = loader_state();
    std::lock_guard guard(state.lock);
    state.result = true;
    state.calls = 0;
}

}  // namespace detail
}  // namespace hostctl
