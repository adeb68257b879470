// The image entries in the build of each host version: a shared image of the
// version's strip-fed format goes to the strip-fed action with its bottom row
// at the entry point's y minus the image's height plus 1, so that its top row
// lands on the entry point's row; an image of the other version's code goes
// to the host's standard image routine.
#include <atil_control.h>
#include <ism_picture_source.h>

#include <cstdint>
#include <set>
#include <utility>

#include "driver_test_environment.h"
#include "strip_fed_test.h"

#ifndef TEST_HOST_VERSION
#error "TEST_HOST_VERSION must name the host version the program links"
#endif

namespace {

using drivertest::solid;
using Picture = hostctl::Ism_Picture_Source;
using Pixel = std::pair<std::int32_t, std::int32_t>;  // column, row

struct Host_Route {
    std::int32_t host_version;
    std::int32_t strip_fed_format;
    std::int32_t other_format;
};

constexpr Host_Route routes[] = {{14, 8, 9}, {15, 9, 8}};
static_assert(TEST_HOST_VERSION == 14 || TEST_HOST_VERSION == 15, "a host version of the table");

const Host_Route& route() {
    for (const Host_Route& r : routes) {
        if (r.host_version == TEST_HOST_VERSION) {
            return r;
        }
    }
    return routes[1];
}

class Strip_Fed_Route : public drivertest::Strip_Fed_Test {
public:
    std::set<Pixel> inked() const {
        std::set<Pixel> pixels;
        for (std::int32_t y = 0; y <= device->m_image_height; ++y) {
            for (std::int32_t x = 0; x <= device->m_image_width; ++x) {
                if (pixel(x, y) != 0) {
                    pixels.insert({x, y});
                }
            }
        }
        return pixels;
    }
};

TEST_F(Strip_Fed_Route, TheProgramRunsWithItsHostVersion) {
    EXPECT_EQ(hostctl::host_version(), TEST_HOST_VERSION);
    EXPECT_EQ(hostctl::ism_image_format(), route().strip_fed_format);
}

struct Entry_Case {
    const char* name;
    bool dc_entry;
    bool strip_fed;
};

TEST_F(Strip_Fed_Route, ImagesOfTheStripFedFormatAreDrawnFromTheirSource) {
    const Entry_Case cases[] = {
        {"integer point, strip-fed format", false, true},
        {"float point, strip-fed format", true, true},
        {"integer point, other format", false, false},
        {"float point, other format", true, false},
    };
    for (const Entry_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_RGB_Color_System, 9, 6);
        mark_calls();
        g_current_device = nullptr;
        Picture source(2, 3, solid(2, 3, 0xFFFF0000u));
        source.place(10, 20);
        const HT_Shared_Image image(2, 3, c.strip_fed ? route().strip_fed_format : route().other_format,
                                    &source.record());
        const HT_Rendition rendition;

        // The image's top row at y = 4, page row 2.
        if (c.dc_entry) {
            const HT_DC_Point point{3.7f, 4.9f, 0.0f};
            raster_plotter_draw_dc_image(renderer(), &rendition, &point, &image);
        } else {
            const HT_DCI_Point point{3, 4, 0};
            raster_plotter_draw_dci_image(renderer(), &rendition, &point, &image);
        }

        EXPECT_EQ(g_current_device, device.get());
        const auto calls = calls_since_mark();
        if (c.strip_fed) {
            EXPECT_TRUE(calls.empty());
            ASSERT_EQ(source.fetches().size(), 1u);
            const Ism_Image_Request& request = source.fetches()[0].request;
            EXPECT_EQ(request.strip[0], 10);
            EXPECT_EQ(request.strip[1], 20);
            EXPECT_EQ(request.strip[2], 11);
            EXPECT_EQ(request.strip[3], 22);
            EXPECT_EQ(inked(), (std::set<Pixel>{{3, 2}, {4, 2}, {3, 3}, {4, 3}, {3, 4}, {4, 4}}));
        } else {
            EXPECT_TRUE(source.fetches().empty());
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].routine, "HD_Standard_Draw_DCI_Image");
            EXPECT_EQ(calls[0].image, &image);
            ASSERT_EQ(calls[0].points.size(), 1u);
            EXPECT_EQ(calls[0].points[0].x, 3);
            EXPECT_EQ(calls[0].points[0].y, 4);
            EXPECT_TRUE(inked().empty());
        }
    }
}

}  // namespace
