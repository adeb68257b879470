// The host's standard drawing routines. This host records each call for
// inspection and draws nothing.
#include <heidi/standard_drawing.h>

#include <mutex>
#include <utility>

#include <host_control.h>

#include "graphics_state.h"

namespace {

struct Drawing_Record {
    std::mutex lock;
    std::vector<hostctl::Drawing_Call> calls;
};

Drawing_Record& drawing_record() {
    static Drawing_Record* record = new Drawing_Record;
    return *record;
}

void record(hostctl::Drawing_Call call) {
    Drawing_Record& record = drawing_record();
    std::lock_guard guard(record.lock);
    record.calls.push_back(std::move(call));
}

hostctl::Drawing_Call call_of(const char* routine, HT_Renderer_Data* renderer, const HT_Rendition* rendition) {
    hostctl::Drawing_Call call;
    call.routine = routine;
    call.renderer = renderer;
    call.rendition = rendition;
    return call;
}

std::vector<HT_DCI_Point> copy_points(std::int32_t count, const HT_DCI_Point* points) {
    return count > 0 && points != nullptr ? std::vector<HT_DCI_Point>(points, points + count)
                                          : std::vector<HT_DCI_Point>();
}

}  // namespace

void HD_Standard_Draw_DCI_Polytriangle(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                       std::int32_t count, const HT_DCI_Point* points) {
    hostctl::Drawing_Call call = call_of("HD_Standard_Draw_DCI_Polytriangle", renderer, rendition);
    call.count = count;
    call.points = copy_points(count, points);
    record(std::move(call));
}

void HD_Fill_2DI_Polygon(HT_Renderer_Data* renderer, const HT_Rendition* rendition, std::int32_t count,
                         const HT_DCI_Point* points, std::int32_t mode, std::int32_t width, bool outline,
                         bool smooth) {
    hostctl::Drawing_Call call = call_of("HD_Fill_2DI_Polygon", renderer, rendition);
    call.count = count;
    call.points = copy_points(count, points);
    call.mode = mode;
    call.width = width;
    call.outline = outline;
    call.smooth = smooth;
    record(std::move(call));
}

void HD_Standard_Draw_DCI_Image(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                const HT_DCI_Point* point, const HT_Shared_Image* image) {
    hostctl::Drawing_Call call = call_of("HD_Standard_Draw_DCI_Image", renderer, rendition);
    call.points = copy_points(1, point);
    call.image = image;
    record(std::move(call));
}

void HD_Standard_Draw_DCI_Bitonal_Image(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                        const HT_DCI_Point* p1, const HT_DCI_Point* p2, std::int32_t row_bytes,
                                        const std::uint8_t* pixels, HT_Bitonal_Format format) {
    hostctl::Drawing_Call call = call_of("HD_Standard_Draw_DCI_Bitonal_Image", renderer, rendition);
    call.count = row_bytes;
    call.points = copy_points(1, p1);
    if (p2 != nullptr) {
        call.points.push_back(*p2);
    }
    call.pixels = pixels;
    call.format = format;
    record(std::move(call));
}

namespace hostctl {

std::vector<Drawing_Call> drawing_calls() {
    Drawing_Record& record = drawing_record();
    std::lock_guard guard(record.lock);
    return record.calls;
}

namespace detail {

void clear_drawing_calls() {
    Drawing_Record& record = drawing_record();
    std::lock_guard guard(record.lock);
    record.calls.clear();
}

}  // namespace detail
}  // namespace hostctl
