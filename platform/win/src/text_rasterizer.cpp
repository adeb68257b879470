// Text through FreeType: glyphs of 12 pixels, taken from the first face that
// has the character.
#include "text_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <vector>

namespace winsvc {
namespace {

constexpr int pixel_size = 12;
constexpr int missing_advance = 7;

// The font files looked for, Latin first.
constexpr const char* font_files[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

struct Fonts {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;

    Fonts() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return;
        }
        for (const char* file : font_files) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, file, 0, &face) == 0) {
                if (FT_Set_Pixel_Sizes(face, 0, pixel_size) == 0) {
                    faces.push_back(face);
                } else {
                    FT_Done_Face(face);
                }
            }
        }
    }
};

Fonts& fonts() {
    static Fonts* f = new Fonts;  // kept for the life of the process
    return *f;
}

// The code point at text[i], advancing i past it.
char32_t next_code_point(std::u16string_view text, std::size_t& i) {
    const char16_t unit = text[i++];
    if (unit >= 0xD800 && unit < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return unit;
}

// The face that has the character and its glyph index; null when none has it.
FT_Face face_for(Fonts& f, char32_t code, FT_UInt& glyph) {
    for (FT_Face face : f.faces) {
        glyph = FT_Get_Char_Index(face, code);
        if (glyph != 0) {
            return face;
        }
    }
    return nullptr;
}

// Walks the text glyph by glyph; draw receives the rendered glyph (or null)
// and the pen position. Expects the font lock.
template <typename Draw>
int walk_text(Fonts& f, std::u16string_view text, bool render, Draw draw) {
    int pen = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t code = next_code_point(text, i);
        FT_UInt glyph = 0;
        FT_Face face = face_for(f, code, glyph);
        if (face == nullptr || FT_Load_Glyph(face, glyph, render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) != 0) {
            pen += missing_advance;
            continue;
        }
        if (render) {
            draw(face->glyph, pen);
        }
        pen += static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    return pen;
}

}  // namespace

int text_width(std::u16string_view text) {
    Fonts& f = fonts();
    std::lock_guard lock(f.mutex);
    return walk_text(f, text, false, [](FT_GlyphSlot, int) {});
}

void draw_text(std::u16string_view text, int x, int y, const std::function<void(int, int, std::uint8_t)>& plot) {
    Fonts& f = fonts();
    std::lock_guard lock(f.mutex);
    walk_text(f, text, true, [&](FT_GlyphSlot slot, int pen) {
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            return;
        }
        const int left = x + pen + slot->bitmap_left;
        const int top = y + text_baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                if (line[column] != 0) {
                    plot(left + static_cast<int>(column), top + static_cast<int>(row), line[column]);
                }
            }
        }
    });
}

}  // namespace winsvc
