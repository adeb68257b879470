// Device contexts and the objects selected into them: bitmaps, brushes and
// palettes; their creation, selection and deletion.
#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "gdi_objects.h"
#include "service_reset.h"
#include "win_display.h"

namespace winsvc {
namespace {

// The single mutex behind graphics_lock guards this counter and also the device contexts and
// bitmaps that the drawing code changes. palettes_created only rises in CreatePalette and only
// drops to zero in reset_graphics, so it counts palettes made, not palettes alive.
struct GraphicsState {
    std::mutex mutex;
    std::size_t palettes_created = 0;
};

GraphicsState& graphics() {
    static GraphicsState* s = new GraphicsState;  // outlives every module's static destruction
    return *s;
}

// Stock objects are never deleted and not counted.
struct StockObjects {
    // The brushes are in stock object order, WHITE_BRUSH through NULL_BRUSH, so GetStockObject
    // uses the number as the index; the last brush is hollow. Each stock handle is the address of
    // its element here.
    std::array<BrushObject, 6> brushes{BrushObject(0xFFFFFF), BrushObject(0xC0C0C0), BrushObject(0x808080),
                                       BrushObject(0x404040), BrushObject(0x000000), BrushObject(0, true)};
    PaletteObject default_palette{std::vector<PALETTEENTRY>(20, PALETTEENTRY{0, 0, 0, 0})};
};

StockObjects& stock() {
    // Allocated once and never freed, so stock handles stay valid addresses until the process
    // ends.
    static StockObjects* s = new StockObjects;
    return *s;
}

// Stock brushes are not in the object table, so they are recognised by comparing the handle with
// the address of each element; any other handle gives nullptr.
const BrushObject* stock_brush(HBRUSH brush) {
    for (const BrushObject& candidate : stock().brushes) {
        if (static_cast<const void*>(&candidate) == brush) {
            return &candidate;
        }
    }
    return nullptr;
}

// A rounded linear mix that weights the new value by coverage/255. For from 0, to 255 and coverage
// 128: (0 + 32640 + 127) / 255 = 128. Coverage 255 gives to exactly, and coverage 0 gives from.
std::uint8_t channel(std::uint32_t from, std::uint32_t to, std::uint8_t coverage) {
    return static_cast<std::uint8_t>((from * (255u - coverage) + to * coverage + 127u) / 255u);
}

}  // namespace

std::mutex& graphics_lock() { return graphics().mutex; }

std::shared_ptr<DeviceContextObject> find_dc(HDC dc) {
    return find_object_as<DeviceContextObject>(dc, ObjectKind::device_context);
}

// Sets color for stock and created brushes alike, but returns false for a hollow brush and for an
// unknown handle. A true result therefore means there is a colour to paint.
bool brush_color(HBRUSH brush, COLORREF& color) {
    if (const BrushObject* stock_one = stock_brush(brush)) {
        color = stock_one->color;
        return !stock_one->hollow;
    }
    const auto object = find_object_as<BrushObject>(brush, ObjectKind::brush);
    if (object == nullptr) {
        return false;
    }
    color = object->color;
    return !object->hollow;
}

// A top byte of 0x01 marks a palette index (PALETTEINDEX) in the low 16 bits, looked up in the
// selected palette; no palette, or an index past its end, gives black. Any other value just loses
// its top byte, so 0x02FF8000 draws as 0x00FF8000.
COLORREF drawn_color(const DeviceContextObject& dc, COLORREF color) {
    if ((color >> 24) == 0x01) {
        const auto palette = find_object_as<PaletteObject>(dc.palette, ObjectKind::palette);
        const std::size_t index = color & 0xFFFFu;
        if (palette == nullptr || index >= palette->entries.size()) {
            return 0;
        }
        const PALETTEENTRY& entry = palette->entries[index];
        return RGB(entry.peRed, entry.peGreen, entry.peBlue);
    }
    return color & 0x00FFFFFFu;
}

// Nothing is drawn without a selected bitmap. The rectangle is moved by the origin, then cut to
// the clip and to the bitmap: with origin 0, a wide clip and a bitmap 8 wide, left -5 and right 10
// fill columns 0 to 7. Each pixel is four bytes, red, green, blue and a fourth left untouched. The
// callers here hold graphics_lock.
void fill_pixels(DeviceContextObject& dc, const RECT& rect, COLORREF color) {
    if (dc.bitmap == nullptr) {
        return;
    }
    winres::Bitmap& bitmap = dc.bitmap->bitmap();
    const COLORREF drawn = drawn_color(dc, color);
    const LONG left = std::max({rect.left + dc.origin.x, dc.clip.left, LONG{0}});
    const LONG top = std::max({rect.top + dc.origin.y, dc.clip.top, LONG{0}});
    const LONG right = std::min({rect.right + dc.origin.x, dc.clip.right, static_cast<LONG>(bitmap.width)});
    const LONG bottom = std::min({rect.bottom + dc.origin.y, dc.clip.bottom, static_cast<LONG>(bitmap.height)});
    for (LONG y = top; y < bottom; ++y) {
        for (LONG x = left; x < right; ++x) {
            std::uint8_t* pixel = &bitmap.pixels[(static_cast<std::size_t>(y) * bitmap.width + x) * 4];
            pixel[0] = GetRValue(drawn);
            pixel[1] = GetGValue(drawn);
            pixel[2] = GetBValue(drawn);
        }
    }
}

// Applies the same origin shift and clipping as fill_pixels to a single pixel, mixing the colour
// into the pixel by coverage. Zero coverage returns before anything is looked up.
void blend_pixel(DeviceContextObject& dc, int x, int y, COLORREF color, std::uint8_t coverage) {
    if (dc.bitmap == nullptr || coverage == 0) {
        return;
    }
    winres::Bitmap& bitmap = dc.bitmap->bitmap();
    const LONG px = x + dc.origin.x;
    const LONG py = y + dc.origin.y;
    if (px < std::max(dc.clip.left, LONG{0}) || py < std::max(dc.clip.top, LONG{0}) ||
        px >= std::min(dc.clip.right, static_cast<LONG>(bitmap.width)) ||
        py >= std::min(dc.clip.bottom, static_cast<LONG>(bitmap.height))) {
        return;
    }
    const COLORREF drawn = drawn_color(dc, color);
    std::uint8_t* pixel = &bitmap.pixels[(static_cast<std::size_t>(py) * bitmap.width + px) * 4];
    pixel[0] = channel(pixel[0], GetRValue(drawn), coverage);
    pixel[1] = channel(pixel[1], GetGValue(drawn), coverage);
    pixel[2] = channel(pixel[2], GetBValue(drawn), coverage);
}

void reset_graphics() {
    std::lock_guard lock(graphics().mutex);
    graphics().palettes_created = 0;
}

}  // namespace winsvc

namespace winctl {

// Counts come from the object table by kind, so stock objects are not included. palettes_created
// is read separately, under the graphics lock.
GdiCounts gdi_counts() {
    GdiCounts counts;
    counts.device_contexts = winsvc::count_objects(winsvc::ObjectKind::device_context);
    counts.brushes = winsvc::count_objects(winsvc::ObjectKind::brush);
    counts.palettes = winsvc::count_objects(winsvc::ObjectKind::palette);
    counts.bitmaps = winsvc::count_objects(winsvc::ObjectKind::bitmap);
    std::lock_guard lock(winsvc::graphics().mutex);
    counts.palettes_created = winsvc::graphics().palettes_created;
    return counts;
}

// An unknown handle gives an empty Pixels. Otherwise each four-byte pixel becomes one colour in
// row order, without its fourth byte; a trailing group of fewer than four bytes is ignored.
Pixels bitmap_pixels(HBITMAP bitmap) {
    Pixels pixels;
    const auto object = winsvc::find_object_as<winsvc::BitmapObject>(bitmap, winsvc::ObjectKind::bitmap);
    if (object == nullptr) {
        return pixels;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    const winres::Bitmap& source = object->bitmap();
    pixels.width = source.width;
    pixels.height = source.height;
    pixels.colors.reserve(static_cast<std::size_t>(source.width) * source.height);
    for (std::size_t i = 0; i + 3 < source.pixels.size(); i += 4) {
        pixels.colors.push_back(RGB(source.pixels[i], source.pixels[i + 1], source.pixels[i + 2]));
    }
    return pixels;
}

}  // namespace winctl

extern "C" {

// A null window is allowed and gives a context with no window; any other handle must be a live
// window. from_window means ReleaseDC, not DeleteDC, frees the context.
HDC WINAPI GetDC(HWND window) {
    if (window != nullptr && !IsWindow(window)) {
        return nullptr;
    }
    auto dc = std::make_shared<winsvc::DeviceContextObject>();
    dc->window = window;
    dc->from_window = true;
    return static_cast<HDC>(winsvc::add_object(std::move(dc)));
}

// Only contexts from GetDC are released here; a memory context gives 0 and stays alive.
int WINAPI ReleaseDC(HWND, HDC dc) {
    const auto object = winsvc::find_dc(dc);
    if (object == nullptr || !object->from_window) {
        return 0;
    }
    return winsvc::remove_object(dc, winsvc::ObjectKind::device_context) ? 1 : 0;
}

// The given context is only checked to exist. The new context has no bitmap, so drawing into it
// lands nowhere until SelectObject gives it one.
HDC WINAPI CreateCompatibleDC(HDC dc) {
    if (dc != nullptr && winsvc::find_dc(dc) == nullptr) {
        return nullptr;
    }
    return static_cast<HDC>(winsvc::add_object(std::make_shared<winsvc::DeviceContextObject>()));
}

BOOL WINAPI DeleteDC(HDC dc) {
    const auto object = winsvc::find_dc(dc);
    if (object == nullptr || object->from_window) {
        return FALSE;
    }
    return winsvc::remove_object(dc, winsvc::ObjectKind::device_context) ? TRUE : FALSE;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC, int width, int height) {
    // At most 16384 pixels each way.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The 16384 limit caps the buffer at 16384 x 16384 x 4 = 1,073,741,824 bytes. Colour bytes
    // start at 0xFF and each fourth byte at 0, so a new bitmap reads back as white.
    winres::Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0xFF);
    for (std::size_t i = 3; i < bitmap.pixels.size(); i += 4) {
        bitmap.pixels[i] = 0;
    }
    return static_cast<HBITMAP>(winsvc::add_object(std::make_shared<winsvc::BitmapObject>(std::move(bitmap))));
}

// Bitmaps are tried first, and the call returns the bitmap selected before, which is null the
// first time. Brushes are checked three ways so that hollow ones are also accepted. When no brush
// was selected, the white stock brush is returned as the previous one. Any other object, a palette
// included, gives null.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr || object == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    if (const auto bitmap = winsvc::find_object_as<winsvc::BitmapObject>(object, winsvc::ObjectKind::bitmap)) {
        HGDIOBJ previous = context->bitmap_handle;
        context->bitmap = bitmap;
        context->bitmap_handle = static_cast<HBITMAP>(object);
        return previous;
    }
    COLORREF unused = 0;
    if (winsvc::brush_color(static_cast<HBRUSH>(object), unused) ||
        winsvc::find_object(object, winsvc::ObjectKind::brush) != nullptr ||
        winsvc::stock_brush(static_cast<HBRUSH>(object)) != nullptr) {
        HGDIOBJ previous = context->brush != nullptr ? context->brush : GetStockObject(WHITE_BRUSH);
        context->brush = static_cast<HBRUSH>(object);
        return previous;
    }
    return nullptr;
}

// A context without its own palette reports the stock default palette. The brush and bitmap are
// reported as stored, and may be null; other types give null.
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    switch (type) {
    case OBJ_PAL:
        return context->palette != nullptr ? context->palette : GetStockObject(DEFAULT_PALETTE);
    case OBJ_BRUSH:
        return context->brush;
    case OBJ_BITMAP:
        return context->bitmap_handle;
    default:
        return nullptr;
    }
}

// Brush numbers index the stock array directly; DEFAULT_PALETTE gives the stock palette, and every
// other number gives null.
HGDIOBJ WINAPI GetStockObject(int which) {
    winsvc::StockObjects& objects = winsvc::stock();
    if (which >= WHITE_BRUSH && which <= NULL_BRUSH) {
        return &objects.brushes[static_cast<std::size_t>(which)];
    }
    if (which == DEFAULT_PALETTE) {
        return &objects.default_palette;
    }
    return nullptr;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(winsvc::add_object(std::make_shared<winsvc::BrushObject>(color)));
}

// The entries are copied out of the caller's LOGPALETTE, and each success adds one to
// palettes_created.
HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
    // At most 1024 entries, as the platform allows.
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
        palette->palNumEntries > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<PALETTEENTRY> entries(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    {
        std::lock_guard lock(winsvc::graphics_lock());
        ++winsvc::graphics().palettes_created;
    }
    return static_cast<HPALETTE>(winsvc::add_object(std::make_shared<winsvc::PaletteObject>(std::move(entries))));
}

// The stock default palette is stored as null, so selecting it clears the context's palette, and a
// stored null is reported back as the stock handle. The third argument is ignored.
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    const auto context = winsvc::find_dc(dc);
    const bool known = palette == GetStockObject(DEFAULT_PALETTE) ||
                       winsvc::find_object(palette, winsvc::ObjectKind::palette) != nullptr;
    if (context == nullptr || !known) {
        return nullptr;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    HPALETTE previous =
        context->palette != nullptr ? context->palette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    context->palette = palette == GetStockObject(DEFAULT_PALETTE) ? nullptr : palette;
    return previous;
}

// Returns 0 on a true-colour display; on a palette display it returns the entry count of the
// selected palette.
UINT WINAPI RealizePalette(HDC dc) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr || !winctl::palette_display()) {
        return 0;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    const auto palette = winsvc::find_object_as<winsvc::PaletteObject>(context->palette, winsvc::ObjectKind::palette);
    return palette != nullptr ? static_cast<UINT>(palette->entries.size()) : 0;
}

// Stock brushes report success and are left as they are. Other handles are tried as bitmap, brush
// and palette in turn; device contexts are not freed here.
BOOL WINAPI DeleteObject(HANDLE object) {
    if (object == nullptr) {
        return FALSE;
    }
    for (int which = WHITE_BRUSH; which <= NULL_BRUSH; ++which) {
        if (GetStockObject(which) == object) {
            return TRUE;
        }
    }
    for (const winsvc::ObjectKind kind :
         {winsvc::ObjectKind::bitmap, winsvc::ObjectKind::brush, winsvc::ObjectKind::palette}) {
        if (winsvc::remove_object(object, kind)) {
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    return std::exchange(context->text_color, color);
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    return std::exchange(context->background, color);
}

// Only TRANSPARENT and OPAQUE are kept; any other mode leaves the context unchanged and returns 0.
int WINAPI SetBkMode(HDC dc, int mode) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    return std::exchange(context->background_mode, mode);
}

// The origin is added to every drawing coordinate before clipping, so the clip rectangle is in the
// bitmap's own coordinates.
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    const auto context = winsvc::find_dc(dc);
    if (context == nullptr) {
        return FALSE;
    }
    std::lock_guard lock(winsvc::graphics_lock());
    if (previous != nullptr) {
        *previous = context->origin;
    }
    context->origin = POINT{x, y};
    return TRUE;
}
}
