// Test dialogs built like the editor's (message map, data exchange, an
// owner-drawn colour list, a slider with an edit), and a fixture that gives
// each test a fresh Windows state and a scripted user.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_script.h"
#include "win_display.h"

namespace dialogtest {

// What the handlers saw, in order ("closeup 1004", "selchange 1002", ...).
std::vector<std::string>& journal();

// A list whose items draw a swatch of the colour in their item data.
class SwatchComboBox : public CComboBox {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class DensityDialog : public CDialog {
public:
    DensityDialog() : CDialog(233, nullptr) {}
    BOOL OnInitDialog() override;

    CSliderCtrl m_slider;
    CString m_text;
    CString m_label;
    int m_density = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    afx_msg void OnReleased(NMHDR* header, LRESULT* result);
    afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);
    afx_msg void OnUpdateText();
    DECLARE_MESSAGE_MAP()
};

class SettingsDialog : public CDialog {
public:
    SettingsDialog() : CDialog(201, nullptr) {}
    BOOL OnInitDialog() override;

    int m_apply = 0;
    SwatchComboBox m_colors;
    CString m_color_text;
    INT_PTR m_details_result = 0;
    int m_help_requests = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnApply();
    afx_msg void OnColorsCloseup();
    afx_msg void OnColorsSelchange();
    afx_msg void OnPaperSelchange();
    afx_msg void OnPaperCloseup();
    afx_msg void OnDetails();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()
};

class Dialog_Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Plays the script while the function runs; the script must be readable.
    template <typename Run>
    void play(const std::string& script, Run run, const std::string& snapshots = {}) {
        std::string error;
        auto read = uiscript::read_script(script, error);
        ASSERT_TRUE(read.has_value()) << error;
        player = std::make_unique<uiscript::Player>(std::move(*read), snapshots);
        winctl::set_user(player.get());
        run();
        winctl::set_user(nullptr);
    }
    std::unique_ptr<uiscript::Player> player;
};

}  // namespace dialogtest
