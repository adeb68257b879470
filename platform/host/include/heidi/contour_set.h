// HT_Contour_Set_Data: a clip region, an outline of points with a contour
// count and a contour table reference that image sources receive unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "host_export.h"
#include "object.h"
#include "points.h"

class HT_EXPORT HT_Contour_Set_Data : public HT_Counted {
public:
    HT_Contour_Set_Data();
    HT_Contour_Set_Data(std::vector<HT_Point> points, std::int32_t contour_count, const void* contour_table);
    HT_Contour_Set_Data(const HT_Contour_Set_Data& other);
    HT_Contour_Set_Data& operator=(const HT_Contour_Set_Data& other);
    ~HT_Contour_Set_Data() override;

    // True when the point lies inside the region: the even-odd rule over the
    // outline in x and y (z is ignored); never inside an outline of fewer than
    // three points.
    bool point_inside(const HT_Point& point) const;

    const HT_Point* get_points() const noexcept { return m_points.data(); }
    std::int32_t get_point_count() const noexcept { return static_cast<std::int32_t>(m_points.size()); }
    std::int32_t get_contour_count() const noexcept { return m_contour_count; }
    const void* get_contour_table() const noexcept { return m_contour_table; }

private:
    std::vector<HT_Point> m_points;
    std::int32_t m_contour_count = 0;
    const void* m_contour_table = nullptr;
    HT_Live_Count m_live_count{"HT_Contour_Set_Data"};
};
