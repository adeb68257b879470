// The device's paper sources and paper tables: the media configuration's
// paper-source keys, and for each printer variant (Device_ID 0 and 1) and
// paper source the paper sizes the printer knows, keyed by the prefixes of the
// host's media names. The host's media names are localized, so each language
// build compiles in its own key suffixes (g_paper_names).
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>

// ---- Paper sources.

inline constexpr std::int32_t paper_source_roll = 0;
inline constexpr std::int32_t paper_source_save_roll = 1;     // roll in the paper-saving mode
inline constexpr std::int32_t paper_source_sheet_feeder = 2;  // automatic sheet feeder
inline constexpr std::int32_t paper_source_manual = 3;        // manually fed sheets
inline constexpr std::int32_t paper_source_count = 4;

// A paper-source key of the media configuration, the source it selects and
// the engine's bin code of that source.
struct Paper_Source_Key {
    const WCHAR* key;
    std::int32_t paper_source;
    std::int32_t bin_code;
};

// The recognised keys, matched whole and case-sensitively. Any other key
// means the roll with bin code 0.
inline constexpr Paper_Source_Key paper_source_keys[paper_source_count] = {
    {u"P0", paper_source_roll, 530},
    {u"P1", paper_source_save_roll, 256},
    {u"P2", paper_source_sheet_feeder, 7},
    {u"P3", paper_source_manual, 4},
};

// ---- Paper tables.

// The printer variants (Device_ID) that have paper tables.
inline constexpr std::int32_t paper_table_variants = 2;

// One row of a paper table. Sizes are dots at 300 dpi; users double them at
// 600 dpi.
struct Paper_Size_Entry {
    const WCHAR* key;         // media-name prefix the row stands for
    std::int32_t paper_code;  // the engine's code of the paper
    std::int32_t width;
    std::int32_t height;
    std::int32_t printable_width;
    std::int32_t printable_height;
};

// The key of the last row of every table, the same in every language: the
// user's own paper size, whose sizes come from the configured media.
inline constexpr WCHAR user_defined_paper_key[] = u"UserDefined";

using Paper_Table = std::span<const Paper_Size_Entry>;
// The eight tables, by Device_ID, then by paper source.
using Paper_Tables = std::array<std::array<Paper_Table, paper_source_count>, paper_table_variants>;

// The paper tables of this language build. Their keys are made of the size
// tokens and g_paper_names once, at the first call; a process keeps them.
const Paper_Tables& paper_tables();

// The table of a printer variant and paper source; empty for a Device_ID
// other than 0 and 1 or a source other than 0 to 3.
Paper_Table paper_table(std::int32_t device_id, std::int32_t paper_source);

// A row of that table; null when the table is empty or has no such row.
const Paper_Size_Entry* paper_row(std::int32_t device_id, std::int32_t paper_source, std::int32_t row);

// ---- Language texts.

// The media-name suffixes of one language: a key is a size token such as
// "A4" or "ARCH_E1" followed directly by the suffix of its row's kind.
struct Paper_Names {
    const WCHAR* roll_portrait;
    const WCHAR* roll_landscape;
    const WCHAR* save_roll;
    const WCHAR* sheet_feeder;
    const WCHAR* manual;
};

// The suffixes of the language this plug-in is built for, defined by the
// language's text library (exactly one is linked into each plug-in).
extern const Paper_Names g_paper_names;
