/*
 * Implements the custom properties dialog and the fixture that drives it. The message map sends
 * buttons 1034 and 1033 to export and import. OnInitDialog shows the gamma mode in the combo box
 * and the both-side setting in the check box, and import reads both controls back after it runs.
 * SetUp points the editor's temporary folder at the sandbox, writes the default working file and
 * creates C:\Exports. play installs the scripted user only around DoModal, and errors collects the
 * message boxes that the run showed.
 */
#include "exchange_test.h"

#include <advanced_definitions.h>
#include <definitions_exchange.h>
#include <editor_state.h>
#include <win_user.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace exchange_test {

namespace {

// A user who plays a script but chooses one path in every file dialog (a path
// longer than a script's text may be).
class Choosing_Player : public uiscript::Player {
public:
    Choosing_Player(uiscript::Script script, std::u16string path)
        : uiscript::Player(std::move(script)), m_path(std::move(path)) {}
    // Every file dialog answers with the fixed path, whatever the script holds.
    std::optional<std::u16string> choose_file(const winctl::FileDialogCall&) override { return m_path; }

private:
    std::u16string m_path;
};

uiscript::Script read(const std::string& text) {
    std::string error;
    auto script = uiscript::read_script(text, error);
    EXPECT_TRUE(script.has_value()) << error;
    // A script that fails to read fails the test and then plays as an empty script.
    return script.value_or(uiscript::Script{});
}

}  // namespace

BEGIN_MESSAGE_MAP(Editor_Dialog, CDialog)
ON_BN_CLICKED(1034, &Editor_Dialog::OnBnClickedExport)
ON_BN_CLICKED(1033, &Editor_Dialog::OnBnClickedImport)
END_MESSAGE_MAP()

BOOL Editor_Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SendDlgItemMessage(gamma_list, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"1.8"));
    SendDlgItemMessage(gamma_list, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"2.2"));
    // Mode 0 selects "1.8" and mode 1 selects "2.2".
    SendDlgItemMessage(gamma_list, CB_SETCURSEL, static_cast<WPARAM>(m_gamma_mode));
    CheckDlgButton(bidirectional_box, m_both_side_process == 1 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void Editor_Dialog::OnBnClickedExport() { export_advanced_definitions(*this); }

void Editor_Dialog::OnBnClickedImport() {
    imported = import_advanced_definitions(
        *this, {m_paper_kind_mk, m_paper_kind_pk, m_cartridge_option, m_x_resolution, m_is_color}, m_gamma_mode,
        m_both_side_process);
    // The controls are read after import so that tests can see what it showed.
    gamma_selection = static_cast<int>(SendDlgItemMessage(gamma_list, CB_GETCURSEL));
    bidirectional_check = IsDlgButtonChecked(bidirectional_box);
}

void Exchange_Test::SetUp() {
    Definitions_Test::SetUp();
    // Dialog template 201 is looked up in the test executable's resources.
    AfxSetResourceHandle(GetModuleHandleW(nullptr));
    std::memset(g_temp_folder, 0, sizeof g_temp_folder);
    std::u16string_view(temp_folder).copy(g_temp_folder, std::u16string_view(temp_folder).size());
    g_export_allowed = 1;
    // Without a working file the test stops here.
    ASSERT_TRUE(write_default_definitions());
    std::filesystem::create_directories(linux_path(u"C:\\Exports"));
}

void Exchange_Test::TearDown() {
    winctl::set_user(nullptr);
    EXPECT_EQ(winctl::live_window_count(), 0u) << "windows left open";
    EXPECT_EQ(winctl::open_file_count(), 0u) << "files left open";
}

void Exchange_Test::play(std::unique_ptr<uiscript::Player> user) {
    player = std::move(user);
    // The scripted player stands in for the user only while the dialog runs.
    winctl::set_user(player.get());
    dialog.DoModal();
    winctl::set_user(nullptr);
    EXPECT_EQ(player->error(), "");
}

void Exchange_Test::run(const std::string& script) {
    play(std::make_unique<uiscript::Player>(read(script)));
    // run requires the whole script to be played, whereas run_choosing does not check this.
    EXPECT_TRUE(player->finished());
}

void Exchange_Test::run_choosing(const std::u16string& path, const std::string& script) {
    play(std::make_unique<Choosing_Player>(read(script), path));
}

void Exchange_Test::write_file(std::u16string_view windows_path, std::string_view bytes) const {
    const std::filesystem::path target = linux_path(windows_path);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << bytes;
}

std::string Exchange_Test::read_file(std::u16string_view windows_path) const {
    std::ifstream in(linux_path(windows_path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exchange_Test::file_exists(std::u16string_view windows_path) const {
    return std::filesystem::exists(linux_path(windows_path));
}

std::vector<std::u16string> Exchange_Test::errors() const {
    HWND owner = nullptr;
    for (const winctl::WindowInfo& window : winctl::windows()) {
        // The owner expected for every box is the last window made from template 201, or null if
        // there is none.
        if (window.template_id == 201) owner = window.handle;
    }
    std::vector<std::u16string> texts;
    for (const winctl::MessageBoxCall& box : winctl::message_boxes()) {
        EXPECT_EQ(box.caption, u"Custom Properties Error");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(box.owner, owner);
        texts.push_back(box.text);
    }
    return texts;
}

}  // namespace exchange_test
