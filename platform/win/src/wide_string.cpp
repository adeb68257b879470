// The run-time library's wide-string functions for UTF-16 strings, with the
// Microsoft run-time's checks for the bounded (_s) forms.
#include <cerrno>

#include "case_folding.h"
#include "win_crt.h"

std::size_t wcslen(const char16_t* s) {
    const char16_t* end = s;
    while (*end != 0) {
        ++end;
    }
    return static_cast<std::size_t>(end - s);
}

std::size_t wcsnlen(const char16_t* s, std::size_t max) {
    std::size_t length = 0;
    while (length < max && s[length] != 0) {
        ++length;
    }
    return length;
}

// Units compare as unsigned 16-bit values, so the sign orders strings by code unit: a against b
// gives -1.
int wcscmp(const char16_t* a, const char16_t* b) {
    while (*a != 0 && *a == *b) {
        ++a, ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

// Stops at the first difference or at a shared terminator; n of 0 gives 0 without reading either
// string.
int wcsncmp(const char16_t* a, const char16_t* b, std::size_t n) {
    for (; n > 0; --n, ++a, ++b) {
        if (*a != *b || *a == 0) {
            return static_cast<int>(*a) - static_cast<int>(*b);
        }
    }
    return 0;
}

// Units are compared after fold_case, stopping at the first difference or when the folded unit is
// 0.
int _wcsicmp(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        const int fa = winsvc::fold_case(*a);
        const int fb = winsvc::fold_case(*b);
        if (fa != fb || fa == 0) {
            return fa - fb;
        }
    }
}

// The match test comes before the end test, so searching for 0 returns the terminator's position.
const char16_t* wcschr(const char16_t* s, char16_t c) {
    for (;; ++s) {
        if (*s == c) {
            return s;
        }
        if (*s == 0) {
            return nullptr;
        }
    }
}

char16_t* wcschr(char16_t* s, char16_t c) { return const_cast<char16_t*>(wcschr(static_cast<const char16_t*>(s), c)); }

// Scans to the end and keeps the last match; searching for 0 returns the terminator.
const char16_t* wcsrchr(const char16_t* s, char16_t c) {
    const char16_t* found = nullptr;
    for (;; ++s) {
        if (*s == c) {
            found = s;
        }
        if (*s == 0) {
            return found;
        }
    }
}

char16_t* wcsrchr(char16_t* s, char16_t c) {
    return const_cast<char16_t*>(wcsrchr(static_cast<const char16_t*>(s), c));
}

// An empty find matches at s; otherwise every position is tried with wcsncmp, and an empty s with
// a non-empty find gives null.
const char16_t* wcsstr(const char16_t* s, const char16_t* find) {
    const std::size_t find_length = wcslen(find);
    if (find_length == 0) {
        return s;
    }
    for (; *s != 0; ++s) {
        if (wcsncmp(s, find, find_length) == 0) {
            return s;
        }
    }
    return nullptr;
}

errno_t wcscpy_s(char16_t* dest, std::size_t size, const char16_t* src) {
    if (dest == nullptr || size == 0) {
        return EINVAL;
    }
    if (src == nullptr) {
        dest[0] = 0;
        return EINVAL;
    }
    // Measured only up to size, so a source of size units or more, terminated or not, gives
    // ERANGE; size - 1 units fit with the terminator.
    const std::size_t length = wcsnlen(src, size);
    if (length >= size) {
        dest[0] = 0;
        return ERANGE;
    }
    for (std::size_t i = 0; i <= length; ++i) {
        dest[i] = src[i];
    }
    return 0;
}

errno_t wcsncpy_s(char16_t* dest, std::size_t size, const char16_t* src, std::size_t count) {
    // Only count 0 with a null dest and size 0 together is a no-op; a null dest or size 0 alone is
    // EINVAL.
    if (count == 0 && dest == nullptr && size == 0) {
        return 0;
    }
    if (dest == nullptr || size == 0) {
        return EINVAL;
    }
    if (count == 0) {
        dest[0] = 0;
        return 0;
    }
    if (src == nullptr) {
        dest[0] = 0;
        return EINVAL;
    }
    // With _TRUNCATE a source as long as size is cut to size - 1 units and STRUNCATE returned, so
    // size 4 and abcdef give abc; an explicit count copies at most count units, and ERANGE results
    // if they do not fit with a terminator.
    std::size_t length = wcsnlen(src, count == _TRUNCATE ? size : count);
    errno_t result = 0;
    if (length >= size) {
        if (count != _TRUNCATE) {
            dest[0] = 0;
            return ERANGE;
        }
        length = size - 1;
        result = STRUNCATE;
    }
    for (std::size_t i = 0; i < length; ++i) {
        dest[i] = src[i];
    }
    dest[length] = 0;
    return result;
}

errno_t wcscat_s(char16_t* dest, std::size_t size, const char16_t* src) {
    if (dest == nullptr || size == 0) {
        return EINVAL;
    }
    if (src == nullptr) {
        dest[0] = 0;
        return EINVAL;
    }
    // Size units with no terminator count as an unterminated destination.
    const std::size_t start = wcsnlen(dest, size);
    if (start == size) {
        dest[0] = 0;  // the destination was not terminated
        return EINVAL;
    }
    // The source is measured only as far as the space left: with size 8 and abc in dest, defg
    // fills 7 units plus the terminator, while defgh gives ERANGE.
    const std::size_t length = wcsnlen(src, size - start);
    if (start + length >= size) {
        dest[0] = 0;
        return ERANGE;
    }
    for (std::size_t i = 0; i <= length; ++i) {
        dest[start + i] = src[i];
    }
    return 0;
}
