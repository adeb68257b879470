// The plotter configuration library's recorders and fault checks.
#pragma once

#include <heidi/custom_data.h>
#include <heidi/ht_string.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace hostctl::detail {

// While one exists, the library records nothing and no setter fails: the
// host is building its own objects.
class Recording_Pause {
public:
    Recording_Pause();
    Recording_Pause(const Recording_Pause&) = delete;
    Recording_Pause& operator=(const Recording_Pause&) = delete;
    ~Recording_Pause();
};

// Records a value set on a described object.
void record_setting(const char* object, const char* operation, std::u16string value);
void record_setting(const char* object, const char* operation, const HT_String& value);
void record_setting(const char* object, const char* operation, std::int32_t value);
void record_setting(const char* object, const char* operation, std::int32_t first, std::int32_t second);

// Throws HT_Error when the setter is armed to fail.
void check_setter(const char* setter);

// Records a value written into a custom item.
void record_custom_write(const HT_String& item, const HT_Custom_Data* data);

// Output channel: calls, jobs and the scripted limit.
void record_output_call(const char* operation, const void* channel, const void* argument, std::int64_t value);
void begin_output_job(const void* channel);
// Appends what the job takes of the bytes; answers the count taken.
std::int32_t write_output_job(const void* channel, const void* bytes, std::int32_t count);
void close_output_job(const void* channel);

}  // namespace hostctl::detail
