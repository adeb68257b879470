/*
 * Creates the driver's own versions of four plotter objects for the host. Each is made with new
 * and the factory keeps no reference, so the caller owns what it gets. The capabilities and
 * configuration constructors in turn use a fresh factory of this class to create their parts.
 */
#include "frame/raster_class_factory.h"

#include "frame/raster_caps_loader.h"
#include "frame/rasterplcaps.h"
#include "frame/rasterplcfg.h"
#include "frame/rasterpldef.h"

HT_RASTER_Plotter_Class_Factory::HT_RASTER_Plotter_Class_Factory() = default;

HT_RASTER_Plotter_Class_Factory::~HT_RASTER_Plotter_Class_Factory() = default;

HT_Caps_Loader* HT_RASTER_Plotter_Class_Factory::HD_Create_Caps_Loader(
    HT_Smart_Pointer<HT_Error_Handler> error_handler) const {
    return new RASTER_DRC_Caps_Loader(error_handler);
}

// The description, model and driver names are ignored, so every call yields the same default
// capabilities.
HT_Plotter_Capabilities* HT_RASTER_Plotter_Class_Factory::HD_Create_Plotter_Capabilities(const WCHAR*, const WCHAR*,
                                                                                         const WCHAR*) const {
    return new HT_RASTER_Plotter_Capabilities;
}

HT_Plotter_Configuration* HT_RASTER_Plotter_Class_Factory::HD_Create_Plotter_Configuration(const WCHAR*, const WCHAR*,
                                                                                           const WCHAR*) const {
    return new HT_RASTER_Plotter_Configuration;
}

HT_Plotter_Definition* HT_RASTER_Plotter_Class_Factory::HD_Create_Plotter_Definition(
    HT_Smart_Pointer<HT_Error_Handler> error_handler) const {
    return new HT_RASTER_Plotter_Definition(error_handler);
}
