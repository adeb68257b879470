// The colour lists: the named colours and their keys, the index colours of the
// colour picker, filling and selecting, and drawing an item with its swatch.
#include "color_combo_box.h"

#include <resource_ids.h>

#include "dialog_palette.h"

namespace {

// Red goes in the low byte and blue in bits 16 to 23, the COLORREF layout: rgb_key(0xFF, 0, 0) is
// 0x0000FF.
constexpr std::uint32_t rgb_key(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return (blue << 16) | (green << 8) | red;
}

// ---- Index colours 10 to 249: 24 hues of 10 shades each.

// Each hue gives red, green and blue one of five levels (0 to 4 standing for
// 00, 3F, 7F, BF and FF).
struct Hue_Levels {
    int red;
    int green;
    int blue;
};
// Around the wheel one level a step: from full red, green rises to full, then red falls, and so on
// through blue and back toward red.
constexpr Hue_Levels hue_levels[24] = {
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
};
// A channel's value by its level and the shade: even shades are the hue at
// falling brightness, each odd shade the lighter tint of the shade before.
constexpr std::uint32_t shade_values[5][10] = {
    {0x00, 0x7F, 0x00, 0x52, 0x00, 0x3F, 0x00, 0x26, 0x00, 0x13},
    {0x3F, 0x9F, 0x29, 0x67, 0x1F, 0x4F, 0x13, 0x2F, 0x09, 0x17},
    {0x7F, 0xBF, 0x52, 0x7C, 0x3F, 0x5F, 0x26, 0x39, 0x13, 0x1C},
    {0xBF, 0xDF, 0x7C, 0x91, 0x5F, 0x6F, 0x39, 0x42, 0x1C, 0x21},
    {0xFF, 0xFF, 0xA5, 0xA5, 0x7F, 0x7F, 0x4C, 0x4C, 0x26, 0x26},
};
// Hue h, shade s lands in entry 10 + 10h + s; hue 2 shade 3 is entry 33, and the hues fill entries
// 10 to 249.
constexpr int first_hue_entry = 10;
constexpr int shades_per_hue = 10;
// Shade 0 of every fourth hue (the pure colours) lifts its empty channels
// from 00 to 01.
constexpr int lifted_hue_step = 4;
constexpr std::uint32_t lifted_empty_channel = 0x01;

constexpr std::uint32_t shade_channel(int level, int shade, bool lifted) {
    const std::uint32_t value = shade_values[level][shade];
    // The lift touches only channels at level 0, so a hue's full and partial channels keep their
    // shade value.
    return lifted && level == 0 ? lifted_empty_channel : value;
}

// Entries 0 to 9 are fixed, 10 to 249 come from the hues and 250 to 255 are greys. Hue 1 {4, 1, 0}
// shade 0 is not lifted (1 % 4 is not 0): FF, 3F, 00 gives 0x003FFF. Hue 0 shade 0 is lifted: FF,
// 01, 01 gives 0x0101FF.
constexpr std::array<std::uint32_t, index_color_count> make_index_color_table() {
    std::array<std::uint32_t, index_color_count> table{
        0xFFFFFF, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x000000, 0xFEFEFE, 0xFDFDFD,
    };
    for (int hue = 0; hue < 24; ++hue) {
        for (int shade = 0; shade < shades_per_hue; ++shade) {
            const bool lifted = shade == 0 && hue % lifted_hue_step == 0;
            const Hue_Levels& levels = hue_levels[hue];
            table[first_hue_entry + shades_per_hue * hue + shade] =
                rgb_key(shade_channel(levels.red, shade, lifted), shade_channel(levels.green, shade, lifted),
                        shade_channel(levels.blue, shade, lifted));
        }
    }
    constexpr std::uint32_t greys[6] = {0x545454, 0x767676, 0x989898, 0xBABABA, 0xDCDCDC, 0xFCFCFC};
    for (int n = 0; n < 6; ++n) {
        table[250 + n] = greys[n];
    }
    return table;
}

// The swatch of an item is drawn this far inside the item's rectangle, and
// its text this far right of the swatch.
constexpr int swatch_margin = 2;
constexpr int text_gap = 3;
// A palette-relative colour: the palette entry nearest to the colour.
constexpr COLORREF palette_relative_flag = 0x02000000u;
// Masks off the top byte, where the palette-relative flag goes.
constexpr COLORREF color_bits = 0x00FFFFFFu;

CString load_text(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Empties the list and adds the eight named colours with their keys.
void add_named_colors(CColorComboBox& list) {
    // Emptying first keeps refills from duplicating items; callers then select item `basic` by
    // position, which needs the items to stay in the order they were added.
    list.ResetContent();
    for (int basic = 0; basic < named_color_count; ++basic) {
        const int item = list.AddString(load_text(named_color_text_id(basic)));
        list.SetItemData(item, named_color_keys[basic]);
    }
}

}  // namespace

// Each named item's swatch. At positions 0 and 7 it holds the reverse of named_color_keys: key
// 0x000000 is item 0, drawn with a 0xFFFFFF swatch.
const std::array<COLORREF, named_color_count> basic_color_table = {
    0xFFFFFF, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x000000,
};

const std::array<std::uint32_t, named_color_count> named_color_keys = {
    0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF,
};

const std::array<std::uint32_t, index_color_count> index_color_table = make_index_color_table();

// Needs the eight text ids to be consecutive from IDS_COLOR_WHITE, in the named order.
UINT named_color_text_id(int basic_index) { return IDS_COLOR_WHITE + static_cast<UINT>(basic_index); }

UINT other_colors_text_id() { return IDS_COLOR_OTHER; }

bool is_named_key(std::uint32_t key) { return basic_index_of_key(key) >= 0; }

int basic_index_of_key(std::uint32_t key) {
    for (int basic = 0; basic < named_color_count; ++basic) {
        if (named_color_keys[basic] == key) {
            return basic;
        }
    }
    return -1;
}

int index_color_entry_of(std::uint32_t key) {
    // The search starts at 1, so entry 0 is never returned; a key listed twice gives its first
    // entry.
    for (int n = 1; n < index_color_count; ++n) {
        if (index_color_table[n] == key) {
            return n;
        }
    }
    return -1;
}

// Named keys win and give 0 to 7; an unknown key gives 0, the same as the first named key.
int index_color_number(std::uint32_t key) {
    const int basic = basic_index_of_key(key);
    if (basic >= 0) {
        return basic;
    }
    const int entry = index_color_entry_of(key);
    return entry >= 0 ? entry : 0;
}

// Compares against the loaded texts, so any unnamed item, such as the other-colours one, gives -1.
int CColorComboBox::GetBasicColorIndex(const CString& text) const {
    for (int basic = 0; basic < named_color_count; ++basic) {
        if (load_text(named_color_text_id(basic)) == text) {
            return basic;
        }
    }
    return -1;
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
    // An itemID of -1 means there is no item to draw, as when the list is empty.
    if (item == nullptr || static_cast<int>(item->itemID) == -1) {
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr) {
        return;
    }
    // The palette is selected and realized so the palette-relative brush below resolves against
    // it; the previous one is restored at the end.
    CPalette* previous_palette = nullptr;
    if (g_dialog_palette != nullptr) {
        previous_palette = dc->SelectPalette(g_dialog_palette, FALSE);
        dc->RealizePalette();
    }
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    dc->SetTextColor(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW));

    const CRect rect(item->rcItem);
    const int height = rect.Height();
    CString text;
    GetLBText(static_cast<int>(item->itemID), text);
    const CSize extent = dc->GetTextExtent(text);
    // The swatch is height - 2 * margin wide, so a 16-pixel item puts the text at left + 17;
    // ETO_OPAQUE first fills the whole item with the background colour.
    dc->ExtTextOut(rect.left + swatch_margin + text_gap + (height - 2 * swatch_margin),
                   rect.top + (height - extent.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, rect, text, nullptr);

    const int basic = GetBasicColorIndex(text);
    // Items without a named text, such as the other-colours item, draw m_other_color with its top
    // byte cleared.
    const COLORREF swatch = basic >= 0 ? basic_color_table[basic] : static_cast<COLORREF>(m_other_color) & color_bits;
    const CRect box(rect.left + swatch_margin, rect.top + swatch_margin,
                    rect.left + swatch_margin + (height - 2 * swatch_margin), rect.bottom - swatch_margin);
    {
        // The brush lives only in this block, so it is destroyed before the black frame is drawn.
        CBrush brush(palette_relative_flag | (swatch & color_bits));
        dc->FillRect(box, &brush);
    }
    dc->FrameRect(box, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    if ((item->itemState & ODS_FOCUS) != 0) {
        // The focus rectangle is drawn last, over the text and the swatch.
        dc->DrawFocusRect(rect);
    }
    if (previous_palette != nullptr) {
        dc->SelectPalette(previous_palette, FALSE);
    }
}

void fill_original_color_combo(CColorComboBox& list, std::uint32_t key, CString& text) {
    add_named_colors(list);
    const int basic = basic_index_of_key(key);
    // An unnamed key leaves both the selection and the text as they were.
    if (basic >= 0) {
        text = load_text(named_color_text_id(basic));
        list.SetCurSel(basic);
    }
}

void fill_converted_color_combo(CColorComboBox& list, std::uint32_t key, CString& text) {
    add_named_colors(list);
    const int other = list.AddString(load_text(other_colors_text_id()));
    // The other-colours item carries the key itself as its data.
    list.SetItemData(other, key);
    const int basic = basic_index_of_key(key);
    if (basic >= 0) {
        text = load_text(named_color_text_id(basic));
        list.SetCurSel(basic);
    } else {
        text = load_text(other_colors_text_id());
        // An unnamed key selects the other-colours item.
        list.SetCurSel(other_colors_item);
    }
}

void select_basic_color(CColorComboBox& list, std::uint32_t key) {
    const int basic = basic_index_of_key(key);
    // An unnamed key leaves the selection unchanged.
    if (basic >= 0) {
        list.SetCurSel(basic);
    }
}
