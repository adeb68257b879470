// GetPrivateProfileStringW: "[section]" headers and "key=value" lines of an
// initialisation file, read as UTF-16LE when the file starts with its byte
// order mark and as ANSI code page text otherwise.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "case_folding.h"
#include "sandbox.h"
#include "windows.h"

namespace {

// A larger file reads as a missing one: every call answers its default.
constexpr std::size_t max_profile_bytes = 16u << 20;

// Entries are kept in file order, duplicates included. Lookups use the first match.
struct ProfileSection {
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> entries;
};

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// Only spaces and tabs are trimmed.
std::u16string trimmed(std::u16string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::u16string(text);
}

// A value loses its blanks and then one pair of matching surrounding quotes.
std::u16string profile_value(std::u16string_view text) {
    std::u16string value = trimmed(text);
    // The quotes must match and enclose something. `  "a b" ` becomes `a b`, while `"abc'` and a
    // lone `"` stay as they are.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

std::optional<std::u16string> read_profile_text(LPCWSTR file_name) {
    // A name without a folder lies in the Windows folder.
    std::u16string name(file_name);
    // A name with no separator or colon, such as "app.ini", becomes "C:\Windows\app.ini".
    if (name.find_first_of(u"\\/:") == std::u16string::npos) {
        name = u"C:\\Windows\\" + name;
    }
    // The path goes through the sandbox. A missing file or a folder reads as no file at all.
    const winsvc::SandboxPath path = winsvc::resolve_path(name);
    if (path.state != winsvc::PathState::exists || path.is_directory) {
        return std::nullopt;
    }
    std::error_code error;
    // The size is checked before reading, so the limit also caps the allocation.
    const std::uintmax_t file_size = std::filesystem::file_size(path.linux_path, error);
    if (error || file_size > max_profile_bytes) {
        return std::nullopt;
    }
    std::ifstream file(path.linux_path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(file_size), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The string shrinks to the bytes actually read, in case the read came up short.
    bytes.resize(static_cast<std::size_t>(file.gcount()));

    std::u16string text;
    // An FF FE mark means UTF-16LE from offset 2 on. An odd last byte is dropped.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
    } else if (!bytes.empty()) {
        const int count = static_cast<int>(bytes.size());
        // The first call measures the converted length and the second call converts into a buffer
        // of that size.
        text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), count, nullptr, 0)));
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), count, text.data(), static_cast<int>(text.size()));
    }
    return text;
}

std::vector<ProfileSection> parse_profile(std::u16string_view text) {
    std::vector<ProfileSection> sections;
    std::size_t start = 0;
    while (start < text.size()) {
        // CR and LF each end a line. CRLF leaves an empty line between them, which is skipped
        // because it has neither a bracket nor an equals sign.
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        const std::u16string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        // The header name runs up to the first ']', or to the end of the line if there is none. "[
        // Main ] x" gives "Main".
        if (!line.empty() && line[0] == u'[') {
            const std::size_t close = line.find(u']');
            sections.push_back({trimmed(std::u16string_view(line).substr(
                                    1, close == std::u16string::npos ? std::u16string::npos : close - 1)),
                                {}});
            continue;
        }
        const std::size_t equals = line.find(u'=');
        // Lines before any header, and lines without '=', are ignored. The split is at the first
        // '=', so a value may itself contain '='.
        if (!sections.empty() && equals != std::u16string::npos) {
            sections.back().entries.emplace_back(trimmed(std::u16string_view(line).substr(0, equals)),
                                                 profile_value(std::u16string_view(line).substr(equals + 1)));
        }
    }
    return sections;
}

// A case-insensitive match is used, and a later duplicate section is never searched.
const ProfileSection* find_section(const std::vector<ProfileSection>& sections, std::u16string_view name) {
    for (const ProfileSection& section : sections) {
        if (winsvc::equal_folded(section.name, name)) {
            return &section;
        }
    }
    return nullptr;
}

// A list of names, each terminated, the whole ending in a second zero. When it
// does not fit, it is cut, ends in two zeros, and the answer is size - 2. The
// names written so far may already reach size - 1, leaving no room at all.
DWORD write_name_list(const std::vector<std::u16string>& names, LPWSTR out, DWORD size) {
    // Size 1 has room only for a single zero, and size 0 writes nothing.
    if (size < 2) {
        if (size == 1) {
            out[0] = 0;
        }
        return 0;
    }
    DWORD at = 0;
    for (const std::u16string& name : names) {
        // For example, names "ab" and "cd" with size 6: "ab\0" brings at to 3. "cd" would need 6 >
        // 5, so room is 1 and "c" is copied. The buffer ends with zeros at 4 and 5, and the answer
        // is 4.
        if (at + name.size() + 1 > size - 1) {
            const DWORD room = at < size - 2 ? size - 2 - at : 0;
            name.copy(out + at, room);
            out[size - 2] = 0;
            out[size - 1] = 0;
            return size - 2;
        }
        name.copy(out + at, name.size());
        at += static_cast<DWORD>(name.size());
        out[at++] = 0;
    }
    out[at] = 0;
    // With no names, two zeros are written. Size is at least 2 here.
    if (at == 0) {
        out[1] = 0;
    }
    return at;
}

DWORD write_value(const std::u16string& value, LPWSTR out, DWORD size) {
    // The value is cut to leave room for the terminator. "hello" with size 4 gives "hel" and
    // returns 3.
    const DWORD length = value.size() < size ? static_cast<DWORD>(value.size()) : size - 1;
    value.copy(out, length);
    out[length] = 0;
    return length;
}

}  // namespace

extern "C" DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_value, LPWSTR returned,
                                                 DWORD size, LPCWSTR file_name) {
    // Without a buffer the answer is 0, and no error is set.
    if (returned == nullptr || size == 0) {
        return 0;
    }
    // A null file name or an unreadable file gives no sections. Every query then answers an empty
    // list or the default.
    const std::optional<std::u16string> text = file_name != nullptr ? read_profile_text(file_name) : std::nullopt;
    const std::vector<ProfileSection> sections = text ? parse_profile(*text) : std::vector<ProfileSection>{};

    // A null section asks for the list of section names.
    if (section == nullptr) {
        std::vector<std::u16string> names;
        for (const ProfileSection& s : sections) {
            names.push_back(s.name);
        }
        return write_name_list(names, returned, size);
    }
    const ProfileSection* found_section = find_section(sections, section);
    // A null key asks for the names of the section's keys. A missing section gives an empty list.
    if (key == nullptr) {
        std::vector<std::u16string> names;
        if (found_section != nullptr) {
            for (const auto& [name, value] : found_section->entries) {
                names.push_back(name);
            }
        }
        return write_name_list(names, returned, size);
    }
    if (found_section != nullptr) {
        for (const auto& [name, value] : found_section->entries) {
            // Keys match without regard to case, and the first match wins.
            if (winsvc::equal_folded(name, key)) {
                SetLastError(ERROR_SUCCESS);
                return write_value(value, returned, size);
            }
        }
    }
    // The default loses its trailing blanks.
    std::u16string fallback = default_value != nullptr ? default_value : u"";
    while (!fallback.empty() && is_blank(fallback.back())) {
        fallback.pop_back();
    }
    // This error is set whenever the default is answered, whether the file, the section or the key
    // was missing.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return write_value(fallback, returned, size);
}
