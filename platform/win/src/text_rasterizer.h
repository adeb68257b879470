// The system font: text measured and drawn with FreeType from the fonts the
// system has (DejaVu Sans, and a font with Chinese and Korean characters for
// the characters DejaVu lacks). Every line is 16 pixels high with its baseline
// 12 pixels below its top, whichever fonts are found; without fonts a
// character is 7 pixels wide and draws nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace winsvc {

inline constexpr int text_line_height = 16;
inline constexpr int text_baseline = 12;

// The width of the text in pixels.
int text_width(std::u16string_view text);
// Draws the text with the top of its line at (x, y): plot receives each
// pixel touched and how much of it the text covers (1 to 255).
void draw_text(std::u16string_view text, int x, int y, const std::function<void(int, int, std::uint8_t)>& plot);

}  // namespace winsvc
