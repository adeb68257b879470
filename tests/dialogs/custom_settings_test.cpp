/*
 * Implements the dialog fixture and its helpers. Observing_User wraps a uiscript::Player and
 * counts the callbacks, so that when the next action is a snapshot it records the controls of the
 * live child windows under that name before passing the action on. configure reads the script,
 * installs the user only for the duration of CustomConfigure and then checks that the script
 * played to its end. SetUp points the MFC resource handle at the plug-in and resets the
 * process-wide globals, and TearDown undoes this and checks for leftover windows and GDI objects.
 * The item readers follow configuration, item and data in turn, and give nothing at any missing
 * link.
 */
#include "custom_settings_test.h"

#include <afxwin.h>
#include <win_control.h>
#include <win_display.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialog_palette.h"
#include "dlg_custom_settings.h"

namespace settingstest {

namespace {

// The host program's folder: the colour picker library is installed there and the host program
// path points into it.
const std::u16string host_folder = u"C:\\Program Files\\CAD Host\\";

}  // namespace

const winctl::ControlInfo& Dialog_View::control(int id) const {
    // After the failure a static empty control is returned, so callers still get a reference and
    // the test runs on.
    static const winctl::ControlInfo none{};
    const auto found = controls.find(id);
    if (found == controls.end()) {
        ADD_FAILURE() << "no control " << id << " in the view";
        return none;
    }
    return found->second;
}

std::u16string Dialog_View::selected_text(int id) const {
    const winctl::ControlInfo& list = control(id);
    // A selection of -1, or one past the items, gives the empty text.
    if (list.selection < 0 || static_cast<std::size_t>(list.selection) >= list.items.size()) {
        return {};
    }
    return list.items[static_cast<std::size_t>(list.selection)];
}

// m_actions is declared before m_player, so the actions are copied before the script is moved into
// the player.
Observing_User::Observing_User(uiscript::Script script, std::string snapshot_folder)
    : m_actions(script.actions), m_player(std::move(script), std::move(snapshot_folder)) {}

bool Observing_User::act(HWND dialog) {
    // m_next advances on every callback, so it stays in step with the script only while each
    // callback uses one action. A snapshot is recorded before the player sees it.
    if (m_next < m_actions.size() && m_actions[m_next].kind == uiscript::ActionKind::snapshot) {
        Dialog_View view;
        for (const winctl::WindowInfo& child : winctl::child_windows(dialog)) {
            // Children without a positive id, and children already destroyed, are left out of the
            // view.
            if (child.id > 0 && !child.destroyed) {
                if (const auto info = winctl::control_info(child.handle)) {
                    view.controls[child.id] = *info;
                }
            }
        }
        view.export_allowed = g_export_allowed;
        // The view is filed under the snapshot action's text, and a later snapshot with the same
        // name replaces it.
        m_views[winctl::u8(m_actions[m_next].text)] = std::move(view);
    }
    ++m_next;
    // The player still plays the snapshot action, which writes its picture when a snapshot folder
    // was given.
    return m_player.act(dialog);
}

// Message boxes and file dialogs use script actions too, so m_next moves with them.
std::optional<int> Observing_User::answer(const winctl::MessageBoxCall& box) {
    ++m_next;
    return m_player.answer(box);
}

std::optional<std::u16string> Observing_User::choose_file(const winctl::FileDialogCall& dialog) {
    ++m_next;
    return m_player.choose_file(dialog);
}

const Dialog_View& Observing_User::view(const std::string& name) const {
    static const Dialog_View none{};
    const auto found = m_views.find(name);
    if (found == m_views.end()) {
        ADD_FAILURE() << "no view \"" << name << "\" was taken";
        return none;
    }
    return found->second;
}

std::unique_ptr<hostctl::Definition_Builder> device(std::int32_t color_value, float x_resolution) {
    auto builder = std::make_unique<hostctl::Definition_Builder>();
    // 4 or more picks an RGB colour system, anything lower a bitonal one: 256 and 4 give colour
    // devices, 2 a mono one.
    const HT_Color_System system = color_value >= 4 ? HT_RGB_Color_System : HT_Bitonal_Color_System;
    builder->rcm_entry(system, color_value, {HT_Resolution_Pair{x_resolution, x_resolution}});
    // Selects the single entry just added.
    builder->select_rcm(0, 0);
    return builder;
}

void Custom_Settings_Test::SetUp() {
    Driver_Test::SetUp();
    use_plugin();
    // The dialog's template and colour names come from the plug-in itself.
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    m_saved_resource_handle = state->m_hCurrentResourceHandle;
    state->m_hCurrentResourceHandle = state->m_hCurrentInstanceHandle;
    sandbox.install(TEST_COLOR_PICKER_FILE, host_folder + u"color.dll");
    winctl::set_host_program_path(host_folder + u"cadhost15");
    // The editor's process-wide state as a freshly loaded plug-in has it.
    g_export_allowed = 0;
    delete g_dialog_palette;
    g_dialog_palette = nullptr;
}

void Custom_Settings_Test::TearDown() {
    // Undoes SetUp, then checks that every window, device context and brush the dialog made is
    // gone.
    winctl::set_user(nullptr);
    AfxGetStaticModuleState()->m_hCurrentResourceHandle = m_saved_resource_handle;
    EXPECT_EQ(winctl::live_window_count(), 0u) << "windows left open";
    const winctl::GdiCounts counts = winctl::gdi_counts();
    EXPECT_EQ(counts.device_contexts, 0u) << "device contexts left";
    EXPECT_EQ(counts.brushes, 0u) << "brushes left";
    Driver_Test::TearDown();
}

HT_Smart_Pointer<HT_RASTER_Plotter_Definition> Custom_Settings_Test::definition(
    const hostctl::Definition_Builder& builder) {
    return new_definition(builder);
}

HT_RASTER_Plotter_Definition* Custom_Settings_Test::new_definition(const hostctl::Definition_Builder& builder) {
    // The host definition is destroyed on return. The driver keeps clones of its parts, or null
    // for any part the host lacks.
    const std::unique_ptr<HT_Std_Plotter_Definition> host(builder.build());
    auto driver =
        std::make_unique<HT_RASTER_Plotter_Definition>(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler));
    const HT_Smart_Pointer<HT_Plotter_Capabilities> capabilities = host->get_plotter_capabilities();
    driver->set_plotter_capabilities(capabilities ? capabilities->clone() : nullptr);
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration = host->get_plotter_configuration();
    driver->set_plotter_configuration(configuration ? configuration->clone() : nullptr);
    // The caller takes ownership of the returned definition.
    return driver.release();
}

bool Custom_Settings_Test::configure(HT_RASTER_Plotter_Definition& definition, const std::string& script, HWND owner,
                                     const std::string& snapshot_folder) {
    std::string error;
    auto read = uiscript::read_script(script, error);
    EXPECT_TRUE(read.has_value()) << error;
    // An unreadable script fails the test and returns false without opening the dialog.
    if (!read.has_value()) {
        return false;
    }
    m_user = std::make_unique<Observing_User>(std::move(*read), snapshot_folder);
    winctl::set_user(m_user.get());
    const bool confirmed = definition.CustomConfigure(owner);
    winctl::set_user(nullptr);
    EXPECT_EQ(player().error(), "");
    EXPECT_TRUE(player().finished()) << "the dialog ended before the script";
    // The message is built only when the check fails, that is when the list has an entry.
    EXPECT_TRUE(player().cancelled().empty()) << player().cancelled().front();
    return confirmed;
}

std::optional<std::int32_t> Custom_Settings_Test::long_item(const HT_Plotter_Definition& definition, const WCHAR* key) {
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    const HT_Smart_Pointer<HT_Custom_Configurations> items =
        configuration ? configuration->get_custom_configuration() : nullptr;
    const HT_Smart_Pointer<HT_Custom_Item> item = items ? items->get_item(key) : nullptr;
    const HT_Smart_Pointer<HT_Custom_Data> data = item ? item->get_custom_data(key) : nullptr;
    // dynamic_cast gives null when the item holds another kind of data, so a Boolean item reads as
    // nothing here.
    const auto* value = dynamic_cast<const HT_Long_Custom_Data*>(data.get());
    return value != nullptr ? std::optional<std::int32_t>(value->get_value()) : std::nullopt;
}

std::optional<bool> Custom_Settings_Test::boolean_item(const HT_Plotter_Definition& definition, const WCHAR* key) {
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    const HT_Smart_Pointer<HT_Custom_Configurations> items =
        configuration ? configuration->get_custom_configuration() : nullptr;
    const HT_Smart_Pointer<HT_Custom_Item> item = items ? items->get_item(key) : nullptr;
    const HT_Smart_Pointer<HT_Custom_Data> data = item ? item->get_custom_data(key) : nullptr;
    const auto* value = dynamic_cast<const HT_Boolean_Custom_Data*>(data.get());
    return value != nullptr ? std::optional<bool>(value->get_value()) : std::nullopt;
}

std::int32_t Custom_Settings_Test::item_count(const HT_Plotter_Definition& definition) {
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    const HT_Smart_Pointer<HT_Custom_Configurations> items =
        configuration ? configuration->get_custom_configuration() : nullptr;
    return items ? items->get_item_count() : 0;
}

std::u16string Custom_Settings_Test::working_file() { return u"C:\\Temp\\vantoRMK42K62.px_"; }

std::optional<std::string> Custom_Settings_Test::working_file_text() const {
    // Read in binary through the sandbox's host path, so the text and its size are the bytes on
    // disk. A missing file gives nothing.
    std::ifstream file(sandbox.linux_path(working_file()), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace settingstest
