// The plot path: the output path the host gives for a plot (a Windows path,
// possibly a folder only), split into the parts page output uses: where the
// copy file goes and whether the plot goes to a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest path Windows can name, in characters; a longer plot path cannot
// hold a copy file.
inline constexpr std::size_t longest_plot_path = 32767;

struct Plot_Path_Parts {
    std::u16string drive;      // "C:", or empty
    std::u16string folder;     // up to and including the last separator, or empty
    std::u16string file_name;  // what follows the folder, extension included; empty for a folder
};

// Splits a plot path of any length into drive, folder and file name.
Plot_Path_Parts split_plot_path(std::u16string_view path);

// The copy file of a plot path: "vanto.cpy" in its drive and folder (in the
// process's current folder when it has no folder part); empty when the path
// is too long to name a file.
std::u16string copy_file_path(const Plot_Path_Parts& parts);
