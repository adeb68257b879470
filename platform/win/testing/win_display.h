// Controls of the graphics services for tests and for the host program: the
// kind of display, the pixels of bitmaps, and counts of the graphics objects
// made and not yet deleted. The driver never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace winctl {

// A true-colour display (the default: GetSystemPaletteEntries answers 0) or a
// display of 256 palette colours (it answers 256; entries 0 to 9 and 246 to 255
// hold the fixed system colours, the others black).
void set_palette_display(bool palette);
bool palette_display();

// GetSysColor answers fixed colours (0x00BBGGRR): COLOR_WINDOW 0xFFFFFF,
// COLOR_WINDOWTEXT 0x000000, COLOR_BTNFACE 0xF0F0F0, COLOR_GRAYTEXT 0x6D6D6D,
// COLOR_BTNTEXT 0x000000, COLOR_BTNSHADOW 0xA0A0A0, COLOR_BTNHIGHLIGHT
// 0xFFFFFF, COLOR_3DDKSHADOW 0x696969; any other index 0.

// A bitmap's pixels as 0x00BBGGRR values, top row first; empty when the
// handle is no bitmap.
struct Pixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<COLORREF> colors;
};
Pixels bitmap_pixels(HBITMAP bitmap);

// The entries of a logical palette that CreatePalette made; empty when the
// handle is no palette.
std::vector<PALETTEENTRY> palette_entries(HPALETTE palette);

struct GdiCounts {
    std::size_t device_contexts = 0;   // from GetDC or CreateCompatibleDC, not released or deleted
    std::size_t brushes = 0;           // CreateSolidBrush, not deleted
    std::size_t palettes = 0;          // CreatePalette, not deleted
    std::size_t bitmaps = 0;           // CreateCompatibleBitmap or LoadBitmapW, not deleted
    std::size_t palettes_created = 0;  // every CreatePalette since reset()
};
GdiCounts gdi_counts();

// A dialog's control as painting lays it out, in pixels of the dialog's
// client area: the rectangle it paints (a combo box its closed field) and,
// when it shows a text, the text's line (its width measured as it is drawn,
// the line's height) and the room painting leaves the text (inside a push
// button's frame, after a check box's box, inside a sunken label's edge, the
// caption band of a group box less its left margin on each side, the field
// of a combo box left of its button).
struct ControlLayout {
    HWND control = nullptr;
    int id = 0;
    std::u16string class_name;
    DWORD style = 0;
    std::u16string text;  // the text it shows; a combo box's selected item
    RECT painted{0, 0, 0, 0};
    bool shows_text = false;  // a kind that draws a text, with a text to draw
    RECT text_rect{0, 0, 0, 0};
    RECT text_room{0, 0, 0, 0};
};
// The dialog's live controls in creation (tab) order; empty when the handle
// is no window.
std::vector<ControlLayout> control_layouts(HWND dialog);

}  // namespace winctl
