// The host palette and colour cube: entries, shared data written privately,
// cube sizes and installing a cube.
#include "host_test_fixture.h"

namespace {

using Palette_Test = Host_Test;

// The entry count is the product of the three levels: 2×2×2 gives 8 and 6×6×6 gives 216, so the
// last index is 215. A zero level in any one channel makes the product, and so the count, 0.
TEST_F(Palette_Test, ACubeCountsItsEntriesFromItsLevels) {
    HT_Color_Cube cube(HT_Int_RGB{2, 2, 2}, 1.0f, 0);
    EXPECT_EQ(cube.get_entry_count(), 8);
    cube.set_levels(HT_Int_RGB{6, 6, 6});
    cube.set_first_index(10);
    EXPECT_EQ(cube.get_entry_count(), 216);
    EXPECT_EQ(cube.get_first_index(), 10);
    EXPECT_EQ(cube.get_color(0), 0xFF000000u);
    EXPECT_EQ(cube.get_color(215), 0xFFFFFFFFu);
    cube.set_levels(HT_Int_RGB{0, 6, 6});
    EXPECT_EQ(cube.get_entry_count(), 0);
}

// Each case installs a cube into a fresh palette whose entry 0 was written first. An install
// succeeds only when the cube has entries and the range first..first+count-1 lies within 0..255.
// Only a successful install moves the change stamp.
TEST_F(Palette_Test, InstallingACubeWritesItsColoursFromItsFirstIndex) {
    struct Case {
        HT_Int_RGB levels;
        std::int32_t first;
        bool installs;
    };
    // With 216 entries, 40 + 216 - 1 = 255 is the last start that fits, so a start of 41 would end
    // at 256.
    const Case cases[] = {
        {{6, 6, 6}, 1, true},    // entries 1..216
        {{6, 6, 6}, 40, true},   // entries 40..255
        {{6, 6, 6}, 41, false},  // one past the end
        {{0, 6, 6}, 0, false},   // an empty cube
        {{2, 2, 2}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        HT_Palette palette;
        palette.set_entry(0, 0xFF112233u);
        const HT_Color_Cube cube(c.levels, 1.0f, c.first);
        const std::uint32_t stamp = palette.get_change_stamp();
        EXPECT_EQ(palette.install(cube), c.installs);
        EXPECT_EQ(palette.get_change_stamp() != stamp, c.installs);
        if (c.installs) {
            EXPECT_EQ(palette.get_entry(c.first), cube.get_color(0));
            EXPECT_EQ(palette.get_entry(c.first + cube.get_entry_count() - 1), 0xFFFFFFFFu);
        }
        // No case here both starts at 0 and installs, so entry 0 keeps 0xFF112233 in every case.
        EXPECT_EQ(palette.get_entry(0), c.first == 0 && c.installs ? cube.get_color(0) : 0xFF112233u);
    }
}

// With the install fault armed, the call answers false. Entry 1, which a 6×6×6 cube from index 1
// would have written, stays 0.
TEST_F(Palette_Test, TheInstallFaultFailsAndLeavesThePaletteAsItWas) {
    HT_Palette palette;
    hostctl::fail("HT_Palette::install");
    EXPECT_FALSE(palette.install(HT_Color_Cube(HT_Int_RGB{6, 6, 6}, 1.0f, 1)));
    EXPECT_EQ(palette.get_entry(1), 0u);
}

// The options keep the entries the palette had when it was set, so the later write reaches only
// device. Entry 256 lies outside and reads 0.
TEST_F(Palette_Test, CopiesShareEntriesUntilOneIsWritten) {
    HT_Palette device;
    device.set_entry(0, 0xFFFF0000u);
    HT_Renderer_Options options;
    options.set_palette(device);
    device.set_entry(0, 0xFF0000FFu);
    EXPECT_EQ(options.palette().get_entry(0), 0xFFFF0000u);
    EXPECT_EQ(device.get_entry(0), 0xFF0000FFu);
    EXPECT_EQ(device.get_entry(256), 0u);
    device.set_entry(-1, 1);  // outside: ignored
    // The two in-range writes leave the stamp at 2; the ignored write at -1 does not raise it.
    EXPECT_EQ(device.get_change_stamp(), 2u);
}

// live_objects counts live HT_Palette instances. Dropping the only smart pointer destroys the
// palette, and the count goes back to 0.
TEST_F(Palette_Test, APaletteIsACountedObject) {
    HT_Smart_Pointer<HT_Palette> palette(new HT_Palette);
    EXPECT_EQ(hostctl::live_objects("HT_Palette"), 1);
    palette = nullptr;
    EXPECT_EQ(hostctl::live_objects("HT_Palette"), 0);
}

}  // namespace
