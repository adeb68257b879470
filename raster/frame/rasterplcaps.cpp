/*
 * Builds the driver's plotter capabilities with all eight parts present, each made by a local
 * instance of the plug-in's class factory. require_part turns every raw part into a unique_ptr,
 * and the setters then install the parts one by one inside run_traced under this constructor's
 * name.
 */
#include "frame/rasterplcaps.h"

#include <resource_ids.h>

#include "common/driver_errors.h"
#include "frame/raster_class_factory.h"

namespace {

// Passed to require_created for each part and to run_traced around the setters.
const WCHAR constructor_name[] = u"HT_RASTER_Plotter_Capabilities::HT_RASTER_Plotter_Capabilities";

// Takes ownership of a raw part from the factory and hands require_created the memory-allocation
// error id and the part's label with it. The unique_ptr frees the part when the constructor
// returns.
template <class Part>
std::unique_ptr<Part> require_part(Part* part, const WCHAR* what) {
    return require_created(part, IDS_ERROR_MEMORY_ALLOCATION, constructor_name, what, unit_rasterplcaps);
}

}  // namespace

// Creates all eight parts before installing any; the capabilities keep copies,
// so the parts and the local factory go when the constructor ends.
HT_RASTER_Plotter_Capabilities::HT_RASTER_Plotter_Capabilities() {
    const auto factory = std::make_unique<HT_RASTER_Plotter_Class_Factory>();
    const auto media = require_part(factory->HD_Create_Media_Capabilities(), u"pMediaCaps");
    const auto io = require_part(factory->HD_Create_Plotter_IO_Capabilities(), u"pIOCaps");
    const auto phys_pen = require_part(factory->HD_Create_Pen_Capabilities(), u"pPhysPenCaps");
    const auto raster = require_part(factory->HD_Create_Raster_Capabilities(), u"pRasterCaps");
    const auto linetype = require_part(factory->HD_Create_Linetype_Capabilities(), u"pLinetypeCaps");
    const auto res_color_mem = require_part(factory->HD_Create_ResColorMem_Capabilities(), u"pRCMCaps");
    const auto init_term = require_part(factory->HD_Create_InitTerm_Capabilities(), u"pInitTermCaps");
    const auto custom = require_part(factory->HD_Create_Custom_Capabilities(), u"pCustomCaps");

    run_traced(constructor_name, [&] {
        set_media_capabilities(media.get());
        set_io_capabilities(io.get());
        set_phys_pen_capabilities(phys_pen.get());
        set_raster_capabilities(raster.get());
        set_linetype_capabilities(linetype.get());
        set_res_color_mem_capabilities(res_color_mem.get());
        set_init_term_capabilities(init_term.get());
        set_custom_capabilities(custom.get());
    });
}

HT_RASTER_Plotter_Capabilities::~HT_RASTER_Plotter_Capabilities() = default;
