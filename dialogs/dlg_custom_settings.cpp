// The custom properties dialog object: construction, data exchange, the
// message map, Cancel and the two help entries.
#include "dlg_custom_settings.h"

#include <build_identity.h>
#include <hcreg.h>
#include <resource_ids.h>

#include <utility>

#include "custom_settings_controls.h"

namespace {

// The topic of the custom properties in the build's help file.
constexpr WCHAR custom_properties_topic[] = u"html/menu02";
constexpr int help_display_topic = 0;

}  // namespace

// The quality, gamma and paper type lists each have three handlers (edit change, edit update and
// selection change); the six colour lists respond only to close-up.
BEGIN_MESSAGE_MAP(CDlgCustomSettings, CDialog)
ON_BN_CLICKED(control_id::help, &CDlgCustomSettings::OnBnClickedHelp)
ON_WM_HELPINFO()
ON_BN_CLICKED(control_id::apply_color_conversion, &CDlgCustomSettings::OnBnClickedApplyColorConversion)
ON_BN_CLICKED(control_id::convert_all_to_black, &CDlgCustomSettings::OnBnClickedConvertAllToBlack)
ON_BN_CLICKED(control_id::apply1, &CDlgCustomSettings::OnBnClickedApply1)
ON_BN_CLICKED(control_id::apply2, &CDlgCustomSettings::OnBnClickedApply2)
ON_BN_CLICKED(control_id::apply3, &CDlgCustomSettings::OnBnClickedApply3)
ON_CBN_CLOSEUP(control_id::original_color1, &CDlgCustomSettings::OnCbnCloseupOriginalColor1)
ON_CBN_CLOSEUP(control_id::original_color2, &CDlgCustomSettings::OnCbnCloseupOriginalColor2)
ON_CBN_CLOSEUP(control_id::original_color3, &CDlgCustomSettings::OnCbnCloseupOriginalColor3)
ON_CBN_CLOSEUP(control_id::converted_color1, &CDlgCustomSettings::OnCbnCloseupConvertedColor1)
ON_CBN_CLOSEUP(control_id::converted_color2, &CDlgCustomSettings::OnCbnCloseupConvertedColor2)
ON_CBN_CLOSEUP(control_id::converted_color3, &CDlgCustomSettings::OnCbnCloseupConvertedColor3)
ON_CBN_EDITCHANGE(control_id::quality, &CDlgCustomSettings::OnCbnEditchangeQuality)
ON_CBN_EDITUPDATE(control_id::quality, &CDlgCustomSettings::OnCbnEditupdateQuality)
ON_CBN_SELCHANGE(control_id::quality, &CDlgCustomSettings::OnCbnSelchangeQuality)
ON_CBN_EDITCHANGE(control_id::gamma, &CDlgCustomSettings::OnCbnEditchangeGamma)
ON_CBN_EDITUPDATE(control_id::gamma, &CDlgCustomSettings::OnCbnEditupdateGamma)
ON_CBN_SELCHANGE(control_id::gamma, &CDlgCustomSettings::OnCbnSelchangeGamma)
ON_CBN_EDITCHANGE(control_id::paper_type, &CDlgCustomSettings::OnCbnEditchangePaperType)
ON_CBN_EDITUPDATE(control_id::paper_type, &CDlgCustomSettings::OnCbnEditupdatePaperType)
ON_CBN_SELCHANGE(control_id::paper_type, &CDlgCustomSettings::OnCbnSelchangePaperType)
ON_BN_CLICKED(control_id::paper_config, &CDlgCustomSettings::OnBnClickedPaperConfig)
ON_BN_CLICKED(control_id::export_button, &CDlgCustomSettings::OnBnClickedExport)
ON_BN_CLICKED(control_id::import_button, &CDlgCustomSettings::OnBnClickedImport)
ON_BN_CLICKED(control_id::bidirectional, &CDlgCustomSettings::OnBnClickedBidirectional)
END_MESSAGE_MAP()

CDlgCustomSettings::CDlgCustomSettings(HT_Smart_Pointer<HT_RASTER_Plotter_Definition> definition, CWnd* parent)
    : CDialog(template_id, parent), m_definition(std::move(definition)) {
    // All six slots start with the IDS_COLOR_WHITE text, which DDX_CBString puts into their lists
    // until the text is changed.
    for (ColorSlot& slot : m_color_slots) {
        slot.text.LoadString(IDS_COLOR_WHITE);
    }
}

CDlgCustomSettings::~CDlgCustomSettings() = default;

// Every argument except parent is ignored; the window is always created from template_id as a
// modeless dialog.
BOOL CDlgCustomSettings::Create(LPCTSTR, LPCTSTR, DWORD, const RECT&, CWnd* parent, UINT, CCreateContext*) {
    return CDialog::Create(template_id, parent);
}

BOOL CDlgCustomSettings::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

INT_PTR CDlgCustomSettings::DoModal() { return CDialog::DoModal(); }

void CDlgCustomSettings::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, control_id::apply_color_conversion, m_change_color);
    DDX_Check(dx, control_id::convert_all_to_black, m_draw_to_black);
    // The apply check box of row r is bound to m_convert_color[r].
    for (int row = 0; row < substitution_row_count; ++row) {
        DDX_Check(dx, substitution_rows[row].apply, m_convert_color[row]);
    }
    for (int slot = 0; slot < slot_count; ++slot) {
        // DDX_Control attaches each list to its CColorComboBox on the first exchange, before
        // DDX_CBString moves the slot's text in or out.
        DDX_Control(dx, color_slot_controls[slot], m_color_slots[slot].combo);
        DDX_CBString(dx, color_slot_controls[slot], m_color_slots[slot].text);
    }
    // A picked colour of the configuration is shown as the "Other Colors"
    // swatch.
    for (ColorSlot& slot : m_color_slots) {
        // Runs after every exchange in either direction: a key that is not a named key and whose
        // index colour entry is above 0 becomes the swatch, and any other key leaves the swatch as
        // it was.
        const auto key = static_cast<std::uint32_t>(slot.color_key);
        if (!is_named_key(key) && index_color_entry_of(key) > 0) {
            slot.combo.m_other_color = slot.color_key;
        }
    }
}

void CDlgCustomSettings::OnCancel() {
    // Cleared before the dialog closes, so export is refused afterwards until g_export_allowed is
    // set again.
    g_export_allowed = 0;
    CDialog::OnCancel();
}

// Returning TRUE without doing anything consumes WM_HELP, so F1 opens no help; the Help button is
// the only way to it here.
BOOL CDlgCustomSettings::OnHelpInfo(HELPINFO*) { return TRUE; }

void CDlgCustomSettings::OnBnClickedHelp() {
    // Opens custom_properties_topic in the build's help file.
    _DoHtmlHelp(build_help_file_name, custom_properties_topic, help_display_topic);
}
