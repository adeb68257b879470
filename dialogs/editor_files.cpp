// The editor's file routines over the Windows file service.
#include "editor_files.h"

#include <string>
#include <string_view>

namespace {

// Temporary files beside the working file are named "px_XXXX.TMP".
constexpr WCHAR replacement_prefix[] = u"px_";

// The folder part of a Windows path: "C:\a" for "C:\a\b", "C:\" for "C:\b",
// the current folder for a bare name.
std::u16string folder_of(std::u16string_view path) {
    // Searches from the end, so only the last backslash splits folder from name. For "C:\a\b" it
    // is at 4 and the folder is "C:\a".
    const std::size_t slash = path.rfind(u'\\');
    if (slash == std::u16string_view::npos) {
        return u".";
    }
    // A slash at 2 after a drive letter and colon is the drive's root. For "C:\b" the backslash is
    // kept, giving "C:\"; cutting it would leave only "C:".
    const bool drive_root = slash == 2 && path.size() > 2 && path[1] == u':';
    return std::u16string(path.substr(0, drive_root ? slash + 1 : slash));
}

}  // namespace

HANDLE open_file_for_read(const WCHAR* path) {
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

HANDLE create_file_for_write(const WCHAR* path) {
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                       0, nullptr);
}

DWORD get_file_size(HANDLE file) { return GetFileSize(file, nullptr); }

DWORD read_file_exact(HANDLE file, void* buffer, DWORD count) {
    DWORD moved = 0;
    const BOOL ok = ReadFile(file, buffer, count, &moved, nullptr);
    // A short read counts as a failure: 0 is returned even when some bytes moved.
    return ok && moved == count ? count : 0;
}

DWORD write_file_exact(HANDLE file, const void* buffer, DWORD count) {
    DWORD moved = 0;
    const BOOL ok = WriteFile(file, buffer, count, &moved, nullptr);
    return ok && moved == count ? count : 0;
}

void close_file(HANDLE file) { CloseHandle(file); }

Text_Read read_text_file(const WCHAR* path, std::span<char> destination) {
    // An empty destination has no room even for the zero byte, so it is reported as too large.
    if (destination.empty()) {
        return {Text_Read_Status::too_large, 0};
    }
    // Written first so every later failure leaves the destination holding an empty text.
    destination[0] = 0;
    HANDLE file = open_file_for_read(path);
    if (file == INVALID_HANDLE_VALUE) {
        return {Text_Read_Status::cannot_open, 0};
    }
    DWORD size_high = 0;
    // INVALID_FILE_SIZE can also be a real low part of a size, so only an error set by this call
    // marks failure.
    SetLastError(NO_ERROR);
    const DWORD size = GetFileSize(file, &size_high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        close_file(file);
        return {Text_Read_Status::cannot_open, 0};
    }
    // A 10-byte file needs a destination of at least 11 so the zero byte fits; anything at or over
    // 4 GiB is refused too.
    if (size_high != 0 || size >= destination.size()) {
        close_file(file);
        return {Text_Read_Status::too_large, 0};
    }
    DWORD read = 0;
    // A failed read keeps the status read with length 0 and an empty text.
    if (!ReadFile(file, destination.data(), size, &read, nullptr) || read > size) {
        read = 0;
    }
    close_file(file);
    // read is at most size, which is below destination.size(), so this index is in bounds.
    destination[read] = 0;
    return {Text_Read_Status::read, read};
}

bool replace_file_contents(const WCHAR* path, const char* bytes, DWORD count) {
    if (path == nullptr || (bytes == nullptr && count > 0)) {
        return false;
    }
    WCHAR new_file[MAX_PATH] = {};
    // GetTempFileNameW with 0 creates the new file, so every later failure must delete it. Putting
    // it in the target's folder keeps the move on the target's volume.
    if (GetTempFileNameW(folder_of(path).c_str(), replacement_prefix, 0, new_file) == 0) {
        return false;
    }
    bool written = false;
    HANDLE file = create_file_for_write(new_file);
    if (file != INVALID_HANDLE_VALUE) {
        // The bytes are flushed before the move, so the target is replaced only by content already
        // written out.
        written = write_file_exact(file, bytes, count) == count && FlushFileBuffers(file);
        close_file(file);
    }
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move is done.
    if (written && MoveFileExW(new_file, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(new_file);
    return false;
}
