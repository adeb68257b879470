#include "configure_run.h"

#include <commdlg.h>
#include <hcreg.h>
#include <heidi.h>
#include <host_control.h>
#include <plotcfg.h>
#include <sys/stat.h>
#include <ui_script.h>
#include <win_control.h>
#include <win_user.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <variant>
#include <vector>

#include "interrupt.h"
#include "plot_file_loading.h"
#include "plot_file_replacement.h"
#include "plot_file_update.h"
#include "plot_setup.h"
#include "plugin_loading.h"
#include "working_file_lock.h"

namespace cadhost {

namespace {

using Item_Value = decltype(plot::Custom_Item::value);
// The values of the plot file's custom items as a definition holds them, in
// file order; nothing where it holds no such item.
using Item_Values = std::vector<std::optional<Item_Value>>;

// The size of the host's main window, which owns the dialog.
constexpr int host_window_width = 1024;
constexpr int host_window_height = 768;

// The custom properties editor keeps its advanced definitions in this file of
// the user's temporary folder, from one opening to the next.
constexpr char16_t editor_working_file[] = u"vantoRMK42K62.px_";

struct Item_Change {
    std::string key;
    Item_Value before;
    Item_Value after;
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

// Only the plot file's items are looked at: the editor never adds one.
Item_Values values_of(const HT_Plotter_Definition& definition, const plot::Plot_File& plot) {
    Item_Values values;
    for (const plot::Custom_Item& item : plot.custom) values.push_back(item_value(definition, item.key));
    return values;
}

Item_Values values_of(const plot::Plot_File& plot) {
    Item_Values values;
    for (const plot::Custom_Item& item : plot.custom) values.emplace_back(item.value);
    return values;
}

// The plot file's items whose values differ between `before` and `after`, in
// file order.
std::vector<Item_Change> changes_between(const plot::Plot_File& plot, const Item_Values& before,
                                         const Item_Values& after) {
    std::vector<Item_Change> changes;
    for (std::size_t i = 0; i < plot.custom.size(); ++i) {
        if (before[i] && after[i] && *before[i] != *after[i]) {
            changes.push_back({plot.custom[i].key, *before[i], *after[i]});
        }
    }
    return changes;
}

// The plug-in's plotter definition the custom properties are edited on, made
// as the host makes it for the dialog: from the class factory, with copies of
// the host definition's meta capabilities, capabilities, configuration and
// shoebox. It serves every opening of the run, as the CAD host keeps its
// plotter's definition while it runs.
struct Edited_Definition {
    std::unique_ptr<HT_Std_Plotter_Class_Factory> factory;
    std::unique_ptr<HT_Std_Plotter_Definition> host;
    HT_Smart_Pointer<HT_Plotter_Definition> definition;
};

// Nothing, after a line saying why, when the plug-in offers no dialog.
std::unique_ptr<Edited_Definition> edited_definition(HMODULE module, const plot::Plot_File& plot) {
    auto edited = std::make_unique<Edited_Definition>();
    edited->factory.reset(make_class_factory(module));
    if (!edited->factory) {
        std::cout << "  the plug-in exports no class factory\n";
        return nullptr;
    }
    edited->host.reset(build_definition(plot, nullptr));
    edited->definition = HT_Smart_Pointer<HT_Plotter_Definition>(
        edited->factory->HD_Create_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler)));
    HT_Plotter_Definition* definition = edited->definition.get();
    if (definition == nullptr) {
        std::cout << "  the plug-in's class factory made no plotter definition\n";
        return nullptr;
    }
    const HT_Smart_Pointer<HT_Meta_Capabilities> meta = edited->host->get_meta_capabilities();
    const HT_Smart_Pointer<HT_Plotter_Capabilities> capabilities = edited->host->get_plotter_capabilities();
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration = edited->host->get_plotter_configuration();
    definition->set_meta_capabilities(meta ? meta->copy() : nullptr);
    definition->set_plotter_capabilities(capabilities ? capabilities->clone() : nullptr);
    definition->set_plotter_configuration(configuration ? configuration->clone() : nullptr);
    const HT_Smart_Pointer<HT_Shoebox> shoebox = edited->host->get_shoebox();
    definition->set_shoebox(shoebox.get());
    if (!definition->Custom_Config_UI_Available()) {
        std::cout << "  the plug-in has no custom properties dialog\n";
        return nullptr;
    }
    return edited;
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

// A text as one line: line breaks written as \n.
std::string one_line(std::u16string_view text) {
    std::string line;
    for (const char c : winctl::u8(text)) {
        if (c == '\n') {
            line += "\\n";
        } else if (c != '\r') {
            line += c;
        }
    }
    return line;
}

std::string message_box_line(const winctl::MessageBoxCall& box) {
    return "message box \"" + one_line(box.caption) + "\": " + one_line(box.text);
}

std::string file_dialog_flags(DWORD flags) {
    static const std::pair<DWORD, const char*> names[] = {
        {OFN_READONLY, "OFN_READONLY"},           {OFN_OVERWRITEPROMPT, "OFN_OVERWRITEPROMPT"},
        {OFN_HIDEREADONLY, "OFN_HIDEREADONLY"},   {OFN_PATHMUSTEXIST, "OFN_PATHMUSTEXIST"},
        {OFN_FILEMUSTEXIST, "OFN_FILEMUSTEXIST"}, {OFN_EXPLORER, "OFN_EXPLORER"},
        {OFN_ENABLESIZING, "OFN_ENABLESIZING"}};
    std::string named;
    DWORD rest = flags;
    for (const auto& [flag, name] : names) {
        if ((flags & flag) == 0) continue;
        named += (named.empty() ? "" : " | ") + std::string(name);
        rest &= ~flag;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(flags));
    if (rest != 0) {
        char more[16];
        std::snprintf(more, sizeof more, "0x%08X", static_cast<unsigned>(rest));
        named += (named.empty() ? "" : " | ") + std::string(more);
    }
    return std::string(hex) + (named.empty() ? "" : " (" + named + ")");
}

// What a file dialog was asked, and what the user chose: one line.
std::string file_dialog_line(const winctl::FileDialogCall& dialog) {
    std::string filter;
    for (std::size_t i = 0; i < dialog.filter.size(); ++i) {
        filter += (i == 0 ? "" : "|") + winctl::u8(dialog.filter[i]);
    }
    return std::string("file dialog (") + (dialog.open ? "open" : "save") + ") \"" + winctl::u8(dialog.title) +
           "\": folder \"" + winctl::u8(dialog.initial_folder) + "\", name \"" + winctl::u8(dialog.initial_file) +
           "\", filter \"" + filter + "\", extension \"" + winctl::u8(dialog.default_extension) + "\", flags " +
           file_dialog_flags(dialog.flags) +
           (dialog.chosen.empty() ? "; cancelled" : "; chose \"" + winctl::u8(dialog.chosen) + "\"");
}

// The person at the screen for one opening: plays the script, notes each
// message box and file dialog it is shown, in order, and does nothing more
// once an interrupt has arrived, so that every open dialog is cancelled.
class Watched_User : public winctl::User {
public:
    explicit Watched_User(uiscript::Player& player) : m_player(player) { winctl::set_user(this); }
    ~Watched_User() override { winctl::set_user(nullptr); }
    Watched_User(const Watched_User&) = delete;
    Watched_User& operator=(const Watched_User&) = delete;

    bool act(HWND dialog) override { return !interrupted() && m_player.act(dialog); }

    std::optional<int> answer(const winctl::MessageBoxCall& box) override {
        // The box is recorded once answered, at the next place in the record.
        m_shown.push_back({false, winctl::message_boxes().size()});
        return interrupted() ? std::nullopt : m_player.answer(box);
    }

    std::optional<std::u16string> choose_file(const winctl::FileDialogCall& dialog) override {
        m_shown.push_back({true, winctl::file_dialogs().size()});
        return interrupted() ? std::nullopt : m_player.choose_file(dialog);
    }

    // A line for each message box and file dialog shown, in order.
    std::vector<std::string> shown() const {
        const auto boxes = winctl::message_boxes();
        const auto files = winctl::file_dialogs();
        std::vector<std::string> lines;
        for (const auto& [file_dialog, index] : m_shown) {
            if (file_dialog && index < files.size()) lines.push_back(file_dialog_line(files[index]));
            if (!file_dialog && index < boxes.size()) lines.push_back(message_box_line(boxes[index]));
        }
        return lines;
    }

private:
    uiscript::Player& m_player;
    std::vector<std::pair<bool, std::size_t>> m_shown;  // file dialog or message box, and its record
};

// What became of one opening of the dialog.
struct Opening {
    bool returned = false;  // CustomConfigure returned
    bool confirmed = false;
};

// Runs the dialog while the user installed plays.
Opening open_dialog(HT_Plotter_Definition& definition) {
    Opening opening;
    const Host_Window window;
    opening.confirmed = definition.CustomConfigure(window.handle);
    opening.returned = true;
    return opening;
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

// The editor's working file, as the host sees it on the disk.
struct Working_File {
    std::u16string windows_path;
    std::string linux_path;

    struct State {
        bool exists = false;
        struct stat info {};
    };

    static std::optional<Working_File> of_temp_folder() {
        WCHAR folder[MAX_PATH] = {};
        const DWORD length = GetTempPathW(MAX_PATH, folder);
        if (length == 0 || length >= MAX_PATH) return std::nullopt;
        Working_File file;
        file.windows_path = std::u16string(folder, length) + editor_working_file;
        file.linux_path = winctl::to_linux_path(file.windows_path);
        if (file.linux_path.empty()) return std::nullopt;
        return file;
    }

    State state() const {
        State now;
        now.exists = ::stat(linux_path.c_str(), &now.info) == 0;
        return now;
    }

    // Why the editor could not have kept its definitions in the file during
    // an opening that started with it as `before`; empty when it could. On
    // OK the editor writes the file anew (a new file renamed over the old
    // one), so the file must then be another one than before.
    std::string problem(const State& before, bool confirmed) const {
        const State after = state();
        if (!after.exists) return "it is missing";
        if (S_ISDIR(after.info.st_mode)) return "a folder stands in its place";
        if (!S_ISREG(after.info.st_mode)) return "something other than a file stands in its place";
        const auto same_time = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        if (confirmed && before.exists && before.info.st_dev == after.info.st_dev &&
            before.info.st_ino == after.info.st_ino && before.info.st_size == after.info.st_size &&
            same_time(before.info.st_mtim, after.info.st_mtim) && same_time(before.info.st_ctim, after.info.st_ctim)) {
            return "it was not rewritten when the user pressed OK";
        }
        return {};
    }
};

// The outcome of the run's openings.
struct Openings_Result {
    bool failed = false;          // the plug-in failed or a script stopped: nothing is written
    bool working_failed = false;  // the editor's working file could not be kept
    Item_Values final_values;     // what the definition holds at the end
};

// Opens the dialog once for each script, in order, on one definition; stops
// at the first script or opening that fails, and at an interrupt.
Openings_Result run_openings(const Configure_Command& command, std::vector<uiscript::Script>& scripts,
                             HT_Plotter_Definition& definition, const plot::Plot_File& plot,
                             const std::string& program) {
    Openings_Result result;
    std::size_t boxes_seen = winctl::message_boxes().size();
    const auto print_boxes_shown_outside = [&] {
        const auto boxes = winctl::message_boxes();
        for (std::size_t box = boxes_seen; box < boxes.size(); ++box) {
            std::cout << "  " << message_box_line(boxes[box]) << "\n";
        }
        boxes_seen = boxes.size();
    };
    for (std::size_t i = 0; i < scripts.size() && !interrupted(); ++i) {
        const std::string& script_path = command.scripts[i];
        if (scripts.size() > 1) {
            std::cout << "  script " << i + 1 << " of " << scripts.size() << ": " << script_path << "\n";
        }
        print_boxes_shown_outside();
        const std::optional<Working_File> working = Working_File::of_temp_folder();
        const Working_File::State working_before = working ? working->state() : Working_File::State{};
        const Item_Values before = values_of(definition, plot);
        uiscript::Player player(std::move(scripts[i]), command.snapshot_dir.value_or(""));
        Opening opening;
        std::vector<std::string> seen;
        {
            Watched_User user(player);
            try {
                opening = open_dialog(definition);
            } catch (const HT_Exception& failure) {
                std::cout << "  host error " << failure.get_message_number() << " in "
                          << winctl::u8(failure.get_where()) << ": " << winctl::u8(failure.get_what()) << "\n";
            }
            seen = user.shown();
        }
        boxes_seen = winctl::message_boxes().size();
        for (const std::string& line : seen) std::cout << "  " << line << "\n";
        for (const std::string& snapshot : player.snapshots()) {
            std::cout << "  snapshot written to " << snapshot << "\n";
        }
        for (const std::string& note : player.cancelled()) std::cout << "  note: " << note << "\n";
        if (!opening.returned) {
            result.failed = true;
            return result;
        }
        // After an interrupt the rest of the script is not played; that is no
        // fault of the script.
        if (const std::string problem = interrupted() ? std::string() : script_problem(player); !problem.empty()) {
            std::cerr << program << ": " << script_path << ": " << problem << "\n";
            std::cout << "  the script stopped\n";
            result.failed = true;
            return result;
        }
        std::cout << "  the user pressed " << (opening.confirmed ? "OK" : "Cancel") << "\n";
        if (opening.confirmed) {
            for (const Item_Change& change : changes_between(plot, before, values_of(definition, plot))) {
                std::cout << "  " << change.key << ": " << shown(change.before) << " -> " << shown(change.after)
                          << "\n";
            }
        }
        if (working) {
            if (const std::string problem = working->problem(working_before, opening.confirmed); !problem.empty()) {
                const std::string path = winctl::u8(working->windows_path);
                std::cerr << program << ": " << path << ": the editor's working file was not written: " << problem
                          << "\n";
                std::cout << "  the editor's working file " << path << " was not written: " << problem << "\n";
                result.working_failed = true;
            }
        }
    }
    print_boxes_shown_outside();
    result.final_values = values_of(definition, plot);
    return result;
}

int report_interrupt(const std::string& program, const std::string& plot_file) {
    std::cerr << program << ": " << plot_file << ": interrupted; the file is left as it was\n";
    std::cout << "  interrupted; " << plot_file << " is left as it was\n";
    return interrupted_exit_status();
}

// The scripts, each read and checked; nothing after a message when one is
// refused, and nothing without one when an interrupt ended the wait for a
// script that is a FIFO or pipe.
std::optional<std::vector<uiscript::Script>> read_scripts(const Configure_Command& command,
                                                          const std::string& program) {
    if (command.scripts.size() > max_configure_scripts) {
        std::cerr << program << ": configure takes at most " << max_configure_scripts << " scripts, not "
                  << command.scripts.size() << "\n";
        return std::nullopt;
    }
    std::vector<uiscript::Script> scripts;
    for (const std::string& path : command.scripts) {
        uiscript::Script_File read = uiscript::read_script_file(path, [] { return interrupted(); });
        if (read.given_up) return std::nullopt;
        if (!read.script) {
            std::cerr << program << ": " << path << ": " << read.error << "\n";
            return std::nullopt;
        }
        scripts.push_back(std::move(*read.script));
    }
    return scripts;
}

}  // namespace

int run_configure_command(const Configure_Command& command, int host_version) {
    const std::string program = "cadhost" + std::to_string(host_version);
    catch_interrupts();
    const std::string& path = command.plot_file;

    // Held from the read to the rename, so that a second configure of the
    // file reads what this one wrote.
    plot::Plot_File_Lock::Waiting waiting;
    waiting.started = [&] { std::cout << "waiting for another configure of " << path << " to finish" << std::endl; };
    waiting.give_up = [] { return interrupted(); };
    plot::Plot_File_Lock::Attempt attempt = plot::Plot_File_Lock::take(path, waiting);
    if (attempt.given_up) return report_interrupt(program, path);
    if (!attempt.lock) {
        std::cerr << program << ": " << path << ": " << attempt.error << "\n";
        return configure_refused;
    }
    const plot::Plot_File_Lock& lock = *attempt.lock;

    const std::optional<Loaded_Plot> loaded = load_plot_file(path, host_version);
    if (!loaded) return configure_refused;
    // Made now, so that a plot file this run may not replace is refused
    // before the user spends any work on the dialog.
    std::string replacement_error;
    std::optional<Plot_File_Replacement> replacement = Plot_File_Replacement::make(lock, replacement_error);
    if (!replacement) {
        std::cerr << program << ": " << path << ": cannot be rewritten: " << replacement_error << "\n";
        return configure_refused;
    }
    std::optional<std::vector<uiscript::Script>> scripts = read_scripts(command, program);
    if (!scripts) return interrupted() ? report_interrupt(program, path) : configure_refused;
    if (command.snapshot_dir) {
        std::error_code failure;
        std::filesystem::create_directories(*command.snapshot_dir, failure);
        if (failure || !std::filesystem::is_directory(*command.snapshot_dir)) {
            std::cerr << program << ": " << *command.snapshot_dir << ": no snapshot folder can be made there\n";
            return configure_refused;
        }
    }
    if (interrupted()) return report_interrupt(program, path);
    const plot::Plot_File& plot = loaded->plot;
    const Plugin_File& plugin = loaded->plugin;
    set_up_windows(plot);
    hostctl::set_language(plugin.language);

    // Held from before the first opening to the end of the run, after the
    // plot file's lock, so that runs sharing the temporary folder never
    // write over each other's working file.
    std::optional<Working_File_Lock> working_lock;
    if (const std::optional<Working_File> working = Working_File::of_temp_folder()) {
        const std::string shown_path = winctl::u8(working->windows_path);
        Lock_Waiting working_waiting;
        working_waiting.started = [&] {
            std::cout << "waiting for another configure using the editor's working file " << shown_path
                      << " to finish" << std::endl;
        };
        working_waiting.give_up = [] { return interrupted(); };
        Working_File_Lock::Attempt working_attempt = Working_File_Lock::take(working->linux_path, working_waiting);
        if (working_attempt.given_up) return report_interrupt(program, path);
        if (!working_attempt.error.empty()) {
            std::cerr << program << ": " << shown_path << ": the editor's working file cannot be locked: "
                      << working_attempt.error << "\n";
            return configure_refused;
        }
        if (working_attempt.lock) working_lock.emplace(std::move(*working_attempt.lock));
    }

    std::cout << "configuring " << path << " with " << winctl::u8(plugin.stem) << "\n";
    HMODULE module = load_plugin_module(plugin);
    if (module == nullptr) {
        return configure_failed;
    }
    Openings_Result openings;
    try {
        // The definition goes before the plug-in that made it is unloaded.
        if (const std::unique_ptr<Edited_Definition> edited = edited_definition(module, plot)) {
            openings = run_openings(command, *scripts, *edited->definition, plot, program);
        } else {
            openings.failed = true;
        }
    } catch (const HT_Exception& failure) {
        std::cout << "  host error " << failure.get_message_number() << " in " << winctl::u8(failure.get_where())
                  << ": " << winctl::u8(failure.get_what()) << "\n";
        openings.failed = true;
    }
    FreeLibrary(module);

    if (openings.failed) {
        std::cout << "  " << path << " is left as it was\n";
        return configure_failed;
    }
    if (interrupted()) return report_interrupt(program, path);
    const int done = openings.working_failed ? configure_failed : configure_done;
    const std::vector<Item_Change> changes = changes_between(plot, values_of(plot), openings.final_values);
    if (changes.empty()) {
        std::cout << "  no custom item changed; " << path << " is left as it was\n";
        return done;
    }
    std::vector<plot::Custom_Item> values;
    for (const Item_Change& change : changes) values.push_back({change.key, change.after});
    std::string error;
    const std::optional<std::string> text = plot::with_custom_values(loaded->bytes, values, error);
    bool written = text && replacement->write(*text, error);
    // The last moment an interrupt keeps the file as it was.
    if (written && interrupted()) return report_interrupt(program, path);
    written = written && replacement->replace(loaded->bytes, error);
    if (!written) {
        std::cerr << program << ": " << path << ": cannot be rewritten: " << error << "\n";
        std::cout << "  " << path << " is left as it was\n";
        return configure_failed;
    }
    std::cout << "  " << changes.size() << " custom item(s) changed; " << path << " rewritten\n";
    return done;
}

}  // namespace cadhost
