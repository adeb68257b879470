// Drawing into a device context: rectangles filled and framed with brushes,
// focus rectangles and text. Drawing lands in the bitmap selected into the
// device context; a device context without one draws nowhere.
#include "gdi_objects.h"
#include "text_rasterizer.h"

namespace winsvc {
namespace {

// Paints four one-pixel strips along the inside of r. Each corner is painted twice, which changes
// nothing for a solid colour.
void frame_pixels(DeviceContextObject& dc, const RECT& r, COLORREF color) {
    fill_pixels(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
    fill_pixels(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    fill_pixels(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    fill_pixels(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

}  // namespace
}  // namespace winsvc

extern "C" {

// A brush without a colour, such as a hollow one, still returns 1 if the object table knows it,
// though nothing is drawn. An unknown brush gives 0.
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    const auto context = winsvc::find_dc(dc);
    COLORREF color = 0;
    if (context == nullptr || rect == nullptr) {
        return 0;
    }
    if (!winsvc::brush_color(brush, color)) {
        return winsvc::find_object(brush, winsvc::ObjectKind::brush) != nullptr ? 1 : 0;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    winsvc::fill_pixels(*context, *rect, color);
    return 1;
}

// Unlike FillRect, this fails for a hollow brush.
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    const auto context = winsvc::find_dc(dc);
    COLORREF color = 0;
    if (context == nullptr || rect == nullptr || !winsvc::brush_color(brush, color)) {
        return 0;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    winsvc::frame_pixels(*context, *rect, color);
    return 1;
}

// A dotted frame: every other pixel of the edge is inverted.
BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr || rect == nullptr) {
        return FALSE;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    // A context with no bitmap reports success and draws nothing.
    if (context->bitmap == nullptr) {
        return TRUE;
    }
    winres::Bitmap& bitmap = context->bitmap->bitmap();
    const auto invert = [&](LONG x, LONG y) {
        const LONG px = x + context->origin.x;
        const LONG py = y + context->origin.y;
        if (px < std::max(context->clip.left, LONG{0}) || py < std::max(context->clip.top, LONG{0}) ||
            px >= std::min(context->clip.right, static_cast<LONG>(bitmap.width)) ||
            py >= std::min(context->clip.bottom, static_cast<LONG>(bitmap.height))) {
            return;
        }
        std::uint8_t* pixel = &bitmap.pixels[(static_cast<std::size_t>(py) * bitmap.width + px) * 4];
        for (int c = 0; c < 3; ++c) {
            pixel[c] = static_cast<std::uint8_t>(255 - pixel[c]);
        }
    };
    // The top and bottom rows take every second pixel from the left. The side loops start two rows
    // down and stop above the bottom row, so no corner is inverted twice. For {0,0,5,4}: rows 0
    // and 3 at x 0, 2 and 4, then only y 2 on each side.
    for (LONG x = rect->left; x < rect->right; x += 2) {
        invert(x, rect->top);
        invert(x, rect->bottom - 1);
    }
    for (LONG y = rect->top + 2; y < rect->bottom - 1; y += 2) {
        invert(rect->left, y);
        invert(rect->right - 1, y);
    }
    return TRUE;
}

// The width comes from text_width, and the height is always text_line_height. count is in UTF-16
// units, and text may be null only when count is zero.
BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
    if (winsvc::find_dc(dc) == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) {
        return FALSE;
    }
    size->cx = winsvc::text_width(std::u16string_view(text != nullptr ? text : u"", static_cast<std::size_t>(count)));
    size->cy = winsvc::text_line_height;
    return TRUE;
}

// The spacing array is ignored. ETO_OPAQUE fills rect with the background colour whatever the
// background mode. ETO_CLIPPED narrows the clip to rect, shifted by the origin, for this call
// only, and the saved clip is put back before returning.
BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr || (text == nullptr && count > 0)) {
        return FALSE;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    const RECT saved_clip = context->clip;
    if (rect != nullptr && (options & ETO_OPAQUE) != 0) {
        winsvc::fill_pixels(*context, *rect, context->background);
    }
    if (rect != nullptr && (options & ETO_CLIPPED) != 0) {
        context->clip = RECT{std::max(saved_clip.left, rect->left + context->origin.x),
                             std::max(saved_clip.top, rect->top + context->origin.y),
                             std::min(saved_clip.right, rect->right + context->origin.x),
                             std::min(saved_clip.bottom, rect->bottom + context->origin.y)};
    }
    const std::u16string_view shown(text != nullptr ? text : u"", count);
    // With no rect, the opaque mode fills the box the text covers, text_width wide and
    // text_line_height tall, starting at x, y.
    if (rect == nullptr && context->background_mode == OPAQUE) {
        winsvc::fill_pixels(*context, RECT{x, y, x + winsvc::text_width(shown), y + winsvc::text_line_height},
                            context->background);
    }
    const COLORREF color = context->text_color;
    // draw_text reports each covered pixel with a coverage value, and blend_pixel mixes the text
    // colour in by that amount, so partly covered edge pixels keep part of what was beneath.
    winsvc::draw_text(shown, x, y, [&](int px, int py, std::uint8_t coverage) {
        winsvc::blend_pixel(*context, px, py, color, coverage);
    });
    context->clip = saved_clip;
    return TRUE;
}

// A negative count fails here instead of being converted to a huge unsigned count.
BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    return count >= 0 ? ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr) : FALSE;
}

// Only the bitmap's bounds are checked, not the clip, and the fourth byte is not part of the
// result.
COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    if (context->bitmap == nullptr) {
        return CLR_INVALID;
    }
    const winres::Bitmap& bitmap = context->bitmap->bitmap();
    const LONG px = x + context->origin.x;
    const LONG py = y + context->origin.y;
    if (px < 0 || py < 0 || px >= bitmap.width || py >= bitmap.height) {
        return CLR_INVALID;
    }
    const std::uint8_t* pixel = &bitmap.pixels[(static_cast<std::size_t>(py) * bitmap.width + px) * 4];
    return RGB(pixel[0], pixel[1], pixel[2]);
}
}
