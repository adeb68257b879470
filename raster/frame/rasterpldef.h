// HT_RASTER_Plotter_Definition: the driver's plotter definition. Every
// construction reads the device description (".DRC") of the driver's language
// folder into the meta capabilities, installs the driver's capabilities,
// configuration and a shoebox, and keeps the plug-in's class factory.
#pragma once

#include <plotcfg.h>
#include <windows.h>

#include "common/raster_export.h"

class HT_RASTER_Plotter_Definition : public HT_Std_Plotter_Definition {
public:
    explicit HT_RASTER_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    ~HT_RASTER_Plotter_Definition() override;

    // Always true: the driver has a custom properties dialog.
    RASTER_EXPORT bool Custom_Config_UI_Available() override;
    // Runs the custom properties dialog owned by the host's window; true when
    // the user confirmed it.
    RASTER_EXPORT bool CustomConfigure(HWND owner) override;
    // The build's help file and the topic of the driver hints; always true.
    RASTER_EXPORT bool get_driver_hints_helpfile(HT_String& help_file, HT_String& topic) override;
    // For the bitonal colour system: entry 0 of the palette becomes opaque
    // black and the answer is true. Otherwise false, the palette unchanged.
    RASTER_EXPORT bool get_true_device_colors(HT_Smart_Pointer<HT_Palette> palette) const override;

private:
    // Meta capabilities: driver, description, family and model from the
    // device description.
    void initMetaCaps();
    void initPlotterCaps();
    void initPlotterConfig();
    // A shoebox holding a host-program shoebox with the path "c:\".
    void initShoebox();
    // The full path of the plug-in module (out); false when it is unknown.
    bool getDriverPathName(HT_String& path_name);
    // The translation list of the module's version resource as hexadecimal
    // entries joined by commas (out); false when it cannot be read.
    bool getDriverLocale(const HT_String& module_path, HT_String& locale);
};
