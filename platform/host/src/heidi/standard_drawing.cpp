// The host's standard drawing routines. Each call is recorded for
// inspection, then drawn into the device's page through the device's own
// actions by the rules of DRAWING.md.
#include <heidi/shared_image.h>
#include <heidi/standard_drawing.h>
#include <host_control.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>
#include <utility>

#include "device_drawing.h"
#include "drawing_check.h"
#include "graphics_state.h"
#include "polygon_raster.h"

namespace {

// Calls are kept only while `keep` is set, under `lock`.
struct Drawing_Record {
    std::mutex lock;
    bool keep = true;
    std::vector<hostctl::Drawing_Call> calls;
};

Drawing_Record& drawing_record() {
    static Drawing_Record* record = new Drawing_Record;
    return *record;
}

// With keeping off, the call is dropped.
void record(hostctl::Drawing_Call call) {
    Drawing_Record& record = drawing_record();
    std::lock_guard guard(record.lock);
    if (record.keep) record.calls.push_back(std::move(call));
}

hostctl::Drawing_Call call_of(const char* routine, HT_Renderer_Data* renderer, const HT_Rendition* rendition) {
    hostctl::Drawing_Call call;
    call.routine = routine;
    call.renderer = renderer;
    call.rendition = rendition;
    return call;
}

// A count of 0 or less, or null points, gives an empty list. Otherwise `count` points are read, so
// the caller must supply that many.
std::vector<HT_DCI_Point> copy_points(std::int32_t count, const HT_DCI_Point* points) {
    return count > 0 && points != nullptr ? std::vector<HT_DCI_Point>(points, points + count)
                                          : std::vector<HT_DCI_Point>();
}

// The one fill mode: the polygon's inside.
constexpr std::int32_t fill_inside = 1;
// Points a polygon may have.
constexpr std::int32_t max_polygon_points = 1 << 16;
// Pixels a row of an image may have.
constexpr std::int64_t max_image_width = std::int64_t{1} << 24;

// Fills a polygon through the device's dot action.
void fill(HT_Renderer_Data* renderer, const HT_Rendition* rendition, std::int32_t count, const HT_DCI_Point* points,
          std::int32_t width, bool widen_vertically) {
    // Polygons with fewer than 3 or more than max_polygon_points points draw nothing.
    if (renderer == nullptr || rendition == nullptr || points == nullptr || count < 3 || count > max_polygon_points) {
        return;
    }
    // The first point's z stands for the whole polygon.
    host_raster::Dot_Pixels dots(*renderer, *rendition, points[0].z);
    if (!dots.ready()) {
        return;
    }
    // Counted only once the polygon reaches the rasteriser.
    host_raster::count_polygon_fill();
    host_raster::fill_polygon(std::span(points, static_cast<std::size_t>(count)), width, widen_vertically,
                              host_raster::window_of(*renderer), dots);
}

// True when the triangle is wider than it is high.
bool wider_than_high(const HT_DCI_Point* triangle) {
    // Compares the bounding box's width with its height; a tie gives false. For (0,0), (10,0),
    // (5,1), 10 > 1 gives true.
    const auto [left, right] = std::minmax(
        {static_cast<std::int64_t>(triangle[0].x), std::int64_t{triangle[1].x}, std::int64_t{triangle[2].x}});
    const auto [bottom, top] = std::minmax(
        {static_cast<std::int64_t>(triangle[0].y), std::int64_t{triangle[1].y}, std::int64_t{triangle[2].y}});
    return right - left > top - bottom;
}

// A bitonal image of another format than the renderer's, decoded and handed
// on; set while the device's action runs, so that an action that hands the
// image back is not called again.
thread_local bool g_bitonal_in_progress = false;

// Sets the flag for its scope, and its destructor clears it again on every way out, early returns
// included.
class Bitonal_In_Progress {
public:
    Bitonal_In_Progress() { g_bitonal_in_progress = true; }
    Bitonal_In_Progress(const Bitonal_In_Progress&) = delete;
    Bitonal_In_Progress& operator=(const Bitonal_In_Progress&) = delete;
    ~Bitonal_In_Progress() { g_bitonal_in_progress = false; }
};

}  // namespace

void HD_Standard_Draw_DCI_Polytriangle(HT_Renderer_Data* renderer, const HT_Rendition* rendition, std::int32_t count,
                                       const HT_DCI_Point* points) {
    // Recorded before any check, so calls with null or short input still appear.
    hostctl::Drawing_Call call = call_of("HD_Standard_Draw_DCI_Polytriangle", renderer, rendition);
    call.count = count;
    call.points = copy_points(count, points);
    record(std::move(call));
    // Each triangle of the strip, its edges one pixel wide.
    for (std::int32_t k = 0; points != nullptr && k <= count - 3; ++k) {
        // Triangle k takes points k to k + 2, so count 5 gives three triangles. The width and
        // direction matter only when a triangle's points lie on one line.
        fill(renderer, rendition, 3, points + k, 1, wider_than_high(points + k));
    }
}

void HD_Fill_2DI_Polygon(HT_Renderer_Data* renderer, const HT_Rendition* rendition, std::int32_t count,
                         const HT_DCI_Point* points, std::int32_t mode, std::int32_t width, bool outline, bool smooth) {
    hostctl::Drawing_Call call = call_of("HD_Fill_2DI_Polygon", renderer, rendition);
    call.count = count;
    call.points = copy_points(count, points);
    call.mode = mode;
    call.width = width;
    call.outline = outline;
    call.smooth = smooth;
    record(std::move(call));
    // Only the inside fill mode draws. `outline` chooses the widening direction and `smooth` is
    // only recorded.
    if (mode == fill_inside) {
        fill(renderer, rendition, count, points, width, outline);
    }
}

void HD_Standard_Draw_DCI_Image(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DCI_Point* point,
                                const HT_Shared_Image* image) {
    hostctl::Drawing_Call call = call_of("HD_Standard_Draw_DCI_Image", renderer, rendition);
    call.points = copy_points(1, point);
    call.image = image;
    record(std::move(call));
    if (renderer == nullptr || rendition == nullptr || point == nullptr || image == nullptr ||
        image->get_pixels() == nullptr) {
        return;
    }
    const std::int64_t width = image->get_width();
    const std::int64_t height = image->get_height();
    // Each pixel takes four bytes, so a row must hold at least 4 * width.
    if (width < 1 || height < 1 || width > max_image_width || image->get_row_bytes() < 4 * width) {
        return;
    }
    host_raster::Image_Rows rows(*renderer, *rendition);
    if (!rows.ready()) {
        return;
    }
    // Image row i at device row y - i; only the rows inside the window are read.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image->get_pixels());
    const host_raster::Window& window = rows.window();
    std::vector<std::uint32_t> colors(static_cast<std::size_t>(width));
    // Image row i lands on device row point->y - i, which is inside the window when i lies in [y -
    // top, y - bottom]. With y = 100, top 90, bottom 0 and height 50, rows 10 to 49 are drawn.
    const std::int64_t first = std::max<std::int64_t>(0, point->y - window.top);
    const std::int64_t last = std::min<std::int64_t>(height - 1, point->y - window.bottom);
    // Drawing stops between rows once drawing_stopped is set.
    for (std::int64_t i = first; i <= last && !host_raster::drawing_stopped(); ++i) {
        // memcpy into the colour buffer reads the row without assuming four-byte alignment.
        std::memcpy(colors.data(), bytes + i * image->get_row_bytes(), static_cast<std::size_t>(4 * width));
        rows.row(point->x, point->y - i, colors.data(), width);
    }
}

void HD_Standard_Draw_DCI_Bitonal_Image(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                        const HT_DCI_Point* p1, const HT_DCI_Point* p2, std::int32_t row_bytes,
                                        const std::uint8_t* pixels, HT_Bitonal_Format format) {
    hostctl::Drawing_Call call = call_of("HD_Standard_Draw_DCI_Bitonal_Image", renderer, rendition);
    // row_bytes is recorded in `count`, and the second point is appended after the first.
    call.count = row_bytes;
    call.points = copy_points(1, p1);
    if (p2 != nullptr) {
        call.points.push_back(*p2);
    }
    call.pixels = pixels;
    call.format = format;
    record(std::move(call));
    std::uint32_t set = 0;
    std::uint32_t clear = 0;
    // While a decoded image is being handed on, a call that comes back is only recorded.
    // bitonal_colors picks the set and clear colours, and a format it rejects draws nothing.
    if (g_bitonal_in_progress || renderer == nullptr || rendition == nullptr || p1 == nullptr || p2 == nullptr ||
        pixels == nullptr || !host_raster::bitonal_colors(format, set, clear)) {
        return;
    }
    // Data row 0 is the row of the larger y; its pixel 0 the column of the
    // smaller x.
    const std::int64_t left = std::min(p1->x, p2->x);
    // Corners are inclusive: (2,5) and (9,1) give left 2, width 8, top 5 and height 5.
    const std::int64_t width = std::int64_t{std::max(p1->x, p2->x)} - left + 1;
    const std::int64_t top = std::max(p1->y, p2->y);
    const std::int64_t height = top - std::min(p1->y, p2->y) + 1;
    // A row must hold width bits: 8 pixels need 1 byte, 9 need 2.
    if (width > max_image_width || row_bytes < (width + 7) / 8) {
        return;
    }
    host_raster::Image_Rows rows(*renderer, *rendition);
    if (!rows.ready()) {
        return;
    }
    const Bitonal_In_Progress in_progress;
    const host_raster::Window& window = rows.window();
    std::vector<std::uint32_t> colors(static_cast<std::size_t>(width));
    const std::int64_t first = std::max<std::int64_t>(0, top - window.top);
    const std::int64_t last = std::min<std::int64_t>(height - 1, top - window.bottom);
    for (std::int64_t i = first; i <= last && !host_raster::drawing_stopped(); ++i) {
        const std::uint8_t* row = pixels + i * row_bytes;
        for (std::int64_t j = 0; j < width; ++j) {
            // Most significant bit first: pixel j is bit 7 - j % 8 of byte j / 8.
            colors[static_cast<std::size_t>(j)] = ((row[j / 8] >> (7 - j % 8)) & 1) != 0 ? set : clear;
        }
        rows.row(left, top - i, colors.data(), width);
    }
}

namespace hostctl {

// Returns a copy taken under the lock, so the caller can read it while drawing goes on.
std::vector<Drawing_Call> drawing_calls() {
    Drawing_Record& record = drawing_record();
    std::lock_guard guard(record.lock);
    return record.calls;
}

// Turning keeping off leaves the calls already kept.
void set_record_drawing_calls(bool keep) {
    Drawing_Record& record = drawing_record();
    std::lock_guard guard(record.lock);
    record.keep = keep;
}

namespace detail {

// The reset also turns keeping back on.
void clear_drawing_calls() {
    Drawing_Record& record = drawing_record();
    std::lock_guard guard(record.lock);
    record.calls.clear();
    record.keep = true;
}

}  // namespace detail
}  // namespace hostctl
