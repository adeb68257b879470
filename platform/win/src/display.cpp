// The display: true colour, or 256 palette colours with the fixed system
// colours at both ends of the system palette; and the fixed system colours of
// window elements.
#include <atomic>

#include "gdi_objects.h"
#include "service_reset.h"
#include "win_display.h"

namespace winsvc {
namespace {

// Read and written from any thread without a lock; false means a true-colour display.
std::atomic<bool> g_palette_display{false};

// The twenty colours a palette display reserves: entries 0 to 9 and 246 to 255.
constexpr PALETTEENTRY low_system_colors[10] = {
    {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0}, {0x00, 0x00, 0x80, 0},
    {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0}, {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0},
};
constexpr PALETTEENTRY high_system_colors[10] = {
    {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0}, {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0},
    {0xFF, 0xFF, 0x00, 0}, {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0},
};

// Indexes 10 to 245 are not reserved and read back as black.
PALETTEENTRY system_entry(UINT index) {
    if (index < 10) {
        return low_system_colors[index];
    }
    if (index >= 246) {
        return high_system_colors[index - 246];
    }
    return PALETTEENTRY{0, 0, 0, 0};
}

}  // namespace

void reset_display() { g_palette_display = false; }

}  // namespace winsvc

namespace winctl {

void set_palette_display(bool palette) { winsvc::g_palette_display = palette; }

bool palette_display() { return winsvc::g_palette_display; }

}  // namespace winctl

extern "C" {

// A null buffer asks for the size, and 256 is returned. Otherwise copying starts at start and
// stops at entry 256 or after count entries: start 250 with count 10 copies 6 and returns 6. A
// true-colour display returns 0.
UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries) {
    if (winsvc::find_dc(dc) == nullptr || !winctl::palette_display()) {
        return 0;
    }
    if (entries == nullptr) {
        return 256;
    }
    UINT copied = 0;
    for (UINT index = start; index < 256 && copied < count; ++index, ++copied) {
        entries[copied] = winsvc::system_entry(index);
    }
    return copied;
}

// Only three indexes are answered. A palette display reports 8 bits and 256 entries; true colour
// reports 32 bits and no palette.
int WINAPI GetDeviceCaps(HDC dc, int index) {
    if (winsvc::find_dc(dc) == nullptr) {
        return 0;
    }
    const bool palette = winctl::palette_display();
    switch (index) {
    case RASTERCAPS:
        return palette ? RC_PALETTE : 0;
    case SIZEPALETTE:
        return palette ? 256 : 0;
    case BITSPIXEL:
        return palette ? 8 : 32;
    default:
        return 0;
    }
}

// Returns the same fixed values whatever the display; unknown indexes give black.
DWORD WINAPI GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
        return 0xFFFFFF;
    case COLOR_BTNFACE:
        return 0xF0F0F0;
    case COLOR_GRAYTEXT:
        return 0x6D6D6D;
    case COLOR_BTNSHADOW:
        return 0xA0A0A0;
    case COLOR_3DDKSHADOW:
        return 0x696969;
    default:
        return 0x000000;
    }
}
}
