// Recorders and fault checks of the plotter configuration library.
#include <host_control.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "../common/host_faults.h"
#include "plotter_state.h"

namespace {

// The single shared record of everything the plotter library does. Each function below takes lock
// before it reads or changes any field.
struct Plotter_Record {
    std::mutex lock;
    std::vector<hostctl::Setting_Call> settings;
    std::vector<hostctl::Output_Call> output_calls;
    std::vector<hostctl::Output_Job> jobs;
    // A negative value means there is no limit. When it is zero or more, it caps the bytes each
    // job accepts, counted against that job's byte_count.
    std::int64_t output_limit = -1;
    // When false, only byte counts are kept, not the bytes themselves.
    bool keep_output_bytes = true;
    hostctl::Output_Sink output_sink;
    std::vector<hostctl::Custom_Write> custom_writes;
    // The number of live Recording_Pause objects. While it is above zero, setting calls and custom
    // writes are dropped and check_setter fires no faults. Output calls and jobs are still
    // recorded.
    std::int32_t pauses = 0;
};

Plotter_Record& plotter_record() {
    // Created on first use and never deleted, so recorders called during static destruction still
    // find a valid record.
    static Plotter_Record* record = new Plotter_Record;
    return *record;
}

std::u16string decimal(std::int64_t value) {
    // The digits are ASCII, so widening each char gives the same text. For example, -12 becomes
    // u"-12".
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// The job of a channel that is still open; null when there is none.
hostctl::Output_Job* open_job(Plotter_Record& record, const void* channel) {
    // Searches from the newest job back. The first job that matches the channel decides the
    // result: if it is closed, the answer is null even when an older job exists. begin_output_job
    // and write_output_job keep at most one open job per channel, which makes this correct.
    for (auto job = record.jobs.rbegin(); job != record.jobs.rend(); ++job) {
        if (job->channel == channel) {
            return job->closed ? nullptr : &*job;
        }
    }
    return nullptr;
}

}  // namespace

namespace hostctl {

void set_output_limit(std::int64_t bytes_per_job) {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    // Applies to writes that come later, including writes to jobs that are already open.
    record.output_limit = bytes_per_job;
}

void set_keep_output_bytes(bool keep) {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    record.keep_output_bytes = keep;
}

void set_output_sink(Output_Sink sink) {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    // An empty sink turns forwarding off; write_output_job tests the sink before it calls it.
    record.output_sink = std::move(sink);
}

std::vector<Setting_Call> setting_calls() {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    // Each reader returns a copy taken under the lock, so the caller can look at it while
    // recording carries on.
    return record.settings;
}

std::vector<Output_Call> output_calls() {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    return record.output_calls;
}

std::vector<Output_Job> output_jobs() {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    return record.jobs;
}

std::vector<Custom_Write> custom_writes() {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    return record.custom_writes;
}

namespace detail {

// pauses is deliberately left unchanged, because live Recording_Pause objects will still decrement
// it when they are destroyed. Clearing it here would send it negative.
void reset_plotter() {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    record.settings.clear();
    record.output_calls.clear();
    record.jobs.clear();
    record.output_limit = -1;
    record.keep_output_bytes = true;
    record.output_sink = nullptr;
    record.custom_writes.clear();
}

// Pauses nest: each object adds one, and recording resumes only when the last one is destroyed.
Recording_Pause::Recording_Pause() {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    ++record.pauses;
}

Recording_Pause::~Recording_Pause() {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    --record.pauses;
}

void record_setting(const char* object, const char* operation, std::u16string value) {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    // A paused setting call is dropped, not queued, so it never shows up later.
    if (record.pauses > 0) {
        return;
    }
    record.settings.push_back(Setting_Call{object, operation, std::move(value)});
}

void record_setting(const char* object, const char* operation, const HT_String& value) {
    // The value is copied by length, so embedded null characters are kept.
    record_setting(object, operation, std::u16string(value.c_str(), value.length()));
}

void record_setting(const char* object, const char* operation, std::int32_t value) {
    record_setting(object, operation, decimal(value));
}

void record_setting(const char* object, const char* operation, std::int32_t first, std::int32_t second) {
    // The two values are joined with a comma. For example, 3 and 7 become u"3,7".
    record_setting(object, operation, decimal(first) + u"," + decimal(second));
}

void check_setter(const char* setter) {
    // The pause state is read under the lock, and the lock is released before fault_fires runs and
    // before the throw. The exception therefore never leaves while the lock is held.
    bool paused = false;
    {
        Plotter_Record& record = plotter_record();
        std::lock_guard guard(record.lock);
        paused = record.pauses > 0;
    }
    if (!paused && fault_fires(setter)) {
        const std::string name(setter);
        const std::u16string where(name.begin(), name.end());
        // The setter's name is widened into a UTF-16 string, so the error names the setter that
        // failed.
        throw HT_Error(nullptr, injected_fault_message, where.c_str(), u"injected fault", u"");
    }
}

void record_custom_write(const HT_String& item, const HT_Custom_Data* data) {
    // The defaults stand for null data: type Long, value 0 and an empty string. A type that
    // matches no case below keeps 0 and the empty string, with its own type recorded.
    Custom_Write write{std::u16string(item.c_str(), item.length()), HT_Custom_Data_Long, 0, u""};
    if (data != nullptr) {
        write.type = data->get_type();
        switch (write.type) {
        case HT_Custom_Data_Long:
            // The static casts rely on get_type matching the object's real class.
            write.long_value = static_cast<const HT_Long_Custom_Data*>(data)->get_value();
            break;
        case HT_Custom_Data_Boolean:
            // A boolean is stored as 1 or 0 in long_value.
            write.long_value = static_cast<const HT_Boolean_Custom_Data*>(data)->get_value() ? 1 : 0;
            break;
        case HT_Custom_Data_String: {
            const HT_String& text = static_cast<const HT_String_Custom_Data*>(data)->get_value();
            write.string_value.assign(text.c_str(), text.length());
            break;
        }
        }
    }
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    // The value is built before the lock is taken; it is thrown away if recording is paused.
    if (record.pauses == 0) {
        record.custom_writes.push_back(std::move(write));
    }
}

void record_output_call(const char* operation, const void* channel, const void* argument, std::int64_t value) {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    // Output calls ignore pauses and are always recorded.
    record.output_calls.push_back(Output_Call{operation, channel, argument, value});
}

void begin_output_job(const void* channel) {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    // A repeated start on the same channel first closes the job that is open, so each start begins
    // a fresh job.
    if (Output_Job* job = open_job(record, channel)) {
        job->closed = true;
    }
    Output_Job job;
    job.channel = channel;
    record.jobs.push_back(std::move(job));
}

std::int32_t write_output_job(const void* channel, const void* bytes, std::int32_t count) {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    Output_Job* job = open_job(record, channel);
    // With no open job, a new one is added and left open, so later writes join it until a start or
    // a close.
    if (job == nullptr) {
        // Output outside a start...close job still reaches the record.
        Output_Job unstarted;
        unstarted.channel = channel;
        record.jobs.push_back(std::move(unstarted));
        job = &record.jobs.back();
    }
    ++job->writes;
    // Null bytes or a count of zero or less give nothing to take.
    std::int64_t taken = count > 0 && bytes != nullptr ? count : 0;
    if (record.output_limit >= 0) {
        const std::int64_t room = record.output_limit - job->byte_count;
        // Caps the write to the room left in this job, never below zero. Trace: a limit of 10, 8
        // bytes already in the job and a count of 5 give room 2, so taken is 2.
        taken = std::min(taken, std::max<std::int64_t>(room, 0));
    }
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    if (record.output_sink && taken > 0) {
        // The sink may accept fewer bytes. Its answer is clamped to between 0 and taken, so a sink
        // returning 7 for 5 counts as 5, and one returning -1 counts as 0.
        taken = std::clamp<std::int64_t>(record.output_sink(channel, first, taken), 0, taken);
    }
    // Any shortfall against the request counts as a short write. A negative count never does,
    // because taken is then zero.
    if (taken < count) {
        ++job->short_writes;
    }
    job->byte_count += taken;
    if (record.keep_output_bytes) {
        // Only the bytes actually taken are kept, so the kept bytes always match byte_count while
        // keep_output_bytes stays true.
        job->bytes.insert(job->bytes.end(), first, first + taken);
    }
    // The cast cannot overflow, since taken never exceeds a positive count.
    return static_cast<std::int32_t>(taken);
}

void close_output_job(const void* channel) {
    Plotter_Record& record = plotter_record();
    std::lock_guard guard(record.lock);
    // Does nothing when the channel has no open job.
    if (Output_Job* job = open_job(record, channel)) {
        job->closed = true;
    }
}

}  // namespace detail
}  // namespace hostctl
