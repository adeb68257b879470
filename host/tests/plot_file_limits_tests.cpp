// The plot file reader's limits that fit the device: the page the media
// gives at the resolution (as the driver computes it), image and picture
// sides, custom items, and the work a plot's drawing may ask for; each at its
// bound and just past it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "plot_file.h"
#include "plot_file_page.h"
#include "plot_file_work.h"

namespace {

using cadhost::plot::Device_Point;
using cadhost::plot::Page_Geometry;
using Json = nlohmann::ordered_json;

// The answer check_cases expects for a plot the reader accepts; answer_of gives it for any ok
// result, so it is never compared with a refusal text.
constexpr const char* read = "(read)";

// A plot of one media (`kind` 1: millimetres, 0: pixels) at `dpi`, with
// these pages of calls.
Json plot_of(double x0, double x1, double y0, double y1, int kind, const Json& dpi, const Json& pages) {
    // Every plot carries the format and version the reader requires and a known plugin language,
    // so only the media, resolution and pages the arguments set can get it refused.
    Json plot = {{"format", "cadhost plot"}, {"version", 1}, {"plugin", {{"language", "en"}}}};
    // The description kind says how the printable area's bounds are read. Kind 1 bounds are
    // millimetres turned into pixels at the dpi. Kind 0 bounds are pixels as given, so 0 to 65535
    // with kind 0 is a page 65535 pixels wide whatever the dpi.
    plot["media"] = {{"name", "Media"},
                     {"description", {{"kind", kind}}},
                     {"printable_area", {{"x0", x0}, {"x1", x1}, {"y0", y0}, {"y1", y1}}}};
    // The dpi is JSON, so it may be a single number or, as the reader's tests show, a list of at
    // most two entries.
    plot["resolution"] = {{"dpi", dpi}};
    plot["pages"] = pages;
    return plot;
}

// One page whose only call is a clear, so page-size cases are decided by the media alone; a clear
// still counts as a whole page image of work.
Json clear_page() { return Json::array({{{"calls", Json::array({{{"call", "clear"}}})}}}); }

// A page of pixel media at 100 x 100: its image is 111 x 102 = 11322 pixels,
// so a one-page plot may touch 64 x 11322 = 724608.
Json pixel_page_plot(const Json& pages) { return plot_of(0, 100, 0, 100, 0, 300, pages); }

// Each clear counts the whole page image, so on pixel_page_plot 64 clears meet the bound exactly
// and the 65th, calls[64], is the call refused.
Json clears(int count) {
    Json calls = Json::array();
    for (int i = 0; i < count; ++i) calls.push_back({{"call", "clear"}});
    return calls;
}

// Width 0 is a line weight (see strip_edge_width); a triangle with area is counted without its
// edge width (see triangle_pixels).
Json strip(const std::vector<std::vector<int>>& points, double width = 0) {
    return {{"call", "triangle_strip"}, {"color", "#000000"}, {"width", width}, {"points", points}};
}

// Point i is at (i % 100, i / 100 % 100), so up to 10000 points are distinct and all lie on the
// 100 x 100 pixel page; up to 400 dpi each dot counts one pixel.
Json dots(int count) {
    Json points = Json::array();
    for (int i = 0; i < count; ++i) points.push_back({i % 100, i / 100 % 100});
    return {{"call", "dots"}, {"color", "#000000"}, {"points", points}};
}

// A strip whose every triangle covers the whole page (and far beyond it).
Json page_sized_strip(int point_count) {
    // Corners at the coordinate limit of ±1000000. A strip of n points makes n - 2 triangles, and
    // cycling the corners makes each one this same triangle. The work tests expect each to count
    // as one page image, so 66 points (64 triangles) reach the bound and 67 pass it.
    static const std::vector<std::vector<int>> corners = {{-1000000, -1000000}, {1000000, -1000000}, {0, 1000000}};
    std::vector<std::vector<int>> points;
    for (int i = 0; i < point_count; ++i) points.push_back(corners[i % 3]);
    return strip(points);
}

// A 1-bit image drawn from a bands pattern of 0 and 1, so any size can be asked for without
// writing out its pixels.
Json image_call(int width, int height) {
    return {{"call", "image"}, {"pixel_bits", 1},  {"at", {0, 0}},
            {"width", width},  {"height", height}, {"pattern", {{"name", "bands"}, {"values", {0, 1}}}}};
}

// A4 in millimetres at 300 dpi with `count` integer custom items named RASTER_Item0, RASTER_Item1
// and so on.
Json with_custom_items(int count) {
    Json plot = plot_of(0, 210, 0, 297, 1, 300, clear_page());
    plot["custom"] = Json::object();
    for (int i = 0; i < count; ++i) plot["custom"]["RASTER_Item" + std::to_string(i)] = i;
    return plot;
}

// Pixel media of 1000 x 1000 whose one call draws picture "p" with strip_image; the picture's size
// comes from the arguments and its pixels from a one-colour bands pattern.
Json with_picture(int width, int height) {
    Json plot =
        plot_of(0, 1000, 0, 1000, 0, 300,
                Json::array({{{"calls", Json::array({{{"call", "strip_image"}, {"at", {0, 0}}, {"picture", "p"}}})}}}));
    plot["pictures"] = {
        {"p", {{"width", width}, {"height", height}, {"pattern", {{"name", "bands"}, {"values", {"#000000"}}}}}}};
    return plot;
}

struct Limit_Case {
    const char* title;
    Json plot;
    std::string expected;  // the refusal, or `read`
};

// The plot goes to the reader as text with a default context; a refusal is compared by its whole
// text, field path included.
std::string answer_of(const Json& plot) {
    const cadhost::plot::Read_Result result = cadhost::plot::read_plot_file(plot.dump());
    return result.ok() ? std::string(read) : result.refusal.text();
}

// SCOPED_TRACE adds the title to each failure, so a failing case names itself while the rest still
// run.
void check_cases(const std::vector<Limit_Case>& cases) {
    for (const Limit_Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(answer_of(c.plot), c.expected);
    }
}

// Kind 0 cases give the page in pixels directly. 65535 wide is the band limit and 32768 x 65536 =
// 2147483648 the total; both are read at the bound and refused one column or row past it.
// Millimetre cases convert at the dpi, e.g. 841 mm at 2400 dpi gives 79464 pixels. A page of 0
// pixels is refused as empty, one of -1 as less than a pixel, and inverted bounds by their order.
TEST(PlotFileLimits, KeepsThePageWithinTheEnginesBandsAndItsPixels) {
    check_cases({
        {"65535 pixels wide", plot_of(0, 65535, 0, 1, 0, 300, clear_page()), read},
        {"65536 pixels wide", plot_of(0, 65536, 0, 1, 0, 300, clear_page()),
         "media.printable_area.x1: the page would be 65536 pixels wide; the engine's bands take pages of at most "
         "65535 pixels wide"},
        {"2^31 pixels", plot_of(0, 32768, 0, 65536, 0, 300, clear_page()), read},
        {"one row more", plot_of(0, 32768, 0, 65537, 0, 300, clear_page()),
         "media.printable_area: the page would be 32768 x 65537 = 2147516416 pixels; this host plots pages of at "
         "most 2147483648 pixels"},
        // 21590 x 70865 = 1 529 975 350 pixels.
        {"914 mm roll 3 m long at 600 dpi", plot_of(0, 914, 0, 3000, 1, 600, clear_page()), read},
        {"100 m wide at 2400 dpi", plot_of(0, 100000, 0, 1, 1, 2400, clear_page()),
         "media.printable_area.x1: the page would be 9448819 pixels wide; the engine's bands take pages of at most "
         "65535 pixels wide"},
        {"A0 across at 2400 dpi", plot_of(0, 841, 0, 1189, 1, 2400, clear_page()),
         "media.printable_area.x1: the page would be 79464 pixels wide; the engine's bands take pages of at most "
         "65535 pixels wide"},
        {"empty across", plot_of(0, 0.4, 0, 10, 0, 300, clear_page()),
         "media.printable_area.x1: the page would be empty: 0 pixels wide"},
        {"empty upward", plot_of(0, 10, 0.6, 1.2, 0, 300, clear_page()),
         "media.printable_area.y1: the page would be empty: 0 pixels high"},
        {"a pixel, less the millimetre reduction", plot_of(0, 210, 0, 0.1, 1, 254, clear_page()),
         "media.printable_area.y1: the page would be empty: 0 pixels high"},
        {"negative: narrower than a pixel", plot_of(0, 0.01, 0, 30, 1, 300, clear_page()),
         "media.printable_area.x1: the page would be -1 pixels wide: the printable area is less than a pixel"},
        {"inverted across", plot_of(10, 0, 0, 10, 0, 300, clear_page()),
         "media.printable_area.x1: must be greater than x0"},
        {"inverted upward", plot_of(0, 10, 10, -10, 0, 300, clear_page()),
         "media.printable_area.y1: must be greater than y0"},
        {"placed at negative bounds", plot_of(-300, -100, -50, -10, 0, 300, clear_page()), read},
        {"65535 wide from -99999.5", plot_of(-99999.5, -34465, 0, 1, 0, 300, clear_page()), read},
        {"65536 wide from -99999.5", plot_of(-99999.5, -34464, 0, 1, 0, 300, clear_page()),
         "media.printable_area.x1: the page would be 65536 pixels wide; the engine's bands take pages of at most "
         "65535 pixels wide"},
    });
}

// Image sides run from 1 to 65535 and an image holds at most 16777216 pixels: 65535 x 256 =
// 16776960 fits, 65535 x 257 = 16842495 does not, and that refusal names the width. Pictures share
// the side range.
TEST(PlotFileLimits, KeepsImagesPicturesAndCustomItemsWithinTheirLimits) {
    const auto image_plot = [](int width, int height) {
        return plot_of(0, 1000, 0, 1000, 0, 300, Json::array({{{"calls", Json::array({image_call(width, height)})}}}));
    };
    check_cases({
        {"image 65535 wide", image_plot(65535, 1), read},
        {"image 65536 wide", image_plot(65536, 1),
         "pages[0].calls[0].width: must be an integer from 1 to 65535, not 65536"},
        {"image 65535 x 256", image_plot(65535, 256), read},
        {"image 65535 x 257", image_plot(65535, 257),
         "pages[0].calls[0].width: the image would have 16842495 pixels; at most 16777216 are allowed"},
        {"picture 65535 high", with_picture(1, 65535), read},
        {"picture 65536 high", with_picture(1, 65536),
         "pictures.p.height: must be an integer from 1 to 65535, not 65536"},
        {"128 custom items", with_custom_items(128), read},
        {"129 custom items", with_custom_items(129), "custom: holds 129 items; at most 128 are allowed"},
    });
}

TEST(PlotFileLimits, BoundsTheWorkOfTheDrawingAtTheCallThatPassesIt) {
    const auto page = [](const Json& calls) { return Json{{"calls", calls}}; };
    // A page of one call, then `empty` pages without calls.
    const auto empty_pages_after = [&page](const Json& call, int empty) {
        Json pages = Json::array({page(Json::array({call}))});
        for (int i = 0; i < empty; ++i) pages.push_back(page(Json::array()));
        return pages;
    };
    // At the bound: 63 clears are 63 x 11322 = 713286 pixels, the 75 dots one pixel each and the
    // triangle 11247, exactly 724608 in all. The strip is calls[64], after the clears (0 to 62)
    // and the dots (63).
    Json at_bound = clears(63);
    at_bound.push_back(dots(75));
    at_bound.push_back(strip({{0, 0}, {147, 0}, {0, 147}}));  // 10805 + 3 x 147 + 1 = 11247 pixels
    // One dot more makes 724609, so the strip at calls[64] is the call refused.
    Json past_bound = clears(63);
    past_bound.push_back(dots(76));
    past_bound.push_back(strip({{0, 0}, {147, 0}, {0, 147}}));
    Json thin_lines = Json::array();
    // Each four-point strip is two thin triangles along the diagonal of A4 at 600 dpi. 1000 of
    // them are 2000 x 21048 pixels, counted as blocks of 16 above 400 dpi: 673536000, below the 64
    // x 4971 x 7017 = 2232416448 allowed.
    for (int i = 0; i < 1000; ++i) thin_lines.push_back(strip({{0, 0}, {2, 0}, {4958, 7015}, {4960, 7015}}));
    const std::string past_one_page =
        "brings the pixels the page's drawing can touch to more than 724608, 64 times the pixels of its page image";
    // 100 clears are refused at calls[64] although the two pages together hold 128 = 2 x 64. 99
    // empty pages do not raise the first page's bound either.
    check_cases({
        {"64 clears", pixel_page_plot(Json::array({page(clears(64))})), read},
        {"65 clears", pixel_page_plot(Json::array({page(clears(65))})), "pages[0].calls[64]: " + past_one_page},
        // Each page is bounded on its own: an empty page lends nothing.
        {"64 clears on each of two pages", pixel_page_plot(Json::array({page(clears(64)), page(clears(64))})), read},
        {"65 clears on the second page", pixel_page_plot(Json::array({page(clears(64)), page(clears(65))})),
         "pages[1].calls[64]: " + past_one_page},
        {"100 and 28 clears on two pages", pixel_page_plot(Json::array({page(clears(100)), page(clears(28))})),
         "pages[0].calls[64]: " + past_one_page},
        {"65 clears and an empty page", pixel_page_plot(Json::array({page(clears(65)), page(Json::array())})),
         "pages[0].calls[64]: " + past_one_page},
        {"65 page-sized triangles and 99 empty pages", pixel_page_plot(empty_pages_after(page_sized_strip(67), 99)),
         "pages[0].calls[0]: " + past_one_page},
        {"clears, dots and a triangle at the bound", pixel_page_plot(Json::array({page(at_bound)})), read},
        {"one dot more", pixel_page_plot(Json::array({page(past_bound)})), "pages[0].calls[64]: " + past_one_page},
        {"64 page-sized triangles", pixel_page_plot(Json::array({page(Json::array({page_sized_strip(66)}))})), read},
        {"65 page-sized triangles", pixel_page_plot(Json::array({page(Json::array({page_sized_strip(67)}))})),
         "pages[0].calls[0]: " + past_one_page},
        // A4 at 300 dpi: 2479 x 3507, its image 2490 x 3509.
        {"a 100-point page-sized strip",
         plot_of(0, 210, 0, 297, 1, 300, Json::array({page(Json::array({page_sized_strip(100)}))})),
         "pages[0].calls[0]: brings the pixels the page's drawing can touch to more than 559194240, 64 times the "
         "pixels of its page image"},
        // A4 at 600 dpi: each line 2 x 21048 pixels of 4 x 4 dots; the page image 4971 x 7017.
        {"1000 thin lines across the page", plot_of(0, 210, 0, 297, 1, 600, Json::array({page(thin_lines)})), read},
    });
}

// At 401 dpi each dot counts a block of 16. 63 clears use 63 of the 64 page images, the last image
// of 167232 pixels holds 167232 / 16 = 10452 dots, and the 10453rd passes 64 x 167232. At 400 dpi
// a dot counts one pixel, so 10453 fit.
TEST(PlotFileLimits, CountsDotsAndFillsAsBlocksOfSixteenAbove400Dpi) {
    // 25.7 mm: at 401 dpi a page of 405 x 400 (its image 416 x 402 = 167232 pixels,
    // 10452 blocks of 16), at 400 dpi one of 404 x 399.
    const auto plot_at = [](double dpi, int dot_count) {
        Json calls = clears(63);
        // Dots go in calls of at most 10000 points, the most dots() keeps distinct, so 10453 dots
        // are calls[63] and calls[64], and the second is the one refused.
        for (; dot_count > 0; dot_count -= 10000) calls.push_back(dots(std::min(dot_count, 10000)));
        return plot_of(0, 25.7167, 0, 25.4, 1, dpi, Json::array({{{"calls", calls}}}));
    };
    check_cases({
        {"10452 dots at 401 dpi", plot_at(401, 10452), read},
        {"10453 dots at 401 dpi", plot_at(401, 10453),
         "pages[0].calls[64]: brings the pixels the page's drawing can touch to more than 10702848, 64 times the "
         "pixels of its page image"},
        {"10453 dots at 400 dpi", plot_at(400, 10453), read},
        // A4 at 600 dpi: four page-sized triangles of 4 x 4 dots are 64 pages.
        {"4 page-sized triangles at 600 dpi",
         plot_of(0, 210, 0, 297, 1, 600, Json::array({{{"calls", Json::array({page_sized_strip(6)})}}})), read},
        {"5 page-sized triangles at 600 dpi",
         plot_of(0, 210, 0, 297, 1, 600, Json::array({{{"calls", Json::array({page_sized_strip(7)})}}})),
         "pages[0].calls[0]: brings the pixels the page's drawing can touch to more than 2232416448, 64 times the "
         "pixels of its page image"},
    });
}

struct Geometry_Case {
    const char* title;
    cadhost::plot::Media media;
    double dpi_x;
    double dpi_y;
    Page_Geometry expected;
};

// Builds the Media without the reader, setting only the bounds and the description kind that
// page_geometry is given here.
cadhost::plot::Media media_of(double x0, double x1, double y0, double y1, int kind) {
    cadhost::plot::Media media;
    media.x0 = x0;
    media.x1 = x1;
    media.y0 = y0;
    media.y1 = y1;
    media.description_kind = kind;
    return media;
}

// Kinds 0 and 2 take the rounded bounds as pixels and report resolution 100 whatever the dpi. Kind
// 1 converts millimetres at each direction's dpi, so 600 x 300 dpi gives 4960 x 3507. It reports
// the across dpi cut to an integer, 400.9 as 400. 210 mm at 300 dpi is 2480.3 pixels, yet the page
// is 2479 wide.
TEST(PlotFileLimits, ComputesThePageAsTheDriverDoes) {
    const Geometry_Case cases[] = {
        {"A4 at 600 dpi", media_of(0, 210, 0, 297, 1), 600, 600, {4960, 7015, 600}},
        {"A4 at 300 dpi", media_of(0, 210, 0, 297, 1), 300, 300, {2479, 3507, 300}},
        {"A4 at 600 x 300 dpi", media_of(0, 210, 0, 297, 1), 600, 300, {4960, 3507, 600}},
        {"pixel media as given", media_of(0, 210, 0, 297, 0), 600, 600, {210, 297, 100}},
        {"-2.5 rounds to -2", media_of(-2.5, 10, -2.6, 10, 2), 300, 300, {12, 13, 100}},
        // Bounds rounded as the driver rounds them: b + 0.5 or b - 0.499999 in
        // single precision, cut toward zero.
        {"2.5 rounds to 3", media_of(2.5, 10, 0, 10, 0), 300, 300, {7, 10, 100}},
        {"-31.5 rounds to -31", media_of(-31.5, 10, 0, 10, 0), 300, 300, {41, 10, 100}},
        {"-32.5 rounds to -33", media_of(-32.5, 10, 0, 10, 0), 300, 300, {43, 10, 100}},
        {"-99999.5 rounds to -100000", media_of(-99999.5, -34464, 0, 10, 0), 300, 300, {65536, 10, 100}},
        // 90000 mm and 90002 mm at 2400 dpi: 8503937 and 8504126 pixels; the
        // odd one gains one. 1 mm: 94.49 pixels.
        {"an odd bound past 2^23 pixels gains one", media_of(90000, 90002, 0, 1, 1), 2400, 2400, {187, 93, 2400}},
        {"400.9 dpi is 400", media_of(0, 25.4, 0, 25.4, 1), 400.9, 400.9, {400, 400, 400}},
        // In double precision 199.49... and 196.50...: 198 x 196.
        {"bounds in single precision", media_of(0, 16.891, 0, 16.637, 1), 300, 300, {199, 195, 300}},
    };
    for (const Geometry_Case& c : cases) {
        SCOPED_TRACE(c.title);
        cadhost::plot::Resolution_Entry resolution;
        resolution.dpi_x = c.dpi_x;
        resolution.dpi_y = c.dpi_y;
        const Page_Geometry page = cadhost::plot::page_geometry(c.media, resolution);
        EXPECT_EQ(page.width, c.expected.width);
        EXPECT_EQ(page.height, c.expected.height);
        EXPECT_EQ(page.resolution, c.expected.resolution);
    }
}

// The three points in device pixels, and the width a triangle with no area is counted with.
struct Triangle_Case {
    const char* title;
    Device_Point a, b, c;
    std::int64_t edge_width;
    std::int64_t expected;
};

// A triangle with area counts its area, a half rounding up, plus the larger of |dx| and |dy| of
// each edge, plus 1. The edge width is not used: 10 x 10 gives 50 + 30 + 1. Collinear points count
// the longest side's larger of |dx| and |dy|, plus 1, times the width: (0, 0) to (10, 6) gives 11
// x 30. One point counts the width once. Far points need 64 bits.
TEST(PlotFileLimits, CountsATriangleByItsAreaAndEdgesAndALineByItsWidth) {
    const Triangle_Case cases[] = {
        {"right triangle", {0, 0}, {10, 0}, {0, 10}, 1, 50 + 30 + 1},
        {"half a pixel of area", {0, 0}, {1, 0}, {0, 1}, 1, 1 + 3 + 1},
        {"thin diagonal", {0, 0}, {2, 0}, {4958, 7015}, 1, 7015 + 2 + 7015 + 7015 + 1},
        {"the edge width does not widen an area", {0, 0}, {2, 0}, {4958, 7015}, 30, 21048},
        {"a line along its longer side", {0, 0}, {5, 3}, {10, 6}, 30, 11 * 30},
        {"a vertical line", {4, 0}, {4, 9}, {4, 4}, 2, 10 * 2},
        {"one point", {3, 3}, {3, 3}, {3, 3}, 7, 7},
        {"far points",
         {-1000000, -1000000},
         {1000000, -1000000},
         {0, 1000000},
         1,
         2000000000000 + 2000000 + 2000000 + 2000000 + 1},
    };
    for (const Triangle_Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(cadhost::plot::triangle_pixels(c.a, c.b, c.c, c.edge_width), c.expected);
    }
}

// A weight gives weight x resolution / 10: 1000 at 2400 dpi gives 240000 and 0.5 at 600 gives 30.
// At 300 dpi weight 0 or 1e-50 gives 30, as weight 1 does. At 100 dpi 0.05 (product 0.5) gives 1
// and 0.25 (product 2.5) gives 2.
TEST(PlotFileLimits, TakesTheDriversEdgeWidthAndDotBlocks) {
    struct Width_Case {
        std::int32_t resolution;
        double weight;
        std::int64_t expected;
    };
    const Width_Case widths[] = {
        {300, 0, 30},   {300, 1, 30},     {600, 0.5, 30}, {2400, 1000, 240000},
        {100, 0.05, 1}, {300, 1e-50, 30}, {100, 0.25, 2},
    };
    for (const Width_Case& w : widths) {
        SCOPED_TRACE(std::to_string(w.resolution) + " dpi, weight " + std::to_string(w.weight));
        EXPECT_EQ(cadhost::plot::strip_edge_width(Page_Geometry{10, 10, w.resolution}, w.weight), w.expected);
    }
    // A dot counts one pixel up to 400 dpi and a block of 16 from 401 dpi; the work counts above
    // rest on this.
    EXPECT_EQ(cadhost::plot::dot_pixels(Page_Geometry{10, 10, 400}), 1);
    EXPECT_EQ(cadhost::plot::dot_pixels(Page_Geometry{10, 10, 401}), 16);
}

}  // namespace
