// The engine folder: the folder "drv\" inside the host program's folder, from
// which the printer-engine libraries are loaded.
#pragma once

#include <cstddef>
#include <string>

// The engine folder as a Windows path ending in a backslash; rewritten by
// every set_plotter_definition and shared by the whole process (one plot at a
// time). Empty until the first plotter definition arrives.
extern std::u16string g_engine_dir;

// The longest engine folder the engine's path records can carry, in
// characters. Users composing a library path from g_engine_dir must check
// that the folder and the library's name fit; a folder that does not is
// treated as an engine that is not installed.
inline constexpr std::size_t max_engine_dir_length = 1023;
