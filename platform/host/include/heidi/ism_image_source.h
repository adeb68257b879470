// The renderer's strip-fed (ISM) image source, the request a device fills to
// fetch a strip, and the strips the source hands out. Binary records: their
// layouts are part of the host protocol and are checked for both processor
// widths below.
#pragma once

#include <cstddef>
#include <cstdint>

struct Ism_Image_Request;
struct Ism_Image_Strip;

// Fetches one strip: (request record, user data, address of the source's
// context field); answers the strip, or null.
using Ism_Fetch_Routine = Ism_Image_Strip* (*)(Ism_Image_Request* request, void* user_data, void** context);
// Gives a strip back: (strip, user data, the context field's value).
using Ism_Release_Routine = void (*)(Ism_Image_Strip* strip, void* user_data, void* context);

struct Ism_Image_Source {
    void* reserved_head[2];
    std::int32_t x0;  // image rectangle in source pixels, edges included
    std::int32_t y0;
    std::int32_t x1;
    std::int32_t y1;
    Ism_Fetch_Routine fetch;
    Ism_Release_Routine release;
    std::uintptr_t request_value;                   // passed on in every request
    std::int32_t request_code;                      // low 16 bits passed on in every request
    alignas(void*) std::uint8_t request_block[72];  // passed on unchanged in every request
    std::int32_t foreground[3];                     // red, green, blue in the low bytes
    std::int32_t reserved_colors[2];
    std::uint8_t transparent;  // 1: the image is drawn transparently
    void* reserved_link;
    void* user_data;  // for both routines
    void* context;    // the fetch routine may set it
    std::int32_t reserved_tail;
    std::uint8_t busy;  // 1 while a fetch is under way
};

// Bytes the 64-bit and the 32-bit records leave zero between the first flag
// and the clip points.
inline constexpr std::size_t ism_request_zero_block = sizeof(void*) == 8 ? 16 : 12;

// What a device asks the source for: the strip's rectangle, the pixel form,
// the colours, the clip outline and the strip's place in the image.
struct Ism_Image_Request {
    std::int32_t strip[4];         // x0, first y, x1, last y in source pixels
    std::int32_t strip_again[4];   // the same rectangle
    std::uintptr_t request_value;  // the source's request_value
    std::int32_t pixel_kind;       // 3 red-green-blue-alpha bytes, 1 a byte a pixel, 0 packed bits
    std::int32_t reserved_kind;
    std::uint16_t request_code;   // low 16 bits of the source's request_code
    std::int16_t bits_per_pixel;  // 32, 8, 2 or 1
    // Colours as red, green, blue bytes, or as a 16-bit index and a byte.
    std::uint8_t background[3];
    std::uint8_t reserved_background;
    std::uint8_t key[3];  // the colour or index that stands for "leave the page"
    std::uint8_t reserved_key;
    std::uint8_t foreground[3];
    std::uint8_t reserved_foreground;
    std::intptr_t serial;       // the device's image serial
    std::uint8_t* color_table;  // 256 entries of red, green, blue
    std::uint16_t reserved_flags;
    double scale;                    // 1.0
    std::uint8_t request_block[72];  // the source's request_block
    std::uint8_t reserved_flag;
    alignas(void*) std::uint8_t reserved_zero[ism_request_zero_block];
    std::int32_t* clip_points;          // x, y pairs, one per point of the clip outline; null without one
    std::int32_t clip_contour_count;    // the clip region's contour count
    std::uintptr_t clip_contour_table;  // the clip region's contour table
    std::uint8_t reserved_strip[12];    // zero before every fetch
    std::uint16_t strip_count;
    std::uint16_t strip_number;  // from 1
};

struct Ism_Image_Strip {
    const std::uint8_t* pixels;  // the strip's first row
    std::uint32_t stride;        // bytes from one row to the next
    void* reserved;
    std::uint16_t status[2];  // both 0 for a usable strip
};

#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(offsetof(Ism_Image_Source, x0) == 0x10);
static_assert(offsetof(Ism_Image_Source, fetch) == 0x20);
static_assert(offsetof(Ism_Image_Source, release) == 0x28);
static_assert(offsetof(Ism_Image_Source, request_value) == 0x30);
static_assert(offsetof(Ism_Image_Source, request_code) == 0x38);
static_assert(offsetof(Ism_Image_Source, request_block) == 0x40);
static_assert(offsetof(Ism_Image_Source, foreground) == 0x88);
static_assert(offsetof(Ism_Image_Source, transparent) == 0x9C);
static_assert(offsetof(Ism_Image_Source, user_data) == 0xA8);
static_assert(offsetof(Ism_Image_Source, context) == 0xB0);
static_assert(offsetof(Ism_Image_Source, busy) == 0xBC);
static_assert(offsetof(Ism_Image_Strip, stride) == 0x08);
static_assert(offsetof(Ism_Image_Strip, status) == 0x18);
static_assert(offsetof(Ism_Image_Request, strip_again) == 0x10);
static_assert(offsetof(Ism_Image_Request, request_value) == 0x20);
static_assert(offsetof(Ism_Image_Request, pixel_kind) == 0x28);
static_assert(offsetof(Ism_Image_Request, reserved_kind) == 0x2C);
static_assert(offsetof(Ism_Image_Request, request_code) == 0x30);
static_assert(offsetof(Ism_Image_Request, bits_per_pixel) == 0x32);
static_assert(offsetof(Ism_Image_Request, background) == 0x34);
static_assert(offsetof(Ism_Image_Request, key) == 0x38);
static_assert(offsetof(Ism_Image_Request, foreground) == 0x3C);
static_assert(offsetof(Ism_Image_Request, serial) == 0x40);
static_assert(offsetof(Ism_Image_Request, color_table) == 0x48);
static_assert(offsetof(Ism_Image_Request, reserved_flags) == 0x50);
static_assert(offsetof(Ism_Image_Request, scale) == 0x58);
static_assert(offsetof(Ism_Image_Request, request_block) == 0x60);
static_assert(offsetof(Ism_Image_Request, reserved_flag) == 0xA8);
static_assert(offsetof(Ism_Image_Request, reserved_zero) == 0xB0);
static_assert(offsetof(Ism_Image_Request, clip_points) == 0xC0);
static_assert(offsetof(Ism_Image_Request, clip_contour_count) == 0xC8);
static_assert(offsetof(Ism_Image_Request, clip_contour_table) == 0xD0);
static_assert(offsetof(Ism_Image_Request, reserved_strip) == 0xD8);
static_assert(offsetof(Ism_Image_Request, strip_count) == 0xE4);
static_assert(offsetof(Ism_Image_Request, strip_number) == 0xE6);
static_assert(sizeof(Ism_Image_Request) == 0xE8);
#else
static_assert(offsetof(Ism_Image_Source, x0) == 0x08);
static_assert(offsetof(Ism_Image_Source, fetch) == 0x18);
static_assert(offsetof(Ism_Image_Source, release) == 0x1C);
static_assert(offsetof(Ism_Image_Source, request_value) == 0x20);
static_assert(offsetof(Ism_Image_Source, request_code) == 0x24);
static_assert(offsetof(Ism_Image_Source, request_block) == 0x28);
static_assert(offsetof(Ism_Image_Source, foreground) == 0x70);
static_assert(offsetof(Ism_Image_Source, transparent) == 0x84);
static_assert(offsetof(Ism_Image_Source, user_data) == 0x8C);
static_assert(offsetof(Ism_Image_Source, context) == 0x90);
static_assert(offsetof(Ism_Image_Source, busy) == 0x98);
static_assert(offsetof(Ism_Image_Strip, stride) == 0x04);
static_assert(offsetof(Ism_Image_Strip, status) == 0x0C);
static_assert(offsetof(Ism_Image_Request, strip_again) == 0x10);
static_assert(offsetof(Ism_Image_Request, request_value) == 0x20);
static_assert(offsetof(Ism_Image_Request, pixel_kind) == 0x24);
static_assert(offsetof(Ism_Image_Request, reserved_kind) == 0x28);
static_assert(offsetof(Ism_Image_Request, request_code) == 0x2C);
static_assert(offsetof(Ism_Image_Request, bits_per_pixel) == 0x2E);
static_assert(offsetof(Ism_Image_Request, background) == 0x30);
static_assert(offsetof(Ism_Image_Request, key) == 0x34);
static_assert(offsetof(Ism_Image_Request, foreground) == 0x38);
static_assert(offsetof(Ism_Image_Request, serial) == 0x3C);
static_assert(offsetof(Ism_Image_Request, color_table) == 0x40);
static_assert(offsetof(Ism_Image_Request, reserved_flags) == 0x44);
static_assert(offsetof(Ism_Image_Request, scale) == 0x48);
static_assert(offsetof(Ism_Image_Request, request_block) == 0x50);
static_assert(offsetof(Ism_Image_Request, reserved_flag) == 0x98);
static_assert(offsetof(Ism_Image_Request, reserved_zero) == 0x9C);
static_assert(offsetof(Ism_Image_Request, clip_points) == 0xA8);
static_assert(offsetof(Ism_Image_Request, clip_contour_count) == 0xAC);
static_assert(offsetof(Ism_Image_Request, clip_contour_table) == 0xB0);
static_assert(offsetof(Ism_Image_Request, reserved_strip) == 0xB4);
static_assert(offsetof(Ism_Image_Request, strip_count) == 0xC0);
static_assert(offsetof(Ism_Image_Request, strip_number) == 0xC2);
static_assert(sizeof(Ism_Image_Request) == 0xC4);
#endif
