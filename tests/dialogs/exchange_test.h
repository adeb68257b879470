// Export and import as the custom properties dialog runs them: a dialog whose
// Export and Import buttons call the editor's operations, and a fixture with
// the working file in the sandbox's temporary folder and a scripted user.
#pragma once

#include <afxwin.h>
#include <ui_script.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions_test.h"

namespace exchange_test {

inline constexpr char16_t temp_folder[] = u"C:\\Temp\\";
inline constexpr int gamma_list = 1012;
inline constexpr int bidirectional_box = 1028;

// The parts of the custom properties dialog that Export and Import use.
class Editor_Dialog : public CDialog {
public:
    Editor_Dialog() : CDialog(201, nullptr) {}
    BOOL OnInitDialog() override;

    std::int32_t m_paper_kind_mk = 0;
    std::int32_t m_paper_kind_pk = 0;
    std::int32_t m_cartridge_option = 0;
    float m_x_resolution = 300.0f;
    std::int32_t m_is_color = 1;
    std::int32_t m_gamma_mode = 1;
    std::int32_t m_both_side_process = 1;

    // What the last import answered and showed.
    bool imported = false;
    int gamma_selection = -2;
    UINT bidirectional_check = 2;

protected:
    afx_msg void OnBnClickedExport();
    afx_msg void OnBnClickedImport();
    DECLARE_MESSAGE_MAP()
};

class Exchange_Test : public definitions_test::Definitions_Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Opens the dialog and plays the script in it.
    void run(const std::string& script);
    // Runs the dialog with a user who chooses `path` in every file dialog and
    // otherwise plays the script.
    void run_choosing(const std::u16string& path, const std::string& script);

    void write_file(std::u16string_view windows_path, std::string_view bytes) const;
    std::string read_file(std::u16string_view windows_path) const;
    bool file_exists(std::u16string_view windows_path) const;
    // The texts of the message boxes shown, each checked to be an error box
    // with an OK button captioned "Custom Properties Error".
    std::vector<std::u16string> errors() const;

    Editor_Dialog dialog;
    std::unique_ptr<uiscript::Player> player;

private:
    void play(std::unique_ptr<uiscript::Player> user);
};

}  // namespace exchange_test
