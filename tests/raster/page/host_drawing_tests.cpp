// What the device hands to the host's standard routines reaches the page:
// the host fills each triangle of a strip through the device's dot action,
// compared here with an independent rasteriser (a short Python program) where
// only pixels on the shape's edge, which the host's fill rule decides, may
// differ; and images go through the device's image action of its colour
// system.
#include <atil_control.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "drawing_test.h"
#include "driver_test_environment.h"
#include "page/rasterdraw.h"
#include "raster.h"

namespace {

using Pixel = std::pair<std::int32_t, std::int32_t>;  // device x, y
using Reference = std::map<Pixel, bool>;              // covered centres; true on the edge

constexpr std::int32_t page_width = 60;  // extents
constexpr std::int32_t page_height = 40;
constexpr std::uint32_t host_red = 0xFFFF0000u;
constexpr std::uint32_t stored_red = 0xFF0000FFu;

// The reference rasteriser's pixels for its arguments; false when it could
// not be run.
bool run_reference(const std::string& arguments, Reference& reference) {
    const std::string command = std::string("\"") + TEST_PYTHON + "\" \"" + TEST_REFERENCE_RASTER + "\" " +
                                std::to_string(page_width) + " " + std::to_string(page_height) + " " + arguments;
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        return false;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, output)) > 0;) {
        text.append(buffer, got);
    }
    if (pclose(output) != 0) {
        return false;
    }
    std::istringstream lines(text);
    std::int32_t x = 0;
    std::int32_t y = 0;
    int edge = 0;
    while (lines >> x >> y >> edge) {
        reference[{x, y}] = edge != 0;
    }
    return true;
}

class Host_Drawing : public drivertest::Drawing_Test {
public:
    // The device points of the page's inked pixels.
    std::set<Pixel> plotted() const {
        std::set<Pixel> pixels;
        for (std::int32_t row = 0; row <= device->m_image_height; ++row) {
            for (std::int32_t column = 0; column <= device->m_image_width; ++column) {
                const std::uint32_t value = pixel(column, row);
                if (value != 0) {
                    EXPECT_EQ(value, stored_red) << column << ", " << row;
                    pixels.insert({column, device->m_image_height - row});
                }
            }
        }
        return pixels;
    }

    std::vector<std::uint32_t> row_bits(std::int32_t row, std::int32_t first, std::int32_t last) const {
        std::vector<std::uint32_t> values;
        for (std::int32_t column = first; column <= last; ++column) {
            values.push_back(pixel(column, row));
        }
        return values;
    }
};

struct Shape_Case {
    const char* name;
    std::vector<HT_DCI_Point> strip;
    float line_weight;
    std::string reference;  // the reference rasteriser's arguments
};

TEST_F(Host_Drawing, PlottedShapesMatchAnIndependentRasteriserButForEdgePixels) {
    if (!std::filesystem::exists(TEST_PYTHON)) {
        GTEST_SKIP() << "no Python interpreter at " << TEST_PYTHON << " to run the reference rasteriser";
    }
    // 100 dpi: a line weight of 0.5 is 5 pixels wide.
    const Shape_Case cases[] = {
        {"triangle", {{5, 3, 0}, {50, 12, 0}, {20, 35, 0}}, 0.0f, "triangle 5 3 50 12 20 35"},
        {"triangle with edges along the axes", {{4, 4, 0}, {44, 4, 0}, {4, 30, 0}}, 0.0f, "triangle 4 4 44 4 4 30"},
        {"wide line, wider than high", {{8, 30, 0}, {8, 30, 0}, {55, 22, 0}, {55, 22, 0}}, 0.5f, "line 8 30 55 22 5"},
        {"wide line, higher than wide", {{40, 2, 0}, {40, 2, 0}, {31, 37, 0}, {31, 37, 0}}, 0.5f, "line 40 2 31 37 5"},
    };
    for (const Shape_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_RGB_Color_System, page_width, page_height);
        device->m_resolution = 100;
        device->m_current_renderer_options.set_window_size(page_width, page_height);
        HT_Rendition rendition;
        rendition.color = host_red;
        rendition.line_weight = c.line_weight;
        Reference reference;
        ASSERT_TRUE(run_reference(c.reference, reference)) << "the reference rasteriser failed";

        raster_plotter_draw_dci_polytriangle(renderer(), &rendition, static_cast<std::int32_t>(c.strip.size()),
                                             c.strip.data());

        const std::set<Pixel> pixels = plotted();
        std::size_t interior = 0;
        for (const auto& [point, edge] : reference) {
            interior += edge ? 0 : 1;
            if (!edge) {
                EXPECT_EQ(pixels.count(point), 1u) << "inside, not plotted: " << point.first << ", " << point.second;
            }
        }
        for (const Pixel& point : pixels) {
            EXPECT_EQ(reference.count(point), 1u) << "plotted outside: " << point.first << ", " << point.second;
        }
        EXPECT_GT(interior, 100u) << "a shape of some size";
    }
}

// ------------------------------------------------------------ images

TEST_F(Host_Drawing, ImagesHandedToTheHostReachThePageThroughTheDevicesImageAction) {
    // An RGB image of a format the device leaves to the host.
    start_page(HT_RGB_Color_System, 9, 6);
    device->m_current_renderer_options.set_window_size(9, 6);
    device->m_current_renderer_options.set_color_system(HT_RGB_Color_System);
    device->m_actions.draw_rgb32_image = {device.get(), raster_plotter_draw_rgb32_image, nullptr, 1};
    const std::uint32_t colors[6] = {0xFF123456u, 0xFF000000u, 0xFFFFFFFFu, 0x80ABCDEFu, 0xFF010203u, host_red};
    const HT_Shared_Image image(3, 2, 1, colors, 12);
    const HT_Rendition rendition;
    const HT_DCI_Point top_left{2, 4, 0};

    raster_plotter_draw_dci_image(renderer(), &rendition, &top_left, &image);

    EXPECT_EQ(pixel(2, 2), 0xFF563412u);
    EXPECT_EQ(pixel(3, 2), 0xFFFFFFFFu) << "black stored exchanged";
    EXPECT_EQ(pixel(4, 2), 0xFF000000u) << "white stored exchanged";
    EXPECT_EQ(pixel(2, 3), 0x80EFCDABu);
    EXPECT_EQ(pixel(3, 3), 0xFF030201u);
    EXPECT_EQ(pixel(4, 3), stored_red);
    EXPECT_EQ(pixel(1, 2), 0u);
    EXPECT_EQ(pixel(2, 4), 0u);

    // A bitonal image in the other format, recoded by the host into the
    // renderer's format 3 (a set bit is black): format 1 sets the white bits.
    start_page(HT_Bitonal_Color_System, 9, 6);
    device->m_current_renderer_options.set_color_system(HT_Bitonal_Color_System);
    device->m_current_renderer_options.set_bitonal_format(3);
    device->m_actions.draw_dci_bitonal_image = {device.get(), raster_plotter_draw_dci_bitonal_image, nullptr, 1};
    const std::uint8_t bits[1] = {0xA0};  // white, black, white, black
    const HT_DCI_Point p1{1, 5, 0};
    const HT_DCI_Point p2{4, 5, 0};

    raster_plotter_draw_dci_bitonal_image(renderer(), &rendition, &p1, &p2, 1, bits, 1);

    EXPECT_EQ(row_bits(1, 0, 5), (std::vector<std::uint32_t>{0, 0, 1, 0, 1, 0}));
}

}  // namespace
