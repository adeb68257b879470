// HT_RASTER_Plotter_Class_Factory: the plug-in's plotter class factory. It
// creates the driver's capabilities loader, capabilities, configuration and
// plotter definition; every other object comes from the host's standard
// factory. The host reaches it through its exported members.
#pragma once

#include <plotcfg.h>
#include <windows.h>

#include "common/raster_export.h"

class HT_RASTER_Plotter_Class_Factory : public HT_Std_Plotter_Class_Factory {
public:
    RASTER_EXPORT HT_RASTER_Plotter_Class_Factory();
    RASTER_EXPORT ~HT_RASTER_Plotter_Class_Factory() override;

    // A new RASTER_DRC_Caps_Loader reporting to the error handler.
    RASTER_EXPORT HT_Caps_Loader* HD_Create_Caps_Loader(
        HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;
    // A new HT_RASTER_Plotter_Capabilities; the three names are not used.
    RASTER_EXPORT HT_Plotter_Capabilities* HD_Create_Plotter_Capabilities(const WCHAR* description, const WCHAR* model,
                                                                          const WCHAR* driver) const override;
    // A new HT_RASTER_Plotter_Configuration; the three names are not used.
    RASTER_EXPORT HT_Plotter_Configuration* HD_Create_Plotter_Configuration(const WCHAR* description,
                                                                            const WCHAR* model,
                                                                            const WCHAR* driver) const override;
    // A new HT_RASTER_Plotter_Definition reporting to the error handler.
    RASTER_EXPORT HT_Plotter_Definition* HD_Create_Plotter_Definition(
        HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;
};
