// The C run-time's wide-string and path helpers, for UTF-16 strings (char16_t),
// with the Microsoft run-time's semantics: the *_s forms never write past the
// given size and report a too-small buffer instead of cutting the string.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

using errno_t = int;

#ifndef _TRUNCATE
#define _TRUNCATE (static_cast<std::size_t>(-1))
#endif
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
#define _MAX_PATH 260
#define STRUNCATE 80

std::size_t wcslen(const char16_t* s);
std::size_t wcsnlen(const char16_t* s, std::size_t max);
int wcscmp(const char16_t* a, const char16_t* b);
int wcsncmp(const char16_t* a, const char16_t* b, std::size_t n);
// Case-insensitive comparison, folding with the simple Unicode case mapping.
int _wcsicmp(const char16_t* a, const char16_t* b);
const char16_t* wcschr(const char16_t* s, char16_t c);
char16_t* wcschr(char16_t* s, char16_t c);
const char16_t* wcsrchr(const char16_t* s, char16_t c);
char16_t* wcsrchr(char16_t* s, char16_t c);
const char16_t* wcsstr(const char16_t* s, const char16_t* find);

// Bounded copies: EINVAL for bad arguments, ERANGE when the source does not fit
// (the destination is then emptied), or STRUNCATE when count is _TRUNCATE and
// the source was cut to fit.
errno_t wcscpy_s(char16_t* dest, std::size_t size, const char16_t* src);
errno_t wcsncpy_s(char16_t* dest, std::size_t size, const char16_t* src, std::size_t count);
errno_t wcscat_s(char16_t* dest, std::size_t size, const char16_t* src);

// Splits a Windows path into drive ("C:"), folder (ending in a backslash), file
// stem and extension (with its dot). Any output may be null with size 0.
errno_t _wsplitpath_s(const char16_t* path, char16_t* drive, std::size_t drive_size, char16_t* dir,
                      std::size_t dir_size, char16_t* fname, std::size_t fname_size, char16_t* ext,
                      std::size_t ext_size);
// Composes a path; a backslash is inserted after a folder that does not end in
// a separator, and a dot before an extension that does not start with one.
errno_t _wmakepath_s(char16_t* path, std::size_t size, const char16_t* drive, const char16_t* dir,
                     const char16_t* fname, const char16_t* ext);

// Formatting with the Microsoft wide-printf conventions: %s and %ls take a wide
// string, %hs a narrow one, %c a wide character; %d %i %u %x %X %o %p %e %f %g
// with flags, width, precision and the h, l, ll and I64 sizes. Returns the
// number of characters written, or -1 when the result does not fit (the buffer
// then holds an empty string).
int swprintf_s(char16_t* buffer, std::size_t size, const char16_t* format, ...);
int _snwprintf_s(char16_t* buffer, std::size_t size, std::size_t count, const char16_t* format, ...);
int vswprintf_s(char16_t* buffer, std::size_t size, const char16_t* format, std::va_list args);
// The length the formatted text would have, without its terminating zero.
int _vscwprintf(const char16_t* format, std::va_list args);

// Opens a file by Windows path; mode as fopen's ("r", "rt", "rb", "w", ...).
FILE* _wfopen(const char16_t* file_name, const char16_t* mode);
