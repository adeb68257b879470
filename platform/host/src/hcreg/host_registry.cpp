// The host's language and HTML help.
#include <heidi/host_registry.h>
#include <host_control.h>

#include <mutex>
#include <string>

namespace {

// One lock guards both the language and the recorded help calls; the language starts as "en" and
// the call list starts empty, which is also what reset_registry puts back.
struct Registry_State {
    std::mutex lock;
    std::u16string language = u"en";
    std::vector<hostctl::Help_Call> help_calls;
};

Registry_State& registry_state() {
    // Allocated once and never deleted, so calls made while other statics are being destroyed
    // still find the state.
    static Registry_State* state = new Registry_State;
    return *state;
}

// A null text becomes an empty string, so a help call without a file or topic is still recorded.
std::u16string text_of(const WCHAR* text) { return text == nullptr ? std::u16string() : std::u16string(text); }

}  // namespace

const WCHAR* GetLanguage() {
    Registry_State& state = registry_state();
    std::lock_guard guard(state.lock);
    // The pointer refers to the stored string after the lock is released; a later set_language or
    // reset_registry may replace that string.
    return state.language.c_str();
}

// This host records the call; it has no help viewer.
int _DoHtmlHelp(const WCHAR* help_file, const WCHAR* topic, int command) {
    Registry_State& state = registry_state();
    std::lock_guard guard(state.lock);
    // Stores copies of both texts and answers 1 for every call.
    state.help_calls.push_back(hostctl::Help_Call{text_of(help_file), text_of(topic), command});
    return 1;
}

namespace hostctl {

void set_language(std::u16string_view language) {
    Registry_State& state = registry_state();
    std::lock_guard guard(state.lock);
    state.language = language;
}

std::vector<Help_Call> help_calls() {
    Registry_State& state = registry_state();
    std::lock_guard guard(state.lock);
    // Answers a copy taken under the lock, so the caller can read it while other threads record
    // further help calls.
    return state.help_calls;
}

namespace detail {

void reset_registry() {
    Registry_State& state = registry_state();
    std::lock_guard guard(state.lock);
    state.language = u"en";
    state.help_calls.clear();
}

}  // namespace detail
}  // namespace hostctl
