// Splitting the plot path, and the copy file's path beside the plot.
#include "output/plot_path.h"

namespace {

constexpr std::u16string_view copy_file_name = u"vanto.cpy";

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

Plot_Path_Parts split_plot_path(std::u16string_view path) {
    Plot_Path_Parts parts;
    // A colon as the second character marks a drive: "C:\plots\a.plt" gives drive "C:" and leaves
    // "\plots\a.plt" to split.
    if (path.size() >= 2 && path[1] == u':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    std::size_t name_start = 0;
    // The last separator of either kind wins: "\plots\a.plt" gives name_start 7, so the folder is
    // "\plots\" and the file name "a.plt". A trailing separator leaves the file name empty.
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (is_separator(path[i])) {
            name_start = i + 1;
        }
    }
    parts.folder = path.substr(0, name_start);
    parts.file_name = path.substr(name_start);
    return parts;
}

std::u16string copy_file_path(const Plot_Path_Parts& parts) {
    // When the parts are too long, the result is empty, not a shortened path.
    if (parts.drive.size() + parts.folder.size() + copy_file_name.size() > longest_plot_path) {
        return {};
    }
    return parts.drive + parts.folder + std::u16string(copy_file_name);
}
