// The lock on the custom properties editor's working file. The editor keeps
// the file in the user's temporary folder, which every configure run shares
// whatever its plot file; it reads the file when its dialog opens and writes
// it anew on OK. Two runs at once would each write what they read, and the
// later one would undo the earlier one's edits. So a configure run holds this
// lock from before its first opening until it ends: the runs take turns, and
// each reads what the one before it wrote.
//
// The lock is an flock(2) lock on a file beside the working file, its name
// followed by ".lock" (the working file itself is replaced by each OK, so a
// lock on it would not last). The lock file is made when missing, holds
// nothing, and is never removed: a run that waited on a removed file would
// hold a lock nobody else asks for. Only a regular file is locked; a link, a
// FIFO or a device in its place is refused without waiting on it.
//
// Runs take the plot file's lock first and this one second, and give both up
// only when they end, so two runs never wait for each other in a circle.
#pragma once

#include <optional>
#include <string>

#include "lock_waiting.h"

namespace cadhost {

class Working_File_Lock {
public:
    struct Attempt;

    // The lock file of the working file at `working_file` (a Linux path).
    static std::string lock_file_of(const std::string& working_file);

    // Locks the working file at `working_file`, waiting while another run
    // holds it. No lock and no error when its folder does not exist: the
    // editor cannot keep the file there either.
    static Attempt take(const std::string& working_file, const Lock_Waiting& waiting);

    Working_File_Lock(Working_File_Lock&& other) noexcept;
    Working_File_Lock& operator=(Working_File_Lock&&) = delete;
    Working_File_Lock(const Working_File_Lock&) = delete;
    ~Working_File_Lock();

private:
    explicit Working_File_Lock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};

struct Working_File_Lock::Attempt {
    std::optional<Working_File_Lock> lock;
    bool given_up = false;  // the wait was given up
    std::string error;      // why the lock cannot be taken; empty when there was nothing to lock
};

}  // namespace cadhost
