/*
 * Walks a plotter definition to the resolution/colour/memory entry its configuration selects:
 * first the configuration and capabilities, then their resolution/colour/memory parts, then the
 * capabilities' entry at the configuration's selected index. Each absent link throws through
 * missing, so a returned entry is never null.
 */
#include "configuration/selected_entry.h"

#include <resource_ids.h>

#include "common/driver_errors.h"

namespace {

// Throws HT_Error IDS_ERROR_NULL_POINTER naming `place`, with unit_raster's file name as the
// detail text.
[[noreturn]] void missing(const WCHAR* place) {
    throw_driver_error(IDS_ERROR_NULL_POINTER, place, unit_raster.file, unit_raster);
}

}  // namespace

HT_Smart_Pointer<HT_ResColorMem> selected_res_color_mem_entry(const HT_Plotter_Definition* definition,
                                                              const WCHAR* place) {
    if (definition == nullptr) {
        missing(place);
    }
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration = definition->get_plotter_configuration();
    const HT_Smart_Pointer<HT_Plotter_Capabilities> capabilities = definition->get_plotter_capabilities();
    if (!configuration || !capabilities) {
        missing(place);
    }
    const HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm_configuration =
        configuration->get_res_color_mem_configuration();
    const HT_Smart_Pointer<HT_ResColorMem_Capabilities> rcm_capabilities =
        capabilities->get_res_color_mem_capabilities();
    if (!rcm_configuration || !rcm_capabilities) {
        missing(place);
    }
    HT_Smart_Pointer<HT_ResColorMem> entry =
        rcm_capabilities->get_entry(rcm_configuration->get_selected_entry_index());
    if (!entry) {
        missing(place);
    }
    return entry;
}
