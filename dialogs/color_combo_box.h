// The colour lists of the custom properties dialog: an owner-drawn drop-down
// list that shows a swatch before each colour name, the eight named colours
// with the colour keys they are stored as, the 256 index colours of the
// colour picker, and the routines that fill a list and select by key.
//
// A colour key is a 24-bit colour laid out 0x00BBGGRR (red in the low byte).
// Every named colour is stored as its true colour value except White and
// Black, whose keys are each other's: White is stored as 0x000000 and Black
// as 0xFFFFFF. A colour chosen through the colour picker is stored as its
// true colour value.
#pragma once

#include <afxwin.h>

#include <array>
#include <cstdint>

inline constexpr int named_color_count = 8;
// The list item "Other Colors" of a swap list, after the named colours.
inline constexpr int other_colors_item = named_color_count;
inline constexpr int index_color_count = 256;

// The swatch drawn for each named colour (its true colour), by basic index:
// White, Red, Yellow, Green, Cyan, Blue, Magenta, Black.
extern const std::array<COLORREF, named_color_count> basic_color_table;
// The colour key each named colour is stored as, by basic index.
extern const std::array<std::uint32_t, named_color_count> named_color_keys;
// The index colours of the colour picker: entry n is the colour of index
// colour number n.
extern const std::array<std::uint32_t, index_color_count> index_color_table;

// The string-table id of a named colour's text (basic index 0 to 7), and of
// "Other Colors".
UINT named_color_text_id(int basic_index);
UINT other_colors_text_id();

// Whether the key is one of the eight named keys.
bool is_named_key(std::uint32_t key);
// The basic index of a named key, else -1.
int basic_index_of_key(std::uint32_t key);
// The smallest n from 1 to 255 whose index colour is the key, else -1.
int index_color_entry_of(std::uint32_t key);
// The number the colour picker is opened with: a named key's basic index,
// else the index colour holding the key, else 0.
int index_color_number(std::uint32_t key);

// A drop-down list of colour names whose items draw a swatch of their colour
// before the name: the named colour's own swatch, or m_other_color for an
// item that is no named colour ("Other Colors").
class CColorComboBox : public CComboBox {
public:
    CColorComboBox() = default;
    ~CColorComboBox() override = default;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The basic index (0 to 7) of the named colour whose text is exactly the
    // given one, else -1.
    int GetBasicColorIndex(const CString& text) const;

    // The swatch colour of "Other Colors" (a colour key); -1 for none, which
    // draws white.
    std::int32_t m_other_color = -1;
};

// Fills a compare list with the eight named colours (item data: their keys)
// and selects the item of a named key, whose text becomes the slot's text;
// any other key selects nothing and leaves the text.
void fill_original_color_combo(CColorComboBox& list, std::uint32_t key, CString& text);
// Fills a swap list with the eight named colours and "Other Colors", which
// carries the key; a named key selects its item, any other key "Other Colors".
// The selected item's text becomes the slot's text.
void fill_converted_color_combo(CColorComboBox& list, std::uint32_t key, CString& text);
// Selects the item of a named key; any other key changes nothing.
void select_basic_color(CColorComboBox& list, std::uint32_t key);
