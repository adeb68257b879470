#include "configure_run.h"

#include <hcreg.h>
#include <heidi.h>
#include <host_control.h>
#include <plotcfg.h>
#include <ui_script.h>
#include <win_control.h>
#include <win_user.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <variant>
#include <vector>

#include "plot_file_loading.h"
#include "plot_file_update.h"
#include "plot_setup.h"
#include "plugin_loading.h"

namespace cadhost {

namespace {

using Item_Value = decltype(plot::Custom_Item::value);

// The size of the host's main window, which owns the dialog.
constexpr int host_window_width = 1024;
constexpr int host_window_height = 768;

struct Item_Change {
    std::string key;
    Item_Value before;
    Item_Value after;
};

// What became of the dialog.
struct Dialog_Run {
    bool ran = false;  // CustomConfigure returned
    bool confirmed = false;
    std::vector<Item_Change> changes;  // on OK
};

std::string shown(const Item_Value& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    return "\"" + std::get<std::string>(value) + "\"";
}

// The value the configuration's item `key` holds; nothing when the item or
// its data is missing.
std::optional<Item_Value> item_value(const HT_Plotter_Definition& definition, const std::string& key) {
    const std::u16string name = winctl::u16(key);
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    const HT_Smart_Pointer<HT_Custom_Configurations> items =
        configuration ? configuration->get_custom_configuration() : nullptr;
    const HT_Smart_Pointer<HT_Custom_Item> item = items ? items->get_item(name.c_str()) : nullptr;
    const HT_Smart_Pointer<HT_Custom_Data> data = item ? item->get_custom_data(name.c_str()) : nullptr;
    if (const auto* number = dynamic_cast<const HT_Long_Custom_Data*>(data.get())) {
        return Item_Value(number->get_value());
    }
    if (const auto* flag = dynamic_cast<const HT_Boolean_Custom_Data*>(data.get())) {
        return Item_Value(flag->get_value());
    }
    if (const auto* text = dynamic_cast<const HT_String_Custom_Data*>(data.get())) {
        return Item_Value(winctl::u8(text->get_value().c_str()));
    }
    return std::nullopt;
}

// The plot file's items whose values the definition no longer holds, in file
// order. Only the plot file's items are looked at: the editor never adds one.
std::vector<Item_Change> changed_items(const HT_Plotter_Definition& definition, const plot::Plot_File& plot) {
    std::vector<Item_Change> changes;
    for (const plot::Custom_Item& item : plot.custom) {
        const std::optional<Item_Value> now = item_value(definition, item.key);
        if (now && *now != item.value) changes.push_back({item.key, item.value, *now});
    }
    return changes;
}

// The plug-in's plotter definition as the host makes it for the custom
// properties dialog: from the class factory, with copies of the host
// definition's meta capabilities, capabilities, configuration and shoebox.
HT_Smart_Pointer<HT_Plotter_Definition> plugin_definition(const HT_Std_Plotter_Class_Factory& factory,
                                                          const HT_Plotter_Definition& host) {
    HT_Smart_Pointer<HT_Plotter_Definition> definition(
        factory.HD_Create_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler)));
    if (!definition) return definition;
    const HT_Smart_Pointer<HT_Meta_Capabilities> meta = host.get_meta_capabilities();
    const HT_Smart_Pointer<HT_Plotter_Capabilities> capabilities = host.get_plotter_capabilities();
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration = host.get_plotter_configuration();
    definition->set_meta_capabilities(meta ? meta->copy() : nullptr);
    definition->set_plotter_capabilities(capabilities ? capabilities->clone() : nullptr);
    definition->set_plotter_configuration(configuration ? configuration->clone() : nullptr);
    const HT_Smart_Pointer<HT_Shoebox> shoebox = host.get_shoebox();
    definition->set_shoebox(shoebox.get());
    return definition;
}

// The host's main window, which owns the dialog, for as long as it lives.
struct Host_Window {
    Host_Window()
        : handle(CreateWindowExW(0, u"Static", u"CAD Host", WS_POPUP, 0, 0, host_window_width, host_window_height,
                                 nullptr, nullptr, nullptr, nullptr)) {}
    ~Host_Window() { DestroyWindow(handle); }
    Host_Window(const Host_Window&) = delete;
    Host_Window& operator=(const Host_Window&) = delete;
    const HWND handle;
};

// The player at the screen for as long as it lives.
struct Scripted_User {
    explicit Scripted_User(uiscript::Player& player) { winctl::set_user(&player); }
    ~Scripted_User() { winctl::set_user(nullptr); }
    Scripted_User(const Scripted_User&) = delete;
    Scripted_User& operator=(const Scripted_User&) = delete;
};

// Runs the dialog of a loaded plug-in on the plot's configuration while the
// player plays the script.
Dialog_Run run_dialog(HMODULE module, const plot::Plot_File& plot, uiscript::Player& player) {
    Dialog_Run run;
    const std::unique_ptr<HT_Std_Plotter_Class_Factory> factory(make_class_factory(module));
    if (!factory) {
        std::cout << "  the plug-in exports no class factory\n";
        return run;
    }
    const std::unique_ptr<HT_Std_Plotter_Definition> host(build_definition(plot, nullptr));
    const HT_Smart_Pointer<HT_Plotter_Definition> definition = plugin_definition(*factory, *host);
    if (!definition) {
        std::cout << "  the plug-in's class factory made no plotter definition\n";
        return run;
    }
    if (!definition->Custom_Config_UI_Available()) {
        std::cout << "  the plug-in has no custom properties dialog\n";
        return run;
    }
    const Host_Window window;
    const Scripted_User user(player);
    run.confirmed = definition->CustomConfigure(window.handle);
    run.ran = true;
    if (run.confirmed) run.changes = changed_items(*definition, plot);
    return run;
}

void print_message_boxes(std::size_t first) {
    const auto boxes = winctl::message_boxes();
    for (std::size_t box = first; box < boxes.size(); ++box) {
        std::cout << "  message box \"" << winctl::u8(boxes[box].caption) << "\": " << winctl::u8(boxes[box].text)
                  << "\n";
    }
}

// The script's first problem: an action that could not be played, or one
// left over after the dialog had closed; empty when it played to its end.
std::string script_problem(const uiscript::Player& player) {
    if (!player.error().empty()) return player.error();
    if (!player.finished()) {
        return "line " + std::to_string(player.unplayed_line()) +
               ": no dialog is open for this action; the custom properties dialog has closed";
    }
    return {};
}

// Writes the changed items into the plot file, unless the file changed on
// the disk while the dialog was open.
bool write_back(const std::string& path, const Loaded_Plot& loaded, const std::vector<Item_Change>& changes,
                std::string& error) {
    std::vector<plot::Custom_Item> values;
    for (const Item_Change& change : changes) values.push_back({change.key, change.after});
    const std::optional<std::string> text = plot::with_custom_values(loaded.bytes, values, error);
    if (!text) return false;
    std::ifstream file(path, std::ios::binary);
    std::string now(loaded.bytes.size() + 1, '\0');
    file.read(now.data(), static_cast<std::streamsize>(now.size()));
    now.resize(static_cast<std::size_t>(file.gcount()));
    if (now != loaded.bytes) {
        error = "the file changed while the dialog was open";
        return false;
    }
    return plot::replace_file(path, *text, error);
}

}  // namespace

int run_configure_command(const Configure_Command& command, int host_version) {
    const std::string program = "cadhost" + std::to_string(host_version);
    const std::optional<Loaded_Plot> loaded = load_plot_file(command.plot_file, host_version);
    if (!loaded) return configure_refused;
    std::string error;
    std::optional<uiscript::Script> script = uiscript::read_script_file(command.script, error);
    if (!script) {
        std::cerr << program << ": " << command.script << ": " << error << "\n";
        return configure_refused;
    }
    if (command.snapshot_dir) {
        std::error_code failure;
        std::filesystem::create_directories(*command.snapshot_dir, failure);
        if (failure || !std::filesystem::is_directory(*command.snapshot_dir)) {
            std::cerr << program << ": " << *command.snapshot_dir << ": no snapshot folder can be made there\n";
            return configure_refused;
        }
    }
    const plot::Plot_File& plot = loaded->plot;
    const Plugin_File& plugin = loaded->plugin;
    set_up_windows(plot);
    hostctl::set_language(plugin.language);

    std::cout << "configuring " << command.plot_file << " with " << winctl::u8(plugin.stem) << "\n";
    HMODULE module = load_plugin_module(plugin);
    if (module == nullptr) {
        return configure_failed;
    }
    const std::size_t boxes_before = winctl::message_boxes().size();
    uiscript::Player player(std::move(*script), command.snapshot_dir.value_or(""));
    Dialog_Run run;
    try {
        run = run_dialog(module, plot, player);
    } catch (const HT_Exception& failure) {
        std::cout << "  host error " << failure.get_message_number() << " in " << winctl::u8(failure.get_where())
                  << ": " << winctl::u8(failure.get_what()) << "\n";
    }
    FreeLibrary(module);

    print_message_boxes(boxes_before);
    for (const std::string& snapshot : player.snapshots()) std::cout << "  snapshot written to " << snapshot << "\n";
    for (const std::string& note : player.cancelled()) std::cout << "  note: " << note << "\n";
    if (!run.ran) {
        std::cout << "  " << command.plot_file << " is left as it was\n";
        return configure_failed;
    }
    if (const std::string problem = script_problem(player); !problem.empty()) {
        std::cerr << program << ": " << command.script << ": " << problem << "\n";
        std::cout << "  the script stopped; " << command.plot_file << " is left as it was\n";
        return configure_failed;
    }
    if (!run.confirmed) {
        std::cout << "  the user pressed Cancel; " << command.plot_file << " is left as it was\n";
        return configure_done;
    }
    std::cout << "  the user pressed OK\n";
    for (const Item_Change& change : run.changes) {
        std::cout << "  " << change.key << ": " << shown(change.before) << " -> " << shown(change.after) << "\n";
    }
    if (run.changes.empty()) {
        std::cout << "  no custom item changed; " << command.plot_file << " is left as it was\n";
        return configure_done;
    }
    if (!write_back(command.plot_file, *loaded, run.changes, error)) {
        std::cerr << program << ": " << command.plot_file << ": cannot be rewritten: " << error << "\n";
        return configure_failed;
    }
    std::cout << "  " << run.changes.size() << " custom item(s) changed; " << command.plot_file << " rewritten\n";
    return configure_done;
}

}  // namespace cadhost
