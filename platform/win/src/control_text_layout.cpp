// The text places of the controls, and the layout of a dialog's controls as
// painting draws them.
#include "control_text_layout.h"

#include <commctrl.h>

#include <algorithm>
#include <mutex>

#include "text_rasterizer.h"
#include "win_display.h"
#include "window_table.h"

namespace winsvc {
namespace {

// Offset that centres inner in outer, rounded toward zero: 75 and 40 give 17. An inner wider than
// outer gives a negative offset.
LONG centred(LONG outer, LONG inner) { return (outer - inner) / 2; }

// Bitmap statics show no text. Left-aligned text starts at the inset, and right-aligned text ends
// at width minus the inset (width 100, text 40, no sunken border: x 60). Centred text ignores the
// inset. The text sits at the top, inset only by a sunken border.
TextSpot static_spot(DWORD style, LONG width, LONG height, LONG text_width) {
    if ((style & SS_TYPEMASK) == SS_BITMAP) {
        return {};
    }
    const LONG inset = (style & SS_SUNKEN) != 0 ? sunken_inset : 0;
    LONG x = inset;
    if ((style & SS_TYPEMASK) == SS_CENTER) {
        x = centred(width, text_width);
    } else if ((style & SS_TYPEMASK) == SS_RIGHT) {
        x = width - inset - text_width;
    }
    return {true, x, inset, RECT{inset, inset, width - inset, height - inset}};
}

// Group boxes put the caption on the top edge. Check boxes put it after the box and gap,
// vertically centred. Every other type, radio buttons included, takes the push-button layout.
TextSpot button_spot(DWORD style, LONG width, LONG height, LONG text_width) {
    const DWORD type = style & BS_TYPEMASK;
    if (type == BS_GROUPBOX) {
        return {true, group_caption_left, 0, RECT{group_caption_left, 0, width - group_caption_left, text_line_height}};
    }
    if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
        const LONG left = check_box_size + check_box_gap;
        return {true, left, centred(height, text_line_height), RECT{left, 0, width, height}};
    }
    // A push button: the text centred inside its frame (two frames for the
    // default button) and one pixel of face.
    const LONG frames = type == BS_DEFPUSHBUTTON ? 2 : 1;
    // A default button gets margin 3 and any other push button margin 2, on each side of its text
    // room.
    const LONG margin = frames + 1;
    return {true, centred(width, text_width), centred(height, text_line_height),
            RECT{margin, margin, width - margin, height - margin}};
}

}  // namespace

// A combo box is painted only as its field, at most combo_field_height tall, whatever its window
// height.
RECT painted_rect(std::u16string_view class_name, LONG width, LONG height) {
    if (class_name == u"ComboBox") {
        return RECT{0, 0, width, std::min(height, combo_field_height)};
    }
    return RECT{0, 0, width, height};
}

// Other classes, and combo boxes with an owner-draw style, get an empty TextSpot.
TextSpot text_spot(std::u16string_view class_name, DWORD style, LONG width, LONG height, LONG text_width) {
    if (class_name == u"Static") {
        return static_spot(style, width, height, text_width);
    }
    if (class_name == u"Button") {
        return button_spot(style, width, height, text_width);
    }
    if (class_name == u"Edit") {
        return {true, edit_text_left, centred(height, text_line_height),
                RECT{edit_text_left, 0, width - edit_text_left, height}};
    }
    if (class_name == u"ComboBox" && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0) {
        // The selected item, in the field left of the drop-down button.
        const RECT field = painted_rect(class_name, width, height);
        // The item box is 3 pixels inside the field and stops combo_button_width plus 2 pixels
        // short of the right edge; the text starts 1 pixel into it.
        const RECT item{3, 3, width - combo_button_width - 2, field.bottom - 3};
        return {true, item.left + 1, item.top + centred(item.bottom - item.top, text_line_height), item};
    }
    return {};
}

}  // namespace winsvc

namespace winctl {

// Built under window_lock. An unknown dialog gives an empty list, and children that live_window
// does not return are skipped. Each rectangle is moved by adding its control's x and y.
std::vector<ControlLayout> control_layouts(HWND dialog) {
    std::vector<ControlLayout> layouts;
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::live_window(dialog);
    if (window == nullptr) {
        return layouts;
    }
    for (const HWND child : window->children) {
        const winsvc::WindowRecord* control = winsvc::live_window(child);
        if (control == nullptr) {
            continue;
        }
        ControlLayout layout;
        layout.control = control->handle;
        layout.id = control->id;
        layout.class_name = control->class_name;
        layout.style = control->style;
        const bool combo = control->class_name == u"ComboBox";
        const int selection = control->control.selection;
        if (combo) {
            // A combo box shows its selected item, or no text when the selection is negative or
            // past the last item.
            if (selection >= 0 && static_cast<std::size_t>(selection) < control->control.items.size()) {
                layout.text = control->control.items[static_cast<std::size_t>(selection)].text;
            }
        } else {
            layout.text = control->text;
        }
        const LONG text_width = winsvc::text_width(layout.text);
        const RECT painted = winsvc::painted_rect(control->class_name, control->width, control->height);
        const auto moved = [&](const RECT& r) {
            return RECT{control->x + r.left, control->y + r.top, control->x + r.right, control->y + r.bottom};
        };
        layout.painted = moved(painted);
        const winsvc::TextSpot spot =
            winsvc::text_spot(control->class_name, control->style, control->width, control->height, text_width);
        // Empty text shows nothing, yet text_rect and text_room are still filled in when the
        // control has a text place. text_rect is as wide as the text and may run past text_room.
        layout.shows_text = spot.shown && !layout.text.empty();
        if (spot.shown) {
            layout.text_rect = moved(RECT{spot.x, spot.y, spot.x + text_width, spot.y + winsvc::text_line_height});
            layout.text_room = moved(spot.room);
        }
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

}  // namespace winctl
