// The probe library: script and records of the printer-engine stand-in, kept
// outside the engine library so that they outlive its unloads.
#include "engine_probe.h"

#include <map>
#include <utility>

#include "probe_recording.h"

namespace engine_probe {
namespace {

// Script, settings, records and the call in progress kept as one value, so reset() clears them all
// with a single assignment.
struct Probe_State {
    // Script, keyed by export and call number.
    std::map<std::pair<Export, std::int32_t>, std::int32_t> results;
    // Bytes to emit in place of the job's own output, looked up by output_override() while the
    // matching call runs.
    std::map<std::pair<Export, std::int32_t>, std::vector<std::uint8_t>> outputs;
    // Never negative; set_callback_piece_size turns any non-positive size into 0.
    std::int32_t piece_size = 0;
    bool keep_pixels = false;
    bool keep_emitted_bytes = true;
    bool keep_checksums = true;
    // Called by end_call with a view of the caller's band pixels.
    std::function<void(const Band_View&)> band_observer;

    // Records.
    std::vector<Call> calls;
    // Per-export counters: the first call of each export is number 1, and scripts are keyed by the
    // same number.
    std::map<Export, std::int32_t> call_counts;
    std::vector<Emission> emissions;
    std::int32_t loads = 0;
    std::int32_t unloads = 0;
    std::string load_path;
    std::int32_t open_jobs = 0;
    // Sticky: once set, it stays set until reset().
    bool callback_after_destroy = false;

    // The call in progress.
    bool in_call = false;
    // current and current_number are meaningful only while in_call is true.
    Export current = Export::init_job;
    std::int32_t current_number = 0;
};

// Built on first use, so the engine library's load constructor finds it ready whatever order
// libraries initialise in.
Probe_State& state() {
    static Probe_State probe;
    return probe;
}

// Kept across reset(): facts about the engine library itself.
bool g_engine_loaded = false;
// These two live outside Probe_State, so reset() leaves them as they are.
bool g_job_live = false;

}  // namespace

const char* export_name(Export function) {
    switch (function) {
    case Export::init_job:
        return "InitJob";
    case Export::init_page:
        return "InitPage";
    case Export::band_out:
        return "BandOut";
    case Export::terminate_page:
        return "TerminatePage";
    case Export::reset_job:
        return "ResetJob";
    case Export::terminate_page_ex:
        return "TerminatePageEx";
    case Export::destroy_job:
        return "DestroyJob";
    }
    // Reached only for a value outside the named exports.
    return "?";
}

// Call numbering starts again: after a reset, the next InitJob is number 1 and scripts keyed to
// the old numbers are gone.
void reset() { state() = Probe_State{}; }

// Code 0 removes the entry, so 0 is never scripted and that call goes to the job. For example,
// set_result(Export::band_out, 2, -3) makes the second BandOut return -3 without reaching the job.
void set_result(Export function, std::int32_t number, std::int32_t code) {
    if (code == 0) {
        state().results.erase({function, number});
    } else {
        state().results[{function, number}] = code;
    }
}

void set_output(Export function, std::int32_t number, std::vector<std::uint8_t> bytes) {
    state().outputs[{function, number}] = std::move(bytes);
}

// A later call replaces the size; any earlier value is lost.
void set_callback_piece_size(std::int32_t bytes) { state().piece_size = bytes > 0 ? bytes : 0; }

void set_keep_band_pixels(bool keep) { state().keep_pixels = keep; }

void set_keep_emitted_bytes(bool keep) { state().keep_emitted_bytes = keep; }

void set_keep_band_checksums(bool keep) { state().keep_checksums = keep; }

void set_band_observer(std::function<void(const Band_View&)> observer) { state().band_observer = std::move(observer); }

const std::vector<Call>& calls() { return state().calls; }

// Returns copies, in the order the calls ended.
std::vector<Call> calls_of(Export function) {
    std::vector<Call> found;
    for (const Call& call : state().calls) {
        if (call.function == function) {
            found.push_back(call);
        }
    }
    return found;
}

const std::vector<Emission>& emissions() { return state().emissions; }

// Only kept bytes are joined, so with keep_emitted_bytes off this returns nothing even when
// emissions occurred.
std::vector<std::uint8_t> output() {
    std::vector<std::uint8_t> joined;
    for (const Emission& emission : state().emissions) {
        joined.insert(joined.end(), emission.bytes.begin(), emission.bytes.end());
    }
    return joined;
}

std::int32_t loads() { return state().loads; }

std::int32_t unloads() { return state().unloads; }

bool engine_loaded() { return g_engine_loaded; }

std::string last_load_path() { return state().load_path; }

std::int32_t open_jobs() { return state().open_jobs; }

bool callback_after_destroy() { return state().callback_after_destroy; }

namespace recording {

Call_Start begin_call(Export function) {
    Probe_State& probe = state();
    Call_Start start;
    // Pre-increment gives 1 for the first call of an export.
    start.number = ++probe.call_counts[function];
    if (auto found = probe.results.find({function, start.number}); found != probe.results.end()) {
        start.scripted_result = found->second;
    }
    probe.in_call = true;
    probe.current = function;
    probe.current_number = start.number;
    return start;
}

void end_call(Call call) {
    Probe_State& probe = state();
    // The band's pointer is still the caller's while BandOut runs.
    if (probe.band_observer && call.function == Export::band_out && call.result == 0 && call.band_out &&
        call.band_out->page && call.band_out->bits && call.band_out->bits->bits != nullptr) {
        probe.band_observer(Band_View{*call.band_out->page, call.band_out->bits->stride, call.band_out->bits->bits});
    }
    probe.calls.push_back(std::move(call));
    probe.in_call = false;
}

// Empty outside a call or with no entry. Each lookup returns a fresh copy of the same bytes.
std::optional<std::vector<std::uint8_t>> output_override() {
    Probe_State& probe = state();
    if (!probe.in_call) {
        return std::nullopt;
    }
    auto found = probe.outputs.find({probe.current, probe.current_number});
    if (found == probe.outputs.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::int32_t callback_piece_size() { return state().piece_size; }

bool keep_band_pixels() { return state().keep_pixels; }

bool keep_band_checksums() { return state().keep_checksums; }

void note_emission(std::uintptr_t context, const std::uint8_t* bytes, std::int32_t count,
                   std::int32_t callback_result) {
    Probe_State& probe = state();
    // An emission outside any call, or with no live job, marks the run.
    if (!probe.in_call || !g_job_live) {
        probe.callback_after_destroy = true;
    }
    Emission emission;
    // Calls are pushed when they end, so this size is the index the call in progress will take.
    emission.call_index = probe.calls.size();
    emission.function = probe.current;
    emission.context = context;
    // Null bytes or a count of 0 or less leave byte_count at 0 and no bytes are kept.
    if (bytes != nullptr && count > 0) {
        emission.byte_count = static_cast<std::size_t>(count);
        if (probe.keep_emitted_bytes) emission.bytes.assign(bytes, bytes + count);
    }
    emission.callback_result = callback_result;
    probe.emissions.push_back(std::move(emission));
}

void note_job_opened() {
    ++state().open_jobs;
    g_job_live = true;
}

// g_job_live is a single flag, so any close clears it while open_jobs still counts the rest.
void note_job_closed() {
    --state().open_jobs;
    g_job_live = false;
}

void note_load(const std::string& path) {
    ++state().loads;
    state().load_path = path;
    g_engine_loaded = true;
}

void note_unload() {
    ++state().unloads;
    g_engine_loaded = false;
    // A job cannot outlive the library, so callbacks after an unload count as coming after
    // destroy.
    g_job_live = false;
}

}  // namespace recording
}  // namespace engine_probe
