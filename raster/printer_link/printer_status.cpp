// The printer status query: before each plot the device asks the printer for
// its "hc" information over the printer communication library and keeps the
// answer's payload, which later travels to the printer engine with the page.
// The query is best effort: whatever fails, the device simply has no printer
// information.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "common/code_page_text.h"
#include "common/definition_parts.h"
#include "printer_link/printer_link.h"
#include "raster.h"

namespace {

// Limits of the answer.
constexpr std::size_t answer_buffer_size = 256;
constexpr std::size_t length_offset = 12;   // 16-bit little-endian payload length L
constexpr std::size_t payload_offset = 14;  // L payload bytes; the first is not kept
constexpr std::size_t frame_overhead = 16;  // prefix, length field and trailer
static_assert(answer_buffer_size - frame_overhead - 1 <= sizeof RASTER_Driver::m_printer_info,
              "the longest payload fits the printer information");

// The status request: the command "hc", a little-endian count 2 and the bytes 1, 0.
constexpr std::array<BYTE, 6> status_request = {0x68, 0x63, 0x02, 0x00, 0x01, 0x00};
// "@BDC PS\r\nhc:" at the start of the answer, and ";" and a form feed after the payload.
constexpr std::array<BYTE, 12> answer_prefix = {0x40, 0x42, 0x44, 0x43, 0x20, 0x50, 0x53, 0x0D, 0x0A, 0x68, 0x63, 0x3A};
constexpr std::array<BYTE, 2> answer_trailer = {0x3B, 0x0C};

// The names go to the link in code page 1252, each in at most 255 bytes.
constexpr int max_printer_name_bytes = 255;

// Trailing characters left out of the model name: blanks and the letters of
// the model's "HDI" suffix, as many as there are, in any order.
constexpr std::u16string_view model_suffix_characters = u" HDI";

// The payload length L of a received answer when the answer is whole and well
// formed: the prefix, L of at least 1 (the first payload byte is never kept,
// so L = 0 carries nothing), all 16 + L bytes received inside the buffer,
// and the trailer right after the payload. 0 otherwise.
std::size_t checked_payload_length(const BYTE* answer, std::int32_t received) {
    if (received <= 0) return 0;
    const std::size_t count = std::min(static_cast<std::size_t>(received), answer_buffer_size);
    if (count < frame_overhead) return 0;
    if (!std::equal(answer_prefix.begin(), answer_prefix.end(), answer)) return 0;
    const std::size_t length = answer[length_offset] | (static_cast<std::size_t>(answer[length_offset + 1]) << 8);
    if (length == 0 || frame_overhead + length > count) return 0;
    if (!std::equal(answer_trailer.begin(), answer_trailer.end(), answer + payload_offset + length)) return 0;
    return length;
}

// One run of the printer link in its calling order. However the run ends, the
// channel is closed and the communication library unloaded.
class Link_Session {
public:
    Link_Session() = default;
    Link_Session(const Link_Session&) = delete;
    Link_Session& operator=(const Link_Session&) = delete;
    ~Link_Session() {
        if (m_channel_open) m_link.close_channel(m_channel);
        m_link.unload_library();
    }

    // Finds the printer of `model` on `port` (both code page 1252), loads its
    // communication library and opens a channel; false at the first step
    // that fails.
    bool open(const char* model, const char* port) {
        char printer_name[Printer_Link::printer_name_size] = {};
        if (m_link.find_printer(model, port, printer_name) <= 0) return false;
        if (m_link.load_library(printer_name) != 0) return false;
        if (m_link.open_channel(&m_channel) != 0) return false;
        m_channel_open = true;
        return true;
    }

    // Sends the status request and receives the answer into `answer` (out,
    // answer_buffer_size bytes). Answers the bytes received; 0 or less when
    // the exchange failed.
    std::int32_t exchange_status(BYTE* answer) {
        return m_link.transact(m_channel, status_request.data(), static_cast<std::int32_t>(status_request.size()),
                               answer, static_cast<std::int32_t>(answer_buffer_size));
    }

private:
    Printer_Link m_link;
    std::int32_t m_channel = 0;
    bool m_channel_open = false;
};

}  // namespace

void RASTER_Driver::read_printer_names(std::u16string& model, std::u16string& port) const {
    model.clear();
    port.clear();
    const Definition_Parts parts = Definition_Parts::optional(m_plotter_definition);
    if (const HT_Smart_Pointer<HT_Model> device_model = parts.model()) {
        model = device_model->get_name().c_str();
        const std::size_t last_kept = model.find_last_not_of(model_suffix_characters);
        model.erase(last_kept == std::u16string::npos ? 0 : last_kept + 1);
    }

    if (const HT_Smart_Pointer<HT_Plotter_IO_Configuration> io_configuration = parts.io_configuration()) {
        port = io_configuration->get_port().c_str();
    }
}

void RASTER_Driver::query_printer_info() {
    m_printer_info_valid = 0;
    std::memset(m_printer_info, 0, sizeof m_printer_info);

    std::u16string model;
    std::u16string port;
    read_printer_names(model, port);
    char model_bytes[max_printer_name_bytes + 1];
    char port_bytes[max_printer_name_bytes + 1];
    if (!to_code_page(model, western_code_page, model_bytes) || !to_code_page(port, western_code_page, port_bytes)) {
        return;
    }

    Link_Session session;
    if (!session.open(model_bytes, port_bytes)) return;
    BYTE answer[answer_buffer_size] = {};
    const std::size_t length = checked_payload_length(answer, session.exchange_status(answer));
    if (length == 0) return;
    std::memcpy(m_printer_info, answer + payload_offset + 1, length - 1);
    m_printer_info_valid = 1;
}
