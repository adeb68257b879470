/*
 * Throws an HT_Error from the resource module, tagged with the unit's revision.
 */
#include "driver_errors.h"

#include <mfcdll1.h>

void throw_driver_error(std::int32_t number, const WCHAR* where, const WCHAR* what, const Source_Unit& unit) {
    throw HT_Error(get_resource_module(), number, where, what, unit.revision);
}
