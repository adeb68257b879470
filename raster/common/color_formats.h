// The colour formats the driver converts between: the colour keys of the
// custom configuration (0x00BBGGRR: red in bits 0-7, green in 8-15, blue in
// 16-23, bits 24-31 ignored), the host's colours (0xAARRGGBB: blue in bits
// 0-7, green in 8-15, red in 16-23, alpha in 24-31), and a colour as its red,
// green and blue bytes.
#pragma once

#include <cstdint>

struct Rgb_Bytes {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb_Bytes&) const = default;
};

// The colour bits of a colour key or a host colour: everything but bits 24-31.
inline constexpr std::uint32_t rgb_bits = 0x00FFFFFFu;

// The colour of a colour key.
constexpr Rgb_Bytes rgb_of_color_key(std::uint32_t key) {
    return {static_cast<std::uint8_t>(key & 0xFFu), static_cast<std::uint8_t>((key >> 8) & 0xFFu),
            static_cast<std::uint8_t>((key >> 16) & 0xFFu)};
}

// The colour of a host colour, without its alpha.
constexpr Rgb_Bytes rgb_of_host_color(std::uint32_t color) {
    return {static_cast<std::uint8_t>((color >> 16) & 0xFFu), static_cast<std::uint8_t>((color >> 8) & 0xFFu),
            static_cast<std::uint8_t>(color & 0xFFu)};
}

// The colour of three bytes in the order red, green, blue.
constexpr Rgb_Bytes rgb_of_bytes(const std::uint8_t (&bytes)[3]) { return {bytes[0], bytes[1], bytes[2]}; }

// The host colour of a colour with the given alpha.
constexpr std::uint32_t host_color(Rgb_Bytes rgb, std::uint8_t alpha) {
    return (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(rgb.red) << 16) |
           (static_cast<std::uint32_t>(rgb.green) << 8) | static_cast<std::uint32_t>(rgb.blue);
}
