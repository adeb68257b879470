// The page start: the image format and grey flags of each colour system, the
// output colour table, the document name, the engine-library check, the
// imaging library's failures, the paper of the page and the indexes of the
// colour substitution.
#include <atil_control.h>
#include <win_control.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "configuration/engine_folder.h"
#include "configuration/palette.h"
#include "driver_test_environment.h"
#include "output/engine_records.h"
#include "page/page_start.h"
#include "raster.h"

namespace {

using drivertest::catch_host_error;

// This is the location every page-start error is expected to report.
const std::u16string where_page_start = u"RASTER_Driver::begin_picture";
// The engine library name depends on whether the build uses 4-byte or 8-byte pointers.
const std::u16string engine_name = sizeof(void*) == 4 ? u"X_QKT8RB.DLL" : u"X_VKT8RB.DLL";
constexpr std::int32_t page_width = 9;  // the image is one pixel wider and higher
constexpr std::int32_t page_height = 4;
// The output table is filled with this colour, so a test can tell which entries begin_picture
// wrote.
constexpr Output_Color untouched_output{1, 2, 3};

using Rgb = std::array<std::int32_t, 3>;
Rgb rgb(const Output_Color& color) { return {color.red, color.green, color.blue}; }
// Builds an opaque host colour 0xFFRRGGBB, for example host_color(200, 100, 50) = 0xFFC86432.
std::uint32_t host_color(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

class Page_Start : public drivertest::Driver_Test {
protected:
    void SetUp() override {
        Driver_Test::SetUp();
        use_plugin();  // the resource library holds the error texts
        // Resets the imaging-library counters, so each test's checks on created and live objects
        // start from zero.
        atilctl::reset();
        m_saved_engine_dir = g_engine_dir;
        // The engine directory is pointed at the test folder, and TearDown puts the saved value
        // back.
        g_engine_dir = drivertest::drv_folder;
        std::fill(std::begin(g_palette_rgb), std::end(g_palette_rgb), untouched_output);
        g_gray_rgb = 7;
        // 7 is neither 0 nor 1, so each test can tell whether begin_picture set the grey flags.
        g_gray_palette = 7;
    }
    void TearDown() override {
        atilctl::reset();
        // Every image, context and data model made during the test must be released by its end.
        EXPECT_EQ(atilctl::live_images(), 0);
        EXPECT_EQ(atilctl::live_contexts(), 0);
        EXPECT_EQ(atilctl::live_data_models(), 0);
        g_engine_dir = m_saved_engine_dir;
        Driver_Test::TearDown();
    }

public:
    // An engine library the check can load.
    void install_engine() const { sandbox.install(TEST_ENGINE_STAND_IN, drivertest::drv_folder + engine_name); }

    // A device on a definition of one selected res/colour/memory entry of the
    // colour system and colour value, with its palette set up, an output
    // channel, and a page of page_width x page_height.
    std::unique_ptr<RASTER_Driver> device_with(HT_Color_System color_system, std::int32_t color_value,
                                               HT_Plot_Progress* progress = nullptr) {
        hostctl::Definition_Builder builder;
        // A single resolution, colour and memory entry at 300 x 300 of the given system and colour
        // value. A negative colour value requests grey, as the later tests expect.
        builder.rcm_entry(color_system, color_value, {{300.0f, 300.0f}});
        builder.plot_progress(progress);
        auto device = std::make_unique<RASTER_Driver>();
        device->m_plotter_definition = builder.build();
        // The background is set before the palette is initialized, because the background decides
        // entry 0, as DrawToBlackTakesTheFirstBlackOfTheOutputTable shows.
        device->m_background_color = 0xFFFFFFFFu;
        device->spd_initialize_palette();
        device->set_error_handler(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler));
        // The extents are set directly, and the page image begin_picture makes is one pixel larger
        // in each direction.
        device->m_image_width = page_width;
        device->m_image_height = page_height;
        return device;
    }

private:
    std::u16string m_saved_engine_dir;
};

// ------------------------------------------------------------ colour systems

struct Format_Case {
    HT_Color_System color_system;
    std::int32_t color_value;
    // This is the device's code for the pixel depth: 3 for 32 bits, 1 for 8 bits and 0 for 1 bit,
    // as the cases pair them.
    std::int32_t bits_code;
    std::int32_t pixel_bits;
    std::int32_t gray_rgb;
    std::int32_t gray_palette;
};

TEST_F(Page_Start, EachColourSystemGetsItsImageFormatAndGreyFlags) {
    install_engine();
    // A negative colour value sets g_gray_rgb only on RGB pages and g_gray_palette only on index
    // pages. The bitonal -2 sets neither.
    const Format_Case cases[] = {
        {HT_RGB_Color_System, 256, 3, 32, 0, 0},   {HT_RGB_Color_System, -256, 3, 32, 1, 0},
        {HT_Index_Color_System, 256, 1, 8, 0, 0},  {HT_Index_Color_System, -256, 1, 8, 0, 1},
        {HT_Bitonal_Color_System, -2, 0, 1, 0, 0},
    };
    for (const Format_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour system " << c.color_system << ", value " << c.color_value);
        const auto device = device_with(c.color_system, c.color_value);
        device->begin_picture(nullptr);
        EXPECT_EQ(device->m_image_bits_per_pixel, c.bits_code);
        EXPECT_EQ(device->m_image_data_type, 3);
        EXPECT_EQ(g_gray_rgb, c.gray_rgb);
        EXPECT_EQ(g_gray_palette, c.gray_palette);
        ASSERT_TRUE(device->m_page_image.image_valid());
        ASSERT_TRUE(device->m_page_image.has_write_context());
        const atilctl::Image_Facts facts = atilctl::facts(*device->m_page_image.m_image);
        EXPECT_EQ(facts.width, page_width + 1);
        EXPECT_EQ(facts.height, page_height + 1);
        EXPECT_EQ(facts.pixel_bits, c.pixel_bits);
        // Only index pages are checked for an image palette, which must hold all 256 device
        // entries with red taken from bits 16 to 23.
        if (c.color_system == HT_Index_Color_System) {
            // The image palette carries the device's palette, not the output table.
            const std::vector<Atil::RgbColor> colors = atilctl::palette(*device->m_page_image.m_image);
            ASSERT_EQ(colors.size(), 256u);
            for (std::int32_t i = 0; i < 256; ++i) {
                const std::uint32_t entry = device->m_palette.get_entry(i);
                EXPECT_EQ(colors[i].red, (entry >> 16) & 0xFFu) << i;
                EXPECT_EQ(colors[i].green, (entry >> 8) & 0xFFu) << i;
                EXPECT_EQ(colors[i].blue, entry & 0xFFu) << i;
            }
        }
    }
}

TEST_F(Page_Start, OutputTableIsCopiedOrGreyedAndLeftAloneOutsideIndexPages) {
    install_engine();
    {
        const auto device = device_with(HT_RGB_Color_System, -256);
        // The table is refilled after device_with, so only begin_picture could change it. An RGB
        // page must leave every entry untouched.
        std::fill(std::begin(g_palette_rgb), std::end(g_palette_rgb), untouched_output);
        device->begin_picture(nullptr);
        EXPECT_TRUE(std::all_of(std::begin(g_palette_rgb), std::end(g_palette_rgb),
                                [](const Output_Color& c) { return rgb(c) == rgb(untouched_output); }));
    }
    for (const std::int32_t color_value : {256, -256}) {
        const auto device = device_with(HT_Index_Color_System, color_value);
        device->m_palette.set_entry(5, host_color(200, 100, 50));
        device->m_palette.set_entry(6, host_color(40, 40, 40));
        device->begin_picture(nullptr);
        for (std::int32_t i = 0; i < 256; ++i) {
            const std::uint32_t entry = device->m_palette.get_entry(i);
            const std::int32_t r = (entry >> 16) & 0xFF, g = (entry >> 8) & 0xFF, b = entry & 0xFF;
            // Equal channels are kept as they are. Otherwise the weighted sum is divided by 100
            // with integer division, so (200, 100, 50) gives 12450 / 100 = 124.
            const std::int32_t grey = r == g && g == b ? r : (r * 30 + g * 59 + b * 11) / 100;
            const Rgb expected = color_value < 0 ? Rgb{grey, grey, grey} : Rgb{r, g, b};
            EXPECT_EQ(rgb(g_palette_rgb[i]), expected) << "entry " << i << ", value " << color_value;
        }
        if (color_value < 0) {
            EXPECT_EQ(rgb(g_palette_rgb[5]), (Rgb{124, 124, 124}));  // (6000 + 5900 + 550) / 100
        }
    }
}

TEST_F(Page_Start, UnknownColourSystemFailsBeforeAnImageIsMade) {
    const auto device = device_with(HT_RGB_Color_System, 256);
    // 7 is used as a colour system none of the cases handle.
    device->m_color_system = 7;
    g_current_device = device.get();
    const drivertest::Caught_Error error = catch_host_error([&] { device->begin_picture(nullptr); });
    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 102);
    EXPECT_EQ(error.severity, HT_Severe_Error::severity);
    EXPECT_EQ(error.where, u"raster_plotter_draw_dci_dot");
    EXPECT_EQ(error.what, u"Invalid color system or palette depth");
    // On failure the current device and both grey flags are cleared, and no image is created.
    EXPECT_EQ(g_current_device, nullptr);
    EXPECT_EQ(g_gray_rgb, 0);
    EXPECT_EQ(g_gray_palette, 0);
    EXPECT_EQ(atilctl::images_created(), 0);
}

TEST_F(Page_Start, SelectedEntryOutsideTheCapabilitiesIsRefused) {
    hostctl::Definition_Builder builder;
    // Selecting entry 3 while the definition holds only one entry must be refused with error 101
    // before any image is made.
    builder.rcm_entry(HT_RGB_Color_System, 256, {{300.0f, 300.0f}}).select_rcm(3, 0);
    RASTER_Driver device;
    device.m_plotter_definition = builder.build();
    device.m_color_system = HT_RGB_Color_System;
    const drivertest::Caught_Error error = catch_host_error([&] { device.begin_picture(nullptr); });
    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 101);
    EXPECT_EQ(error.where, where_page_start);
    EXPECT_EQ(atilctl::images_created(), 0);
}

// ------------------------------------------------------------ page image faults

struct Image_Fault_Case {
    atilctl::Fault fault;
    std::u16string what;
};

TEST_F(Page_Start, ImageFailuresAreReportedAndReleaseTheImage) {
    install_engine();
    const Image_Fault_Case cases[] = {
        {atilctl::Fault::invalid_image, u"Image Engine: Image is invalid"},
        {atilctl::Fault::missing_implementation, u"Image Engine: Image is invalid"},
        {atilctl::Fault::null_context, u"Image Engine make write context failure"},
    };
    for (const HT_Color_System color_system : {HT_RGB_Color_System, HT_Index_Color_System}) {
        for (const Image_Fault_Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(c.fault) << ", system " << color_system);
            const auto device = device_with(color_system, 256);
            // The counters are reset after device_with, and the chosen imaging failure is armed,
            // so it hits only begin_picture.
            atilctl::reset();
            atilctl::fail(c.fault);
            const drivertest::Caught_Error error = catch_host_error([&] { device->begin_picture(nullptr); });
            // The armed failure is cleared right away, so the checks below and the next case run
            // against a working imaging library.
            atilctl::reset();
            ASSERT_TRUE(error.thrown);
            EXPECT_EQ(error.number, 102);
            EXPECT_EQ(error.where, where_page_start);
            EXPECT_EQ(error.what, c.what);
            EXPECT_FALSE(device->m_page_image.has_image());
            EXPECT_EQ(atilctl::live_images(), 0);
            EXPECT_EQ(atilctl::live_contexts(), 0);
            // With no load attempt made, an imaging failure is shown to stop the page before the
            // engine library is tried.
            EXPECT_EQ(winctl::load_counts(drivertest::drv_folder + engine_name).attempts, 0u);
        }
    }
}

TEST_F(Page_Start, ImageTooLargeToAddressIsReportedAsInvalid) {
    install_engine();
    const auto device = device_with(HT_RGB_Color_System, 256);
    // Adding one to each extent takes the width past the 32-bit range. The test expects this
    // reported as an invalid image rather than made.
    device->m_image_width = std::numeric_limits<std::int32_t>::max();
    device->m_image_height = std::numeric_limits<std::int32_t>::max() - 1;
    const drivertest::Caught_Error error = catch_host_error([&] { device->begin_picture(nullptr); });
    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 102);
    EXPECT_EQ(error.what, u"Image Engine: Image is invalid");
    EXPECT_FALSE(device->m_page_image.has_image());
}

// ------------------------------------------------------------ engine library

TEST_F(Page_Start, InstalledEngineIsLoadedAndFreedOnce) {
    install_engine();
    const auto device = device_with(HT_RGB_Color_System, 256);
    device->begin_picture(nullptr);
    const winctl::LoadCounts counts = winctl::load_counts(drivertest::drv_folder + engine_name);
    // One page start loads the engine once and frees it once, with no message box.
    EXPECT_EQ(counts.loads, 1u);
    EXPECT_EQ(counts.frees, 1u);
    EXPECT_TRUE(winctl::message_boxes().empty());
    EXPECT_TRUE(device->m_page_image.has_image());
}

TEST_F(Page_Start, MissingEngineShowsTheMessageThenFailsWithoutKeepingTheImage) {
    struct Case {
        std::u16string engine_dir;
        std::uint32_t load_attempts;
    };
    // The first case has the right folder, but install_engine is not called, so one load attempt
    // fails.
    const Case cases[] = {
        {drivertest::drv_folder, 1},
        // A folder too long for the engine's path records counts as missing
        // and is not tried.
        {u"C:\\" + std::u16string(1100, u'd') + u"\\", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "folder length " << c.engine_dir.size());
        const auto device = device_with(HT_Index_Color_System, 256);
        // Set per case, and restored by TearDown.
        g_engine_dir = c.engine_dir;
        const std::size_t boxes_before = winctl::message_boxes().size();
        const drivertest::Caught_Error error = catch_host_error([&] { device->begin_picture(nullptr); });
        ASSERT_TRUE(error.thrown);
        EXPECT_EQ(error.number, 102);
        EXPECT_EQ(error.severity, HT_Severe_Error::severity);
        EXPECT_EQ(error.where, where_page_start);
        // The error carries an empty text. The message box below carries the engine's name
        // instead.
        EXPECT_EQ(error.what, u"");
        const std::vector<winctl::MessageBoxCall> boxes = winctl::message_boxes();
        ASSERT_EQ(boxes.size(), boxes_before + 1);
        EXPECT_EQ(boxes.back().owner, nullptr);
        EXPECT_EQ(boxes.back().text, engine_name + u" has not been installed.");
        EXPECT_EQ(boxes.back().caption, u"Serious AutoCAD error");
        EXPECT_EQ(boxes.back().type, MB_ICONERROR);
        EXPECT_FALSE(device->m_page_image.has_image());
        EXPECT_EQ(atilctl::live_images(), 0);
        EXPECT_EQ(winctl::load_counts(c.engine_dir + engine_name).attempts, c.load_attempts);
        EXPECT_EQ(winctl::load_counts(c.engine_dir + engine_name).loads, 0u);
    }
}

// ------------------------------------------------------------ document name

struct Name_Case {
    const char* label;
    std::u16string path;
    std::string expected;
};

TEST_F(Page_Start, DocumentNameIsTheFileTitleWithDwgCutAt96Bytes) {
    install_engine();
    // The cut counts bytes of the whole name, extension included, so titles of 96 or more letters
    // lose ".dwg" entirely.
    const Name_Case cases[] = {
        {"extension replaced", u"C:\\drawings\\floor.dxf", "floor.dwg"},
        {"forward slashes and two dots", u"D:/plans/site.v2.dwg", "site.v2.dwg"},
        {"no folder", u"E:plan", "plan.dwg"},
        {"120 characters", u"C:\\d\\" + std::u16string(120, u'a') + u".dwg", std::string(96, 'a')},
        {"300 characters", u"C:\\d\\" + std::u16string(300, u'b') + u".dxf", std::string(96, 'b')},
        {"western letter", u"C:\\d\\Pl\u00E4ne.dxf", "Pl\xC3\xA4ne.dwg"},
        {"letter outside code page 1252", u"C:\\d\\\u56F3\u9762.dxf", "??.dwg"},
        // 95 letters and an e-acute fill 96 bytes; in UTF-8 the last character
        // would end after byte 96, so it is left out.
        {"cut before a split character", u"C:\\d\\" + std::u16string(95, u'c') + u"\u00E9.dxf", std::string(95, 'c')},
        {"empty path", u"", ".dwg"},
    };
    for (const Name_Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto device = device_with(HT_RGB_Color_System, 256);
        HT_Document_Info info(c.path.c_str());
        device->begin_picture(&info);
        EXPECT_EQ(std::string(g_document_name), c.expected);
        EXPECT_LE(std::strlen(g_document_name), 96u);
    }
    const auto device = device_with(HT_RGB_Color_System, 256);
    // With no document info the name is just ".dwg", the same as an empty path.
    device->begin_picture(nullptr);
    EXPECT_EQ(std::string(g_document_name), ".dwg");
}

// ------------------------------------------------------------ page state

TEST_F(Page_Start, PageStateIsResetAndTheDocumentReachesTheChannel) {
    install_engine();
    HT_Plot_Progress progress;
    const auto device = device_with(HT_RGB_Color_System, 256, &progress);
    g_current_device = device.get();
    // A leftover output failure and a current device are set first, to check that the page start
    // clears both.
    device->m_output_failed = 1;
    HT_Document_Info info(u"C:\\drawings\\floor.dxf");
    device->begin_picture(&info);
    EXPECT_EQ(device->m_plot_progress, &progress);
    EXPECT_EQ(g_current_device, nullptr);
    EXPECT_EQ(device->m_output_failed, 0);
    EXPECT_EQ(device->m_copies, 1);
    const std::vector<hostctl::Output_Call> calls = hostctl::output_calls();
    const auto document_call = std::find_if(calls.begin(), calls.end(), [&](const hostctl::Output_Call& call) {
        // The document info must go to this device's own output channel, with the caller's pointer
        // passed as it is.
        return call.operation == "set_document_info" && call.channel == device->m_plotter_io.get();
    });
    ASSERT_NE(document_call, calls.end());
    EXPECT_EQ(document_call->argument, &info);
}

TEST_F(Page_Start, ImageSerialCountsPagesAndSkipsZero) {
    install_engine();
    // Each pair is the serial before and after a page start. The step from -1 skips 0 to 1, and
    // the maximum wraps to the minimum.
    const std::int32_t cases[][2] = {
        {1, 2},
        {-1, 1},
        {41, 42},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}};
    const auto device = device_with(HT_Bitonal_Color_System, 2);
    for (const auto& c : cases) {
        device->m_image_serial = c[0];
        device->begin_picture(nullptr);
        EXPECT_EQ(device->m_image_serial, c[1]) << "from " << c[0];
    }
}

TEST_F(Page_Start, PaperKindsFollowTheColourFlag) {
    install_engine();
    struct Case {
        std::int32_t color_value;
        std::int32_t is_color;
        std::int32_t mk;
        std::int32_t pk;
    };
    // A colour page takes paper kinds from mode entries 0 and 2, and a grey page (-256) from
    // entries 1 and 3.
    const Case cases[] = {{256, 1, 11, 13}, {-256, 0, 12, 14}};
    for (const Case& c : cases) {
        const auto device = device_with(HT_RGB_Color_System, c.color_value);
        // The four mode entries are set to distinct values, so each expected kind shows which
        // entry it came from.
        std::copy_n(std::array<std::int32_t, 4>{11, 12, 13, 14}.begin(), 4, device->m_paper_kind_mode);
        device->begin_picture(nullptr);
        EXPECT_EQ(device->m_is_color, c.is_color);
        EXPECT_EQ(device->m_paper_kind_mk, c.mk) << c.color_value;
        EXPECT_EQ(device->m_paper_kind_pk, c.pk) << c.color_value;
    }
}

// ------------------------------------------------------------ colour substitution

class Substitution : public Page_Start {
public:
    // An index-8 device converting pair 1 from red to `swap`.
    std::unique_ptr<RASTER_Driver> converting(std::int32_t color_value, const RASTER_Driver::Color_Bytes& swap) {
        // Turns on substitution and pair 1 only, leaving pairs 2 and 3 off, so their indexes are
        // expected to stay -1.
        auto device = device_with(HT_Index_Color_System, color_value);
        device->m_change_color = 1;
        device->m_convert_color[0] = 1;
        std::copy_n(red, 3, device->m_compare_color[0]);
        std::copy_n(swap, 3, device->m_swap_color[0]);
        return device;
    }
    std::int32_t palette_index(const RASTER_Driver& device, std::uint32_t color) const {
        for (std::int32_t i = 0; i < 256; ++i) {
            // Only the low 24 bits, red, green and blue, are compared, and the first matching
            // entry is returned. It returns -1 when no entry matches.
            if ((device.m_palette.get_entry(i) & 0xFFFFFFu) == (color & 0xFFFFFFu)) {
                return i;
            }
        }
        return -1;
    }
    std::int32_t output_index(const Rgb& color) const {
        for (std::int32_t i = 0; i < 256; ++i) {
            if (rgb(g_palette_rgb[i]) == color) {
                return i;
            }
        }
        return -1;
    }

    // Switches pair `pair` (0 to 2) on, from `compare` to `swap`.
    static void convert_pair(RASTER_Driver& device, std::int32_t pair, const RASTER_Driver::Color_Bytes& compare,
                             const RASTER_Driver::Color_Bytes& swap) {
        device.m_change_color = 1;
        device.m_convert_color[pair] = 1;
        std::copy_n(compare, 3, device.m_compare_color[pair]);
        std::copy_n(swap, 3, device.m_swap_color[pair]);
    }

    const RASTER_Driver::Color_Bytes red = {255, 0, 0};
    const RASTER_Driver::Color_Bytes green = {0, 255, 0};
    const RASTER_Driver::Color_Bytes blue = {0, 0, 255};
    // (1, 2, 3) is in neither the palette nor the output table, as
    // CompareColourMissingFromThePaletteLeavesThePairUnset checks.
    const RASTER_Driver::Color_Bytes absent = {1, 2, 3};
};

// Where the colours lie in the palette of a white background: white at
// entry 0 (the background), 216 (the cube) and 254, 255 (the grey ramp); the
// cube's pure colours at 1 + 36 x red level + 6 x green level + blue level,
// so red at 181, green at 31 and blue at 6.
constexpr std::int32_t white_index = 0;
constexpr std::int32_t red_index = 181;
constexpr std::int32_t green_index = 31;
constexpr std::int32_t blue_index = 6;

struct First_Entry_Case {
    const char* name;
    RASTER_Driver::Color_Bytes compare;
    RASTER_Driver::Color_Bytes swap;
    std::int32_t compare_index;
    std::int32_t swap_index;
    Rgb at_compare_index;  // the output table's entry there afterwards
};

TEST_F(Substitution, SearchesFindTheFirstEntryOfAColour) {
    install_engine();
    // When a swap colour is absent, it is written into the compare entry and both indexes point
    // there. Later duplicates such as entry 216 stay as they were.
    const First_Entry_Case cases[] = {
        {"compare colour of the background", {255, 255, 255}, {0, 0, 255}, white_index, blue_index, {255, 255, 255}},
        {"swap colour of the background", {255, 0, 0}, {255, 255, 255}, red_index, white_index, {255, 0, 0}},
        {"absent swap colour patches the background", {255, 255, 255}, {1, 2, 3}, white_index, white_index, {1, 2, 3}},
    };
    for (const First_Entry_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto device = device_with(HT_Index_Color_System, 256);
        convert_pair(*device, 0, c.compare, c.swap);
        device->begin_picture(nullptr);
        EXPECT_EQ(device->m_compare_index[0], c.compare_index);
        EXPECT_EQ(device->m_swap_index[0], c.swap_index);
        EXPECT_EQ(rgb(g_palette_rgb[c.compare_index]), c.at_compare_index);
        EXPECT_EQ(rgb(g_palette_rgb[216]), (Rgb{255, 255, 255})) << "a later white is left alone";
    }
}

TEST_F(Substitution, DrawToBlackTakesTheFirstBlackOfTheOutputTable) {
    install_engine();
    // A black background puts black at entry 0; a white one leaves the
    // cube's black at entry 1 the first.
    for (const auto& [background, black_index] : {std::pair{0xFF000000u, 0}, std::pair{0xFFFFFFFFu, 1}}) {
        SCOPED_TRACE(testing::Message() << std::hex << background);
        const auto device = device_with(HT_Index_Color_System, 256);
        // The palette is rebuilt after the background changes, so entry 0 takes the new background
        // before the page starts.
        device->m_background_color = background;
        device->spd_initialize_palette();
        device->m_change_color = 1;
        device->m_draw_to_black = 1;
        device->begin_picture(nullptr);
        EXPECT_EQ(device->m_black_index, black_index);
    }
}

TEST_F(Substitution, LaterPairsSeeTheOverwritesOfEarlierPairs) {
    install_engine();
    const auto device = device_with(HT_Index_Color_System, 256);
    // Pair 1 puts (1, 2, 3) in red's entry; pair 2 finds it there; pair 3
    // no longer finds red and patches blue's entry.
    convert_pair(*device, 0, red, absent);
    convert_pair(*device, 1, green, absent);
    convert_pair(*device, 2, blue, red);

    device->begin_picture(nullptr);

    EXPECT_EQ(device->m_compare_index[0], red_index);
    EXPECT_EQ(device->m_swap_index[0], red_index);
    EXPECT_EQ(device->m_compare_index[1], green_index);
    // Pair 2 finds its swap colour (1, 2, 3) at red's entry, written by pair 1, so green's entry
    // keeps green.
    EXPECT_EQ(device->m_swap_index[1], red_index);
    EXPECT_EQ(device->m_compare_index[2], blue_index);
    // Blue's entry now holds red, because red had vanished from the table when pair 3 searched.
    EXPECT_EQ(device->m_swap_index[2], blue_index);
    EXPECT_EQ(rgb(g_palette_rgb[red_index]), (Rgb{1, 2, 3}));
    EXPECT_EQ(rgb(g_palette_rgb[green_index]), (Rgb{0, 255, 0}));
    EXPECT_EQ(rgb(g_palette_rgb[blue_index]), (Rgb{255, 0, 0}));
}

TEST_F(Substitution, SwapColourInTheTableLeavesTheTableUnchanged) {
    install_engine();
    const auto device = converting(256, blue);
    device->begin_picture(nullptr);
    const std::int32_t red_index = palette_index(*device, host_color(255, 0, 0));
    ASSERT_GE(red_index, 0);
    EXPECT_EQ(device->m_compare_index[0], red_index);
    // A swap colour already in the table is only looked up, so red's entry keeps red.
    EXPECT_EQ(device->m_swap_index[0], output_index({0, 0, 255}));
    EXPECT_EQ(rgb(g_palette_rgb[red_index]), (Rgb{255, 0, 0}));
    EXPECT_EQ(device->m_compare_index[1], -1);
    EXPECT_EQ(device->m_swap_index[1], -1);
}

TEST_F(Substitution, AbsentSwapColourOverwritesTheCompareEntryOnEveryPage) {
    install_engine();
    for (const std::int32_t color_value : {256, -256}) {
        SCOPED_TRACE(color_value);
        const auto device = converting(color_value, absent);
        const std::int32_t red_index = palette_index(*device, host_color(255, 0, 0));
        // Each page start repeats the patch, and a grey table, with colour value -256, still gets
        // (1, 2, 3) unchanged in red's entry.
        for (int page = 0; page < 2; ++page) {
            device->begin_picture(nullptr);
            EXPECT_EQ(device->m_compare_index[0], red_index);
            EXPECT_EQ(device->m_swap_index[0], red_index);
            EXPECT_EQ(rgb(g_palette_rgb[red_index]), (Rgb{1, 2, 3}));
        }
        EXPECT_EQ(g_gray_palette, color_value < 0 ? 1 : 0);
    }
}

TEST_F(Substitution, CompareColourMissingFromThePaletteLeavesThePairUnset) {
    install_engine();
    const auto device = converting(256, absent);
    std::copy_n(absent, 3, device->m_compare_color[0]);
    device->begin_picture(nullptr);
    // A compare colour that is not found sets neither index and writes nothing into the table.
    EXPECT_EQ(device->m_compare_index[0], -1);
    EXPECT_EQ(device->m_swap_index[0], -1);
    EXPECT_EQ(output_index({1, 2, 3}), -1);
}

TEST_F(Substitution, DrawToBlackFindsTheFirstBlackAndKeepsTheSwapIndexes) {
    install_engine();
    for (const bool black_present : {true, false}) {
        SCOPED_TRACE(black_present);
        const auto device = converting(256, blue);
        device->m_draw_to_black = 1;
        // A preset swap index, which draw-to-black must leave in place.
        device->m_swap_index[0] = 77;
        if (!black_present) {
            for (std::int32_t i = 0; i < 256; ++i) {
                // Every pure black entry is replaced by (9, 9, 9), so the table holds no black.
                if ((device->m_palette.get_entry(i) & 0xFFFFFFu) == 0) {
                    device->m_palette.set_entry(i, host_color(9, 9, 9));
                }
            }
        }
        device->begin_picture(nullptr);
        // Without black in the table the index is 1.
        const std::int32_t expected = black_present ? output_index({0, 0, 0}) : 1;
        EXPECT_GE(expected, 0);
        EXPECT_EQ(device->m_black_index, expected);
        EXPECT_EQ(device->m_swap_index[0], 77);
        // With draw-to-black on, pair 1 is not resolved: its compare index stays -1 even though
        // red is in the palette.
        EXPECT_EQ(device->m_compare_index[0], -1);
    }
}

TEST_F(Substitution, OtherColourSystemsOnlyClearTheCompareIndexes) {
    install_engine();
    const auto device = device_with(HT_RGB_Color_System, 256);
    device->m_change_color = 1;
    device->m_convert_color[0] = 1;
    std::copy_n(red, 3, device->m_compare_color[0]);
    device->m_compare_index[0] = 5;
    device->m_swap_index[0] = 6;
    device->m_black_index = 7;
    device->begin_picture(nullptr);
    // On an RGB page only the compare indexes are reset. The swap and black indexes keep their
    // earlier values.
    EXPECT_EQ(device->m_compare_index[0], -1);
    EXPECT_EQ(device->m_swap_index[0], 6);
    EXPECT_EQ(device->m_black_index, 7);
}

}  // namespace
