// RASTER_DRC_Caps_Loader: the plug-in's capabilities loader. The host's ".DRC"
// loader fills the definition; after a successful load the driver declares
// one feature of the output channel.
#pragma once

#include <pmutil.h>

#include "common/raster_export.h"

class RASTER_DRC_Caps_Loader : public PM_DRC_Caps_Loader {
public:
    RASTER_EXPORT explicit RASTER_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    RASTER_EXPORT RASTER_DRC_Caps_Loader();
    ~RASTER_DRC_Caps_Loader() override;

    // The host loader's result; when true, the IO capabilities of the
    // definition also gain the feature (5, 4).
    RASTER_EXPORT bool Load(HT_Smart_Pointer<HT_Plotter_Definition> definition, Load_Policy policy) override;
};
