// The custom configuration keys: the names of the host's custom configuration
// items that hold the driver's settings. The custom properties dialog writes
// them and the device reads them at the next plot; neither side creates an
// item that the configuration does not already hold.
//
// Boolean items: change_color, draw_to_black and each row's convert switch.
// Every other key is a long item (a 32-bit signed integer). Colour keys hold
// 0x00BBGGRR: red in bits 0-7, green in 8-15, blue in 16-23; bits 24-31 are
// ignored.
#pragma once

#include <windows.h>

#include <cstdint>

namespace custom_keys {

// ---- Colours.
// The background colour (long, colour key).
inline constexpr WCHAR back_color[] = u"RASTER_RGB_Back_Color";
// Colour substitution on (Boolean).
inline constexpr WCHAR change_color[] = u"RASTER_ChangeColor";
// Every colour drawn black (Boolean).
inline constexpr WCHAR draw_to_black[] = u"RASTER_Draw2Black";

// One substitution row: its switch (Boolean), the colour it replaces and the
// replacing colour (long colour keys).
struct Substitution_Row {
    const WCHAR* convert;
    const WCHAR* compare;
    const WCHAR* swap;
};
inline constexpr std::int32_t substitution_row_count = 3;
inline constexpr Substitution_Row substitution_rows[substitution_row_count] = {
    {u"RASTER_ConvertColor1", u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Swap1_IndexColor"},
    {u"RASTER_ConvertColor2", u"RASTER_RGB_Compare2_IndexColor", u"RASTER_RGB_Swap2_IndexColor"},
    {u"RASTER_ConvertColor3", u"RASTER_RGB_Compare3_IndexColor", u"RASTER_RGB_Swap3_IndexColor"},
};

// ---- Printer variant, paper types and print options (long).
inline constexpr WCHAR device_id[] = u"Device_ID";
// Paper-type indexes in the order MK colour, MK mono, PK colour, PK mono.
inline constexpr std::int32_t paper_kind_mode_count = 4;
inline constexpr const WCHAR* paper_kind_modes[paper_kind_mode_count] = {
    u"PaperKindMode_mk_color",
    u"PaperKindMode_mk_mono",
    u"PaperKindMode_pk_color",
    u"PaperKindMode_pk_mono",
};
inline constexpr WCHAR color_correct_mode[] = u"ColorCorrectMode";
inline constexpr WCHAR cartridge_option[] = u"CartrigeOpt";
inline constexpr WCHAR color4_mode[] = u"Color4Mode";

// ---- Per-resolution pairs (long): the Speed mode (300 dpi), then the Quality
// mode (every other resolution).
struct Mode_Pair {
    const WCHAR* speed;
    const WCHAR* quality;
};
// The four pairs the device prints with.
inline constexpr Mode_Pair gamma_mode{u"GammaMode_Speed", u"GammaMode_Quality"};
inline constexpr Mode_Pair both_side_process{u"BothSideProcess_Speed", u"BothSideProcess_Quality"};
inline constexpr Mode_Pair ink_density{u"InkDensity_Speed", u"InkDensity_Quality"};
inline constexpr Mode_Pair ink_density2{u"InkDensity2_Speed", u"InkDensity2_Quality"};
// The advanced-definition pairs, which only the custom properties dialog uses.
inline constexpr Mode_Pair roll_tension_mode{u"RollTensionMode_Speed", u"RollTensionMode_Quality"};
inline constexpr Mode_Pair feed_offset{u"FeedOffset_Speed", u"FeedOffset_Quality"};
inline constexpr Mode_Pair page_drying_time{u"PageDryingTime_Speed", u"PageDryingTime_Quality"};
inline constexpr Mode_Pair paper_thick{u"PaperThick_Speed", u"PaperThick_Quality"};
inline constexpr Mode_Pair vacuum_index{u"VacuumIndex_Speed", u"VacuumIndex_Quality"};
inline constexpr Mode_Pair platen_gap_mode{u"PlatenGapMode_Speed", u"PlatenGapMode_Quality"};

// ---- Colour-key values.
inline constexpr std::uint32_t color_key_mask = 0x00FFFFFFu;
// The swap key the device reads as black (the dialog's "Black").
inline constexpr std::uint32_t swap_key_black = 0x00FFFFFFu;

}  // namespace custom_keys
