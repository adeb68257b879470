/*
 * Wraps the host's .DRC capabilities loader. The base class reads the definition, and on success
 * this class adds one feature to the definition's output-channel capabilities, returning the base
 * result unchanged.
 */
#include "frame/raster_caps_loader.h"

#include <plotcfg.h>

#include "common/definition_parts.h"

namespace {

// The output-channel feature the driver declares after every successful load.
constexpr std::int32_t io_feature_group = 5;
constexpr std::int32_t io_feature = 4;

}  // namespace

RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : PM_DRC_Caps_Loader(error_handler) {}

RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader() = default;

RASTER_DRC_Caps_Loader::~RASTER_DRC_Caps_Loader() = default;

bool RASTER_DRC_Caps_Loader::Load(HT_Smart_Pointer<HT_Plotter_Definition> definition, Load_Policy policy) {
    const bool loaded = PM_DRC_Caps_Loader::Load(definition, policy);
    // Nothing is added for a failed load, a null definition or a definition without IO
    // capabilities, and none of these cases changes the result.
    if (loaded && definition) {
        if (const HT_Smart_Pointer<HT_Plotter_IO_Capabilities> io =
                Definition_Parts::optional(definition.get()).io_capabilities()) {
            io->add_feature(io_feature_group, io_feature);
        }
    }
    return loaded;
}
