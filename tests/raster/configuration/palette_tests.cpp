// The device's colour systems: the palette it renders with, the output colour
// table, the image action of each colour system, and the refusals.
#include <mfcdll1.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "configuration/palette.h"
#include "driver_test_environment.h"
#include "page/rasterdraw.h"
#include "raster.h"

namespace {

using drivertest::catch_host_error;

// Mask of the alpha byte of a host colour (0xAARRGGBB), used to check that written entries are
// fully opaque.
constexpr std::uint32_t opaque = 0xFF000000u;
// A colour no step of the driver writes, to see what it leaves alone.
constexpr std::uint32_t untouched_color = 0xFF123456u;
// SetUp writes this into every slot of g_palette_rgb, so a slot that still holds it was not
// written.
constexpr Output_Color untouched_output{1, 2, 3};

// The place named by the palette refusals, except the unknown-colour-system refusal, which names
// another.
const std::u16string where_palette = u"RASTER_Driver::spd_initialize_palette";

using Rgb = std::array<std::int32_t, 3>;

Rgb rgb(const Output_Color& color) { return {color.red, color.green, color.blue}; }

// Red, green and blue of a host colour (0xAARRGGBB).
Rgb rgb(std::uint32_t host_color) {
    // Red comes from bits 16-23, green from 8-15 and blue from 0-7, with alpha dropped: 0xFF123456
    // gives {0x12, 0x34, 0x56}.
    return {static_cast<std::int32_t>((host_color >> 16) & 0xFFu), static_cast<std::int32_t>((host_color >> 8) & 0xFFu),
            static_cast<std::int32_t>(host_color & 0xFFu)};
}

class Palette : public drivertest::Driver_Test {
protected:
    // The output colour table is global, so it is reset before each test to keep one test's writes
    // out of the next.
    void SetUp() override {
        Driver_Test::SetUp();
        std::fill(std::begin(g_palette_rgb), std::end(g_palette_rgb), untouched_output);
    }

public:
    // A device whose own definition has one res/colour/memory entry of the
    // colour system, selected, and whose background key is `background_key`
    // (as the settings hold it, with bits 24-31 set).
    std::unique_ptr<RASTER_Driver> device_with(HT_Color_System color_system,
                                               std::uint32_t background_key = 0xFFFFFFFFu) {
        hostctl::Definition_Builder builder;
        builder.rcm_entry(color_system, 256, {{600.0f, 600.0f}});
        return device_with(builder, background_key);
    }

    // Unlike the page geometry fixture, this does not set the colour system.
    // spd_initialize_palette takes it from the selected entry.
    std::unique_ptr<RASTER_Driver> device_with(const hostctl::Definition_Builder& builder,
                                               std::uint32_t background_key = 0xFFFFFFFFu) {
        auto device = std::make_unique<RASTER_Driver>();
        device->m_plotter_definition = builder.build();
        device->m_background_color = background_key;
        return device;
    }
};

// True when every output colour slot still holds the SetUp preset.
bool all_output_colors_untouched() {
    return std::all_of(std::begin(g_palette_rgb), std::end(g_palette_rgb),
                       [](const Output_Color& color) { return rgb(color) == rgb(untouched_output); });
}

// ------------------------------------------------------------ colour systems and actions

struct Action_Case {
    // The three flags say which image action this colour system should install.
    HT_Color_System color_system;
    bool index8;
    bool rgb32;
    bool bitonal;
};

TEST_F(Palette, EachColourSystemInstallsItsOwnImageAction) {
    const Action_Case cases[] = {
        {HT_Index_Color_System, true, false, false},
        {HT_RGB_Color_System, false, true, false},
        {HT_Bitonal_Color_System, false, false, true},
    };
    for (const Action_Case& test : cases) {
        SCOPED_TRACE(test.color_system);
        const auto device = device_with(test.color_system);

        device->spd_initialize_palette();

        EXPECT_EQ(device->m_color_system, test.color_system);
        EXPECT_EQ(device->m_current_renderer_options.color_system(), test.color_system);
        const HT_Action_Table& actions = device->m_actions;
        // On a fresh device each system installs exactly one image action, with count one, and
        // leaves the other two at zero.
        EXPECT_EQ(actions.draw_index8_image.count, test.index8 ? 1 : 0);
        EXPECT_EQ(actions.draw_rgb32_image.count, test.rgb32 ? 1 : 0);
        EXPECT_EQ(actions.draw_dci_bitonal_image.count, test.bitonal ? 1 : 0);
        if (test.index8) {
            EXPECT_EQ(actions.draw_index8_image.owner, device.get());
            EXPECT_EQ(actions.draw_index8_image.routine, &raster_plotter_draw_index8_image);
            EXPECT_EQ(actions.draw_index8_image.data, nullptr);
        }
        if (test.rgb32) {
            EXPECT_EQ(actions.draw_rgb32_image.owner, device.get());
            EXPECT_EQ(actions.draw_rgb32_image.routine, &raster_plotter_draw_rgb32_image);
            EXPECT_EQ(actions.draw_rgb32_image.data, nullptr);
        }
        if (test.bitonal) {
            EXPECT_EQ(actions.draw_dci_bitonal_image.owner, device.get());
            EXPECT_EQ(actions.draw_dci_bitonal_image.routine, &raster_plotter_draw_dci_bitonal_image);
            EXPECT_EQ(actions.draw_dci_bitonal_image.data, nullptr);
        }
    }
}

TEST_F(Palette, SelectedEntryGivesTheColourSystem) {
    hostctl::Definition_Builder builder;
    // Two entries of different systems. Selecting entry 1 must give bitonal, not the first entry's
    // RGB.
    builder.rcm_entry(HT_RGB_Color_System, 256, {{300.0f, 300.0f}})
        .rcm_entry(HT_Bitonal_Color_System, 2, {{300.0f, 300.0f}})
        .select_rcm(1, 0);
    const auto device = device_with(builder);

    device->spd_initialize_palette();

    EXPECT_EQ(device->m_color_system, HT_Bitonal_Color_System);
}

TEST_F(Palette, ActionOfAnEarlierColourSystemStaysInstalled) {
    const auto device = device_with(HT_Index_Color_System);
    device->spd_initialize_palette();

    hostctl::Definition_Builder rgb;
    rgb.rcm_entry(HT_RGB_Color_System, 256, {{600.0f, 600.0f}});
    // The field is assigned directly, so the old definition is deleted before it is replaced.
    delete device->m_plotter_definition;
    device->m_plotter_definition = rgb.build();
    device->spd_initialize_palette();

    EXPECT_EQ(device->m_color_system, HT_RGB_Color_System);
    // Installing the RGB action does not remove the index action from the first call, so both
    // counts are one.
    EXPECT_EQ(device->m_actions.draw_index8_image.count, 1);
    EXPECT_EQ(device->m_actions.draw_rgb32_image.count, 1);
}

// ------------------------------------------------------------ the indexed palette

struct Entry_Case {
    std::int32_t index;
    Rgb expected;
};

TEST_F(Palette, IndexColourSystemBuildsBackgroundCubeAndGreyRamp) {
    const auto device = device_with(HT_Index_Color_System, 0xFFFFFFFFu);

    device->spd_initialize_palette();

    // Entry 0 is the background, 1 to 216 the colour cube, and 217 onward a grey ramp rising by 7
    // a step. So 218 is 7 and 253 is 36 × 7 = 252, while 254 and 255 are full white.
    const Entry_Case cases[] = {
        {0, {255, 255, 255}},    // background
        {1, {0, 0, 0}},          // first cube colour
        {216, {255, 255, 255}},  // last cube colour
        {217, {0, 0, 0}},        // grey ramp
        {218, {7, 7, 7}},       {253, {252, 252, 252}}, {254, {255, 255, 255}}, {255, {255, 255, 255}},
    };
    for (const Entry_Case& test : cases) {
        SCOPED_TRACE(test.index);
        const std::uint32_t entry = device->m_palette.get_entry(test.index);
        // Every checked entry has its alpha byte fully set.
        EXPECT_EQ(entry & opaque, opaque);
        EXPECT_EQ(rgb(entry), test.expected);
        EXPECT_EQ(rgb(g_palette_rgb[test.index]), test.expected);
    }
    // The host's cube of six levels a channel fills entries 1 to 216, blue
    // changing fastest and red slowest.
    constexpr std::int32_t levels[6] = {0, 51, 102, 153, 204, 255};
    for (std::int32_t i = 0; i < 216; ++i) {
        // For i = 37, red is levels[1] = 51, green levels[0] = 0 and blue levels[1] = 51, so entry
        // 38 is (51, 0, 51).
        const Rgb expected{levels[i / 36], levels[i / 6 % 6], levels[i % 6]};
        EXPECT_EQ(rgb(device->m_palette.get_entry(1 + i)), expected) << "entry " << 1 + i;
    }
    // The output colour table mirrors the palette entry by entry, and the device renderer options
    // carry a palette equal to it.
    for (std::int32_t index = 0; index < output_color_count; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(rgb(g_palette_rgb[index]), rgb(device->m_palette.get_entry(index)));
        EXPECT_EQ(device->m_device_renderer_options.palette().get_entry(index), device->m_palette.get_entry(index));
    }
}

struct Background_Case {
    std::uint32_t background_key;  // 0x00BBGGRR with bits 24-31 set
    std::uint32_t host_color;      // 0xAARRGGBB
};

// The key's three low bytes are reversed into the host colour, and alpha is forced to 0xFF.
TEST_F(Palette, BackgroundKeyBecomesOpaqueEntryZero) {
    const Background_Case cases[] = {
        {0xFF0000FFu, 0xFFFF0000u},  // red
        {0xFF000000u, 0xFF000000u},  // no background key: black
        {0xFFFFFFFFu, 0xFFFFFFFFu},  // white
        {0xFF563412u, 0xFF123456u},  // the bytes swap ends
    };
    // Both colour systems that keep a palette write entry 0 the same way.
    for (const HT_Color_System color_system : {HT_Index_Color_System, HT_Bitonal_Color_System}) {
        for (const Background_Case& test : cases) {
            SCOPED_TRACE(testing::Message() << color_system << " " << std::hex << test.background_key);
            const auto device = device_with(color_system, test.background_key);

            device->spd_initialize_palette();

            EXPECT_EQ(device->m_palette.get_entry(0), test.host_color);
            EXPECT_EQ(device->m_device_renderer_options.palette().get_entry(0), test.host_color);
        }
    }
}

// The background output colour follows the host colour's channel order, so key 0xFF0000FF gives
// red.
TEST_F(Palette, OutputColourOfTheBackgroundFollowsTheKey) {
    const auto device = device_with(HT_Index_Color_System, 0xFF0000FFu);

    device->spd_initialize_palette();

    EXPECT_EQ(rgb(g_palette_rgb[0]), (Rgb{255, 0, 0}));
}

// Goes through set_plotter_definition with a host definition instead of assigning the field, and
// expects the palette set-up to have run.
TEST_F(Palette, BackgroundKeyOfTheHostDefinitionReachesThePalette) {
    use_plugin();
    struct Key_Case {
        bool has_key;
        std::int32_t key;
        Rgb background;
    };
    const Key_Case cases[] = {
        {true, 0x0000FF, {255, 0, 0}}, {true, 0xFFFFFF, {255, 255, 255}}, {false, 0, {0, 0, 0}},  // no key: black
    };
    for (const Key_Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.has_key << " " << std::hex << test.key);
        hostctl::Definition_Builder builder;
        builder.rcm_entry(HT_Index_Color_System, 256, {{600.0f, 600.0f}});
        if (test.has_key) {
            // The key holds red in its low byte: 0x0000FF gives {255, 0, 0}.
            builder.custom_long(u"RASTER_RGB_Back_Color", test.key);
        }
        // The test keeps ownership of the host definition; the device is given only its pointer.
        const std::unique_ptr<HT_Plotter_Definition> host_definition(builder.build());
        const auto device = std::make_unique<RASTER_Driver>();
        device->set_error_handler(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler));

        device->set_plotter_definition(host_definition.get());

        EXPECT_EQ(device->m_color_system, HT_Index_Color_System);
        EXPECT_EQ(device->m_palette.get_entry(0) & opaque, opaque);
        EXPECT_EQ(rgb(device->m_palette.get_entry(0)), test.background);
        EXPECT_EQ(rgb(g_palette_rgb[0]), test.background);
        EXPECT_EQ(device->m_actions.draw_index8_image.count, 1);
    }
}

// ------------------------------------------------------------ other colour systems

TEST_F(Palette, RgbColourSystemLeavesThePalettesAndOutputColoursAlone) {
    // The change stamp is read before the call and must be unchanged after it, along with the
    // preset entry 0 of both palettes.
    const auto device = device_with(HT_RGB_Color_System, 0xFF0000FFu);
    HT_Palette reported;
    reported.set_entry(0, untouched_color);
    device->m_device_renderer_options.set_palette(reported);
    device->m_palette.set_entry(0, untouched_color);
    const std::uint32_t stamp = device->m_palette.get_change_stamp();

    device->spd_initialize_palette();

    EXPECT_EQ(device->m_palette.get_change_stamp(), stamp);
    EXPECT_EQ(device->m_palette.get_entry(0), untouched_color);
    EXPECT_EQ(device->m_device_renderer_options.palette().get_entry(0), untouched_color);
    EXPECT_TRUE(all_output_colors_untouched());
}

TEST_F(Palette, BitonalColourSystemWritesBackgroundAndRampOnly) {
    const auto device = device_with(HT_Bitonal_Color_System, 0xFFFFFFFFu);
    // The cube entries are preset so the test can see that bitonal set-up leaves 1 to 216 alone.
    for (std::int32_t index = 1; index <= 216; ++index) {
        device->m_palette.set_entry(index, untouched_color);
    }

    device->spd_initialize_palette();

    for (std::int32_t index = 1; index <= 216; ++index) {
        ASSERT_EQ(device->m_palette.get_entry(index), untouched_color) << index;
    }
    // The ramp has the same values as in the index system: 217 is black, 218 is grey 0x07, 253 is
    // grey 0xFC and 255 is white.
    EXPECT_EQ(device->m_palette.get_entry(217), 0xFF000000u);
    EXPECT_EQ(device->m_palette.get_entry(218), 0xFF070707u);
    EXPECT_EQ(device->m_palette.get_entry(253), 0xFFFCFCFCu);
    EXPECT_EQ(device->m_palette.get_entry(255), 0xFFFFFFFFu);
    EXPECT_EQ(device->m_device_renderer_options.palette().get_entry(217), 0xFF000000u);
    // Bitonal set-up writes the palette but not the output colour table.
    EXPECT_TRUE(all_output_colors_untouched());
}

// ------------------------------------------------------------ refusals

TEST_F(Palette, UnknownColourSystemIsRefused) {
    use_plugin();
    // Neither value is any of the three colour systems used above.
    for (const HT_Color_System color_system : {3, -1}) {
        SCOPED_TRACE(color_system);
        const auto device = device_with(color_system);

        const auto error = catch_host_error([&] { device->spd_initialize_palette(); });

        ASSERT_TRUE(error.thrown);
        // A severe error 102, unlike the plain 101 of a missing definition part.
        EXPECT_EQ(error.severity, HT_Severe_Error::severity);
        EXPECT_EQ(error.number, 102);
        EXPECT_EQ(error.where, u"raster_plotter_draw_dci_dot");
        EXPECT_EQ(error.what, u"Invalid color system or palette depth");
        EXPECT_EQ(error.revision, u"$Workfile: raster.cpp $ $Revision: 37 $");
        EXPECT_EQ(error.module, resource_library());
        // The renderer has already been told.
        EXPECT_EQ(device->m_color_system, color_system);
        EXPECT_EQ(device->m_current_renderer_options.color_system(), color_system);
        // No image action is installed before the refusal.
        EXPECT_EQ(device->m_actions.draw_index8_image.count, 0);
        EXPECT_EQ(device->m_actions.draw_rgb32_image.count, 0);
        EXPECT_EQ(device->m_actions.draw_dci_bitonal_image.count, 0);
    }
}

TEST_F(Palette, FailingCubeInstallIsRefusedAfterTheBackground) {
    use_plugin();
    const auto device = device_with(HT_Index_Color_System, 0xFF0000FFu);
    // Entry 217 is preset to see whether the grey ramp is written before the install.
    device->m_palette.set_entry(217, untouched_color);
    hostctl::fail("HT_Palette::install");

    const auto error = catch_host_error([&] { device->spd_initialize_palette(); });

    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.severity, HT_Severe_Error::severity);
    EXPECT_EQ(error.number, 102);
    EXPECT_EQ(error.where, where_palette);
    EXPECT_EQ(error.what, u"Heidi palette install failure");
    EXPECT_EQ(error.revision, u"$Workfile: raster.cpp $ $Revision: 37 $");
    EXPECT_EQ(error.module, resource_library());
    // Entry 0 already holds red from key 0xFF0000FF while 217 keeps its preset. So the background
    // is written before the failing install, and the ramp is not.
    EXPECT_EQ(device->m_palette.get_entry(0), 0xFFFF0000u);
    EXPECT_EQ(device->m_palette.get_entry(217), untouched_color);
    EXPECT_EQ(device->m_actions.draw_index8_image.count, 0);
    EXPECT_TRUE(all_output_colors_untouched());
}

TEST_F(Palette, RefusalTextIsEmptyWithoutTheResourceLibrary) {
    // Without the resource module the error still carries number 102, but its text is empty.
    theApp.m_resource_module = nullptr;
    // 5 is not one of the three known colour systems, so the refusal path is taken.
    const auto device = device_with(5);

    const auto error = catch_host_error([&] { device->spd_initialize_palette(); });

    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 102);
    EXPECT_EQ(error.what, u"");
}

struct Missing_Case {
    const char* name;
    std::int32_t entry_index;
    const char* left_out;  // a part of the definition, or empty
};

TEST_F(Palette, EntryThatIsNotThereIsRefused) {
    use_plugin();
    const Missing_Case cases[] = {
        {"entry index past the entries", 1, ""},
        {"negative entry index", -1, ""},
        {"no res/colour/memory configuration", 0, "res_color_mem_configuration"},
        {"no res/colour/memory capabilities", 0, "res_color_mem_capabilities"},
        {"no plotter configuration", 0, "plotter_configuration"},
        {"no plotter capabilities", 0, "plotter_capabilities"},
    };
    for (const Missing_Case& test : cases) {
        SCOPED_TRACE(test.name);
        hostctl::Definition_Builder builder;
        // With a single entry, index 1 and index -1 both select nothing.
        builder.rcm_entry(HT_Index_Color_System, 256, {{600.0f, 600.0f}}).select_rcm(test.entry_index, 0);
        if (*test.left_out != '\0') {
            builder.without(test.left_out);
        }
        const auto device = device_with(builder);
        // Preset so that an unchanged value shows the refusal came before any colour system was
        // stored.
        device->m_color_system = HT_RGB_Color_System;

        const auto error = catch_host_error([&] { device->spd_initialize_palette(); });

        ASSERT_TRUE(error.thrown);
        // A plain error 101 naming spd_initialize_palette, not the severe 102 of an unknown
        // system.
        EXPECT_EQ(error.severity, HT_Error::severity);
        EXPECT_EQ(error.number, 101);
        EXPECT_EQ(error.where, where_palette);
        EXPECT_EQ(error.what, u"raster.cpp");
        EXPECT_EQ(error.revision, u"$Workfile: raster.cpp $ $Revision: 37 $");
        EXPECT_EQ(error.module, resource_library());
        EXPECT_EQ(device->m_color_system, HT_RGB_Color_System);
        EXPECT_EQ(device->m_actions.draw_index8_image.count, 0);
    }
}

// A device with no definition at all is refused with the same 101.
TEST_F(Palette, DeviceWithoutDefinitionIsRefused) {
    const auto device = std::make_unique<RASTER_Driver>();

    const auto error = catch_host_error([&] { device->spd_initialize_palette(); });

    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 101);
}

}  // namespace
