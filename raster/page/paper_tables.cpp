// The paper tables: which sizes each printer variant offers on each paper
// source, and the engine's paper code, paper size and printable size of each.
// The numbers are the same in every build; only the keys' suffixes differ by
// language.
#include "page/paper_tables.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace {

// Dots removed from the width and the height of a paper for its printable
// area; the save-roll mode prints the whole height.
constexpr std::int32_t printable_margin_dots = 70;
// The paper code of every landscape roll row and of the user-defined row.
constexpr std::int32_t landscape_paper_code = 256;
constexpr std::int32_t user_defined_paper_code = 256;

// A size token: the start of every key but the user-defined one, with the
// paper code and the portrait paper size (dots at 300 dpi).
struct Size_Token {
    const WCHAR* name;
    std::int32_t paper_code;
    std::int32_t width;
    std::int32_t height;
};

constexpr Size_Token A4{u"A4", 9, 2480, 3508};
constexpr Size_Token A3{u"A3", 8, 3508, 4961};
constexpr Size_Token A2{u"A2", 257, 4961, 7016};
constexpr Size_Token A1{u"A1", 606, 7016, 9933};
constexpr Size_Token A0{u"A0", 605, 9933, 14043};
constexpr Size_Token ANSI_B{u"ANSI_B", 262, 3300, 5100};
constexpr Size_Token ANSI_C{u"ANSI_C", 261, 5100, 6600};
constexpr Size_Token ANSI_D{u"ANSI_D", 611, 6600, 10200};
constexpr Size_Token ANSI_E{u"ANSI_E", 610, 10200, 13200};
constexpr Size_Token ARCH_A{u"ARCH_A", 624, 2700, 3600};
constexpr Size_Token ARCH_B{u"ARCH_B", 625, 3600, 5400};
constexpr Size_Token ARCH_C{u"ARCH_C", 626, 5400, 7200};
constexpr Size_Token ARCH_D{u"ARCH_D", 627, 7200, 10800};
constexpr Size_Token ARCH_E1{u"ARCH_E1", 660, 9000, 12600};
constexpr Size_Token ARCH_E{u"ARCH_E", 628, 10800, 14400};

// Roll rows come in portrait (P) and landscape (L); rows of the other
// sources are portrait.
enum class Orientation { portrait, landscape };
constexpr Orientation P = Orientation::portrait;
constexpr Orientation L = Orientation::landscape;

// A row of a table as listed: its size token and orientation. Every table
// ends with the user-defined row, which the lists leave out.
struct Listed_Row {
    const Size_Token* token;
    Orientation orientation = P;
};

// clang-format off
constexpr Listed_Row device0_roll[] = {
    {&A4, P}, {&A4, L}, {&A3, P}, {&A3, L}, {&A2, P}, {&A2, L}, {&A1, P},
    {&ANSI_B, P}, {&ANSI_B, L}, {&ANSI_C, P}, {&ANSI_C, L}, {&ANSI_D, P},
    {&ARCH_A, P}, {&ARCH_A, L}, {&ARCH_B, P}, {&ARCH_B, L}, {&ARCH_C, P}, {&ARCH_C, L}, {&ARCH_D, P},
};
constexpr Listed_Row device0_cut_sizes[] = {
    {&A4}, {&A3}, {&A2}, {&A1}, {&ANSI_B}, {&ANSI_C}, {&ANSI_D}, {&ARCH_A}, {&ARCH_B}, {&ARCH_C}, {&ARCH_D},
};
constexpr Listed_Row sheet_feeder_sizes[] = {
    {&A4}, {&A3}, {&ANSI_B}, {&ARCH_A},
};
constexpr Listed_Row device1_roll[] = {
    {&A4, P}, {&A4, L}, {&A3, P}, {&A3, L}, {&A2, P}, {&A2, L}, {&A1, P}, {&A1, L}, {&A0, P},
    {&ANSI_B, P}, {&ANSI_B, L}, {&ANSI_C, P}, {&ANSI_C, L}, {&ANSI_D, P}, {&ANSI_D, L}, {&ANSI_E, P},
    {&ARCH_A, P}, {&ARCH_A, L}, {&ARCH_B, P}, {&ARCH_B, L}, {&ARCH_C, P}, {&ARCH_C, L}, {&ARCH_D, P}, {&ARCH_D, L},
    {&ARCH_E1, P}, {&ARCH_E, P},
};
constexpr Listed_Row device1_cut_sizes[] = {
    {&A4}, {&A3}, {&A2}, {&A1}, {&A0}, {&ANSI_B}, {&ANSI_C}, {&ANSI_D}, {&ANSI_E},
    {&ARCH_A}, {&ARCH_B}, {&ARCH_C}, {&ARCH_D}, {&ARCH_E1}, {&ARCH_E},
};

// The listed rows of each table, by Device_ID, then by paper source (roll,
// save roll, sheet feeder, manual).
constexpr std::span<const Listed_Row> table_lists[paper_table_variants][paper_source_count] = {
    {device0_roll, device0_cut_sizes, sheet_feeder_sizes, device0_cut_sizes},
    {device1_roll, device1_cut_sizes, sheet_feeder_sizes, device1_cut_sizes},
};
// clang-format on

// The language's suffix of a row of a source.
const WCHAR* suffix_of(const Paper_Names& names, std::int32_t paper_source, Orientation orientation) {
    switch (paper_source) {
    case paper_source_roll:
        return orientation == L ? names.roll_landscape : names.roll_portrait;
    case paper_source_save_roll:
        return names.save_roll;
    case paper_source_sheet_feeder:
        return names.sheet_feeder;
    default:
        return names.manual;
    }
}

// The sizes of a listed row: the token's portrait size, exchanged for a
// landscape roll row, less the margin for the printable area.
Paper_Size_Entry sized_row(const WCHAR* key, const Listed_Row& listed, std::int32_t paper_source) {
    const Size_Token& token = *listed.token;
    Paper_Size_Entry row{key, token.paper_code, token.width, token.height, 0, 0};
    if (listed.orientation == L) {
        row.paper_code = landscape_paper_code;
        row.width = token.height;
        row.height = token.width;
    }
    row.printable_width = row.width - printable_margin_dots;
    row.printable_height = paper_source == paper_source_save_roll ? row.height : row.height - printable_margin_dots;
    return row;
}

// The eight tables with the keys of this language. Built once and never
// moved: the tables point into their own rows and keys.
class Built_Paper_Tables {
public:
    explicit Built_Paper_Tables(const Paper_Names& names) {
        for (std::int32_t variant = 0; variant < paper_table_variants; ++variant) {
            for (std::int32_t source = 0; source < paper_source_count; ++source) {
                std::vector<Paper_Size_Entry>& rows = m_rows[variant][source];
                const std::span<const Listed_Row> listed = table_lists[variant][source];
                rows.reserve(listed.size() + 1);
                for (const Listed_Row& row : listed) {
                    const std::u16string& key = m_keys.emplace_back(std::u16string(row.token->name) +
                                                                    suffix_of(names, source, row.orientation));
                    rows.push_back(sized_row(key.c_str(), row, source));
                }
                rows.push_back({user_defined_paper_key, user_defined_paper_code, 0, 0, 0, 0});
                tables[variant][source] = rows;
            }
        }
    }
    Built_Paper_Tables(const Built_Paper_Tables&) = delete;
    Built_Paper_Tables& operator=(const Built_Paper_Tables&) = delete;

    Paper_Tables tables;

private:
    // A deque keeps its elements in place as it grows.
    std::deque<std::u16string> m_keys;
    std::vector<Paper_Size_Entry> m_rows[paper_table_variants][paper_source_count];
};

}  // namespace

const Paper_Tables& paper_tables() {
    static const Built_Paper_Tables built(g_paper_names);
    return built.tables;
}

Paper_Table paper_table(std::int32_t device_id, std::int32_t paper_source) {
    if (device_id < 0 || device_id >= paper_table_variants || paper_source < 0 || paper_source >= paper_source_count) {
        return {};
    }
    return paper_tables()[static_cast<std::size_t>(device_id)][static_cast<std::size_t>(paper_source)];
}

const Paper_Size_Entry* paper_row(std::int32_t device_id, std::int32_t paper_source, std::int32_t row) {
    const Paper_Table table = paper_table(device_id, paper_source);
    if (row < 0 || static_cast<std::size_t>(row) >= table.size()) {
        return nullptr;
    }
    return &table[static_cast<std::size_t>(row)];
}
