// The host's exceptions. An HT_Exception carries the module whose string table
// holds its message, the message number, where it happened, what failed, the
// source revision and a severity, plus a trace of up to 32 names that handlers
// add as the exception passes through them. HT_Error has severity 2 and
// HT_Severe_Error severity 4; both are caught as HT_Exception.
#pragma once

#include <windows.h>

#include <cstdint>

#include "host_export.h"
#include "ht_string.h"

class HT_EXPORT HT_Exception {
public:
    static constexpr std::int32_t max_trace = 32;

    HT_Exception(const HT_Exception& other);
    HT_Exception& operator=(const HT_Exception& other);
    virtual ~HT_Exception();

    HMODULE get_module() const noexcept { return m_module; }
    std::int32_t get_message_number() const noexcept { return m_message_number; }
    const WCHAR* get_where() const noexcept { return m_where.c_str(); }
    const WCHAR* get_what() const noexcept { return m_what.c_str(); }
    const WCHAR* get_revision() const noexcept { return m_revision.c_str(); }
    std::int32_t get_severity() const noexcept { return m_severity; }

    // Appends a name to the trace while fewer than 32 are held; otherwise does
    // nothing. The name must outlive the exception: it is not copied.
    void push_trace(const WCHAR* name) noexcept {
        if (m_trace_count < max_trace) {
            m_trace[m_trace_count] = name;
            ++m_trace_count;
        }
    }
    std::int32_t get_trace_count() const noexcept { return m_trace_count; }
    // Trace name i (0 first pushed); null outside the trace.
    const WCHAR* get_trace(std::int32_t i) const noexcept {
        return i >= 0 && i < m_trace_count && i < max_trace ? m_trace[i] : nullptr;
    }

protected:
    // where, what and revision are copied; a null text is taken as empty.
    HT_Exception(HMODULE module, std::int32_t message_number, const WCHAR* where, const WCHAR* what,
                 const WCHAR* revision, std::int32_t severity);

private:
    HMODULE m_module;
    std::int32_t m_message_number;
    HT_String m_where;
    HT_String m_what;
    HT_String m_revision;
    std::int32_t m_severity;
    const WCHAR* m_trace[max_trace] = {};
    std::int32_t m_trace_count = 0;
};

class HT_EXPORT HT_Error : public HT_Exception {
public:
    static constexpr std::int32_t severity = 2;
    HT_Error(HMODULE module, std::int32_t message_number, const WCHAR* where, const WCHAR* what, const WCHAR* revision);
    HT_Error(const HT_Error& other);
    ~HT_Error() override;
};

class HT_EXPORT HT_Severe_Error : public HT_Exception {
public:
    static constexpr std::int32_t severity = 4;
    HT_Severe_Error(HMODULE module, std::int32_t message_number, const WCHAR* where, const WCHAR* what,
                    const WCHAR* revision);
    HT_Severe_Error(const HT_Severe_Error& other);
    ~HT_Severe_Error() override;
};
