// A printer driver's data file, through the profile-string service. Input: a
// control byte (call form: value, key list or section list; null default or
// not), a byte giving a small buffer size, the section name and the key name
// (Latin-1, each ended by a zero byte), then the file. Each form is called
// with a buffer larger than any answer the file can give, then with buffers of exactly the small size and of the
// whole answer's size and its neighbours, each in a heap block of exactly
// that many units.
#include <win_control.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "input_file.h"

namespace {

enum class Form { value, key_list, section_list };

// The next name of the input, up to its zero byte.
std::u16string take_name(const std::uint8_t*& data, std::size_t& size) {
    std::u16string name;
    while (size > 0) {
        const std::uint8_t byte = *data++;
        --size;
        if (byte == 0) {
            break;
        }
        name.push_back(byte);
    }
    return name;
}

struct Call {
    Form form;
    const WCHAR* section;
    const WCHAR* key;
    const WCHAR* fallback;
    const std::u16string& file;

    // The answer with a buffer of `size` units, and its result.
    std::u16string read(DWORD size, DWORD& result) const {
        std::vector<WCHAR> buffer(size);
        result = GetPrivateProfileStringW(form == Form::section_list ? nullptr : section,
                                          form == Form::value ? key : nullptr, fallback,
                                          size == 0 ? nullptr : buffer.data(), size, file.c_str());
        if (size == 0) {
            if (result != 0) {
                std::abort();
            }
            return {};
        }
        // The answer ends in a zero inside the buffer; a list ends in two
        // (its last name's and its own, or two after a cut name).
        if (result >= size || buffer[result] != 0) {
            std::abort();
        }
        if (form != Form::value && size >= 2 && !(result > 0 && buffer[result - 1] == 0) &&
            !(result + 1 < size && buffer[result + 1] == 0)) {
            std::abort();
        }
        return std::u16string(buffer.data(), result);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Input_File input(".ini");
    if (size < 2) {
        return 0;
    }
    const Form form = static_cast<Form>(data[0] % 3);
    const bool null_default = (data[0] & 0x08) != 0;
    const DWORD small_size = data[1] % 64;
    data += 2;
    size -= 2;
    const std::u16string section = take_name(data, size);
    const std::u16string key = take_name(data, size);
    if (!input.write(data, size)) {
        std::abort();
    }

    const Call call{form, section.c_str(), key.c_str(), null_default ? nullptr : u" default value ",
                    input.windows_path()};
    DWORD whole_result = 0;
    const std::u16string whole = call.read(static_cast<DWORD>(size) + 32, whole_result);
    const DWORD sizes[] = {small_size,       whole_result > 0 ? whole_result - 1 : 0,
                           whole_result,     whole_result + 1,
                           whole_result + 2, whole_result + 3};
    for (const DWORD buffer_size : sizes) {
        DWORD result = 0;
        const std::u16string part = call.read(buffer_size, result);
        // A shorter buffer gets the beginning of the whole answer.
        if (whole.compare(0, part.size(), part) != 0) {
            std::abort();
        }
    }
    return 0;
}
