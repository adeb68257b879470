// The fixture of the custom properties dialog's tests: the English plug-in as
// the module the dialog's template and colour names come from, the colour
// picker in the host program's folder, a driver definition made from a host
// definition, and a scripted user whose script marks where the test looks at
// the dialog's controls.
#pragma once

#include <gtest/gtest.h>
#include <host_control.h>
#include <ui_script.h>
#include <win_user.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "driver_test_environment.h"
#include "frame/rasterpldef.h"

namespace settingstest {

// The controls of the open dialog at one moment, by control id, and the
// export permission then.
struct Dialog_View {
    std::map<int, winctl::ControlInfo> controls;
    int export_allowed = 0;

    const winctl::ControlInfo& control(int id) const;
    bool enabled(int id) const { return control(id).enabled; }
    int check(int id) const { return control(id).check; }
    int selection(int id) const { return control(id).selection; }
    std::u16string text(int id) const { return control(id).text; }
    // The text of the selected item of a list; empty without a selection.
    std::u16string selected_text(int id) const;
};

// Plays a script as the user. An action "snapshot <name>" does nothing in the
// dialog; the test gets the dialog's view at that moment under that name.
class Observing_User : public winctl::User {
public:
    // With a snapshot folder, each snapshot action also writes its picture.
    explicit Observing_User(uiscript::Script script, std::string snapshot_folder = {});

    bool act(HWND dialog) override;
    std::optional<int> answer(const winctl::MessageBoxCall& box) override;
    std::optional<std::u16string> choose_file(const winctl::FileDialogCall& dialog) override;

    const uiscript::Player& player() const { return m_player; }
    // The view taken at a snapshot action; the test fails when there is none.
    const Dialog_View& view(const std::string& name) const;

private:
    std::vector<uiscript::Action> m_actions;
    std::size_t m_next = 0;
    uiscript::Player m_player;
    std::map<std::string, Dialog_View> m_views;
};

// A host definition of a colour device at 300 dpi without custom items; the
// tests add the items they need.
std::unique_ptr<hostctl::Definition_Builder> device(std::int32_t color_value = 256, float x_resolution = 300.0f);

class Custom_Settings_Test : public drivertest::Driver_Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A driver definition whose capabilities and configuration are copies of
    // the built host definition's.
    HT_Smart_Pointer<HT_RASTER_Plotter_Definition> definition(const hostctl::Definition_Builder& builder);
    // The same definition, owned by the caller without counted references.
    HT_RASTER_Plotter_Definition* new_definition(const hostctl::Definition_Builder& builder);
    // Runs CustomConfigure on the definition while the user plays the script;
    // its answer. The script must be readable and play to its end.
    bool configure(HT_RASTER_Plotter_Definition& definition, const std::string& script, HWND owner = nullptr,
                   const std::string& snapshot_folder = {});

    // A long or Boolean item of the definition's configuration; nothing when
    // the item is missing.
    static std::optional<std::int32_t> long_item(const HT_Plotter_Definition& definition, const WCHAR* key);
    static std::optional<bool> boolean_item(const HT_Plotter_Definition& definition, const WCHAR* key);
    static std::int32_t item_count(const HT_Plotter_Definition& definition);

    // The working file in the temporary folder, and its text.
    static std::u16string working_file();
    std::optional<std::string> working_file_text() const;

    // The view taken at the named snapshot of the last script.
    const Dialog_View& view(const std::string& name) const { return m_user->view(name); }
    const uiscript::Player& player() const { return m_user->player(); }

private:
    HINSTANCE m_saved_resource_handle = nullptr;
    std::unique_ptr<Observing_User> m_user;
};

}  // namespace settingstest
