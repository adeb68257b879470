// The shoebox: the host's per-plot settings of a plotter definition, with the
// plot path and the plot object whose plot-progress object tells a device
// whether the user cancelled. HT_AutoCAD_Shoebox holds the path settings of
// the host program.
#pragma once

#include <atomic>
#include <cstdint>

#include "host_export.h"
#include "ht_string.h"
#include "object.h"
#include "smart_pointer.h"

// Progress of the current plot.
class HT_EXPORT HT_Plot_Progress {
public:
    static constexpr std::int32_t query_cancelled = 0;      // answers non-zero when the user cancelled
    static constexpr std::int32_t query_output_failed = 2;  // tells the host that output failed

    HT_Plot_Progress();
    virtual ~HT_Plot_Progress();
    HT_Plot_Progress(const HT_Plot_Progress&) = delete;
    HT_Plot_Progress& operator=(const HT_Plot_Progress&) = delete;

    // Asks the plot's progress. A device asks whether the user cancelled for
    // every dot it draws; while the cancel word (below) is 0 that query is
    // answered here, with a load and a compare, else by answer().
    std::int32_t query(std::int32_t what) {
        if (what == query_cancelled && m_cancel_word != nullptr &&
            m_cancel_word->load(std::memory_order_relaxed) == 0) [[likely]] {
            return 0;
        }
        return answer(what);
    }

protected:
    // The answer of this kind of progress object; the host's default answers
    // 0: never cancelled.
    virtual std::int32_t answer(std::int32_t what);
    // A word that stays 0 for as long as answer(query_cancelled) would
    // answer 0, or none: every query goes to answer(), as it does at first.
    void set_cancel_word(const std::atomic<std::uint32_t>* word) noexcept { m_cancel_word = word; }

private:
    const std::atomic<std::uint32_t>* m_cancel_word = nullptr;
};

// The plot under way; holds a plain pointer to its progress object.
class HT_EXPORT HT_Plot_Object {
public:
    HT_Plot_Progress* get_plot_progress() const noexcept { return m_plot_progress; }
    void set_plot_progress(HT_Plot_Progress* progress) noexcept { m_plot_progress = progress; }

private:
    HT_Plot_Progress* m_plot_progress = nullptr;
};

class HT_EXPORT HT_AutoCAD_Shoebox : public HT_Counted {
public:
    HT_AutoCAD_Shoebox();
    HT_AutoCAD_Shoebox(const HT_AutoCAD_Shoebox& other);
    HT_AutoCAD_Shoebox& operator=(const HT_AutoCAD_Shoebox& other);
    ~HT_AutoCAD_Shoebox() override;

    void set_path(const HT_String& path);
    const HT_String& get_path() const noexcept { return m_path; }

private:
    HT_String m_path;
    HT_Live_Count m_live_count{"HT_AutoCAD_Shoebox"};
};

class HT_EXPORT HT_Shoebox : public HT_Counted {
public:
    HT_Shoebox();
    HT_Shoebox(const HT_Shoebox& other);
    HT_Shoebox& operator=(const HT_Shoebox& other);
    ~HT_Shoebox() override;

    // Attaches a copy of the host program's shoebox (null detaches it).
    void set_autocad_shoebox(const HT_AutoCAD_Shoebox* shoebox);
    HT_Smart_Pointer<HT_AutoCAD_Shoebox> get_autocad_shoebox() const { return m_autocad_shoebox; }

    // The output path of the plot (a Windows path, possibly a folder only);
    // null when the host gives none.
    const WCHAR* get_plot_path() const noexcept { return m_has_plot_path ? m_plot_path.c_str() : nullptr; }
    void set_plot_path(const WCHAR* path);

    // The plot under way; never null.
    HT_Plot_Object* get_plot_object() noexcept { return &m_plot_object; }
    const HT_Plot_Object* get_plot_object() const noexcept { return &m_plot_object; }

private:
    HT_Smart_Pointer<HT_AutoCAD_Shoebox> m_autocad_shoebox;
    HT_String m_plot_path;
    bool m_has_plot_path = false;
    HT_Plot_Object m_plot_object;
    HT_Live_Count m_live_count{"HT_Shoebox"};
};
