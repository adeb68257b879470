// Painting a window into a device context as the user sees it: the frame and
// caption bar, then each visible control by its kind. Owner-drawn combo boxes
// are drawn by their owner (WM_DRAWITEM) and sliders tell theirs that they are
// being painted (NM_CUSTOMDRAW), as on the screen.
#include <commctrl.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "control_text_layout.h"
#include "gdi_objects.h"
#include "text_rasterizer.h"
#include "window_table.h"

namespace winsvc {
namespace {

// Shared by GetWindowRect and PrintWindow, so the outer rectangle reported and the one painted
// have the same size.
constexpr LONG frame_width = 3;
constexpr LONG caption_height = 22;

constexpr COLORREF frame_color = 0x404040;
constexpr COLORREF caption_color = 0xD1B499;  // a light blue bar
constexpr COLORREF face_color = 0xF0F0F0;
constexpr COLORREF shadow_color = 0xA0A0A0;
constexpr COLORREF text_color = 0x000000;
constexpr COLORREF gray_text = 0x6D6D6D;
constexpr COLORREF field_color = 0xFFFFFF;
constexpr COLORREF progress_color = 0x25B006;

// WS_CAPTION is the two bits WS_BORDER and WS_DLGFRAME. A caption is drawn only when both are set,
// so a style with only WS_BORDER gets none.
bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// What painting needs of one control, copied out under the window lock.
struct ControlPicture {
    // PrintWindow fills these with a brace list in declaration order, so the fields must keep this
    // order. They are copies so painting can run without the window lock while it sends
    // WM_DRAWITEM and WM_NOTIFY.
    HWND handle = nullptr;
    std::u16string class_name;
    std::u16string text;
    DWORD style = 0;
    LONG x = 0, y = 0, width = 0, height = 0;
    int id = 0;
    ControlState state;
    ProgressBar progress;
};

// A device context whose origin and clip are moved to one control at a time.
class Painter {
public:
    // Borrows the context without owning it; PrintWindow puts back the context's origin and clip
    // when done.
    Painter(HDC dc, DeviceContextObject& context) : m_dc(dc), m_context(context) {}

    // Sets origin and clip to a rectangle given relative to m_base. With base (100,50),
    // place(10,20,30,15) sets origin (110,70) and clip {110,70,140,85}.
    void place(LONG x, LONG y, LONG width, LONG height) {
        std::lock_guard lock(graphics_lock());
        m_context.origin = POINT{m_base.x + x, m_base.y + y};
        m_context.clip = RECT{m_base.x + x, m_base.y + y, m_base.x + x + width, m_base.y + y + height};
    }
    // Narrows the clip to `inner`, given in the placed control's coordinates.
    void clip_inside(const RECT& inner) {
        std::lock_guard lock(graphics_lock());
        const POINT o = m_context.origin;
        RECT& clip = m_context.clip;
        // Intersects the current clip with inner shifted by the origin, so the clip never grows
        // past what place set. With origin (110,70) and inner {1,1,29,14}, the clip becomes
        // {111,71,139,84}.
        clip = RECT{std::max(clip.left, o.x + inner.left), std::max(clip.top, o.y + inner.top),
                    std::min(clip.right, o.x + inner.right), std::min(clip.bottom, o.y + inner.bottom)};
    }
    // No lock is taken, because m_base is the Painter's own field and not part of the shared
    // context.
    void set_base(POINT base) { m_base = base; }
    void restore(const POINT& origin, const RECT& clip) {
        std::lock_guard lock(graphics_lock());
        m_context.origin = origin;
        m_context.clip = clip;
    }
    void fill(const RECT& r, COLORREF color) {
        // Each drawing call takes graphics_lock on its own, so the lock is never held across a
        // whole control.
        std::lock_guard lock(graphics_lock());
        fill_pixels(m_context, r, color);
    }
    void frame(const RECT& r, COLORREF color) {
        // Draws four one-pixel strips on the inner edge of r; for {0,0,10,5} these are rows 0 and
        // 4 and columns 0 and 9.
        fill(RECT{r.left, r.top, r.right, r.top + 1}, color);
        fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
        fill(RECT{r.left, r.top, r.left + 1, r.bottom}, color);
        fill(RECT{r.right - 1, r.top, r.right, r.bottom}, color);
    }
    void text(std::u16string_view shown, LONG x, LONG y, COLORREF color) {
        std::lock_guard lock(graphics_lock());
        // draw_text reports each covered pixel with its coverage, and that pixel is blended into
        // the context in color.
        draw_text(shown, x, y,
                  [&](int px, int py, std::uint8_t coverage) { blend_pixel(m_context, px, py, color, coverage); });
    }
    // The raw DC handed to owners in WM_DRAWITEM and NM_CUSTOMDRAW.
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    DeviceContextObject& m_context;
    POINT m_base{0, 0};
};

// Integer halving of the leftover space: outer 20 and inner 13 give 3.
LONG centred(LONG outer, LONG inner) { return (outer - inner) / 2; }

void paint_static(Painter& p, const ControlPicture& c, bool enabled) {
    // A bitmap static gets only its outline; no image is drawn.
    if ((c.style & SS_TYPEMASK) == SS_BITMAP) {
        p.frame(RECT{0, 0, c.width, c.height}, shadow_color);
        return;
    }
    // A sunken label's text begins inside its edge and never covers it.
    if ((c.style & SS_SUNKEN) != 0) {
        p.frame(RECT{0, 0, c.width, c.height}, shadow_color);
        p.clip_inside(RECT{1, 1, c.width - 1, c.height - 1});
    }
    // Placement comes from text_spot, which receives the class, style and measured text width, so
    // alignment flags are handled there.
    const TextSpot spot = text_spot(c.class_name, c.style, c.width, c.height, text_width(c.text));
    p.text(c.text, spot.x, spot.y, enabled ? text_color : gray_text);
}

void paint_button(Painter& p, const ControlPicture& c, bool enabled) {
    const DWORD type = c.style & BS_TYPEMASK;
    const COLORREF ink = enabled ? text_color : gray_text;
    if (type == BS_GROUPBOX) {
        // The frame starts half a text line down so its top edge runs through the middle of the
        // caption line.
        p.frame(RECT{0, text_line_height / 2, c.width, c.height}, shadow_color);
        if (!c.text.empty()) {
            const LONG width = text_width(c.text);
            const TextSpot spot = text_spot(c.class_name, c.style, c.width, c.height, width);
            // Blanks the frame under the caption, with two pixels of margin on each side, before
            // the text is drawn.
            p.fill(RECT{spot.x - 2, spot.y, spot.x + 2 + width, spot.y + text_line_height}, face_color);
            p.text(c.text, spot.x, spot.y, ink);
        }
        return;
    }
    if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
        // The box is centred vertically in the control, while text_spot places the text.
        const LONG top = centred(c.height, check_box_size);
        p.fill(RECT{0, top, check_box_size, top + check_box_size}, enabled ? field_color : face_color);
        p.frame(RECT{0, top, check_box_size, top + check_box_size}, frame_color);
        // Only BST_CHECKED draws a tick, so BST_INDETERMINATE shows an empty box.
        if (c.state.check == BST_CHECKED) {
            // A tick: down from the left, then up to the right.
            for (LONG i = 0; i < 3; ++i) {
                // Three columns, each 1x3, at x 3 to 5, each one pixel lower than the last,
                // starting at rows top+5 to top+8.
                p.fill(RECT{3 + i, top + 5 + i, 4 + i, top + 8 + i}, ink);
            }
            for (LONG i = 0; i < 5; ++i) {
                // Five columns at x 6 to 10, each one pixel higher, from rows top+7..top+10 up to
                // top+3..top+6.
                p.fill(RECT{6 + i, top + 7 - i, 7 + i, top + 10 - i}, ink);
            }
        }
        const TextSpot spot = text_spot(c.class_name, c.style, c.width, c.height, text_width(c.text));
        p.text(c.text, spot.x, spot.y, ink);
        return;
    }
    // Every other button type is drawn with this push-button face.
    p.fill(RECT{0, 0, c.width, c.height}, face_color);
    p.frame(RECT{0, 0, c.width, c.height}, frame_color);
    if (type == BS_DEFPUSHBUTTON) {
        // A default button gets a second frame one pixel inside, giving a two-pixel border.
        p.frame(RECT{1, 1, c.width - 1, c.height - 1}, frame_color);
    }
    const TextSpot spot = text_spot(c.class_name, c.style, c.width, c.height, text_width(c.text));
    p.text(c.text, spot.x, spot.y, ink);
}

void paint_edit(Painter& p, const ControlPicture& c, bool enabled) {
    // Read-only and disabled edits share the face-coloured background, but only a disabled one
    // also gets gray text.
    const bool plain = (c.style & ES_READONLY) != 0 || !enabled;
    p.fill(RECT{0, 0, c.width, c.height}, plain ? face_color : field_color);
    if ((c.style & WS_BORDER) != 0) {
        p.frame(RECT{0, 0, c.width, c.height}, shadow_color);
    }
    const TextSpot spot = text_spot(c.class_name, c.style, c.width, c.height, text_width(c.text));
    p.text(c.text, spot.x, spot.y, enabled ? text_color : gray_text);
}

void paint_list_box(Painter& p, const ControlPicture& c, bool enabled) {
    p.fill(RECT{0, 0, c.width, c.height}, field_color);
    p.frame(RECT{0, 0, c.width, c.height}, shadow_color);
    LONG y = 2;
    // Rows start 2 pixels down and step by text_line_height. The loop stops once a row would start
    // at or below the bottom, so a row that starts inside but runs past the bottom is still drawn.
    for (std::size_t i = 0; i < c.state.items.size() && y < c.height; ++i, y += text_line_height) {
        if (static_cast<int>(i) == c.state.selection) {
            p.fill(RECT{2, y, c.width - 2, y + text_line_height}, 0xD77800);
        }
        // The selected row is drawn in field_color on the highlight fill; other rows use
        // text_color.
        p.text(c.state.items[i].text, 4, y, static_cast<int>(i) == c.state.selection ? field_color : text_color);
    }
}

void paint_combo_box(Painter& p, const ControlPicture& c, bool enabled, HWND parent) {
    // The painted height comes from painted_rect rather than from c.height.
    const LONG height = painted_rect(c.class_name, c.width, c.height).bottom;
    p.fill(RECT{0, 0, c.width, height}, enabled ? field_color : face_color);
    p.frame(RECT{0, 0, c.width, height}, shadow_color);
    // The drop-down button with its arrow.
    const LONG button = combo_button_width;
    p.fill(RECT{c.width - button - 1, 1, c.width - 1, height - 1}, face_color);
    for (LONG i = 0; i < 4; ++i) {
        const LONG middle = c.width - 1 - button / 2 - 1;
        // Four rows of a downward arrow. Row i spans middle-3+i to middle+4-i, which is 7 pixels
        // wide at i=0 and 1 pixel at i=3.
        p.fill(RECT{middle - 3 + i, height / 2 - 2 + i, middle + 4 - i, height / 2 - 1 + i},
               enabled ? text_color : gray_text);
    }
    const RECT item{3, 3, c.width - button - 2, height - 3};
    const int selection = c.state.selection;
    // Owner-drawn combo boxes paint only their frame and button here; the field itself is left to
    // the parent.
    if ((c.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_COMBOBOX;
        draw.CtlID = static_cast<UINT>(c.id);
        // With no selection, -1 becomes the all-ones UINT and itemData is 0.
        draw.itemID = static_cast<UINT>(selection);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = ODS_COMBOBOXEDIT | (enabled ? 0u : ODS_DISABLED);
        draw.hwndItem = c.handle;
        // The DC being printed is passed on, so the owner draws into the same picture. draw lives
        // on the stack, which works because SendMessageW returns only after the parent's procedure
        // has run.
        draw.hDC = p.dc();
        draw.rcItem = item;
        draw.itemData = selection >= 0 ? c.state.items[static_cast<std::size_t>(selection)].data : 0;
        SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(c.id), reinterpret_cast<LPARAM>(&draw));
        return;
    }
    // Only the selected item's text is shown; with no selection the field stays empty.
    if (selection >= 0) {
        const std::u16string& shown = c.state.items[static_cast<std::size_t>(selection)].text;
        const TextSpot spot = text_spot(c.class_name, c.style, c.width, c.height, text_width(shown));
        p.text(shown, spot.x, spot.y, enabled ? text_color : gray_text);
    }
}

void paint_trackbar(Painter& p, const ControlPicture& c, bool enabled, HWND parent) {
    const ControlState& s = c.state;
    const LONG thumb_width = 11;
    // The thumb is at most 21 pixels tall and leaves 4 pixels in shorter controls; the channel
    // runs across its middle.
    const LONG thumb_height = std::min(c.height - 4, LONG{21});
    const LONG left = 8;
    const LONG right = c.width - 8;
    const LONG channel_y = 2 + thumb_height / 2;
    p.fill(RECT{left - 4, channel_y - 2, right + 4, channel_y + 2}, shadow_color);
    // A floor of 1 prevents division by zero when range_min equals range_max.
    const LONG span = std::max(s.range_max - s.range_min, 1);
    const auto x_of = [&](std::int32_t position) {
        // Maps the position linearly between left and right in 64-bit arithmetic. A range of
        // 0..100 on a 216-pixel control gives left 8 and right 208, so position 50 lands at 108.
        return left + static_cast<LONG>(static_cast<std::int64_t>(position - s.range_min) * (right - left) / span);
    };
    // Ticks are drawn only with TBS_AUTOTICKS, without TBS_NOTICKS, and with a positive frequency,
    // which also keeps the loop finite.
    if ((c.style & TBS_NOTICKS) == 0 && (c.style & TBS_AUTOTICKS) != 0 && s.tick_frequency > 0) {
        // A 64-bit counter, so adding the frequency past a range_max near the int32 limit ends the
        // loop instead of wrapping.
        for (std::int64_t tick = s.range_min; tick <= s.range_max; tick += s.tick_frequency) {
            const LONG x = x_of(static_cast<std::int32_t>(tick));
            p.fill(RECT{x, 4 + thumb_height, x + 1, 8 + thumb_height}, text_color);
        }
    }
    // Centred on the mapped x; in the example above, 108 - 5 gives a thumb from 103 to 114.
    const LONG thumb_x = x_of(s.position) - thumb_width / 2;
    p.fill(RECT{thumb_x, 2, thumb_x + thumb_width, 2 + thumb_height}, enabled ? 0xD77800 : face_color);
    p.frame(RECT{thumb_x, 2, thumb_x + thumb_width, 2 + thumb_height}, frame_color);
    NMCUSTOMDRAW draw{};
    draw.hdr = NMHDR{c.handle, static_cast<UINT_PTR>(c.id), NM_CUSTOMDRAW};
    draw.dwDrawStage = CDDS_PREPAINT;
    draw.hdc = p.dc();
    draw.rc = RECT{0, 0, c.width, c.height};
    // Sent after the control is drawn, with the printing DC, so the parent can draw over it; the
    // answer is ignored.
    SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(c.id), reinterpret_cast<LPARAM>(&draw));
}

void paint_progress(Painter& p, const ControlPicture& c) {
    p.fill(RECT{0, 0, c.width, c.height}, face_color);
    p.frame(RECT{0, 0, c.width, c.height}, shadow_color);
    const ProgressBar& bar = c.progress;
    // 64-bit so that high minus low cannot overflow. An empty or reversed range draws no fill.
    const std::int64_t span = static_cast<std::int64_t>(bar.high) - bar.low;
    if (span > 0) {
        // Fills in proportion to the inner width between the frame lines. With low 0, high 100 and
        // position 30, a 102-pixel bar fills 30 pixels from x 1.
        const LONG filled = static_cast<LONG>((bar.position - bar.low) * (c.width - 2) / span);
        p.fill(RECT{1, 1, 1 + filled, c.height - 1}, progress_color);
    }
}

void paint_control(Painter& p, const ControlPicture& c, HWND parent) {
    const bool enabled = (c.style & WS_DISABLED) == 0;
    // After this, every painter works in control coordinates, with the clip limited to the
    // control's rectangle.
    p.place(c.x, c.y, c.width, c.height);
    // Compares exactly against the spellings stored from system_classes, and each of its seven
    // classes has a branch here.
    if (c.class_name == u"Static") {
        paint_static(p, c, enabled);
    } else if (c.class_name == u"Button") {
        paint_button(p, c, enabled);
    } else if (c.class_name == u"Edit") {
        paint_edit(p, c, enabled);
    } else if (c.class_name == u"ComboBox") {
        paint_combo_box(p, c, enabled, parent);
    } else if (c.class_name == u"ListBox") {
        paint_list_box(p, c, enabled);
    } else if (c.class_name == TRACKBAR_CLASSW) {
        paint_trackbar(p, c, enabled, parent);
    } else if (c.class_name == PROGRESS_CLASSW) {
        paint_progress(p, c);
    }
}

}  // namespace
}  // namespace winsvc

extern "C" {

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::live_window(handle);
    if (window == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only a top-level window with a full caption is enlarged, and the stored width and height are
    // the client size. A 200x100 client gives 206x128 with a 3-pixel frame and a 22-pixel caption.
    const bool caption = window->parent == nullptr && winsvc::has_caption(window->style);
    const LONG frame = caption ? winsvc::frame_width : 0;
    const LONG bar = caption ? winsvc::caption_height : 0;
    *rect =
        RECT{window->x, window->y, window->x + window->width + 2 * frame, window->y + window->height + 2 * frame + bar};
    return TRUE;
}

BOOL WINAPI PrintWindow(HWND handle, HDC dc, UINT flags) {
    // A DC that find_dc does not know fails before any window is examined.
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr) {
        return FALSE;
    }
    winsvc::ControlPicture window;
    std::vector<winsvc::ControlPicture> controls;
    {
        // Everything needed is copied under the window lock, which is released before painting,
        // because owner-drawn and trackbar controls make SendMessageW calls that take it.
        std::lock_guard lock(winsvc::window_lock());
        const winsvc::WindowRecord* record = winsvc::live_window(handle);
        if (record == nullptr) {
            return FALSE;
        }
        window.text = record->text;
        window.style = record->style;
        window.width = record->width;
        window.height = record->height;
        for (const HWND child : record->children) {
            const winsvc::WindowRecord* control = winsvc::live_window(child);
            // Destroyed and hidden controls are skipped, while the window itself is painted
            // whatever its own visibility.
            if (control == nullptr || (control->style & WS_VISIBLE) == 0) {
                continue;
            }
            controls.push_back({control->handle, control->class_name, control->text, control->style, control->x,
                                control->y, control->width, control->height, control->id, control->control,
                                control->progress});
        }
    }
    POINT saved_origin{};
    RECT saved_clip{};
    {
        // The caller's origin and clip are saved so that painting, which moves them for each
        // control, leaves the DC as it was.
        std::lock_guard lock(winsvc::graphics_lock());
        saved_origin = context->origin;
        saved_clip = context->clip;
    }
    winsvc::Painter painter(dc, *context);
    // All coordinates are relative to the DC's current origin, so the picture lands wherever the
    // caller has placed it.
    painter.set_base(saved_origin);
    // PW_CLIENTONLY drops the frame and caption, so only the client area is painted, starting at
    // the DC's origin.
    const bool caption = (flags & PW_CLIENTONLY) == 0 && winsvc::has_caption(window.style);
    const LONG frame = caption ? winsvc::frame_width : 0;
    const LONG bar = caption ? winsvc::caption_height : 0;
    painter.place(0, 0, window.width + 2 * frame, window.height + 2 * frame + bar);
    painter.fill(RECT{0, 0, window.width + 2 * frame, window.height + 2 * frame + bar}, winsvc::face_color);
    if (caption) {
        painter.frame(RECT{0, 0, window.width + 2 * frame, window.height + 2 * frame + bar}, winsvc::frame_color);
        painter.fill(RECT{1, 1, window.width + 2 * frame - 1, bar + frame}, winsvc::caption_color);
        // The caption text sits 5 pixels in from the frame and is centred vertically in the bar.
        painter.text(window.text, frame + 5, frame + (bar - winsvc::text_line_height) / 2, winsvc::text_color);
    }
    // Moves the base to the client area's top-left corner. With frame 3 and bar 22, a control at
    // (10,10) is painted at origin plus (13,35).
    painter.set_base(POINT{saved_origin.x + frame, saved_origin.y + frame + bar});
    for (const winsvc::ControlPicture& control : controls) {
        // Controls are painted in creation order, so later ones cover earlier ones. The window is
        // passed as parent for WM_DRAWITEM and NM_CUSTOMDRAW.
        winsvc::paint_control(painter, control, handle);
    }
    // Puts back the saved origin and clip, leaving the DC as the caller had it.
    painter.restore(saved_origin, saved_clip);
    return TRUE;
}
}
