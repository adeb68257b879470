// Writing a configured plot file back: the new values of custom items put in
// place of the old ones in the file's own text, so that everything else
// (field order, layout, the other sections) stays as it was byte for byte;
// and the lock that makes two commands changing one file run one after the
// other, with the check that the file still holds the text the change was
// made to. The new text takes the file's place through a new file beside it
// (plot_file_replacement.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lock_waiting.h"
#include "plot_file.h"

namespace cadhost::plot {

// The text of a plot file with the values of the given items replaced in its
// "custom" object. Each key must be a member there already: an item is never
// added. The text must be a plot file the reader took. Nothing, with the
// reason in `error`, when a key is not in the file or the new text would not
// read back as the same document with those values.
std::optional<std::string> with_custom_values(std::string_view text, const std::vector<Custom_Item>& values,
                                              std::string& error);

// An exclusive lock on a plot file for one read-change-write: taken before the
// file is read and held until its new text has taken its place, so that a
// second command that changes the file waits and then reads what the first
// one wrote, instead of writing over it.
//
// It is an flock(2) lock on the file itself. The write-back renames a new file
// over the old one, so the path names another file afterwards; a command that
// waited for the old file's lock would hold a lock nobody else asks for and
// read the old text. So once the lock is granted, the path must still name
// the locked file (same device and inode); when it does not, the lock is
// dropped and taken anew on the file the path names now. Commands that hold
// the lock replace the file only while the path names it, so a lock that
// passed this check stays good until it is released.
class Plot_File_Lock {
public:
    // What the taker does while another command holds the lock.
    using Waiting = Lock_Waiting;
    struct Attempt;

    // Locks the file `path` names (through symbolic links), waiting while
    // another holds it.
    static Attempt take(const std::string& path, const Waiting& waiting);

    Plot_File_Lock(Plot_File_Lock&& other) noexcept;
    Plot_File_Lock& operator=(Plot_File_Lock&&) = delete;
    Plot_File_Lock(const Plot_File_Lock&) = delete;
    ~Plot_File_Lock();

    // The locked file's path, links resolved.
    const std::string& file() const { return m_file; }
    // Whether the path still names the locked file and the file holds exactly
    // `bytes`; false with the reason in `error` otherwise.
    bool holds(std::string_view bytes, std::string& error) const;

private:
    Plot_File_Lock(int descriptor, std::string file) : m_descriptor(descriptor), m_file(std::move(file)) {}

    int m_descriptor;
    std::string m_file;
};

struct Plot_File_Lock::Attempt {
    std::optional<Plot_File_Lock> lock;
    bool given_up = false;  // the wait was given up
    std::string error;      // why there is no lock, when it was not given up
};

}  // namespace cadhost::plot
