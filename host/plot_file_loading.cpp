/*
 * Loads the plot file a host command names, stopping at the first step that fails. read_bytes
 * reads the file, then plot::read_plot_file reads it for this host version and pointer width, then
 * plugin_for picks the staged plug-in for the plot's language. Each failure prints "cadhost<V>:
 * <path>: <reason>" on standard error and returns nothing, so no plug-in is chosen for a refused
 * file.
 */
#include "plot_file_loading.h"

#include <win_control.h>

#include <fstream>
#include <iostream>
#include <string_view>

namespace cadhost {

namespace {

// The plot file's bytes, refused beyond the reader's size limit.
bool read_bytes(const std::string& path, std::string& bytes, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot be opened";
        return false;
    }
    // Asking for one byte past the limit lets read_plot_file see an oversized file (size greater
    // than max_file_bytes) and refuse it, without reading the rest of a huge file.
    bytes.resize(plot::Limits::max_file_bytes + 1);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // gcount is what was actually read. A file shorter than the buffer stops with eof and fail
    // set, which is not an error here; only bad() is.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad()) {
        error = "cannot be read";
        return false;
    }
    return true;
}

std::optional<Plugin_File> plugin_for(const plot::Plugin_Choice& choice) {
    for (const Plugin_File& plugin : plugins_for_host(choice.host_version)) {
        // The first plug-in for this host version with the deliverable prefix and the plot's
        // language is taken, in the order plugins_for_host lists them.
        if (plugin.stem.starts_with(deliverable_prefix) && winctl::u8(plugin.language) == choice.language) {
            return plugin;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Loaded_Plot> load_plot_file(const std::string& path, int host_version) {
    const std::string program = "cadhost" + std::to_string(host_version);
    Loaded_Plot loaded;
    std::string error;
    if (!read_bytes(path, loaded.bytes, error)) {
        std::cerr << program << ": " << path << ": " << error << "\n";
        return std::nullopt;
    }
    plot::Read_Result read =
        plot::read_plot_file(loaded.bytes, {host_version, static_cast<std::int32_t>(sizeof(void*) * 8)});
    if (!read.ok()) {
        std::cerr << program << ": " << path << ": " << read.refusal.text() << "\n";
        return std::nullopt;
    }
    loaded.plot = std::move(*read.plot);
    std::optional<Plugin_File> plugin = plugin_for(loaded.plot.plugin);
    if (!plugin) {
        std::cerr << program << ": " << path << ": plugin.language: no plug-in of language "
                  << loaded.plot.plugin.language << " in " << winctl::u8(driver_folder()) << "\n";
        return std::nullopt;
    }
    loaded.plugin = std::move(*plugin);
    return loaded;
}

}  // namespace cadhost
