// How the driver reports failures to the host: HT_Error and HT_Severe_Error
// carrying a message of the resource library's string table, and the trace
// names that constructors add to host exceptions passing through them.
#pragma once

#include <plotcfg.h>
#include <windows.h>

#include <cstdint>
#include <memory>

#include "common/source_units.h"

// Throws HT_Error with message `number` of the resource library, the place,
// what failed, and the unit's revision string.
[[noreturn]] void throw_driver_error(std::int32_t number, const WCHAR* where, const WCHAR* what,
                                     const Source_Unit& unit);

// Throws HT_Severe_Error 102 whose what-text is message `text_number` of the
// resource library (empty when the library lacks it).
[[noreturn]] void throw_device_failure(std::int32_t text_number, const WCHAR* where, const Source_Unit& unit);

// Takes ownership of an object a class factory created; a null one throws
// HT_Error `number` naming `what`.
template <class Object>
std::unique_ptr<Object> require_created(Object* created, std::int32_t number, const WCHAR* where, const WCHAR* what,
                                        const Source_Unit& unit) {
    std::unique_ptr<Object> owned(created);
    if (!owned) {
        throw_driver_error(number, where, what, unit);
    }
    return owned;
}

// Runs `steps`; a host exception they throw gets `name` added to its trace
// (the host keeps at most 32 names) and is thrown on unchanged otherwise.
// `name` must be a static text: the trace keeps the pointer.
template <class Steps>
void run_traced(const WCHAR* name, Steps&& steps) {
    try {
        steps();
    } catch (HT_Exception& error) {
        error.push_trace(name);
        throw;
    }
}
