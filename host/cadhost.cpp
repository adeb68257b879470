// The host program: loads the plug-ins of its drv folder the way the CAD host
// does. Built once per host version (cadhost14, cadhost15).
//
//   cadhost<V> describe-all      describe the device of every plug-in of this host version
//   cadhost<V> describe <name>   describe the device of one plug-in (file stem)
//   cadhost<V> load-all          load and unload every plug-in of this host version
//   cadhost<V> load <name>       load and unload one plug-in
//   cadhost<V> plot <plot file> [--out FILE] [--picture FILE.png|FILE.ppm] [--timings]
//                                plot a plot file (PLOT_FILE.md) with its plug-in
//   cadhost<V> configure <plot file> --script FILE [--script FILE]... [--snapshot-dir DIR]
//                                edit the plot file's custom items in the plug-in's
//                                custom properties dialog, opened once for each script,
//                                as the scripts' user does
#include <win_control.h>

#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "configure_run.h"
#include "device_description.h"
#include "interrupt.h"
#include "plot_run.h"
#include "plugin_loading.h"
#include "standard_descriptors.h"

namespace {

using Plugin_Step = bool (*)(const cadhost::Plugin_File&);

int usage() {
    std::cerr << "usage: cadhost" << CADHOST_VERSION
              << " describe-all | describe <plug-in> | load-all | load <plug-in>\n"
                 "       | plot <plot file> [--out FILE] [--picture FILE.png|FILE.ppm] [--timings]\n"
                 "       | configure <plot file> --script FILE [--script FILE]... [--snapshot-dir DIR]\n";
    return 2;
}

int run_all(Plugin_Step step, const char* what) {
    const auto plugins = cadhost::plugins_for_host(CADHOST_VERSION);
    int done = 0;
    for (const auto& plugin : plugins) {
        done += step(plugin) ? 1 : 0;
    }
    std::cout << done << " of " << plugins.size() << " plug-ins for host " << CADHOST_VERSION << " " << what << "\n";
    return !plugins.empty() && done == static_cast<int>(plugins.size()) ? 0 : 1;
}

int run_one(Plugin_Step step, const std::string& name) {
    for (const auto& plugin : cadhost::plugins_for_host(CADHOST_VERSION)) {
        if (winctl::u8(plugin.stem) == name) {
            return step(plugin) ? 0 : 1;
        }
    }
    std::cerr << "no plug-in named " << name << " in " << winctl::u8(cadhost::driver_folder()) << "\n";
    return 1;
}

// plot <plot file> [--out FILE] [--picture FILE] [--timings]; nothing when
// the arguments do not fit.
std::optional<cadhost::Plot_Command> plot_command(int argc, char** argv) {
    if (argc < 3) return std::nullopt;
    cadhost::Plot_Command command;
    command.plot_file = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--timings" && !command.timings) {
            command.timings = true;
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        if (option == "--out" && !command.out) {
            command.out = argv[++i];
        } else if (option == "--picture" && !command.picture) {
            command.picture = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return command;
}

// configure <plot file> --script FILE [--script FILE]... [--snapshot-dir DIR];
// nothing when the arguments do not fit. The scripts play in the order given.
std::optional<cadhost::Configure_Command> configure_command(int argc, char** argv) {
    if (argc < 3) return std::nullopt;
    cadhost::Configure_Command command;
    command.plot_file = argv[2];
    for (int i = 3; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        if (option == "--script") {
            command.scripts.emplace_back(argv[i + 1]);
        } else if (option == "--snapshot-dir" && !command.snapshot_dir) {
            command.snapshot_dir = argv[i + 1];
        } else {
            return std::nullopt;
        }
    }
    if (command.scripts.empty()) return std::nullopt;
    return command;
}

// Runs the command the arguments name; the usage when none fits.
int run_command(int argc, char** argv) {
    const std::string command = argc >= 2 ? argv[1] : "";
    if (argc == 2 && command == "describe-all") {
        return run_all(cadhost::describe_plugin, "described");
    }
    if (argc == 3 && command == "describe") {
        return run_one(cadhost::describe_plugin, argv[2]);
    }
    if (argc == 2 && command == "load-all") {
        return run_all(cadhost::load_and_report, "loaded and unloaded cleanly");
    }
    if (argc == 3 && command == "load") {
        return run_one(cadhost::load_and_report, argv[2]);
    }
    if (command == "plot") {
        if (const auto plot = plot_command(argc, argv)) {
            // Ctrl-C ends the plot at its next safe point, cleanly.
            cadhost::catch_interrupts();
            return cadhost::run_plot_command(*plot, CADHOST_VERSION);
        }
    }
    if (command == "configure") {
        if (const auto configure = configure_command(argc, argv)) {
            return cadhost::run_configure_command(*configure, CADHOST_VERSION);
        }
    }
    return usage();
}

}  // namespace

// Whatever happens, the program ends with a message and an exit code, never
// with an exception nobody caught.
int main(int argc, char** argv) {
    const char* command = argc >= 2 ? argv[1] : "";
    // No output, picture or lock may take the place of a closed standard
    // output or error, where the messages would be written into it.
    if (!cadhost::fill_closed_standard_descriptors()) {
        std::cerr << "cadhost" << CADHOST_VERSION << ": cannot open /dev/null in the place of a closed standard "
                  << "input, output or error\n";
        return 1;
    }
    try {
        return run_command(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "cadhost" << CADHOST_VERSION << ": out of memory while running the " << command << " command\n";
    } catch (const std::exception& error) {
        std::cerr << "cadhost" << CADHOST_VERSION << ": " << command << " failed: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "cadhost" << CADHOST_VERSION << ": " << command << " failed\n";
    }
    return 1;
}
