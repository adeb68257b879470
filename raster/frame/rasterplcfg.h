// HT_RASTER_Plotter_Configuration: the host's standard configuration with
// every part present (it has no raster and no linetype part), each a default
// part of the plug-in's class factory.
#pragma once

#include <plotcfg.h>

class HT_RASTER_Plotter_Configuration : public HT_Std_Plotter_Configuration {
public:
    HT_RASTER_Plotter_Configuration();
    ~HT_RASTER_Plotter_Configuration() override;
};
