// The graphics objects behind GDI handles: bitmaps with their pixels, device
// contexts with what is selected into them, brushes and palettes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel_objects.h"
#include "win_resource_format.h"
#include "windows.h"

namespace winsvc {

// Guards the pixels of bitmaps and the fields of device contexts.
std::mutex& graphics_lock();

class BitmapObject : public KernelObject {
public:
    explicit BitmapObject(winres::Bitmap bitmap) : KernelObject(ObjectKind::bitmap), m_bitmap(std::move(bitmap)) {}
    const winres::Bitmap& bitmap() const { return m_bitmap; }
    winres::Bitmap& bitmap() { return m_bitmap; }

private:
    winres::Bitmap m_bitmap;  // r, g, b, 0 per pixel
};

class BrushObject : public KernelObject {
public:
    explicit BrushObject(COLORREF color, bool hollow = false)
        : KernelObject(ObjectKind::brush), color(color), hollow(hollow) {}
    COLORREF color;
    bool hollow;
};

class PaletteObject : public KernelObject {
public:
    explicit PaletteObject(std::vector<PALETTEENTRY> entries)
        : KernelObject(ObjectKind::palette), entries(std::move(entries)) {}
    std::vector<PALETTEENTRY> entries;
};

class DeviceContextObject : public KernelObject {
public:
    DeviceContextObject() : KernelObject(ObjectKind::device_context) {}
    HWND window = nullptr;  // GetDC's window; released, not deleted
    bool from_window = false;
    std::shared_ptr<BitmapObject> bitmap;  // the selected bitmap: where drawing lands
    HBITMAP bitmap_handle = nullptr;
    HBRUSH brush = nullptr;
    HPALETTE palette = nullptr;
    COLORREF text_color = 0x000000;
    COLORREF background = 0xFFFFFF;
    int background_mode = OPAQUE;
    POINT origin{0, 0};                       // where logical (0, 0) lands in the bitmap
    RECT clip{0, 0, 0x7FFFFFFF, 0x7FFFFFFF};  // in bitmap pixels
};

std::shared_ptr<DeviceContextObject> find_dc(HDC dc);
// The colour a brush paints (stock brushes included); false for no brush or
// the hollow brush.
bool brush_color(HBRUSH brush, COLORREF& color);
// The 24-bit colour of a COLORREF as drawn in this device context: palette
// relative colours draw their own colour, palette indexes the selected
// palette's entry.
COLORREF drawn_color(const DeviceContextObject& dc, COLORREF color);
// Fills a rectangle given in logical coordinates, clipped; expects the lock.
void fill_pixels(DeviceContextObject& dc, const RECT& rect, COLORREF color);
// Blends one pixel given in logical coordinates towards the colour by
// coverage (0 to 255), clipped; expects the lock.
void blend_pixel(DeviceContextObject& dc, int x, int y, COLORREF color, std::uint8_t coverage);

}  // namespace winsvc
