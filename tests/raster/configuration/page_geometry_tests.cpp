// The device's page geometry: resolution, bounds and page extents from the
// configured media and resolution, the dot action, the renderer and plotter
// options, the Speed or Quality settings, and the refusals.
#include <limits>
#include <memory>
#include <string>

#include "configuration/page_geometry.h"
#include "driver_test_environment.h"
#include "page/rasterdraw.h"
#include "raster.h"

namespace {

using drivertest::catch_host_error;

// Kind 1 marks bounds in millimetres. The cases also use kinds 0 and 2 and expect both to be read
// as pixel bounds, so any other kind counts as pixels.
constexpr std::uint8_t millimetres = 1;
constexpr std::uint8_t pixels = 0;
// Used only by the refusal cases, to feed a bound or resolution that is not finite.
constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Distinct values of the four Speed/Quality pairs.
constexpr std::int32_t speed_values[4] = {11, 12, 13, 14};
// The Speed and Quality values differ from each other and across the four pairs, so each checked
// field shows both which pair it came from and which half was picked.
constexpr std::int32_t quality_values[4] = {21, 22, 23, 24};

// Printable area in the order printable_area takes it: the x range first, then the y range. The
// units are millimetres or pixels, as the media kind says.
struct Area {
    float x0;
    float x1;
    float y0;
    float y1;
};

// The helpers build a device by assigning its definition and settings fields directly, so each
// test controls exactly what establish_configuration starts from.
class Page_Geometry : public drivertest::Driver_Test {
public:
    // A device whose own definition is the builder's, with the colour system
    // and background of the settings and distinct Speed and Quality values.
    std::unique_ptr<RASTER_Driver> device_with(const hostctl::Definition_Builder& builder,
                                               HT_Color_System color_system = HT_Index_Color_System,
                                               std::uint32_t background_key = 0xFFFFFFFFu) {
        // A fresh device each time, so nothing carries over between the cases of one test.
        auto device = std::make_unique<RASTER_Driver>();
        device->m_plotter_definition = builder.build();
        device->m_color_system = color_system;
        device->m_background_color = background_key;
        // Slot 0 of each pair is the Speed value and slot 1 the Quality value. Configuration
        // copies one slot into m_gamma_mode, m_both_side_process, m_ink_density and m_ink_density2
        // respectively.
        std::int32_t* pairs[4] = {device->m_gamma_modes, device->m_both_side_processes, device->m_ink_densities,
                                  device->m_ink_densities2};
        for (int pair = 0; pair < 4; ++pair) {
            pairs[pair][0] = speed_values[pair];
            pairs[pair][1] = quality_values[pair];
        }
        return device;
    }

    // A device on one medium "M" of the kind, the printable area and one
    // res/colour/memory entry of the resolution.
    std::unique_ptr<RASTER_Driver> device_on(std::uint8_t kind, Area area, HT_Resolution_Pair dpi,
                                             HT_Color_System color_system = HT_Index_Color_System,
                                             std::uint32_t background_key = 0xFFFFFFFFu) {
        // The medium entry names its description, the description gives the kind, and
        // current_media selects the entry. The single res/colour/memory entry carries the
        // resolution.
        hostctl::Definition_Builder builder;
        builder.media_entry(u"M", u"M description")
            .media_description(u"M description", kind)
            .current_media(u"M")
            .printable_area(area.x0, area.x1, area.y0, area.y1)
            .rcm_entry(color_system, 256, {dpi});
        return device_with(builder, color_system, background_key);
    }
};

// Printable area of an A4 sheet in millimetres: 210 wide and 297 high.
constexpr Area a4{0.0f, 210.0f, 0.0f, 297.0f};

// ------------------------------------------------------------ resolution, bounds and extents

struct Geometry_Case {
    const char* name;
    std::uint8_t kind;
    Area area;
    HT_Resolution_Pair dpi;
    // The whole-number dpi the device keeps. It is the x resolution truncated for millimetre media
    // (600.9 gives 600) and 100 for pixel media, whatever the entry says.
    std::int32_t resolution;
    // In every case this is row_pixels plus 9, e.g. 4961 + 9 = 4970 for A4 at 600 dpi.
    std::int32_t image_width;
    std::int32_t image_height;
    std::int32_t row_pixels;
};

TEST_F(Page_Geometry, MediaAndResolutionGiveThePageExtents) {
    // clang-format off
    const Geometry_Case cases[] = {
        // 210 / 25.4 * 600 = 4960.63 -> 4961, 297 / 25.4 * 600 = 7015.75 -> 7016, less 1 each.
        {"A4 at 600 dpi", millimetres, a4, {600.0f, 600.0f}, 600, 4970, 7016, 4961},
        // 2480.31 -> 2480, 3507.87 -> 3508, less 1 each.
        {"A4 at 300 dpi", millimetres, a4, {300.0f, 300.0f}, 300, 2489, 3508, 2480},
        {"x and y resolution apart", millimetres, a4, {300.0f, 600.0f}, 300, 2489, 7016, 2480},
        {"fractional resolution truncated", millimetres, {0.0f, 25.4f, 0.0f, 25.4f}, {600.9f, 600.9f}, 600, 610,
         601, 601},
        {"bounds of other media are pixels", pixels, {0.0f, 1000.0f, 0.0f, 500.0f}, {600.0f, 600.0f}, 100, 1010, 501,
         1001},
        // -2.5 rounds to -2, 10.4 to 10; -2.6 to -3, 2.5 to 3.
        {"rounding of negative bounds", pixels, {-2.5f, 10.4f, -2.6f, 2.5f}, {600.0f, 600.0f}, 100, 22, 7, 13},
        {"a one-pixel page", pixels, {5.0f, 5.0f, 5.0f, 5.0f}, {600.0f, 600.0f}, 100, 10, 1, 1},
    };
    // clang-format on
    for (const Geometry_Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto device = device_on(test.kind, test.area, test.dpi);

        // Zero is the success result.
        EXPECT_EQ(device->establish_configuration(), 0);

        EXPECT_EQ(device->m_media_kind, test.kind);
        EXPECT_EQ(device->m_resolution, test.resolution);
        EXPECT_EQ(device->m_image_width, test.image_width);
        EXPECT_EQ(device->m_image_height, test.image_height);
        EXPECT_EQ(device->m_row_pixels, test.row_pixels);
        // The offsets stay zero even when the bounds start below zero, as in the rounding case.
        EXPECT_EQ(device->m_x_offset, 0);
        EXPECT_EQ(device->m_y_offset, 0);
        // The current renderer window takes the image size, not the row size: 4970 by 7016 for A4
        // at 600 dpi.
        EXPECT_EQ(device->m_current_renderer_options.window_width(), test.image_width);
        EXPECT_EQ(device->m_current_renderer_options.window_height(), test.image_height);
        // The pattern scale is half the kept resolution: 600 gives 300, and pixel media (100) give
        // 50.
        EXPECT_EQ(device->m_current_renderer_options.pattern_scale(), static_cast<float>(test.resolution) * 0.5f);
    }
}

// Each millimetre bound becomes pixels through its own axis's resolution, x at 600 and y at 300
// here, with no rounding. For example, 10 mm at 600 dpi is about 236.22.
TEST_F(Page_Geometry, MillimetreBoundsAreKeptAsPixelsUnrounded) {
    const auto device = device_on(millimetres, {10.0f, 210.0f, 5.0f, 297.0f}, {600.0f, 300.0f});

    device->establish_configuration();

    EXPECT_FLOAT_EQ(device->m_bounds.x0, 10.0f / 25.4f * 600.0f);
    EXPECT_FLOAT_EQ(device->m_bounds.x1, 210.0f / 25.4f * 600.0f);
    EXPECT_FLOAT_EQ(device->m_bounds.y0, 5.0f / 25.4f * 300.0f);
    EXPECT_FLOAT_EQ(device->m_bounds.y1, 297.0f / 25.4f * 300.0f);
}

// Pixel bounds are stored exactly as given, negative and fractional ones included. Rounding shows
// up only in the extents checked by the geometry cases.
TEST_F(Page_Geometry, PixelBoundsAreKeptAsGiven) {
    const auto device = device_on(pixels, {-2.5f, 10.4f, -2.6f, 2.5f}, {600.0f, 600.0f});

    device->establish_configuration();

    EXPECT_EQ(device->m_bounds.x0, -2.5f);
    EXPECT_EQ(device->m_bounds.x1, 10.4f);
    EXPECT_EQ(device->m_bounds.y0, -2.6f);
    EXPECT_EQ(device->m_bounds.y1, 2.5f);
}

TEST_F(Page_Geometry, RendererAndPlotterOptionsFollowTheConfiguration) {
    // RGB is used so the color_system check shows that the configured system reached the renderer
    // options.
    const auto device = device_on(millimetres, a4, {600.0f, 600.0f}, HT_RGB_Color_System);
    // The constructor starts with fat dots drawn as squares; configuration switches that off.
    ASSERT_TRUE(device->m_plotter_options.get_fat_dots_as_squares());

    device->establish_configuration();

    EXPECT_FALSE(device->m_plotter_options.get_fat_dots_as_squares());
    EXPECT_EQ(device->m_current_renderer_options.color_system(), HT_RGB_Color_System);
    EXPECT_EQ(device->m_current_renderer_options.pattern_scale(), 300.0f);
    // The device renderer options keep what the constructor gave them.
    EXPECT_EQ(device->m_device_renderer_options.window_width(), 32767);
    EXPECT_EQ(device->m_device_renderer_options.window_height(), 32767);
}

// ------------------------------------------------------------ Speed or Quality

struct Mode_Case {
    const char* name;
    std::uint8_t kind;
    float dpi;
    bool speed;
};

// Speed is chosen only when the kept resolution equals 300. 300.5 truncates to 300 and counts,
// 299.9 truncates to 299 and does not, and pixel media are held at 100 even with a 300 dpi entry.
TEST_F(Page_Geometry, ExactlyThreeHundredDpiSelectsTheSpeedValues) {
    // clang-format off
    const Mode_Case cases[] = {
        {"300 dpi", millimetres, 300.0f, true},
        {"300.5 dpi truncates to 300", millimetres, 300.5f, true},
        {"600 dpi", millimetres, 600.0f, false},
        {"299.9 dpi truncates to 299", millimetres, 299.9f, false},
        {"301 dpi", millimetres, 301.0f, false},
        {"pixel media count as 100 dpi", pixels, 300.0f, false},
    };
    // clang-format on
    for (const Mode_Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto device = device_on(test.kind, a4, {test.dpi, test.dpi});

        device->establish_configuration();

        // The Quality values are expected in every case that is not Speed.
        const std::int32_t* expected = test.speed ? speed_values : quality_values;
        EXPECT_EQ(device->m_gamma_mode, expected[0]);
        EXPECT_EQ(device->m_both_side_process, expected[1]);
        EXPECT_EQ(device->m_ink_density, expected[2]);
        EXPECT_EQ(device->m_ink_density2, expected[3]);
    }
}

// ------------------------------------------------------------ dot action

TEST_F(Page_Geometry, DotsBecomeBlocksAboveFourHundredDpi) {
    struct Dot_Case {
        std::uint8_t kind;
        float dpi;
        HT_Draw_DCI_Dot_Action routine;
    };
    // The block routine starts above a kept resolution of 400. 400.9 truncates to 400 and keeps
    // the plain dot, and pixel media at 100 keep it even with a 600 dpi entry.
    const Dot_Case cases[] = {
        {millimetres, 400.0f, raster_plotter_draw_dci_dot},
        {millimetres, 400.9f, raster_plotter_draw_dci_dot},
        {millimetres, 401.0f, raster_plotter_draw_over400dpi_dci_dot},
        {millimetres, 600.0f, raster_plotter_draw_over400dpi_dci_dot},
        {pixels, 600.0f, raster_plotter_draw_dci_dot},
    };
    for (const Dot_Case& test : cases) {
        // int{} makes the kind print as a number rather than as a character.
        SCOPED_TRACE(testing::Message() << int{test.kind} << " " << test.dpi);
        const auto device = device_on(test.kind, a4, {test.dpi, test.dpi});

        device->establish_configuration();

        // Besides the routine, the action records the device as owner, no data and a count of one.
        const auto& dot = device->m_actions.draw_dci_dot;
        EXPECT_EQ(dot.owner, device.get());
        EXPECT_EQ(dot.routine, test.routine);
        EXPECT_EQ(dot.data, nullptr);
        EXPECT_EQ(dot.count, 1);
    }
}

TEST_F(Page_Geometry, EachConfigurationReplacesTheDotAction) {
    // The first configuration, at 600 dpi, installs the block routine.
    const auto device = device_on(millimetres, a4, {600.0f, 600.0f});
    device->establish_configuration();
    ASSERT_EQ(device->m_actions.draw_dci_dot.routine, &raster_plotter_draw_over400dpi_dci_dot);

    // Only a res/colour/memory entry is added, so the builder's default medium is used.
    hostctl::Definition_Builder builder;
    builder.rcm_entry(HT_Index_Color_System, 256, {{300.0f, 300.0f}});
    // The field is assigned directly, so the previous definition is deleted here first.
    delete device->m_plotter_definition;
    device->m_plotter_definition = builder.build();
    // The second call overwrites the dot action, the resolution and the Speed/Quality choice
    // instead of keeping the first call's values.
    device->establish_configuration();

    EXPECT_EQ(device->m_actions.draw_dci_dot.routine, &raster_plotter_draw_dci_dot);
    EXPECT_EQ(device->m_resolution, 300);
    EXPECT_EQ(device->m_gamma_mode, speed_values[0]);
}

// ------------------------------------------------------------ bitonal format

TEST_F(Page_Geometry, BitonalFormatFollowsTheBackground) {
    // A format no bitonal case expects. It is preset so the index and RGB cases can show that the
    // format is not touched.
    constexpr HT_Bitonal_Format left_alone = 7;
    struct Format_Case {
        HT_Color_System color_system;
        std::uint32_t background_key;
        HT_Bitonal_Format format;
    };
    // clang-format off
    const Format_Case cases[] = {
        {HT_Bitonal_Color_System, 0xFF000000u, 1},  // black, or no background key
        {HT_Bitonal_Color_System, 0xFFFFFFFFu, 3},  // white
        {HT_Bitonal_Color_System, 0xFF000001u, 3},  // any colour but black
        {HT_Bitonal_Color_System, 0xFF010000u, 3},
        {HT_Index_Color_System, 0xFFFFFFFFu, left_alone},
        {HT_RGB_Color_System, 0xFF000000u, left_alone},
    };
    // clang-format on
    for (const Format_Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.color_system << " " << std::hex << test.background_key);
        const auto device = device_on(millimetres, a4, {300.0f, 300.0f}, test.color_system, test.background_key);
        // Preset before configuration; only the bitonal colour system overwrites it, with 1 for a
        // black key and 3 for any other.
        device->m_current_renderer_options.set_bitonal_format(left_alone);

        device->establish_configuration();

        EXPECT_EQ(device->m_current_renderer_options.bitonal_format(), test.format);
        EXPECT_EQ(device->m_current_renderer_options.color_system(), test.color_system);
    }
}

// ------------------------------------------------------------ media descriptions

TEST_F(Page_Geometry, MediaDescriptionIsFoundByItsExactName) {
    // Four descriptions: the same name twice with kinds 5 and 7, one name differing only in case,
    // and one with a trailing space.
    HT_Media_Capabilities media;
    media.add_media_description(u"A4", 5);
    media.add_media_description(u"a4", 6);
    media.add_media_description(u"A4", 7);
    media.add_media_description(u"A4 ", 8);
    const HT_Media_Description_List& list = media.get_media_descriptions();

    struct Lookup_Case {
        const WCHAR* name;
        std::int32_t kind;  // -1: nothing found
    };
    // Matching is exact. "A4" finds the first of its two entries (5, not 7), case and a trailing
    // space make different names, and a prefix or an empty name finds nothing while no default is
    // set.
    const Lookup_Case without_default[] = {{u"A4", 5}, {u"a4", 6}, {u"A4 ", 8}, {u"A", -1}, {u"", -1}};
    for (const Lookup_Case& test : without_default) {
        const HT_Smart_Pointer<HT_Media_Description> found = find_media_description(list, HT_String(test.name));
        EXPECT_EQ(found ? found->get_kind() : -1, test.kind);
    }

    // Once a default exists, a name with no description gives the default instead of nothing.
    media.set_default_media_description(u"fallback", 9);
    const HT_Smart_Pointer<HT_Media_Description> fallback =
        find_media_description(media.get_media_descriptions(), HT_String(u"A3"));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->get_kind(), 9);
}

// With no descriptions and no default the lookup is empty. Setting a default alone lets any name
// resolve to it.
TEST_F(Page_Geometry, EmptyDescriptionListGivesTheDefaultMember) {
    HT_Media_Capabilities media;
    EXPECT_FALSE(find_media_description(media.get_media_descriptions(), HT_String(u"A4")));

    media.set_default_media_description(u"fallback", 2);
    const HT_Smart_Pointer<HT_Media_Description> found =
        find_media_description(media.get_media_descriptions(), HT_String(u"A4"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->get_kind(), 2);
}

// The entry names a description that does not exist, so the default pixel description supplies the
// kind. The page then sizes as pixel media: resolution 100, and bounds 0 to 100 give 101 row
// pixels.
TEST_F(Page_Geometry, EntryWithoutDescriptionUsesTheDefaultMember) {
    hostctl::Definition_Builder builder;
    builder.media_entry(u"M", u"nowhere")
        .media_description(u"elsewhere", millimetres)
        .default_media_description(u"fallback", pixels)
        .current_media(u"M")
        .printable_area(0.0f, 100.0f, 0.0f, 50.0f);
    const auto device = device_with(builder);

    device->establish_configuration();

    EXPECT_EQ(device->m_media_kind, pixels);
    EXPECT_EQ(device->m_resolution, 100);
    EXPECT_EQ(device->m_row_pixels, 101);
}

// ------------------------------------------------------------ refusals

struct Refusal_Case {
    const char* name;
    // Alters the builder's default definition for one case.
    void (*arrange)(hostctl::Definition_Builder& builder);
    std::int32_t media_kind_after;  // 0: never written
};

// The default A4 medium with this printable area, on one res/colour/memory
// entry of this resolution.
void with_area_and_dpi(hostctl::Definition_Builder& builder, Area area, HT_Resolution_Pair dpi) {
    // Chains the printable area and a res/colour/memory entry onto whatever medium the builder has
    // by default.
    builder.printable_area(area.x0, area.x1, area.y0, area.y1).rcm_entry(HT_Index_Color_System, 256, {dpi});
}

// A medium whose bounds are pixels, with this printable area.
void pixel_media_with_area(hostctl::Definition_Builder& builder, Area area) {
    // Kind 2, which the cases expect to be read as pixel bounds and to remain in m_media_kind
    // after the refusal.
    builder.media_entry(u"P", u"P").media_description(u"P", 2).current_media(u"P");
    with_area_and_dpi(builder, area, {600.0f, 600.0f});
}

// Each case breaks one part of the definition. media_kind_after shows how far configuration got: 0
// when it stopped while finding the medium, and the medium's kind when it stopped later at the
// resolution or the bounds.
TEST_F(Page_Geometry, ConfigurationThatGivesNoPageIsRefused) {
    use_plugin();
    // clang-format off
    const Refusal_Case cases[] = {
        {"media name without entry", [](auto& b) { b.current_media(u"B0"); }, 0},
        {"no description and no default",
         [](auto& b) { b.media_entry(u"A4", u"nowhere").media_description(u"A3", 1).current_media(u"A4"); }, 0},
        {"no media configuration", [](auto& b) { b.without("media_configuration"); }, 0},
        {"no media capabilities", [](auto& b) { b.without("media_capabilities"); }, 0},
        {"no plotter configuration", [](auto& b) { b.without("plotter_configuration"); }, 0},
        {"no res/colour/memory capabilities", [](auto& b) { b.without("res_color_mem_capabilities"); }, 1},
        {"no res/colour/memory configuration", [](auto& b) { b.without("res_color_mem_configuration"); }, 1},
        {"entry index past the entries", [](auto& b) { b.select_rcm(5, 0); }, 1},
        {"negative entry index", [](auto& b) { b.select_rcm(-1, 0); }, 1},
        {"resolution index past the items",
         [](auto& b) { b.rcm_entry(HT_Index_Color_System, 256, {{300.0f, 300.0f}, {600.0f, 600.0f}}).select_rcm(0, 7); },
         1},
        {"not-a-number resolution", [](auto& b) { with_area_and_dpi(b, a4, {not_a_number, 600.0f}); }, 1},
        {"infinite y resolution", [](auto& b) { with_area_and_dpi(b, a4, {600.0f, infinity}); }, 1},
        {"zero resolution", [](auto& b) { with_area_and_dpi(b, a4, {0.0f, 600.0f}); }, 1},
        {"negative resolution", [](auto& b) { with_area_and_dpi(b, a4, {600.0f, -600.0f}); }, 1},
        {"resolution past 32 bits", [](auto& b) { with_area_and_dpi(b, a4, {3e9f, 600.0f}); }, 1},
        {"not-a-number bound", [](auto& b) { with_area_and_dpi(b, {0.0f, not_a_number, 0.0f, 297.0f}, {600.0f, 600.0f}); }, 1},
        {"infinite bound", [](auto& b) { with_area_and_dpi(b, {-infinity, 210.0f, 0.0f, 297.0f}, {600.0f, 600.0f}); }, 1},
        {"x1 before x0", [](auto& b) { with_area_and_dpi(b, {210.0f, 0.0f, 0.0f, 297.0f}, {600.0f, 600.0f}); }, 1},
        {"empty millimetre page", [](auto& b) { with_area_and_dpi(b, {0.0f, 210.0f, 10.0f, 10.0f}, {600.0f, 600.0f}); }, 1},
        {"bound of 1e12 millimetres", [](auto& b) { with_area_and_dpi(b, {0.0f, 1e12f, 0.0f, 297.0f}, {600.0f, 600.0f}); }, 1},
        {"pixel bound of 1e12", [](auto& b) { pixel_media_with_area(b, {0.0f, 100.0f, 0.0f, 1e12f}); }, 2},
        {"pixel page wider than 32 bits", [](auto& b) { pixel_media_with_area(b, {-2e9f, 2e9f, 0.0f, 100.0f}); }, 2},
        {"y1 before y0 in pixels", [](auto& b) { pixel_media_with_area(b, {0.0f, 100.0f, 50.0f, 0.0f}); }, 2},
    };
    // clang-format on
    for (const Refusal_Case& test : cases) {
        SCOPED_TRACE(test.name);
        hostctl::Definition_Builder builder;
        // The refused inputs include non-finite, zero or negative resolutions and values that do
        // not fit 32 bits (3e9 dpi, a span of 4e9 pixels). They also include bounds in reverse
        // order and a millimetre page of zero height.
        test.arrange(builder);
        const auto device = device_with(builder);

        // catch_host_error runs the call and reports whether a host error was thrown, along with
        // its fields.
        const auto error = catch_host_error([&] { device->establish_configuration(); });

        // Every case gives the same error 101, naming establish_configuration as the place.
        ASSERT_TRUE(error.thrown);
        EXPECT_EQ(error.severity, HT_Error::severity);
        EXPECT_EQ(error.number, 101);
        EXPECT_EQ(error.where, u"RASTER_Driver::establish_configuration");
        EXPECT_EQ(error.what, u"raster.cpp");
        EXPECT_EQ(error.revision, u"$Workfile: raster.cpp $ $Revision: 37 $");
        EXPECT_EQ(error.module, resource_library());
        EXPECT_EQ(device->m_media_kind, test.media_kind_after);
        // Nothing that sizes the page was written.
        EXPECT_EQ(device->m_resolution, 0);
        EXPECT_EQ(device->m_image_width, 0);
        EXPECT_EQ(device->m_image_height, 0);
        EXPECT_EQ(device->m_row_pixels, 0);
        // After any refusal the dot action is expected to hold the plain routine.
        EXPECT_EQ(device->m_actions.draw_dci_dot.routine, &raster_plotter_draw_dci_dot);
    }
}

// A device with no definition at all is refused with the same number.
TEST_F(Page_Geometry, DeviceWithoutDefinitionIsRefused) {
    const auto device = std::make_unique<RASTER_Driver>();

    const auto error = catch_host_error([&] { device->establish_configuration(); });

    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 101);
}

}  // namespace
