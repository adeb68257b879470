// The Paper Config dialog: the black and the colour ink density of the
// selected paper in the current resolution mode, each from -50 to 50 percent,
// set with a slider or typed into an edit whose text is corrected as it is
// typed. It starts from the current values of the advanced definitions and
// gives them back only on OK.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <cstdint>

class CDlgDetailSetting : public CDialog {
public:
    // The dialog of template 133; the custom properties dialog passes no parent.
    explicit CDlgDetailSetting(CWnd* parent = nullptr);
    ~CDlgDetailSetting() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    CSliderCtrl m_black_slider;  // slider 1034
    CString m_black_label;       // field 1047
    CString m_black_text;        // edit 1036
    std::int32_t m_black_density = 0;
    CSliderCtrl m_color_slider;  // slider 1045
    CString m_color_label;       // field 1048
    CString m_color_text;        // edit 1046
    std::int32_t m_color_density = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnBnClickedResetToDefaults();
    afx_msg void OnNMOutofmemoryBlackSlider(NMHDR* header, LRESULT* result);
    afx_msg void OnNMReleasedcaptureBlackSlider(NMHDR* header, LRESULT* result);
    afx_msg void OnEnUpdateBlackDensity();
    afx_msg void OnNMCustomdrawBlackSlider(NMHDR* header, LRESULT* result);
    afx_msg void OnNMOutofmemoryColorSlider(NMHDR* header, LRESULT* result);
    afx_msg void OnNMReleasedcaptureColorSlider(NMHDR* header, LRESULT* result);
    afx_msg void OnEnUpdateColorDensity();
    afx_msg void OnNMCustomdrawColorSlider(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // One density row: its slider, the edit's text and number, the density.
    struct Density_Row {
        CSliderCtrl& slider;
        CString& text;
        int edit_id;
        std::int32_t& density;
    };
    Density_Row black_row();
    Density_Row color_row();

    // Whether a row is shown to the user or hidden.
    enum class Row_Shown { shown, hidden };
    // Sets the row's density, slider and edit to a value. The slider and the
    // edit show a value beyond the range as its nearest end; a shown row
    // keeps that end as its density, a hidden one the value itself.
    void show_density(const Density_Row& row, std::int32_t density, Row_Shown shown = Row_Shown::shown);
    // The row's density and edit follow the slider's position.
    void follow_slider(const Density_Row& row);
    // Corrects the text typed into the row's edit and moves the slider to it.
    void correct_typing(const Density_Row& row);
};
