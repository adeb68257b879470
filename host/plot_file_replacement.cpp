/*
 * Manages the new file that takes the locked plot file's place: make creates it through
 * Output_File, write fills and flushes it, and replace commits it only while the lock still holds
 * the expected old text. Calls go make, then write, then replace; a failed write or a failed check
 * discards the new file.
 */
#include "plot_file_replacement.h"

namespace cadhost {

std::optional<Plot_File_Replacement> Plot_File_Replacement::make(const plot::Plot_File_Lock& lock, std::string& error) {
    std::unique_ptr<Output_File> file = Output_File::create(lock.file(), error);
    if (!file) return std::nullopt;
    // The lock holds only a regular file; one that stands in its place now is
    // not written into.
    if (file->direct()) {
        error = "is not a regular file";
        return std::nullopt;
    }
    return Plot_File_Replacement(lock, std::move(file));
}

bool Plot_File_Replacement::write(std::string_view bytes, std::string& error) {
    // Both the write and finish must succeed; the error text comes from the output file.
    if (m_file->write(bytes.data(), bytes.size()) && m_file->finish()) return true;
    error = "the new file cannot be written: " + m_file->error();
    m_file->discard();
    return false;
}

bool Plot_File_Replacement::replace(std::string_view old_bytes, std::string& error) {
    // The check compares both the file's identity and its bytes with what the change was made to.
    if (!m_lock->holds(old_bytes, error)) {
        m_file->discard();
        return false;
    }
    if (m_file->commit()) return true;
    error = "the new file cannot take the old one's place: " + m_file->error();
    return false;
}

}  // namespace cadhost
