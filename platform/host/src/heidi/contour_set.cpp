// Clip regions and their clip test.
#include <heidi/contour_set.h>
#include <host_control.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "graphics_state.h"

namespace {

// Clip tests that tests script, and the number of tests made, per region.
// The script is shared with the test in progress, so that a test copies no
// function (and allocates nothing) per point.
struct Inside_Script {
    std::shared_ptr<const std::function<bool(const HT_Point&)>> inside;
    std::int32_t tests = 0;
};

struct Inside_Scripts {
    std::mutex lock;
    std::map<const HT_Contour_Set_Data*, Inside_Script> regions;
};

Inside_Scripts& inside_scripts() {
    static Inside_Scripts* scripts = new Inside_Scripts;
    return *scripts;
}

// The even-odd rule: a ray from the point towards +x crosses the outline an
// odd number of times.
bool inside_outline(const std::vector<HT_Point>& outline, const HT_Point& point) {
    if (outline.size() < 3) {
        return false;
    }
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const HT_Point& a = outline[i];
        const HT_Point& b = outline[j];
        if ((a.y > point.y) != (b.y > point.y)) {
            const float crossing_x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < crossing_x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace

HT_Contour_Set_Data::HT_Contour_Set_Data() = default;

HT_Contour_Set_Data::HT_Contour_Set_Data(std::vector<HT_Point> points, std::int32_t contour_count,
                                         const void* contour_table)
    : m_points(std::move(points)), m_contour_count(contour_count), m_contour_table(contour_table) {}

HT_Contour_Set_Data::HT_Contour_Set_Data(const HT_Contour_Set_Data& other) = default;
HT_Contour_Set_Data& HT_Contour_Set_Data::operator=(const HT_Contour_Set_Data& other) = default;

HT_Contour_Set_Data::~HT_Contour_Set_Data() {
    Inside_Scripts& scripts = inside_scripts();
    std::lock_guard guard(scripts.lock);
    scripts.regions.erase(this);
}

bool HT_Contour_Set_Data::point_inside(const HT_Point& point) const {
    std::shared_ptr<const std::function<bool(const HT_Point&)>> scripted;
    {
        Inside_Scripts& scripts = inside_scripts();
        std::lock_guard guard(scripts.lock);
        Inside_Script& script = scripts.regions[this];
        ++script.tests;
        scripted = script.inside;
    }
    return scripted && *scripted ? (*scripted)(point) : inside_outline(m_points, point);
}

namespace hostctl {

void set_inside_test(const HT_Contour_Set_Data& region, std::function<bool(const HT_Point&)> inside) {
    Inside_Scripts& scripts = inside_scripts();
    std::lock_guard guard(scripts.lock);
    scripts.regions[&region].inside = std::make_shared<const std::function<bool(const HT_Point&)>>(std::move(inside));
}

std::int32_t inside_tests(const HT_Contour_Set_Data& region) {
    Inside_Scripts& scripts = inside_scripts();
    std::lock_guard guard(scripts.lock);
    const auto found = scripts.regions.find(&region);
    return found == scripts.regions.end() ? 0 : found->second.tests;
}

namespace detail {

void clear_inside_tests() {
    Inside_Scripts& scripts = inside_scripts();
    std::lock_guard guard(scripts.lock);
    scripts.regions.clear();
}

}  // namespace detail
}  // namespace hostctl
