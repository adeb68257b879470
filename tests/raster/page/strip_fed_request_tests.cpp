// The strip-fed image action's side of the image source: strip heights and
// counts, the request record in each pixel form (read at this width's
// offsets, every byte not named left zero), the image serial, the clip
// outline, the fetch and release protocol, fetch failures, a cancel, and
// images that cannot be drawn.
#include <atil_control.h>
#include <ism_picture_source.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "driver_test_environment.h"
#include "strip_fed_test.h"

namespace {

using drivertest::field;
using drivertest::pointer_field;
using drivertest::solid;
using drivertest::wide_pointers;
using Picture = hostctl::Ism_Picture_Source;

// Opaque red in the host's 0xAARRGGBB order. Where it is drawn on an RGB page, the failure and
// cancel tests read it back as 0xFF0000FF.
constexpr std::uint32_t red = 0xFFFF0000u;
// The ends of the 32-bit range: the serial wraps from int_max to int_min, and clip coordinates too
// large for 32 bits are held at these values.
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class Strip_Fed_Requests : public drivertest::Strip_Fed_Test {};

// A clip region whose outline holds the given points.
HT_Smart_Pointer<HT_Contour_Set_Data> clip_outline(std::vector<HT_Point> points, std::int32_t contours = 1,
                                                   const void* table = nullptr) {
    // The contour count and table pointer go into the request as given. The clip outline test
    // finds them at 0xC8/0xAC and 0xD0/0xB0.
    return HT_Smart_Pointer<HT_Contour_Set_Data>(new HT_Contour_Set_Data(std::move(points), contours, table));
}

// A three-point outline used only so that a clip region is present. For a bitonal page that
// selects the 1-bit form.
HT_Smart_Pointer<HT_Contour_Set_Data> any_clip() { return clip_outline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); }

// ------------------------------------------------------------ strips

struct Strips_Case {
    const char* name;
    HT_Color_System color_system;
    bool clipped;  // a clip region (with a light background: the 1-bit form)
    std::int32_t width;
    std::int32_t height;
    std::int32_t row_bytes;                                     // raw rows of this many bytes; 0: a colour picture
    std::vector<std::pair<std::int32_t, std::int32_t>> strips;  // first and last row above y0, in fetch order
};

// Each strip holds as many whole rows as fit in 524288 bytes. For example, RGB at 1000 wide is
// 4000 bytes a row, and 524288 / 4000 gives 131 rows. So 300 rows split into 131 + 131 + 38. Full
// strips take the highest rows first, and the short remainder, rows 0 to 37, is fetched last. The
// index and two-level cases at 1001 wide get 522 rows a strip, not the 523 that 524288 / 1001
// would give.
TEST_F(Strip_Fed_Requests, StripsAreAtMost512KiBFromTheTopDown) {
    const Strips_Case cases[] = {
        {"RGB 1000 x 300: 131, 131, 38 rows",
         HT_RGB_Color_System,
         false,
         1000,
         300,
         0,
         {{169, 299}, {38, 168}, {0, 37}}},
        {"index 1001 wide: 522 rows", HT_Index_Color_System, false, 1001, 600, 0, {{78, 599}, {0, 77}}},
        {"two-level 1001 wide: 522 rows", HT_Bitonal_Color_System, false, 1001, 523, 0, {{1, 522}, {0, 0}}},
        {"1-bit 100 wide: 32768 rows", HT_Bitonal_Color_System, true, 100, 40000, 16, {{7232, 39999}, {0, 7231}}},
        {"RGB rows of exactly 512 KiB: one row a strip", HT_RGB_Color_System, false, 131072, 2, 0, {{1, 1}, {0, 0}}},
        {"one strip for the whole image", HT_RGB_Color_System, false, 4, 3, 0, {{0, 2}}},
        {"height 0: no fetch", HT_RGB_Color_System, false, 1000, 0, 0, {}},
        {"width 0: no fetch", HT_Index_Color_System, false, 0, 10, 0, {}},
        {"RGB rows above 512 KiB: no fetch", HT_RGB_Color_System, false, 131073, 1, 0, {}},
    };
    for (const Strips_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh 20 x 20 page, so the fetch and release counts belong to that
        // case alone.
        start_page(c.color_system, 20, 20);
        // With row_bytes set, the source hands out raw rows filled with 0xFF. The 1-bit case uses
        // 16 bytes a row, and 524288 / 16 gives its 32768-row strips.
        const std::unique_ptr<Picture> source =
            c.row_bytes == 0
                ? std::make_unique<Picture>(c.width, c.height, solid(c.width, c.height, red))
                : std::make_unique<Picture>(
                      c.width, c.height,
                      Picture::Raw_Rows{c.row_bytes, std::vector<std::uint8_t>(
                                                         static_cast<std::size_t>(c.row_bytes) * c.height, 0xFF)});
        source->place(7, 100);
        // Read before the draw so the empty cases can show that no fetch also means no serial was
        // taken.
        const std::int32_t serial_before = device->m_image_serial;
        HT_Rendition rendition;
        if (c.clipped) {
            rendition.clip_region = any_clip();
        }

        draw(*source, {0, 0, 0}, rendition);

        const auto& fetches = source->fetches();
        ASSERT_EQ(fetches.size(), c.strips.size());
        for (std::size_t k = 0; k < fetches.size(); ++k) {
            SCOPED_TRACE(k);
            const Ism_Image_Request& request = fetches[k].request;
            const std::int32_t expected[4] = {7, 100 + c.strips[k].first, 7 + c.width - 1, 100 + c.strips[k].second};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(request.strip[i], expected[i]) << i;
                // The request carries the same rectangle twice, and both copies must agree.
                EXPECT_EQ(request.strip_again[i], expected[i]) << i;
            }
            EXPECT_EQ(request.strip_count, c.strips.size());
            // Strip numbers start at 1 and follow fetch order, while strip_count is the total for
            // the image.
            EXPECT_EQ(request.strip_number, k + 1);
            EXPECT_EQ(request.serial, fetches[0].request.serial) << "one serial for every strip";
            EXPECT_TRUE(fetches[k].served);
        }
        // Every fetched strip must be released, and none may still be out when the draw returns.
        EXPECT_EQ(source->releases().size(), c.strips.size());
        EXPECT_EQ(source->strips_out(), 0);
        if (c.strips.empty()) {
            EXPECT_EQ(device->m_image_serial, serial_before) << "no request, no serial";
        }
    }
}

// ------------------------------------------------------------ the request record

struct Form_Case {
    const char* name;
    HT_Color_System color_system;
    std::uint32_t background;
    std::uint8_t transparent;
    bool clipped;
    // The pixel-kind field: 3 for RGB, 1 for index and two-level, 0 for the 1-bit clipped form.
    std::int32_t kind;
    // Bits per pixel, read as a 16-bit value right after the 16-bit request code.
    std::int16_t bits;
    std::uint8_t background_bytes[3];
    std::uint8_t key_bytes[3];
    // The third byte is 0xF2, the low byte of foreground[2], in every case. Only the first byte
    // changes with the form.
    std::uint8_t foreground_bytes[3];
    std::vector<std::pair<int, std::uint32_t>> table;  // entries named, as 0xRRGGBB; all others zero
};

// Fields named by the request layout, as {64-bit offset, 32-bit offset,
// 64-bit size, 32-bit size}; every other byte is zero.
struct Span {
    std::size_t offset64;
    std::size_t offset32;
    std::size_t size64;
    std::size_t size32;
};
// At each offset, bytes inside any span are checked by name, and all others must read zero. In the
// 64-bit layout the source's value is 8 bytes and the serial-and-table pair is 16. That is why
// later offsets move, ending at 0xE8 bytes against 0xC4. The clip fields are not listed, so a
// clipped case must leave them zero.
constexpr Span named_fields[] = {
    {0x00, 0x00, 32, 32},  // both rectangles
    {0x20, 0x20, 8, 4},    // the source's value
    {0x28, 0x24, 4, 4},    // pixel kind
    {0x30, 0x2C, 4, 4},    // request code and bits
    {0x34, 0x30, 3, 3},    // background
    {0x38, 0x34, 3, 3},    // key
    {0x3C, 0x38, 3, 3},    // foreground
    {0x40, 0x3C, 16, 8},   // serial and colour table
    {0x58, 0x48, 80, 80},  // 1.0 and the source's 72 bytes
    {0xE4, 0xC0, 4, 4},    // strip count and number
};

// Fills 8 KiB of stack with 0xA5 before the draw. If the request record is built in that area, any
// byte left unset would show 0xA5 instead of a lucky zero, and the zero check would catch it.
// volatile keeps the stores from being dropped.
void paint_stack() {
    volatile std::uint8_t paint[8192];
    for (std::size_t i = 0; i < sizeof paint; ++i) {
        paint[i] = 0xA5;
    }
}

TEST_F(Strip_Fed_Requests, RequestCarriesTheFormOfTheColourSystem) {
    const std::uint32_t light = 0xFF332211u;  // colour key: red 0x11, green 0x22, blue 0x33
    const std::uint32_t dark = 0xFF000000u;
    const std::uint32_t white = 0xFFFFFF;
    const Form_Case cases[] = {
        {"RGB",
         HT_RGB_Color_System,
         light,
         0,
         false,
         3,
         32,
         {0x11, 0x22, 0x33},
         {0x2A, 0x4E, 0x57},
         {0xF0, 0xF1, 0xF2},
         {}},
        {"index",
         HT_Index_Color_System,
         light,
         0,
         false,
         1,
         8,
         {0, 0, 0x33},
         {0xFE, 0, 0x57},
         {0x34, 0, 0xF2},
         {{0, 0x0A0B0C}, {1, 0x102030}, {255, 0xAABBCC}}},
        {"bitonal 1-bit",
         HT_Bitonal_Color_System,
         light,
         0,
         true,
         0,
         1,
         {0, 0, 0x33},
         {0, 0, 0x57},
         {1, 0, 0xF2},
         {{0, white}}},
        {"bitonal two-level, light background",
         HT_Bitonal_Color_System,
         light,
         0,
         false,
         1,
         2,
         {2, 0, 0x33},
         {0, 0, 0x57},
         {1, 0, 0xF2},
         {{0, white}, {2, white}, {3, white}}},
        {"bitonal two-level, dark background",
         HT_Bitonal_Color_System,
         dark,
         0,
         true,
         1,
         2,
         {1, 0, 0},
         {0, 0, 0x57},
         {2, 0, 0xF2},
         {{0, white}, {2, white}, {3, white}}},
        {"bitonal two-level, transparent",
         HT_Bitonal_Color_System,
         light,
         1,
         true,
         1,
         2,
         {2, 0, 0x33},
         {0, 0, 0x57},
         {1, 0, 0xF2},
         {{0, white}, {2, white}, {3, white}}},
    };
    for (const Form_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(c.color_system, 8, 8, c.background);
        // Entry 1 has alpha 0x80, but the index case expects 0x102030 in the table, so the table
        // keeps only the three colour bytes.
        device->m_palette.set_entry(0, 0xFF0A0B0Cu);
        device->m_palette.set_entry(1, 0x80102030u);
        device->m_palette.set_entry(255, 0xFFAABBCCu);
        // A fixed starting serial, so that the serial field is nonzero and is left out of the zero
        // check.
        device->m_image_serial = 40;
        Picture source(3, 2, solid(3, 2, red));
        Ism_Image_Source& record = source.record();
        record.request_value = 0x5A5A1234u;
        record.request_code = 0x12345678;
        for (std::size_t i = 0; i < sizeof record.request_block; ++i) {
            record.request_block[i] = static_cast<std::uint8_t>(i + 1);
        }
        record.foreground[0] = 0x1F0;
        record.foreground[1] = 0x2F1;
        record.foreground[2] = 0x3F2;
        record.transparent = c.transparent;
        HT_Rendition rendition;
        // Its low byte, 0x34, is the index form's first foreground byte.
        rendition.palette_index = 0x1234;
        if (c.clipped) {
            // No points: the clip fields stay zero, so that every byte
            // outside the named fields must be zero.
            rendition.clip_region = clip_outline({}, 0, nullptr);
        }

        paint_stack();
        draw(source, {0, 0, 0}, rendition);

        ASSERT_EQ(source.fetches().size(), 1u);
        const auto& bytes = source.fetches()[0].request_bytes;
        // The record is 0xE8 bytes with 64-bit pointers and 0xC4 with 32-bit ones.
        ASSERT_EQ(bytes.size(), wide_pointers ? 0xE8u : 0xC4u);
        EXPECT_EQ(field<std::int32_t>(bytes, 0x28, 0x24), c.kind);
        EXPECT_EQ(field<std::int16_t>(bytes, 0x32, 0x2E), c.bits);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(field<std::uint8_t>(bytes, 0x34 + i, 0x30 + i), c.background_bytes[i]) << "background " << i;
            EXPECT_EQ(field<std::uint8_t>(bytes, 0x38 + i, 0x34 + i), c.key_bytes[i]) << "key " << i;
            EXPECT_EQ(field<std::uint8_t>(bytes, 0x3C + i, 0x38 + i), c.foreground_bytes[i]) << "foreground " << i;
        }
        EXPECT_EQ(pointer_field(bytes, 0x20, 0x20), 0x5A5A1234u);
        EXPECT_EQ(field<std::uint16_t>(bytes, 0x30, 0x2C), 0x5678u);
        EXPECT_EQ(field<double>(bytes, 0x58, 0x48), 1.0);
        for (std::size_t i = 0; i < 72; ++i) {
            EXPECT_EQ(field<std::uint8_t>(bytes, 0x60 + i, 0x50 + i), i + 1) << "passed-on byte " << i;
        }
        // The first rectangle of this unplaced 3 x 2 image starts at x 0 and ends at row 1. At
        // 0x18, the second copy's right edge is width - 1 = 2.
        EXPECT_EQ(field<std::int32_t>(bytes, 0x00, 0x00), 0);
        EXPECT_EQ(field<std::int32_t>(bytes, 0x0C, 0x0C), 1);
        EXPECT_EQ(field<std::int32_t>(bytes, 0x18, 0x18), 2);
        // Strip count and strip number, both 1 because the whole image fits in one strip.
        EXPECT_EQ(field<std::uint16_t>(bytes, 0xE4, 0xC0), 1);
        EXPECT_EQ(field<std::uint16_t>(bytes, 0xE6, 0xC2), 1);
        EXPECT_NE(pointer_field(bytes, 0x48, 0x40), 0u) << "colour table";
        EXPECT_EQ(pointer_field(bytes, 0xC0, 0xA8), 0u) << "no clip points";

        for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
            bool named = false;
            for (const Span& span : named_fields) {
                const std::size_t start = wide_pointers ? span.offset64 : span.offset32;
                const std::size_t size = wide_pointers ? span.size64 : span.size32;
                named = named || (offset >= start && offset < start + size);
            }
            if (!named) {
                EXPECT_EQ(bytes[offset], 0) << "byte 0x" << std::hex << offset;
            }
        }

        // 256 entries of three bytes each, red first. In the loop below, entries a case does not
        // name must be zero, and when a name repeats, the last one wins.
        const auto& table = source.fetches()[0].color_table;
        ASSERT_EQ(table.size(), 768u);
        for (int entry = 0; entry < 256; ++entry) {
            std::uint32_t expected = 0;
            for (const auto& [named, color] : c.table) {
                expected = named == entry ? color : expected;
            }
            const std::uint32_t got = (static_cast<std::uint32_t>(table[3 * entry]) << 16) |
                                      (static_cast<std::uint32_t>(table[3 * entry + 1]) << 8) | table[3 * entry + 2];
            EXPECT_EQ(got, expected) << "colour-table entry " << entry;
        }
    }
}

struct Serial_Case {
    const char* name;
    HT_Color_System color_system;
    bool clipped;
    std::int32_t before;
    std::int32_t after;
};

// Zero is skipped on every advance. Index and two-level images advance twice, while RGB and the
// 1-bit form advance once. So -1 becomes 1 after one step, and -2 passes through -1 to 1 after
// two. From int_max one step gives int_min.
TEST_F(Strip_Fed_Requests, SerialAdvancesOnceAndOnceMoreForIndexAndTwoLevelImages) {
    const Serial_Case cases[] = {
        {"index from -1: 1, then 2", HT_Index_Color_System, false, -1, 2},
        {"RGB from 5", HT_RGB_Color_System, false, 5, 6},
        {"RGB from -1: 0 is never used", HT_RGB_Color_System, false, -1, 1},
        {"RGB from the largest value", HT_RGB_Color_System, false, int_max, int_min},
        {"two-level from 5", HT_Bitonal_Color_System, false, 5, 7},
        {"two-level from -2: -1, then 1", HT_Bitonal_Color_System, false, -2, 1},
        {"1-bit from 5", HT_Bitonal_Color_System, true, 5, 6},
    };
    for (const Serial_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(c.color_system, 8, 8);
        device->m_image_serial = c.before;
        Picture source(4, 3, solid(4, 3, red));
        HT_Rendition rendition;
        if (c.clipped) {
            rendition.clip_region = any_clip();
        }

        draw(source, {0, 0, 0}, rendition);

        EXPECT_EQ(device->m_image_serial, c.after);
        ASSERT_FALSE(source.fetches().empty());
        for (const auto& fetch : source.fetches()) {
            // The serial sits in a pointer-sized field. A 32-bit build reads it as unsigned, so
            // int_min is compared as 0x80000000.
            EXPECT_EQ(static_cast<std::int64_t>(pointer_field(fetch.request_bytes, 0x40, 0x3C)),
                      wide_pointers ? c.after : static_cast<std::int64_t>(static_cast<std::uint32_t>(c.after)));
        }
    }
}

// ------------------------------------------------------------ the clip outline

TEST_F(Strip_Fed_Requests, ClipOutlineIsRoundedInSinglePrecisionAndHeldInRange) {
    start_page(HT_RGB_Color_System, 8, 8);
    const float nan = std::nanf("");
    const float infinity = std::numeric_limits<float>::infinity();
    // Static, so its address can be compared with the pointer passed on in the request.
    static const std::int32_t contour_table[] = {6};
    HT_Rendition rendition;
    // Each point becomes two 32-bit integers, and the third coordinate is dropped. Rounding is
    // floor(v + 0.5) in single precision: 2.5 gives 3 and -2.5 gives -2. 0.49999997 + 0.5 rounds
    // to 1.0f, so it gives 1. 2.4 gives 2 and -2.6 gives -3. ±1e10 and ±infinity are held at
    // int_max and int_min, and NaN becomes 0.
    rendition.clip_region = clip_outline({{2.5f, -2.5f, 7.0f},
                                          {0.49999997f, -0.5f, 0.0f},
                                          {2.4f, -2.6f, 0.0f},
                                          {1e10f, -1e10f, 0.0f},
                                          {infinity, -infinity, 0.0f},
                                          {nan, 0.0f, 0.0f}},
                                         3, contour_table);
    Picture source(2, 2, solid(2, 2, red));
    std::vector<std::int32_t> seen;
    // Copies the twelve integers inside the fetch call itself, where the request's point pointer
    // is read.
    source.on_fetch([&](const Ism_Image_Request& request) {
        if (request.clip_points != nullptr) {
            seen.assign(request.clip_points, request.clip_points + 12);
        }
    });

    draw(source, {0, 0, 0}, rendition);

    const std::vector<std::int32_t> expected{3, -2, 1, 0, 2, -3, int_max, int_min, int_max, int_min, 0, 0};
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(source.fetches().size(), 1u);
    const auto& bytes = source.fetches()[0].request_bytes;
    EXPECT_EQ(field<std::int32_t>(bytes, 0xC8, 0xAC), 3);
    EXPECT_EQ(pointer_field(bytes, 0xD0, 0xB0), reinterpret_cast<std::uintptr_t>(contour_table));
}

// ------------------------------------------------------------ the protocol, failures and a cancel

TEST_F(Strip_Fed_Requests, EveryStripIsFetchedBusyAndReleasedIdle) {
    start_page(HT_RGB_Color_System, 8, 8);
    // Each RGB row is exactly 524288 bytes, so the two rows make two strips.
    Picture source(131072, 2, solid(131072, 2, red));

    draw(source, {0, 0, 0});

    ASSERT_EQ(source.fetches().size(), 2u);
    ASSERT_EQ(source.releases().size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        // The record is busy while a strip is out and idle again at each release. It ends idle
        // after the last release.
        EXPECT_EQ(source.fetches()[k].busy, 1);
        EXPECT_TRUE(source.fetches()[k].own_context_field);
        EXPECT_TRUE(source.releases()[k].known_strip);
        EXPECT_EQ(source.releases()[k].busy, 0);
        EXPECT_TRUE(source.releases()[k].own_context);
    }
    EXPECT_EQ(source.record().busy, 0);
}

struct Failure_Case {
    const char* name;
    void (*arrange)(Picture& source);
    std::size_t fetches;
    std::size_t releases;
    bool second_strip_written;
    std::uint8_t busy_after;
};

// Three strips of one row each; the page shows which were written.
TEST_F(Strip_Fed_Requests, FailedFetchEndsTheImageSilently) {
    // Three one-row strips. When a status word is set on the second fetch, that strip is still
    // released but not drawn, and nothing follows. A null strip ends the draw with no release,
    // leaving busy at 1. Without a release routine all three strips are drawn. Without a fetch
    // routine nothing is fetched, and busy is left at 1.
    const Failure_Case cases[] = {
        {"all well", [](Picture&) {}, 3, 3, true, 0},
        {"second status word set", [](Picture& s) { s.answer_status(2, 0, 1); }, 2, 2, false, 0},
        {"first status word set", [](Picture& s) { s.answer_status(2, 7, 0); }, 2, 2, false, 0},
        {"no strip", [](Picture& s) { s.answer_null(2); }, 2, 1, false, 1},
        {"no release routine", [](Picture& s) { s.record().release = nullptr; }, 3, 0, true, 0},
        {"no fetch routine", [](Picture& s) { s.record().fetch = nullptr; }, 0, 0, false, 1},
    };
    for (const Failure_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 131075 x 4 holds the 131072-wide image with its rows at page rows 2 to 4.
        start_page(HT_RGB_Color_System, 131075, 4);
        Picture source(131072, 3, solid(131072, 3, red));
        c.arrange(source);

        // No failure here may raise a host error.
        const auto error = drivertest::catch_host_error([&] { draw(source, {0, 0, 0}); });

        EXPECT_FALSE(error.thrown);
        EXPECT_EQ(source.fetches().size(), c.fetches);
        EXPECT_EQ(source.releases().size(), c.releases);
        // Image rows 0 to 2 land on page rows 2 to 4; the second strip is row 3.
        EXPECT_EQ(pixel(0, 2), c.fetches > 0 ? 0xFF0000FFu : 0u);
        EXPECT_EQ(pixel(0, 3), c.second_strip_written ? 0xFF0000FFu : 0u);
        EXPECT_EQ(pixel(0, 4), c.second_strip_written ? 0xFF0000FFu : 0u);
        EXPECT_EQ(source.record().busy, c.busy_after);
        // Drops this case's page image before the next start_page.
        device->m_page_image.release();
    }
}

TEST_F(Strip_Fed_Requests, CancelBeforeTheSecondStripKeepsThePageImage) {
    start_page(HT_RGB_Color_System, 131075, 4);
    hostctl::Scripted_Plot_Progress progress;
    // The second progress query answers cancel. The draw stops after one strip, fetched and
    // released, and the page image is kept with that strip's row drawn.
    progress.cancel_at(2);
    device->m_plot_progress = &progress;
    Picture source(131072, 3, solid(131072, 3, red));

    draw(source, {0, 0, 0});

    EXPECT_EQ(progress.queries(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(source.fetches().size(), 1u);
    EXPECT_EQ(source.releases().size(), 1u);
    EXPECT_TRUE(device->m_page_image.has_image());
    EXPECT_EQ(pixel(0, 2), 0xFF0000FFu);
    EXPECT_EQ(pixel(0, 3), 0u);
    // The progress object is local, so the device must not keep a pointer to it after the test.
    device->m_plot_progress = nullptr;
}

// ------------------------------------------------------------ images that are not drawn

TEST_F(Strip_Fed_Requests, UnknownColourSystemIsRefusedBeforeAnyFetch) {
    use_plugin();
    start_page(HT_RGB_Color_System, 8, 8);
    // 3 is none of the three colour systems used above, so the draw is refused with error 102
    // before any fetch.
    device->m_color_system = 3;
    g_current_device = nullptr;
    Picture source(2, 2, solid(2, 2, red));

    const auto error = drivertest::catch_host_error([&] { draw(source, {0, 0, 0}); });

    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.severity, HT_Severe_Error::severity);
    EXPECT_EQ(error.number, 102);
    EXPECT_EQ(error.where, u"raster_plotter_draw_dci_ism_image");
    EXPECT_EQ(error.what, u"Invalid color system or palette depth");
    EXPECT_EQ(error.revision, u"$Workfile: rasterdraw.cpp $ $Revision: 33 $");
    EXPECT_EQ(g_current_device, device.get());
    EXPECT_TRUE(source.fetches().empty());
}

// start_page is never called, so there is no page image. Neither the draw with a source nor the
// direct call with a null source fetches or writes, yet both still set the current device.
TEST_F(Strip_Fed_Requests, NoPageImageOrNoSourceFetchesNothing) {
    device->m_color_system = HT_RGB_Color_System;
    Picture source(2, 2, solid(2, 2, red));
    g_current_device = nullptr;

    draw(source, {0, 0, 0});
    const HT_Rendition rendition;
    const HT_DCI_Point point{0, 0, 0};
    raster_plotter_draw_dci_ism_image(renderer(), &rendition, &point, nullptr);

    EXPECT_TRUE(source.fetches().empty());
    EXPECT_EQ(g_current_device, device.get());
    EXPECT_EQ(atilctl::accepted_writes(), 0);
}

}  // namespace
