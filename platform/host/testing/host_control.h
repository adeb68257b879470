// Controls of the host libraries for tests and for the host program: counts of
// live objects and references, fault switches, recorders of what plug-ins did
// with host objects, builders of host plotter definitions, and the host's
// language and version. Plug-in code never includes this header.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hcreg.h"
#include "heidi.h"
#include "plotcfg.h"
#include "pmutil.h"

namespace hostctl {

// ------------------------------------------------------------ objects and references

// Live objects of one host class (by its name, e.g. "HT_Std_Plotter_Definition";
// objects of plug-in classes count under the host class they derive from).
HT_EXPORT std::int32_t live_objects(std::string_view class_name);
// Live objects of every host class.
HT_EXPORT std::int32_t live_objects_total();
// References held in the smart-pointer pool, over all objects.
HT_EXPORT std::int64_t outstanding_references();
// Releases of objects that held no reference (each one a plug-in fault).
HT_EXPORT std::int32_t unbalanced_releases();

// References the object holds in the pool.
template <class T>
std::int32_t references(const T* object) {
    return object == nullptr ? 0 : SPMP().reference_count(dynamic_cast<const void*>(object));
}

// ------------------------------------------------------------ fault switches

// Makes a host operation fail: every call from now on (occurrence 0), or only
// the occurrence-th call from now on (1 = the next). Operations:
//   "HD_Create_..."                        the class factory answers null
//   "set_..._capabilities", "set_..._configuration", "set_meta_capabilities",
//   "set_plotter_capabilities", "set_plotter_configuration", "set_shoebox"
//                                          the setter throws HT_Error (message 900)
//   "HT_Std_Plotter_Capabilities::clone", "HT_Std_Plotter_Configuration::clone",
//   "HT_Meta_Capabilities::copy"           the copy answers null
//   "HT_Palette::install"                  the install answers false
//   "HT_Plotter_IO::is_ready"              the output channel is not ready
//   "PM_Object::load"                      the load throws a new HT_Error by pointer
//   "PM_Object::newIterator"               the iterator is null
HT_EXPORT void fail(std::string_view operation, std::int32_t occurrence = 0);

// The message number of the errors thrown by failing host operations.
inline constexpr std::int32_t injected_fault_message = 900;

inline void fail_create(std::string_view factory_operation, std::int32_t occurrence = 0) {
    fail(factory_operation, occurrence);
}
inline void fail_setter(std::string_view setter, std::int32_t occurrence = 0) { fail(setter, occurrence); }

// The output channel takes at most this many bytes per start...close job;
// a write that crosses the limit writes the part that fits and answers its
// count. Negative: no limit.
HT_EXPORT void set_output_limit(std::int64_t bytes_per_job);

// ------------------------------------------------------------ recorders

// One value set on a meta capabilities, family, model or IO capabilities
// object, e.g. {"HT_Model", "add_feature", u"5,3"}. Integers and Booleans are
// written in decimal ("1" for true).
struct Setting_Call {
    std::string object;
    std::string operation;
    std::u16string value;
};
HT_EXPORT std::vector<Setting_Call> setting_calls();

// One call on an output channel, in order: "set_plotter_definition",
// "set_document_info", "is_ready", "start", "write", "close".
struct Output_Call {
    std::string operation;
    const void* channel;
    const void* argument;  // the definition or document information given
    std::int64_t value;    // start: the mode; write: the bytes asked to write
};
HT_EXPORT std::vector<Output_Call> output_calls();

// The bytes one output channel took between a start and the next close.
struct Output_Job {
    const void* channel;
    std::vector<std::uint8_t> bytes;  // empty when the bytes are not kept (below)
    std::int64_t byte_count = 0;      // the bytes taken, also when they are not kept
    std::int32_t writes = 0;
    std::int32_t short_writes = 0;
    bool closed = false;
};
HT_EXPORT std::vector<Output_Job> output_jobs();

// Whether output_jobs() keeps the bytes themselves (default true). A program
// that passes them on through a sink turns this off, so that a plot's stream
// is never held in memory.
HT_EXPORT void set_keep_output_bytes(bool keep);

// Where the output channel's bytes go as they are written: each write hands
// the sink the bytes the limit lets through, and the sink answers how many of
// them it took; fewer make the write fall short, as a full disk does. The sink
// runs with the record locked and must not call these controls. An empty
// function removes it.
using Output_Sink = std::function<std::int64_t(const void* channel, const std::uint8_t* bytes, std::int64_t count)>;
HT_EXPORT void set_output_sink(Output_Sink sink);

// One call of a standard drawing routine, with copies of its points.
struct Drawing_Call {
    std::string routine;  // e.g. "HD_Fill_2DI_Polygon"
    const HT_Renderer_Data* renderer = nullptr;
    const HT_Rendition* rendition = nullptr;
    std::int32_t count = 0;            // points of a polygon or strip; row bytes of a bitonal image
    std::vector<HT_DCI_Point> points;  // the points; image: its point; bitonal image: p1, p2
    std::int32_t mode = 0;             // HD_Fill_2DI_Polygon's mode, edge width and flags
    std::int32_t width = 0;
    bool outline = false;
    bool smooth = false;
    const void* pixels = nullptr;
    const HT_Shared_Image* image = nullptr;
    HT_Bitonal_Format format = 0;
};
HT_EXPORT std::vector<Drawing_Call> drawing_calls();
// Whether the standard drawing routines record their calls (default true); a
// program that draws plots of any length turns this off.
HT_EXPORT void set_record_drawing_calls(bool record);

// ------------------------------------------------------------ long drawing

// A drawing call can be long (a triangle the size of a large page is filled
// pixel by pixel). The standard drawing routines load `*attention` before
// each row or column of a fill and each row of an image, and nothing more
// while it is 0; when it is not 0 they call `check`, and when that answers
// true they end the call, drawing nothing more of it. `check` runs on the
// drawing thread (it may show progress); `attention` may be raised from a
// signal handler or another thread. The program owns both; nulls remove
// them, and so does reset().
HT_EXPORT void set_drawing_check(const std::atomic<std::uint32_t>* attention, bool (*check)());
// The polygons the standard drawing routines have begun to fill (a triangle
// strip's triangles each count) since the library was loaded: how far a
// long call has gone.
HT_EXPORT std::int64_t polygon_fills();

// One value written into a custom item.
struct Custom_Write {
    std::u16string item;
    HT_Custom_Data_Type type;
    std::int32_t long_value;      // long data; Boolean data as 0 or 1
    std::u16string string_value;  // string data
};
HT_EXPORT std::vector<Custom_Write> custom_writes();

// One call of the HTML help.
struct Help_Call {
    std::u16string help_file;
    std::u16string topic;
    int command;
};
HT_EXPORT std::vector<Help_Call> help_calls();

// ------------------------------------------------------------ scripted objects

// Replaces the even-odd rule of a clip region by the given test.
HT_EXPORT void set_inside_test(const HT_Contour_Set_Data& region, std::function<bool(const HT_Point&)> inside);
// Clip tests made on the region.
HT_EXPORT std::int32_t inside_tests(const HT_Contour_Set_Data& region);

// A plot-progress object with a scripted cancel. It answers query(0) with 1
// from the cancel_at-th such query on (0: never) or when the predicate says
// so, and counts the queries.
class HT_EXPORT Scripted_Plot_Progress : public HT_Plot_Progress {
public:
    Scripted_Plot_Progress();
    ~Scripted_Plot_Progress() override;

    void cancel_at(std::int32_t cancel_query) { m_cancel_at = cancel_query; }
    void cancel_when(std::function<bool(std::int32_t cancel_query)> predicate) { m_cancel_when = std::move(predicate); }

    std::int32_t cancel_queries() const noexcept { return m_cancel_queries; }
    std::int32_t failure_reports() const noexcept { return m_failure_reports; }
    // Every query's argument, in order.
    const std::vector<std::int32_t>& queries() const noexcept { return m_queries; }

private:
    std::int32_t answer(std::int32_t what) override;

    std::int32_t m_cancel_at = 0;
    std::function<bool(std::int32_t)> m_cancel_when;
    std::int32_t m_cancel_queries = 0;
    std::int32_t m_failure_reports = 0;
    std::vector<std::int32_t> m_queries;
};

// Builds a host plotter definition with every part, as the host hands it to a
// device. Defaults: model name "RMK42K62 HDI"; media "A4" whose description
// "A4" is of kind 1, printable area 0..210 x 0..297 mm, paper source "P0", one
// copy, not from a roll; one res/colour/memory entry (RGB colour system,
// colour value 256, 300 x 300 dpi) selected, with the current setting taken
// from it; port "LPT1:"; no plot path; no plot-progress object; no custom
// items; an empty default media description.
class HT_EXPORT Definition_Builder {
public:
    enum class Custom_Place { both, configuration_only, capabilities_only };

    Definition_Builder();
    Definition_Builder(const Definition_Builder&) = delete;
    Definition_Builder& operator=(const Definition_Builder&) = delete;
    ~Definition_Builder();

    Definition_Builder& model_name(std::u16string_view name);

    // Media entries and descriptions (the first call of each replaces the
    // defaults), the default member of the description list (an empty name:
    // none), and the media configuration.
    Definition_Builder& media_entry(std::u16string_view name, std::u16string_view description_name);
    Definition_Builder& media_description(std::u16string_view name, std::uint8_t kind);
    Definition_Builder& default_media_description(std::u16string_view name, std::uint8_t kind);
    Definition_Builder& current_media(std::u16string_view name);
    Definition_Builder& printable_area(float x0, float x1, float y0, float y1);
    Definition_Builder& paper_source(std::u16string_view key);
    Definition_Builder& copies(std::int32_t copies);
    Definition_Builder& roll(bool roll);

    // Res/colour/memory entries (the first call replaces the default), the
    // selected entry and resolution, and the current setting, which follows
    // the selection unless given here.
    Definition_Builder& rcm_entry(HT_Color_System color_system, std::int32_t color_value,
                                  std::vector<HT_Resolution_Pair> resolutions);
    Definition_Builder& select_rcm(std::int32_t entry_index, std::int32_t resolution_index);
    Definition_Builder& current_setting(HT_Color_System color_system, std::int32_t color_value,
                                        HT_Resolution_Pair resolution);

    // Custom items; by default in the configuration and the capabilities.
    Definition_Builder& custom_boolean(std::u16string_view key, bool value, Custom_Place place = Custom_Place::both);
    Definition_Builder& custom_long(std::u16string_view key, std::int32_t value,
                                    Custom_Place place = Custom_Place::both);
    Definition_Builder& custom_string(std::u16string_view key, std::u16string_view value,
                                      Custom_Place place = Custom_Place::both);

    Definition_Builder& port(std::u16string_view port);
    Definition_Builder& plot_path(std::u16string_view path);
    Definition_Builder& no_plot_path();
    // A plain pointer: the caller keeps the object alive.
    Definition_Builder& plot_progress(HT_Plot_Progress* progress);

    // Leaves a part out, so that the definition answers null for it:
    // "meta_capabilities", "plotter_capabilities", "plotter_configuration",
    // "shoebox", "media_capabilities", "io_capabilities",
    // "res_color_mem_capabilities", "custom_capabilities",
    // "media_configuration", "io_configuration",
    // "res_color_mem_configuration", "custom_configuration",
    // "current_setting".
    Definition_Builder& without(std::string_view part);

    // A new definition owned by the caller.
    HT_Std_Plotter_Definition* build() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// ------------------------------------------------------------ capabilities loader

// What PM_DRC_Caps_Loader::Load answers (true by default), and how often it ran.
HT_EXPORT void set_caps_loader_result(bool result);
HT_EXPORT std::int32_t caps_loader_calls();

// ------------------------------------------------------------ language and version

// The language folder name GetLanguage answers ("en" by default).
HT_EXPORT void set_language(std::u16string_view language);
// The host version these libraries were built for (14 or 15), and the image
// format code of its strip-fed (ISM) images (8 or 9).
HT_EXPORT std::int32_t host_version();
HT_EXPORT std::int32_t ism_image_format();

// ------------------------------------------------------------ reset

namespace detail {
HT_EXPORT void reset_graphics();
HT_EXPORT void reset_plotter();
HT_EXPORT void reset_utilities();
HT_EXPORT void reset_registry();
}  // namespace detail

// Clears every fault switch, recorder and script and restores the defaults.
// Objects stay as they are, and so do their counts.
inline void reset() {
    detail::reset_graphics();
    detail::reset_plotter();
    detail::reset_utilities();
    detail::reset_registry();
}

}  // namespace hostctl
