// The printer communication library: the nine ZC entry points over the channel
// table, with a printer that answers the status request on the raw channel and
// an SNMP agent reached over UDP on the SNMP channel. Scripted through the
// probe library. A build may leave out one entry point
// (PRINTER_COMM_OMIT_<name>), as an incomplete library would.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "comm_channels.h"
#include "library_side.h"
#include "printer_sim.h"

#define ZC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::int32_t channel_entry_bytes = 8;

comm::Channel_Table& channels() {
    static comm::Channel_Table table;
    return table;
}

// Tells the probe when this copy of the library is loaded and unloaded.
struct Load_Notice {
    Load_Notice() { printer_sim::library_side::note_module_loaded(); }
    ~Load_Notice() { printer_sim::library_side::note_module_unloaded(); }
} load_notice;

printer_sim::Records& seen() { return printer_sim::library_side::records(); }

const printer_sim::Script& script() { return printer_sim::script(); }

void note_printer_name(const char* printer_name) {
    seen().printer_names.emplace_back(printer_name != nullptr ? printer_name : "");
}

[[maybe_unused]] std::int32_t real_wait(std::int32_t timeout_ms) {
    std::int32_t wait = std::max<std::int32_t>(timeout_ms, 0);
    if (script().wait_limit_ms >= 0) wait = std::min(wait, script().wait_limit_ms);
    return wait;
}

// An SNMP channel with nothing waiting waits for the agent's datagram.
[[maybe_unused]] void await_answer(comm::Channel& channel, std::int32_t timeout_ms) {
    if (!channel.waiting && channel.type == printer_sim::channel_type_snmp) {
        comm::await_datagram(channel, real_wait(timeout_ms));
    }
}

}  // namespace

#ifndef PRINTER_COMM_OMIT_ZCInitialize
ZC_EXPORT std::int32_t ZCInitialize() {
    ++seen().initialize_calls;
    return script().initialize_result;
}
#endif

#ifndef PRINTER_COMM_OMIT_ZCRelease
ZC_EXPORT std::int32_t ZCRelease() {
    ++seen().release_calls;
    return 0;
}
#endif

#ifndef PRINTER_COMM_OMIT_ZCGetDeviceID
ZC_EXPORT std::int32_t ZCGetDeviceID(std::int32_t kind, const char* printer_name, char* device_id, std::int32_t* size) {
    ++seen().device_id_calls;
    return printer_sim::result_failed;
}
#endif

#ifndef PRINTER_COMM_OMIT_ZCGetAvailableChannel
// Lists the channels: without a list, answers -4 with the list's size in bytes;
// with one, writes as many 8-byte entries as fit and answers their number.
ZC_EXPORT std::int32_t ZCGetAvailableChannel(std::int32_t kind, const char* printer_name, void* list,
                                             std::int32_t* size) {
    ++seen().list_calls;
    note_printer_name(printer_name);
    if (size == nullptr) return printer_sim::result_failed;
    const auto& entries = script().channels;
    if (list == nullptr) {
        if (script().list_size) {
            *size = *script().list_size;
        } else {
            *size = static_cast<std::int32_t>(entries.size()) * channel_entry_bytes;
        }
        return script().list_query_result.value_or(printer_sim::result_size_set);
    }
    const std::int32_t room = std::max<std::int32_t>(*size, 0);
    const auto written = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(room / channel_entry_bytes));
    auto* out = static_cast<std::uint8_t*>(list);
    for (std::size_t i = 0; i < written; ++i) {
        std::memcpy(out + i * channel_entry_bytes, &entries[i].type, 4);
        std::memcpy(out + i * channel_entry_bytes + 4, &entries[i].port_number, 4);
    }
    return script().list_count.value_or(static_cast<std::int32_t>(written));
}
#endif

#ifndef PRINTER_COMM_OMIT_ZCOpenChannel
ZC_EXPORT std::int32_t ZCOpenChannel(std::int32_t kind, const char* printer_name, std::int32_t type) {
    note_printer_name(printer_name);
    seen().open_types.push_back(type);
    const std::int32_t handle = script().open_result.value_or(channels().next_handle());
    if (handle > 0) {
        channels().open(handle, type, printer_name != nullptr ? printer_name : "");
        ++seen().channels_opened;
    }
    return handle;
}
#endif

#ifndef PRINTER_COMM_OMIT_ZCCloseChannel
ZC_EXPORT std::int32_t ZCCloseChannel(std::int32_t channel) {
    ++seen().close_calls;
    if (!channels().close(channel)) return printer_sim::result_bad_channel;
    ++seen().channels_closed;
    return script().close_result;
}
#endif

#ifndef PRINTER_COMM_OMIT_ZCSend
// Sends a request: the printer answers the status request ("hc") on a raw
// channel; an SNMP channel passes the bytes on to the agent.
ZC_EXPORT std::int32_t ZCSend(std::int32_t handle, const std::uint8_t* bytes, std::int32_t count) {
    if (bytes != nullptr && count > 0) seen().sent.emplace_back(bytes, bytes + count);
    comm::Channel* channel = channels().find(handle);
    if (channel == nullptr) return printer_sim::result_bad_channel;
    if (bytes == nullptr || count <= 0) return printer_sim::result_failed;
    if (script().send_result) return *script().send_result;

    channel->waiting.reset();
    if (script().answer) {
        channel->waiting = *script().answer;
    } else if (channel->type == printer_sim::channel_type_snmp) {
        if (!comm::send_datagram(*channel, bytes, static_cast<std::size_t>(count))) return printer_sim::result_failed;
    } else if (count >= 2 && bytes[0] == 'h' && bytes[1] == 'c') {
        channel->waiting = printer_sim::status_frame(script().status_payload);
    }
    return count;
}
#endif

#ifndef PRINTER_COMM_OMIT_ZCReceive
// Receives the answer: without a buffer, answers -4 with the waiting answer's
// size; with one, copies at most the room given, sets the size to the bytes
// copied and answers their number. Nothing waiting: -2 after the time-out.
ZC_EXPORT std::int32_t ZCReceive(std::int32_t handle, std::uint8_t* buffer, std::int32_t* size,
                                 std::int32_t timeout_ms) {
    seen().receive_timeouts.push_back(timeout_ms);
    comm::Channel* channel = channels().find(handle);
    if (channel == nullptr) return printer_sim::result_bad_channel;
    if (size == nullptr) return printer_sim::result_failed;

    if (buffer == nullptr) {
        if (script().receive_query_result) {
            if (script().receive_query_size) *size = *script().receive_query_size;
            return *script().receive_query_result;
        }
        await_answer(*channel, timeout_ms);
        if (!channel->waiting) {
            *size = 0;
            return printer_sim::result_no_answer;
        }
        *size = script().receive_query_size.value_or(static_cast<std::int32_t>(channel->waiting->size()));
        return printer_sim::result_size_set;
    }

    const std::int32_t room = *size;
    seen().receive_rooms.push_back(room);
    await_answer(*channel, timeout_ms);
    if (!channel->waiting || room <= 0) {
        *size = 0;
        return printer_sim::result_no_answer;
    }
    const auto copied = std::min<std::size_t>(channel->waiting->size(), static_cast<std::size_t>(room));
    if (copied > 0) std::memcpy(buffer, channel->waiting->data(), copied);  // an empty answer has no bytes
    channel->waiting.reset();
    *size = static_cast<std::int32_t>(copied);
    return copied > 0 ? static_cast<std::int32_t>(copied) : printer_sim::result_no_answer;
}
#endif

#ifndef PRINTER_COMM_OMIT_ZCGetStatus
ZC_EXPORT std::int32_t ZCGetStatus(std::int32_t handle, void* status, std::int32_t* size) {
    ++seen().status_calls;
    return printer_sim::result_failed;
}
#endif
