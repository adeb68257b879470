/*
 * Builds the raster driver's plotter definition and answers the host's questions about it. The
 * constructor stores a new class factory in m_cf first, because the configuration and shoebox
 * steps create their objects through it. It then fills the meta capabilities, capabilities,
 * configuration and shoebox in that order. CustomConfigure runs the settings dialog on this
 * definition, and get_true_device_colors reads its selected_res_color_mem_entry.
 */
#include "frame/rasterpldef.h"

#include <build_identity.h>
#include <resource_ids.h>

#include <memory>

#include "common/definition_parts.h"
#include "common/driver_errors.h"
#include "dlg_custom_settings.h"
#include "frame/raster_class_factory.h"
#include "frame/rasterplcaps.h"

namespace {

const WCHAR constructor_name[] = u"HT_RASTER_Plotter_Definition::HT_RASTER_Plotter_Definition";

// The topic of the driver hints in the build's help file.
const WCHAR driver_hints_topic[] = u"html/menu01";
// The host shoebox's path setting.
const WCHAR shoebox_path[] = u"c:\\";

// Palette entry of opaque black, 0xAARRGGBB.
constexpr std::uint32_t opaque_black = 0xFF000000u;

}  // namespace

HT_RASTER_Plotter_Definition::HT_RASTER_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : HT_Std_Plotter_Definition(error_handler) {
    m_cf = new HT_RASTER_Plotter_Class_Factory;
    initMetaCaps();
    initPlotterCaps();
    initPlotterConfig();
    initShoebox();
}

HT_RASTER_Plotter_Definition::~HT_RASTER_Plotter_Definition() = default;

// If set_plotter_capabilities throws, the unique_ptr still frees the capabilities, because release
// comes only after the setter has taken them.
void HT_RASTER_Plotter_Definition::initPlotterCaps() {
    auto capabilities = std::make_unique<HT_RASTER_Plotter_Capabilities>();
    set_plotter_capabilities(capabilities.get());
    capabilities.release();  // the definition owns them now
}

void HT_RASTER_Plotter_Definition::initPlotterConfig() {
    std::unique_ptr<HT_Plotter_Configuration> configuration(m_cf->HD_Create_Plotter_Configuration(u"", u"", u""));
    set_plotter_configuration(configuration.get());
    configuration.release();  // the definition owns it now
}

// set_autocad_shoebox must come before set_shoebox, so that the copy set_shoebox keeps already
// holds the host-program shoebox. Both locals are freed when this returns.
void HT_RASTER_Plotter_Definition::initShoebox() {
    const auto autocad_shoebox = require_created(m_cf->HD_Create_AutoCAD_Shoebox(), IDS_ERROR_MEMORY_ALLOCATION,
                                                 constructor_name, u"pAcadShoebox", unit_rasterpldef);
    autocad_shoebox->set_path(shoebox_path);
    const auto shoebox = require_created(m_cf->HD_Create_Shoebox(), IDS_ERROR_MEMORY_ALLOCATION, constructor_name,
                                         u"pShoebox", unit_rasterpldef);
    shoebox->set_autocad_shoebox(autocad_shoebox.get());
    set_shoebox(shoebox.get());  // keeps a copy
}

bool HT_RASTER_Plotter_Definition::Custom_Config_UI_Available() { return true; }

bool HT_RASTER_Plotter_Definition::CustomConfigure(HWND owner) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CWnd parent;
    // Attach fails when another CWnd already wraps the owner window. In that case FromHandle
    // supplies the wrapper and the local CWnd stays empty.
    CWnd* parent_window = parent.Attach(owner) ? &parent : CWnd::FromHandle(owner);
    // The definition belongs to the host: this call's reference never deletes
    // it, also when the dialog's reference is the last one besides.
    HT_Smart_Pointer<HT_RASTER_Plotter_Definition> self(this);
    struct Keep_Definition {
        HT_Smart_Pointer<HT_RASTER_Plotter_Definition>& reference;
        ~Keep_Definition() { reference.release_no_delete(); }
    } keep{self};
    INT_PTR result = IDCANCEL;
    {
        // The dialog lives in its own scope, so it is destroyed while parent is still attached.
        CDlgCustomSettings dialog(self, parent_window);
        result = dialog.DoModal();
    }
    // Detaching keeps the local CWnd's destructor from destroying the host's window. After a
    // failed Attach there is nothing to detach.
    parent.Detach();
    return result == IDOK;
}

bool HT_RASTER_Plotter_Definition::get_driver_hints_helpfile(HT_String& help_file, HT_String& topic) {
    help_file = build_help_file_name;
    topic = driver_hints_topic;
    return true;
}

bool HT_RASTER_Plotter_Definition::get_true_device_colors(HT_Smart_Pointer<HT_Palette> palette) const {
    if (!palette) {
        return false;
    }
    const HT_Smart_Pointer<HT_ResColorMem> entry = Definition_Parts::optional(this).selected_res_color_mem_entry();
    // A definition with no selected entry counts as not bitonal.
    if (!entry || entry->get_color_system() != HT_Bitonal_Color_System) {
        return false;
    }
    palette->set_entry(0, opaque_black);
    return true;
}
