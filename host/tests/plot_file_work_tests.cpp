// The reader's work estimate of a triangle strip against the host's own
// rasteriser: strips are filled triangle by triangle as the driver fills
// them (the edge width of its resolution, widened across the longer side)
// into a device that counts the pixels its dot action receives, in the
// driver's window. The estimate is never below that count, and a thin line
// counts as thin.
#include <gtest/gtest.h>
#include <heidi.h>
#include <host_control.h>

#include <algorithm>
#include <random>
#include <vector>

#include "plot_file_page.h"
#include "plot_file_work.h"

namespace {

using cadhost::plot::Device_Point;
using cadhost::plot::Page_Geometry;
using cadhost::plot::Triangle_Strip_Call;

// A device of a page of W x H pixels whose dot action counts the pixels.
class Counting_Device : public HT_Renderer_Data {
public:
    explicit Counting_Device(const Page_Geometry& page) {
        set_standard_actions(false);
        m_actions.draw_dci_dot = {this, dot, nullptr, 1};
        // The driver's window: W + 10 by H + 1, both edges included.
        m_current_renderer_options.set_window_size(static_cast<std::int32_t>(page.width + 10),
                                                   static_cast<std::int32_t>(page.height + 1));
    }

    // Fills the strip's triangles as the driver's polytriangle action does,
    // with lines `edge_width` pixels wide; answers the pixels each drew.
    std::vector<std::int64_t> fill(const std::vector<Device_Point>& points, std::int32_t edge_width) {
        std::vector<std::int64_t> drawn;
        const HT_Rendition rendition;
        std::vector<HT_DCI_Point> device_points;
        for (const Device_Point& p : points) device_points.push_back(HT_DCI_Point{p.x, p.y, 0});
        for (std::size_t k = 0; k + 2 < device_points.size(); ++k) {
            const HT_DCI_Point* triangle = device_points.data() + k;
            const auto [left, right] = std::minmax({triangle[0].x, triangle[1].x, triangle[2].x});
            const auto [bottom, top] = std::minmax({triangle[0].y, triangle[1].y, triangle[2].y});
            const bool wider_than_high = std::int64_t{right} - left > std::int64_t{top} - bottom;
            m_pixels = 0;
            HD_Fill_2DI_Polygon(this, &rendition, 3, triangle, 1, edge_width, wider_than_high, false);
            drawn.push_back(m_pixels);
        }
        hostctl::detail::reset_graphics();  // the recorded calls
        return drawn;
    }

private:
    static void dot(HT_Renderer_Data* renderer, const HT_Rendition*, const HT_DCI_Point*, const std::uint32_t*) {
        ++static_cast<Counting_Device*>(renderer)->m_pixels;
    }
    std::int64_t m_pixels = 0;
};

// The reader's estimate of each triangle of the strip, as a strip of its own.
std::vector<std::int64_t> estimates(const std::vector<Device_Point>& points, double weight, const Page_Geometry& page) {
    std::vector<std::int64_t> pixels;
    for (std::size_t k = 0; k + 2 < points.size(); ++k) {
        Triangle_Strip_Call strip;
        strip.points.assign(points.begin() + static_cast<std::ptrdiff_t>(k),
                            points.begin() + static_cast<std::ptrdiff_t>(k + 3));
        strip.width = weight;
        pixels.push_back(cadhost::plot::call_work(strip, page, {}));
    }
    return pixels;
}

void expect_within(const std::vector<std::int64_t>& drawn, const std::vector<std::int64_t>& estimated) {
    ASSERT_EQ(drawn.size(), estimated.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) EXPECT_LE(drawn[k], estimated[k]) << "triangle " << k;
}

struct Strip_Case {
    const char* title;
    std::vector<Device_Point> points;
    double weight;
    std::int32_t driver_edge_width;  // at 300 dpi: 30 times the weight, 30 without one
};

// A4 at 300 dpi: 2479 x 3507 pixels.
constexpr Page_Geometry a4_300{2479, 3507, 300};

TEST(PlotFileWork, IsNeverBelowThePixelsTheRasteriserDraws) {
    const Strip_Case cases[] = {
        {"a thin diagonal line", {{0, 0}, {2, 0}, {2477, 3507}, {2479, 3507}}, 0, 30},
        {"a thin shallow line", {{0, 100}, {0, 102}, {2479, 1300}, {2479, 1302}}, 0, 30},
        // Edges through many pixel centres: more pixels than area.
        {"a thin horizontal line", {{0, 500}, {0, 501}, {2479, 500}, {2479, 501}}, 0, 30},
        {"a thin line at 45 degrees", {{0, 0}, {1, 0}, {3000, 3000}, {3001, 3000}}, 0, 30},
        {"a filled triangle", {{100, 100}, {2000, 300}, {900, 3000}}, 0, 30},
        {"triangles beyond the page",
         {{-1000000, -1000000}, {1000000, -1000000}, {0, 1000000}, {-1000000, -1000000}},
         0,
         30},
        {"a line of the strip P, P, Q, Q", {{10, 10}, {10, 10}, {2000, 3000}, {2000, 3000}}, 0.5, 15},
        {"a wide line", {{10, 10}, {10, 10}, {2000, 3000}, {2000, 3000}}, 10, 300},
        {"a vertical line", {{500, 0}, {500, 0}, {500, 3507}, {500, 3507}}, 1, 30},
        {"a horizontal line", {{0, 500}, {0, 500}, {2479, 500}, {2479, 500}}, 1, 30},
        {"one point", {{7, 7}, {7, 7}, {7, 7}}, 2, 60},
        {"a line off the page", {{-500, -500}, {-500, -500}, {3000, -100}}, 0, 30},
    };
    Counting_Device device(a4_300);
    for (const Strip_Case& c : cases) {
        SCOPED_TRACE(c.title);
        expect_within(device.fill(c.points, c.driver_edge_width), estimates(c.points, c.weight, a4_300));
    }
}

TEST(PlotFileWork, CountsAThinLineAsThin) {
    Counting_Device device(a4_300);
    const std::vector<Device_Point> diagonal = {{0, 0}, {2, 0}, {2477, 3507}, {2479, 3507}};
    const std::vector<std::int64_t> drawn = device.fill(diagonal, 30);
    const std::vector<std::int64_t> estimated = estimates(diagonal, 0, a4_300);
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(estimated.size(), 2u);
    EXPECT_GT(drawn[0] + drawn[1], 3507);
    // Within a few times what it draws, far below the page it crosses.
    EXPECT_LE(estimated[0] + estimated[1], 4 * (drawn[0] + drawn[1]));
}

TEST(PlotFileWork, IsNeverBelowThePixelsOfRandomStrips) {
    constexpr Page_Geometry page{300, 200, 300};
    Counting_Device device(page);
    std::mt19937 random(20240501u);
    std::uniform_int_distribution<std::int32_t> coordinate(-150, 450);
    std::uniform_int_distribution<std::int32_t> step(-40, 40);
    std::uniform_int_distribution<int> weight_tenths(0, 20);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        std::vector<Device_Point> points;
        // A third on one line, a third on one line give or take a pixel.
        const bool on_one_line = round % 3 == 0;
        const bool near_one_line = round % 3 == 1;
        const Device_Point start{coordinate(random), coordinate(random)};
        const Device_Point direction{step(random), step(random)};
        for (int i = 0; i < 8; ++i) {
            if (on_one_line || near_one_line) {
                const std::int32_t k = step(random);
                const std::int32_t off = near_one_line ? i % 2 : 0;
                points.push_back({start.x + k * direction.x + off, start.y + k * direction.y});
            } else {
                points.push_back({coordinate(random), coordinate(random)});
            }
        }
        const double weight = weight_tenths(random) / 10.0;
        // The driver's edge width at 300 dpi: 30 x the weight truncated (30 without one), at least 1.
        const std::int32_t width = weight > 0 ? std::max(1, static_cast<std::int32_t>(30 * weight + 1e-9)) : 30;
        expect_within(device.fill(points, width), estimates(points, weight, page));
    }
}

}  // namespace
