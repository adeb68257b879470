// The new file a configure run writes the plot file's new text into. It is
// made beside the locked plot file before the plug-in loads, by the output
// file that plot writes its stream through, so that a plot file the run may
// not replace is refused before the dialog opens, as plot refuses such an
// output (a file the user may not write, a folder in which no file can be
// made, another user's file in a sticky folder, a read-only file system), and
// so that the new file has the plot file's owner, group and mode. At the end
// the new text is written into it and it takes the plot file's place, but
// only while the locked file still holds the text the change was made to.
// A replacement that is not put in place is removed with it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output_file.h"
#include "plot_file_update.h"

namespace cadhost {

class Plot_File_Replacement {
public:
    // The new file beside the file `lock` holds; nothing, with the system's
    // reason in `error`, when that file may not be replaced.
    static std::optional<Plot_File_Replacement> make(const plot::Plot_File_Lock& lock, std::string& error);

    // Writes all of `bytes` into the new file and flushes them to the disk;
    // false with the reason in `error` (the new file is then removed).
    bool write(std::string_view bytes, std::string& error);
    // Renames the new file over the plot file when the locked file still holds
    // `old_bytes`; false with the reason in `error`, the new file removed and
    // the plot file as it was, otherwise.
    bool replace(std::string_view old_bytes, std::string& error);

private:
    Plot_File_Replacement(const plot::Plot_File_Lock& lock, std::unique_ptr<Output_File> file)
        : m_lock(&lock), m_file(std::move(file)) {}

    const plot::Plot_File_Lock* m_lock;
    std::unique_ptr<Output_File> m_file;
};

}  // namespace cadhost
