// Where painting puts a control's text and the room the text has: one place
// for the margins of each kind of control, used by painting and by the layout
// that tests read (winctl::control_layouts).
#pragma once

#include <string_view>

#include "windows.h"

namespace winsvc {

inline constexpr LONG combo_field_height = 24;
inline constexpr LONG combo_button_width = 17;
inline constexpr LONG check_box_size = 13;
inline constexpr LONG check_box_gap = 4;       // between a check box's box and its text
inline constexpr LONG group_caption_left = 8;  // a group box's caption, from its left edge
inline constexpr LONG sunken_inset = 2;        // a sunken label's text, inside its edge
inline constexpr LONG edit_text_left = 3;

// The rectangle a control paints, in its own pixels: a combo box paints its
// closed field only.
RECT painted_rect(std::u16string_view class_name, LONG width, LONG height);

// The text a control shows and where: `x`, `y` is the top left of the text's
// line, `room` the part of the control the text must keep within (inside a
// button's frame, after a check box's box, inside a sunken label's edge, the
// caption band of a group box less the margin at its left on each side). A
// control without text of its own (pictures, sliders, progress bars, list
// boxes, owner-drawn combo boxes) has `shown` false.
struct TextSpot {
    bool shown = false;
    LONG x = 0;
    LONG y = 0;
    RECT room{0, 0, 0, 0};
};
// `text_width` is the width in pixels of the text the control shows (for a
// combo box, of its selected item).
TextSpot text_spot(std::u16string_view class_name, DWORD style, LONG width, LONG height, LONG text_width);

}  // namespace winsvc
