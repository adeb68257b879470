// The editor's small file routines: thin wrappers over the Windows file
// service, reading a whole text file within a buffer, and replacing a file's
// content so that it is never left half-written.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

// Opens an existing file for reading, shared with other readers; the invalid
// handle when it cannot be opened.
HANDLE open_file_for_read(const WCHAR* path);
// Creates the file, or empties an existing one, for reading and writing,
// shared with other readers and writers; the invalid handle on failure.
HANDLE create_file_for_write(const WCHAR* path);
// The file's size in bytes, low 32 bits.
DWORD get_file_size(HANDLE file);
// One read or write of `count` bytes: `count` when all of them moved, else 0.
DWORD read_file_exact(HANDLE file, void* buffer, DWORD count);
DWORD write_file_exact(HANDLE file, const void* buffer, DWORD count);
void close_file(HANDLE file);

enum class Text_Read_Status {
    read,         // the destination holds the bytes read and a zero byte
    cannot_open,  // the file is missing or cannot be read
    too_large,    // the file does not fit the destination with a zero byte
};

struct Text_Read {
    Text_Read_Status status;
    std::size_t length;  // bytes read
};

// Reads a whole file into the destination and ends the text with a zero byte
// after the bytes actually read (fewer than the size when the file shrinks
// while it is read). A file that does not leave room for the zero byte is not
// read; the destination then holds an empty text.
Text_Read read_text_file(const WCHAR* path, std::span<char> destination);

// Writes the bytes to a new file in the target's folder and puts it in the
// target's place in one step. False when any step fails; the target is then
// as it was and the new file is removed.
bool replace_file_contents(const WCHAR* path, const char* bytes, DWORD count);
