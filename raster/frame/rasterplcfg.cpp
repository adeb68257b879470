/*
 * Builds the driver's plotter configuration with its six parts, each made by a local instance of
 * the plug-in's class factory. Each raw part becomes a unique_ptr through require_part, and the
 * setters install the parts inside run_traced under this constructor's name.
 */
#include "frame/rasterplcfg.h"

#include <resource_ids.h>

#include "common/driver_errors.h"
#include "frame/raster_class_factory.h"

namespace {

const WCHAR constructor_name[] = u"HT_RASTER_Plotter_Configuration::HT_RASTER_Plotter_Configuration";

// Owns a part from the factory and passes the memory-allocation error id, this constructor's name
// and the part's label to require_created. The unique_ptr frees the part when the constructor
// returns.
template <class Part>
std::unique_ptr<Part> require_part(Part* part, const WCHAR* what) {
    return require_created(part, IDS_ERROR_MEMORY_ALLOCATION, constructor_name, what, unit_rasterplcfg);
}

}  // namespace

// Creates all six parts before installing any; the configuration keeps copies,
// so the parts and the local factory go when the constructor ends.
HT_RASTER_Plotter_Configuration::HT_RASTER_Plotter_Configuration() {
    const auto factory = std::make_unique<HT_RASTER_Plotter_Class_Factory>();
    const auto media = require_part(factory->HD_Create_Media_Configuration(), u"pMediaCfg");
    const auto io = require_part(factory->HD_Create_Plotter_IO_Configuration(), u"pIOCfg");
    const auto phys_pen = require_part(factory->HD_Create_Pen_Configuration(), u"pPhysPenCfg");
    const auto res_color_mem = require_part(factory->HD_Create_ResColorMem_Configuration(), u"pRCMCfg");
    const auto init_term = require_part(factory->HD_Create_InitTerm_Configuration(), u"pInitTermCfg");
    const auto custom = require_part(factory->HD_Create_Custom_Configurations(), u"pCustomCfg");

    run_traced(constructor_name, [&] {
        set_media_configuration(media.get());
        set_io_configuration(io.get());
        set_phys_pen_configuration(phys_pen.get());
        set_res_color_mem_configuration(res_color_mem.get());
        set_init_term_configuration(init_term.get());
        set_custom_configuration(custom.get());
    });
}

HT_RASTER_Plotter_Configuration::~HT_RASTER_Plotter_Configuration() = default;
