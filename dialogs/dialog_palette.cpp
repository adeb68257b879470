// The dialog palette: the system palette's fixed colours, a colour cube and a
// ramp of greys, made into a logical palette once per process.
#include "dialog_palette.h"

#include <heidi.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

CPalette* g_dialog_palette = nullptr;

namespace {

constexpr WORD logical_palette_version = 0x300;
constexpr int palette_size = 256;
// The cube is made with 2 levels a channel, then given 6 levels and moved to
// its first entry; the greys follow it up to entry 245.
constexpr HT_Int_RGB initial_cube_levels{2, 2, 2};
constexpr float cube_gamma = 1.0f;
constexpr HT_Int_RGB cube_levels{6, 6, 6};
constexpr std::int32_t first_cube_entry = 10;
constexpr std::int32_t last_shared_entry = 235;  // cube and greys end 10 entries before the top
constexpr std::uint32_t opaque = 0xFF000000u;

// A logical palette with room for all 256 entries.
class Logical_Palette {
public:
    Logical_Palette() : m_palette(new (m_storage.data()) LOGPALETTE{logical_palette_version, palette_size, {}}) {}
    LOGPALETTE* get() { return m_palette; }
    PALETTEENTRY* entries() { return m_palette->palPalEntry; }

private:
    alignas(
        LOGPALETTE) std::array<std::byte, sizeof(LOGPALETTE) + (palette_size - 1) * sizeof(PALETTEENTRY)> m_storage{};
    LOGPALETTE* m_palette;
};

}  // namespace

void build_dialog_palette() {
    Logical_Palette logical;
    const HDC screen = CreateCompatibleDC(nullptr);
    if (screen == nullptr) {
        return;
    }
    const UINT system_entries = GetSystemPaletteEntries(screen, 0, palette_size, logical.entries());
    DeleteDC(screen);
    if (system_entries != palette_size) {
        return;  // a true-colour display
    }

    HT_Color_Cube cube(initial_cube_levels, cube_gamma, 0);
    cube.set_levels(cube_levels);
    cube.set_first_index(first_cube_entry);
    const HT_Smart_Pointer<HT_Palette> palette(new HT_Palette);
    palette->install(cube);
    const std::int32_t first_grey = first_cube_entry + cube.get_entry_count();
    const std::int32_t grey_count = std::clamp(last_shared_entry + 1 - cube.get_entry_count(), 0, palette_size);
    for (std::int32_t k = 0; k < grey_count; ++k) {
        const std::uint32_t level = grey_count > 1 ? static_cast<std::uint32_t>(k * 255 / (grey_count - 1)) : 0;
        palette->set_entry(first_grey + k, opaque | (level << 16) | (level << 8) | level);
    }
    const std::int32_t last_entry = std::min(first_grey + grey_count - 1, palette_size - 1);
    for (std::int32_t index = first_cube_entry; index <= last_entry; ++index) {
        const std::uint32_t color = palette->get_entry(index);
        PALETTEENTRY& entry = logical.entries()[index];
        entry.peRed = static_cast<BYTE>((color >> 16) & 0xFFu);
        entry.peGreen = static_cast<BYTE>((color >> 8) & 0xFFu);
        entry.peBlue = static_cast<BYTE>(color & 0xFFu);
        entry.peFlags = PC_NOCOLLAPSE;
    }
    if (g_dialog_palette == nullptr) {
        auto* created = new CPalette;
        if (created->CreatePalette(logical.get())) {
            g_dialog_palette = created;
        } else {
            delete created;
        }
    }
}
