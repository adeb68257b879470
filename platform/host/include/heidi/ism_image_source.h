// The renderer's strip-fed (ISM) image source and the strips it hands out.
// Binary records: their layouts are part of the host protocol and are checked
// for both processor widths below.
#pragma once

#include <cstddef>
#include <cstdint>

struct Ism_Image_Strip;

// Fetches one strip: (request record, user data, address of the source's
// context field); answers the strip, or null.
using Ism_Fetch_Routine = Ism_Image_Strip* (*)(void* request, void* user_data, void** context);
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
    std::uintptr_t request_value;           // passed on in every request
    std::int32_t request_code;              // low 16 bits passed on in every request
    alignas(void*) std::uint8_t request_block[72];  // passed on unchanged in every request
    std::int32_t foreground[3];             // red, green, blue in the low bytes
    std::int32_t reserved_colors[2];
    std::uint8_t transparent;               // 1: the image is drawn transparently
    void* reserved_link;
    void* user_data;                        // for both routines
    void* context;                          // the fetch routine may set it
    std::int32_t reserved_tail;
    std::uint8_t busy;                      // 1 while a fetch is under way
};

struct Ism_Image_Strip {
    const std::uint8_t* pixels;  // the strip's first row
    std::uint32_t stride;        // bytes from one row to the next
    void* reserved;
    std::uint16_t status[2];     // both 0 for a usable strip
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
#endif
