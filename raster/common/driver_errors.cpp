/*
 * Builds and throws the driver's host exceptions, taking their messages from the resource module
 * and stamping each with the unit's revision string.
 */
#include "common/driver_errors.h"

#include <mfcdll1.h>
#include <resource_ids.h>

#include <vector>

namespace {

// Room for a message text of the resource library, in characters.
constexpr int message_text_size = 4096;

}  // namespace

void throw_driver_error(std::int32_t number, const WCHAR* where, const WCHAR* what, const Source_Unit& unit) {
    throw HT_Error(get_resource_module(), number, where, what, unit.revision);
}

void throw_device_failure(std::int32_t text_number, const WCHAR* where, const Source_Unit& unit) {
    const HMODULE module = get_resource_module();
    std::vector<WCHAR> text(message_text_size, u'\0');
    // When the string cannot be loaded, the what-text is left empty; a longer string is cut to fit
    // the 4096-character buffer, terminator included.
    if (LoadStringW(module, static_cast<UINT>(text_number), text.data(), message_text_size) <= 0) {
        text[0] = u'\0';
    }
    throw HT_Severe_Error(module, IDS_ERROR_DEVICE_INITIALIZATION, where, text.data(), unit.revision);
}
