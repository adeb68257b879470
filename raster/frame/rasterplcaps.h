// HT_RASTER_Plotter_Capabilities: the host's standard capabilities with every
// part present, each a default part of the plug-in's class factory. A
// capabilities loader fills them.
#pragma once

#include <plotcfg.h>

class HT_RASTER_Plotter_Capabilities : public HT_Std_Plotter_Capabilities {
public:
    HT_RASTER_Plotter_Capabilities();
    ~HT_RASTER_Plotter_Capabilities() override;
};
