// The file a file-reading fuzz target hands to its reader: the current input,
// written to one file of this process in the temporary folder, named by its
// Windows path on drive Z: (the Linux root).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

class Input_File {
public:
    explicit Input_File(const char* extension)
        : m_linux_path(
              (std::filesystem::temp_directory_path() / ("fuzz-input-" + std::to_string(::getpid()) + extension))
                  .string()) {
        m_windows_path = u"Z:";
        for (const char c : m_linux_path) {
            m_windows_path.push_back(c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
    }
    ~Input_File() { std::remove(m_linux_path.c_str()); }
    Input_File(const Input_File&) = delete;
    Input_File& operator=(const Input_File&) = delete;

    // Replaces the file's bytes; false when it cannot be written.
    bool write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(m_linux_path.c_str(), "wb");
        if (file == nullptr) {
            return false;
        }
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }

    const std::u16string& windows_path() const { return m_windows_path; }

private:
    std::string m_linux_path;
    std::u16string m_windows_path;
};
