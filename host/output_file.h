// A file the host program writes a result into (the received stream, a page
// picture) without ever overwriting the old one in place: the bytes go to a
// new file beside it as they come, every write is checked, and only a
// complete file, flushed to the disk, is renamed over the old one. A failed
// or abandoned file is removed and the old one stays as it was.
//
// What is not a regular file (a character device such as /dev/null or
// /dev/full, a pipe) is written directly: there is nothing to keep there. So
// is an open descriptor the name gives ("-" and /dev/stdout for standard
// output, /dev/stderr, /dev/fd/N, /proc/self/fd/N): its bytes go through the
// descriptor as the caller opened it (appending when it appends), and the
// file behind it is never replaced.
//
// A FIFO is opened once a reader has opened it; until then the caller is told
// that the program waits, and may give the wait up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "lock_waiting.h"

namespace cadhost {

class Output_File {
public:
    // What create() does while the FIFO it opens has no reader.
    using Reader_Waiting = Lock_Waiting;

    // Makes the new file (or opens the device) for `path`, a Linux path; null,
    // with the system's reason in `error`, when it cannot be made: a folder,
    // a missing or read-only folder, a file the process may not write, or
    // another user's file in a sticky folder (whose rename would be refused).
    // A symbolic link is followed, also one whose file does not exist yet:
    // the file it names is written, beside it the new file is made.
    // A FIFO nobody reads yet is waited for until the user interrupts the
    // program; the wait then fails with "Interrupted system call".
    static std::unique_ptr<Output_File> create(const std::string& path, std::string& error);
    // The same, with the caller's own waiting for a FIFO's reader; a wait
    // given up fails as an interrupted one.
    static std::unique_ptr<Output_File> create(const std::string& path, std::string& error,
                                               const Reader_Waiting& waiting);

    Output_File(const Output_File&) = delete;
    Output_File& operator=(const Output_File&) = delete;
    // Removes the new file unless it was committed.
    ~Output_File();

    // Writes all the bytes; false when they could not all be written. After a
    // failure nothing more is written. Once the user interrupted the program
    // nothing more is written directly either: a write blocked on a reader
    // that stalls ends at the interrupt.
    bool write(const void* bytes, std::size_t count) noexcept;
    // Flushes the bytes to the disk and closes the file; false when that
    // fails, and when the new file does not hold exactly the bytes written.
    bool finish() noexcept;
    // Finishes the file when it is not yet and puts it in the old one's place.
    bool commit() noexcept;
    // Closes and removes the new file; the old one stays.
    void discard() noexcept;

    const std::string& path() const noexcept { return m_path; }
    bool direct() const noexcept { return m_temporary.empty(); }
    bool failed() const noexcept { return m_error_number != 0; }
    // The system's reason for the first failure ("No space left on device").
    std::string error() const;
    std::uint64_t bytes_written() const noexcept { return m_written; }

private:
    Output_File(std::string path, std::string target, std::string folder, std::string temporary, int descriptor);
    void fail(int error_number) noexcept;
    bool holds_what_was_written() const noexcept;
    void close_descriptor() noexcept;

    std::string m_path;       // as given
    std::string m_target;     // the file replaced: the path, or where its link leads
    std::string m_folder;     // the target's folder
    std::string m_temporary;  // the new file beside it; empty when written directly
    int m_descriptor = -1;
    std::uint64_t m_written = 0;
    bool m_finished = false;
    bool m_committed = false;
    bool m_removed = false;
    int m_error_number = 0;
    bool m_not_whole = false;  // the new file did not hold the bytes written
};

}  // namespace cadhost
