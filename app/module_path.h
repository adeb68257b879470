// The file name of a loaded module and its parts, without a length limit.
#pragma once

#include <windows.h>

#include <string>

struct Module_Path_Parts {
    std::u16string drive;   // "C:"
    std::u16string folder;  // "\Plot\drv\", ending in a backslash
    std::u16string stem;    // "VANTO_RMK42K62_en19_64_15"
    std::u16string extension;
};

// The full Windows path of a module, read with a buffer that grows until the
// name fits; empty when the platform does not know the module.
std::u16string module_file_name(HMODULE module);

// Splits a path into drive, folder, stem and extension.
Module_Path_Parts split_module_path(const std::u16string& path);

// Composes drive + folder + file name + "." + extension, inserting a backslash
// after a folder that does not end in a separator.
std::u16string compose_module_path(const std::u16string& drive, const std::u16string& folder,
                                   const std::u16string& stem, const std::u16string& extension);
