// CDlgCustomSettings: the custom properties dialog (template 101), in which
// the user edits the driver's custom configuration items: colour
// substitution, paper type, bidirectional printing, the quality selection,
// gamma and, through Paper Config, the ink densities of the selected paper.
// The dialog writes only items the configuration already holds, and only on
// OK; it never throws and reports refusals and file errors in message boxes:
// an incorrect working file at the start in the build's language, export and
// import in English.
//
// The dialog's parts: data exchange, message map, Cancel and help
// (dlg_custom_settings.cpp); start-up (custom_settings_startup.cpp); OK
// (custom_settings_commit.cpp); check boxes, lists and the paper change
// (custom_settings_handlers.cpp); the colour lists' close-up
// (custom_settings_colors.cpp).
#pragma once

#include <afxwin.h>
#include <plotcfg.h>
#include <resource_ids.h>

#include <array>
#include <cstdint>

#include "color_combo_box.h"
#include "editor_state.h"
#include "frame/rasterpldef.h"

class Configured_Items;

// One colour list of the Substitution group: the list, its displayed text,
// the colour key it holds and the index of its "Other Colors" item (8 once a
// swap list is filled, 0 before and for compare lists).
struct ColorSlot {
    CColorComboBox combo;
    CString text;
    std::int32_t color_key = 0;
    std::int32_t other_item_index = 0;
};

class CDlgCustomSettings : public CDialog {
public:
    static constexpr UINT template_id = IDD_CUSTOM_SETTINGS;
    static constexpr int slot_count = 6;  // compare colours 1 to 3, then swap colours 1 to 3

    // The dialog on the definition being edited, owned by the parent window.
    CDlgCustomSettings(HT_Smart_Pointer<HT_RASTER_Plotter_Definition> definition, CWnd* parent);
    ~CDlgCustomSettings() override;

    // A modeless window of template 101 under the parent; the other arguments
    // are not used.
    BOOL Create(LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // IDOK after the settings were committed, IDCANCEL after Cancel.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // The custom configuration items found at start-up, null where the
    // configuration lacks the key. The per-mode entries refer to the current
    // resolution mode's key ("_Speed" at exactly 300 dpi, else "_Quality");
    // the paper kinds to the colour or mono key by the device.
    enum Item : int {
        item_change_color,
        item_draw_to_black,
        item_convert_color1,
        item_convert_color2,
        item_convert_color3,
        item_compare1,
        item_compare2,
        item_compare3,
        item_swap1,
        item_swap2,
        item_swap3,
        item_device_id,
        item_gamma_mode,
        item_paper_kind_mk,
        item_paper_kind_pk,
        item_both_side_process,
        item_color_correct_mode,
        item_feed_offset,
        item_ink_density,
        item_ink_density2,
        item_paper_thick,
        item_vacuum_index,
        item_cartridge_option,
        item_color4_mode,
        item_page_drying_time,
        item_platen_gap_mode,
        item_roll_tension_mode,
        item_count
    };

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnBnClickedHelp();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnBnClickedApplyColorConversion();
    afx_msg void OnBnClickedConvertAllToBlack();
    afx_msg void OnBnClickedApply1();
    afx_msg void OnBnClickedApply2();
    afx_msg void OnBnClickedApply3();
    afx_msg void OnCbnCloseupOriginalColor1();
    afx_msg void OnCbnCloseupOriginalColor2();
    afx_msg void OnCbnCloseupOriginalColor3();
    afx_msg void OnCbnCloseupConvertedColor1();
    afx_msg void OnCbnCloseupConvertedColor2();
    afx_msg void OnCbnCloseupConvertedColor3();
    afx_msg void OnCbnEditchangeQuality();
    afx_msg void OnCbnEditupdateQuality();
    afx_msg void OnCbnSelchangeQuality();
    afx_msg void OnCbnEditchangeGamma();
    afx_msg void OnCbnEditupdateGamma();
    afx_msg void OnCbnSelchangeGamma();
    afx_msg void OnCbnEditchangePaperType();
    afx_msg void OnCbnEditupdatePaperType();
    afx_msg void OnCbnSelchangePaperType();
    afx_msg void OnBnClickedPaperConfig();
    afx_msg void OnBnClickedExport();
    afx_msg void OnBnClickedImport();
    afx_msg void OnBnClickedBidirectional();
    DECLARE_MESSAGE_MAP()

private:
    // ---- Start-up steps.
    void open_working_file();
    void read_color_slots(const Configured_Items& keys);
    void read_conversion_switches(const Configured_Items& keys);
    void read_device_and_paper(const Configured_Items& keys);
    void fill_paper_list();
    void read_quality_selection(const Configured_Items& keys);
    void read_current_values(const Configured_Items& keys);

    // ---- Shared by start-up and handlers.
    // The paper index in use: the PK index with a cartridge option, else the MK index.
    std::int32_t paper_in_use() const;
    std::int32_t& paper_in_use_member();
    // Whether the quality-selection list is in use for the print-mode row.
    bool quality_selection_in_use() const;
    // Fills the quality-selection list and enables it, or disables it.
    void show_quality_selection(bool empty_when_unused);
    void fill_gamma_list();
    // Check box 1028 shows 0 as unchecked and 1 as checked; other values leave it.
    void show_bidirectional();
    // The enable state of the substitution controls by the conversion
    // switches: none without colour conversion; with it "Convert all to
    // black", and, without conversion to black, each row's switch and the
    // lists of the rows switched on.
    void enable_substitution_controls();
    void enable_substitution_row(int row);
    void disable_substitution_rows();
    void disable_color_lists();
    void toggle_substitution_row(int row);

    // ---- Colour lists.
    void close_up_color_list(int slot);

    // ---- Commit.
    void write_current_settings();
    bool read_other_mode_entry();
    void repoint_per_mode_items(const HT_Smart_Pointer<HT_Plotter_Configuration>& configuration);
    void write_per_mode_items();

    HMODULE m_color_dll = nullptr;
    BOOL m_change_color = FALSE;
    BOOL m_draw_to_black = FALSE;
    std::array<BOOL, 3> m_convert_color{};
    std::array<ColorSlot, slot_count> m_color_slots;
    std::int32_t m_is_color = 1;
    std::int32_t m_color_correct_mode = 0;
    std::int32_t m_gamma_mode = 0;
    std::int32_t m_paper_kind_mk = 0;
    std::int32_t m_paper_kind_pk = 0;
    std::int32_t m_both_side_process = 0;
    std::int32_t m_cartridge_option = 0;
    std::int32_t m_color4_mode = 0;
    std::int32_t m_device_id = 0;
    std::int32_t m_quality_mode = 0;
    std::int32_t m_print_mode_row = 0;
    std::int32_t m_quality_selection_enabled = 0;
    float m_x_resolution = 0.0f;
    std::int32_t m_pending_other_color = -1;
    std::array<std::int32_t, slot_count> m_committed_other_colors{-1, -1, -1, -1, -1, -1};
    HT_Smart_Pointer<HT_RASTER_Plotter_Definition> m_definition;
    std::array<HT_Smart_Pointer<HT_Custom_Item>, item_count> m_items;
};
