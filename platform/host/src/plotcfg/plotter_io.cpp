// The host's plotter output channel. This host keeps what a device writes,
// job by job, for the host program and the tests to read.
#include <heidi/plotter_io.h>

#include "../common/host_faults.h"
#include "plotter_state.h"

using namespace hostctl::detail;

HT_Document_Info::HT_Document_Info(const WCHAR* document_path) : m_document_path(document_path) {}
HT_Document_Info::~HT_Document_Info() = default;

// The handler is kept, and every call below is recorded against this object.
HT_Plotter_IO::HT_Plotter_IO(HT_Smart_Pointer<HT_Error_Handler> error_handler) : m_error_handler(error_handler) {}

HT_Plotter_IO::~HT_Plotter_IO() = default;

void HT_Plotter_IO::set_plotter_definition(HT_Plotter_Definition* definition) {
    record_output_call("set_plotter_definition", this, definition, 0);
}

void HT_Plotter_IO::set_document_info(HT_Document_Info* info) {
    record_output_call("set_document_info", this, info, 0);
}

bool HT_Plotter_IO::is_ready() {
    record_output_call("is_ready", this, nullptr, 0);
    // The call is always recorded, and it reports not ready only when its fault is armed.
    return !fault_fires("HT_Plotter_IO::is_ready");
}

bool HT_Plotter_IO::start(std::int32_t mode) {
    // mode is only recorded. Each start closes this channel's open job and begins a new one, and
    // it always reports success.
    record_output_call("start", this, nullptr, mode);
    begin_output_job(this);
    return true;
}

std::int32_t HT_Plotter_IO::write(const void* bytes, std::int32_t count) {
    record_output_call("write", this, nullptr, count);
    // Returns the bytes accepted. This can be fewer than count because of the output limit, a
    // sink, or null input.
    return write_output_job(this, bytes, count);
}

void HT_Plotter_IO::close() {
    record_output_call("close", this, nullptr, 0);
    // The job is closed, so a write after this starts a new job.
    close_output_job(this);
}
