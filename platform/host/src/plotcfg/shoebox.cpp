// The shoebox, the host program's shoebox and the plot-progress object.
#include <heidi/shoebox.h>

HT_Plot_Progress::HT_Plot_Progress() = default;
HT_Plot_Progress::~HT_Plot_Progress() = default;

// The base object answers 0 to every query; Scripted_Plot_Progress overrides this to script a
// cancel.
std::int32_t HT_Plot_Progress::answer(std::int32_t) { return 0; }

HT_AutoCAD_Shoebox::HT_AutoCAD_Shoebox() = default;
HT_AutoCAD_Shoebox::HT_AutoCAD_Shoebox(const HT_AutoCAD_Shoebox& other) = default;
HT_AutoCAD_Shoebox& HT_AutoCAD_Shoebox::operator=(const HT_AutoCAD_Shoebox& other) = default;
HT_AutoCAD_Shoebox::~HT_AutoCAD_Shoebox() = default;

void HT_AutoCAD_Shoebox::set_path(const HT_String& path) { m_path = path; }

HT_Shoebox::HT_Shoebox() = default;

// The host program's shoebox is copied through set_autocad_shoebox, so the copy owns a separate
// object, or none when other has none.
HT_Shoebox::HT_Shoebox(const HT_Shoebox& other)
    : HT_Counted(other),
      m_plot_path(other.m_plot_path),
      m_has_plot_path(other.m_has_plot_path),
      m_plot_object(other.m_plot_object),
      m_live_count(other.m_live_count) {
    set_autocad_shoebox(other.m_autocad_shoebox.get());
}

HT_Shoebox& HT_Shoebox::operator=(const HT_Shoebox& other) {
    if (this != &other) {
        set_autocad_shoebox(other.m_autocad_shoebox.get());
        m_plot_path = other.m_plot_path;
        m_has_plot_path = other.m_has_plot_path;
        m_plot_object = other.m_plot_object;
    }
    return *this;
}

HT_Shoebox::~HT_Shoebox() = default;

// Null clears it; otherwise the shoebox is copied, and the caller keeps the one it passed.
void HT_Shoebox::set_autocad_shoebox(const HT_AutoCAD_Shoebox* shoebox) {
    m_autocad_shoebox = shoebox == nullptr ? nullptr : new HT_AutoCAD_Shoebox(*shoebox);
}

// The flag records whether a path was given at all, so a null path can be told apart from any path
// passed in.
void HT_Shoebox::set_plot_path(const WCHAR* path) {
    m_has_plot_path = path != nullptr;
    m_plot_path = path;
}
