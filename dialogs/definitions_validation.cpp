// Validating an advanced-definitions text and extracting its paper entries.
// The validator is lenient about layout: the root's two tags in that order,
// both sections anywhere in the text and in either order, and in each section
// the twenty entries with their ten elements, in any order and with any other
// text between them. Every part must fit the reading limits.
#include <algorithm>
#include <cstdio>
#include <string>

#include "advanced_definitions.h"
#include "definition_text.h"

using namespace definition_text;

namespace {

constexpr std::string_view root_open_tag = "<vanto>";
constexpr std::string_view root_close_tag = "</vanto>";
// Entries paper13 to paper20 follow the twelve colour papers.
constexpr std::int64_t mono_entry_offset = color_paper_count;
// Entry numbers with a cartridge option lie beyond the file's entries.
constexpr std::int64_t cartridge_color_offset = 12;
constexpr std::int64_t cartridge_mono_offset = 8;

// The element name of entry `number`: "paper0<n>" up to 9, "paper<n>" beyond.
std::string entry_name(std::int64_t number) {
    char name[tag_size];
    std::snprintf(name, sizeof name, number <= 9 ? "paper0%lld" : "paper%lld", static_cast<long long>(number));
    return name;
}

int check_entry(std::string_view section, int cartridge_flag, int paper_index, int color_flag,
                Advanced_Definition& values) {
    std::int64_t n = paper_index;
    if (color_flag == 0) {
        n += mono_entry_offset;
    }
    if (cartridge_flag != 0) {
        n += color_flag != 0 ? cartridge_color_offset : cartridge_mono_offset;
    }
    const auto tags = tags_of(entry_name(n + 1));
    if (!tags) {
        return 0;
    }
    const auto entry = element_content(section, tags->open, tags->close, validated_entry_size);
    if (!entry) {
        return 0;
    }
    std::int32_t* const outputs[element_count] = {
        &values.gamma,  &values.bothway,     &values.inkdensity, &values.inkdensity2, &values.feedoffset,
        &values.vacuum, &values.rolltension, &values.paperthick, &values.gap,         &values.pagedrying,
    };
    return read_value_elements(*entry, outputs) ? 1 : 0;
}

}  // namespace

int check_paper_entry(const char* section_text, int cartridge_flag, int paper_index, int color_flag,
                      Advanced_Definition& values) {
    if (section_text == nullptr) {
        return 0;
    }
    return check_entry(section_text, cartridge_flag, paper_index, color_flag, values);
}

int validate_advanced_definitions(const char* text) {
    const std::string_view whole = bounded_text(text, definitions_text_size);
    if (text == nullptr || whole.size() >= definitions_text_size) {
        return 0;
    }
    int result = 1;
    if (!element_content(whole, root_open_tag, root_close_tag, definitions_text_size)) {
        result = 0;
    }
    for (const char* section_name : definition_section_names) {
        const auto tags = tags_of(section_name);
        const auto section =
            tags ? element_content(whole, tags->open, tags->close, validated_section_size) : std::nullopt;
        if (!section) {
            result = 0;  // so are the checks of its entries
            continue;
        }
        Advanced_Definition unused{};
        for (int i = 0; i < color_paper_count; ++i) {
            result &= check_entry(*section, 0, i, 1, unused);
        }
        for (int i = 0; i < mono_paper_count; ++i) {
            result &= check_entry(*section, 0, i, 0, unused);
        }
    }
    return result;
}

int extract_paper_entry(const char* text, const char* entry_name, const char* section_name,
                        std::span<char> destination) {
    if (text == nullptr || entry_name == nullptr || section_name == nullptr) {
        return -1;
    }
    const auto section_tags = tags_of(bounded_text(section_name, tag_size));
    const auto entry_tags = tags_of(bounded_text(entry_name, tag_size));
    if (!section_tags || !entry_tags) {
        return -1;
    }
    const auto section = element_content(text, section_tags->open, section_tags->close, extracted_section_size);
    if (!section) {
        return -1;
    }
    const std::size_t room = std::min(destination.size(), extracted_entry_size);
    const auto entry = element_content(*section, entry_tags->open, entry_tags->close, room);
    if (!entry) {
        return -1;
    }
    entry->copy(destination.data(), entry->size());
    destination[entry->size()] = 0;
    return 0;
}

void extract_paper_entries(const char* text) {
    for (int n = 1; n <= paper_entries_per_section; ++n) {
        const std::string name = entry_name(n);
        for (int q = 0; q < 2; ++q) {
            extract_paper_entry(text, name.c_str(), definition_section_names[q],
                                g_paper_entry_buffers[2 * (n - 1) + q]);
        }
    }
}
