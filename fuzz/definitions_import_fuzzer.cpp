// An advanced-definitions file, as the custom properties editor reads one:
// the input is the file. It is taken as an imported file (in a heap block of
// exactly its size) and read as the working file at the dialog's start (its
// text up to the first zero byte is validated and, when valid, cut into the
// entry buffers). Both answers are compared with the file's rules: the root
// element, and in each of the two sections the twenty entries with their ten
// elements, each found as its first open tag and the first close tag after
// it, each within its size. An accepted file leaves the forty buffers holding
// the entries, each ended inside its buffer and reading all ten values; a
// refused import changes nothing.
#include <advanced_definitions.h>
#include <definitions_exchange.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The file's rules, as the sizes of each part with its zero byte.
constexpr std::size_t text_room = 40960;
constexpr std::size_t section_room = 8192;
constexpr std::size_t entry_room = 1024;
constexpr std::size_t element_room = 112;
constexpr std::size_t buffer_room = 8192;
constexpr const char* sections[2] = {"dpiSpeed", "dpiQuality"};
constexpr const char* elements[10] = {"gamma",  "bothway",     "inkdensity", "inkdensity2", "feedoffset",
                                      "vacuum", "rolltension", "paperthick", "gap",         "pagedrying"};

// The content of the element: from its first open tag to the first close tag after it.
std::optional<std::string_view> content(std::string_view text, const std::string& name, std::size_t room) {
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    const std::size_t open_at = text.find(open);
    if (open_at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t start = open_at + open.size();
    const std::size_t close_at = text.find(close, start);
    if (close_at == std::string_view::npos || close_at - start >= room) {
        return std::nullopt;
    }
    return text.substr(start, close_at - start);
}

std::string entry_name(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "paper%02d", number);
    return name;
}

// Whether the text keeps the rules; then the forty entries in buffer order
// (entry n of "dpiSpeed", then of "dpiQuality").
bool valid_entries(std::string_view text, std::string_view (&entries)[40]) {
    if (text.size() >= text_room || !content(text, "vanto", text_room)) {
        return false;
    }
    for (int q = 0; q < 2; ++q) {
        const auto section = content(text, sections[q], section_room);
        if (!section) {
            return false;
        }
        for (int n = 1; n <= 20; ++n) {
            const auto entry = content(*section, entry_name(n), entry_room);
            if (!entry) {
                return false;
            }
            for (const char* element : elements) {
                if (!content(*entry, element, element_room)) {
                    return false;
                }
            }
            entries[2 * (n - 1) + q] = *entry;
        }
    }
    return true;
}

// Every buffer holds its entry, ended inside the buffer, and reads all ten values.
void check_buffers(const std::string_view (&entries)[40]) {
    for (int i = 0; i < paper_entry_buffer_count; ++i) {
        const char* buffer = g_paper_entry_buffers[i];
        const std::size_t length = ::strnlen(buffer, buffer_room);
        require(length < buffer_room && std::string_view(buffer, length) == entries[i]);
        std::int32_t v[10];
        require(parse_advanced_definition(buffer, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                                          &v[9]) == 1);
    }
}

// The buffers before each reading: no zero byte but their last one.
const auto& marked_buffers() {
    static const auto marked = [] {
        auto buffers = std::make_unique<char[][buffer_room]>(paper_entry_buffer_count);
        std::memset(buffers.get(), '#', paper_entry_buffer_count * buffer_room);
        for (int i = 0; i < paper_entry_buffer_count; ++i) {
            buffers[i][buffer_room - 1] = 0;
        }
        return buffers;
    }();
    return marked;
}

void mark_buffers() { std::memcpy(g_paper_entry_buffers, marked_buffers().get(), sizeof g_paper_entry_buffers); }

bool buffers_marked() {
    return std::memcmp(g_paper_entry_buffers, marked_buffers().get(), sizeof g_paper_entry_buffers) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Imported: the bytes whole, refused with a zero byte among them.
    std::string_view entries[40];
    const bool import_valid = bytes.find('\0') == std::string_view::npos && valid_entries(bytes, entries);
    mark_buffers();
    const auto exact = std::make_unique<char[]>(size == 0 ? 1 : size);
    std::memcpy(exact.get(), data, size);
    const bool taken = take_imported_definitions({exact.get(), size});
    require(taken == import_valid);
    if (taken) {
        check_buffers(entries);
    } else {
        require(buffers_marked());
    }

    // The working file at the dialog's start: read when it leaves room for
    // the zero byte after it, and then its text is what lies before the
    // first zero byte.
    if (size >= sizeof g_definitions_text) {
        return 0;
    }
    std::memcpy(g_definitions_text, data, size);
    g_definitions_text[size] = 0;
    const std::string_view text(g_definitions_text, std::strlen(g_definitions_text));
    const bool working_valid = valid_entries(text, entries);
    require(validate_advanced_definitions(g_definitions_text) == (working_valid ? 1 : 0));
    if (working_valid) {
        mark_buffers();
        extract_paper_entries(g_definitions_text);
        check_buffers(entries);
    }
    return 0;
}
