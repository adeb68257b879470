/*
 * Loads the engine library and resolves its seven exports, collects whatever the engine hands to
 * its output callback in one process-wide buffer, and builds a sample job whose records point into
 * its own strings and arrays, plus a sample page of patterned pixels. run_page drives one page
 * through the exports in the order init_job, init_page, bands, terminate_page_ex, destroy_job,
 * stopping early when any of the first three steps fails. reload() replaces the loaded engine and
 * clears the probe and the captured output between runs.
 */
#include "engine_test_kit.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine_probe.h"

namespace engine_test {
namespace {

template <typename Proc>
Proc resolve(void* library, const char* name) {
    // A missing export throws with its name, so a test fails at load instead of calling a null
    // pointer.
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        throw std::runtime_error(std::string("engine export missing: ") + name);
    }
    return reinterpret_cast<Proc>(symbol);
}

}  // namespace

Engine_Library::Engine_Library() {
    // RTLD_NOW resolves the library's symbols at load, so an unresolved one fails here; RTLD_LOCAL
    // keeps its symbols from serving later loads.
    library_ = dlopen(ENGINE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        throw std::runtime_error(std::string("cannot load the engine: ") + dlerror());
    }
    init_job = resolve<Engine_InitJob_Proc>(library_, "InitJob");
    init_page = resolve<Engine_InitPage_Proc>(library_, "InitPage");
    band_out = resolve<Engine_BandOut_Proc>(library_, "BandOut");
    terminate_page = resolve<Engine_TerminatePage_Proc>(library_, "TerminatePage");
    reset_job = resolve<Engine_ResetJob_Proc>(library_, "ResetJob");
    terminate_page_ex = resolve<Engine_TerminatePageEx_Proc>(library_, "TerminatePageEx");
    destroy_job = resolve<Engine_DestroyJob_Proc>(library_, "DestroyJob");
}

// Each Engine_Library owns one dlopen reference, dropped here; the probe tests see this as an
// unload.
Engine_Library::~Engine_Library() { dlclose(library_); }

std::vector<std::uint8_t>& captured_output() {
    // A function-local static, so it outlives each fixture; reload() and the tests clear it, since
    // nothing else does.
    static std::vector<std::uint8_t> output;
    return output;
}

// The first argument is ignored, every chunk is appended in arrival order, and 1 is always
// returned.
std::int32_t capture_output(std::intptr_t, const std::uint8_t* bytes, std::int32_t count) {
    captured_output().insert(captured_output().end(), bytes, bytes + count);
    return 1;
}

Sample_Job::Sample_Job() {
    density.type = ENGINE_DENSITY_RECORD_TYPE;
    density.version = 0x100000;
    density.density_factor[0] = 1126;
    density.density_factor[1] = 819;
    density.density_factor[2] = 819;
    density.density_factor[3] = 1126;

    job_info.type = ENGINE_JOB_INFO_RECORD_TYPE;

    job.type = ENGINE_JOB_RECORD_TYPE;
    job.job_class = 7;
    job.color_mode = 101;
    job.x_resolution = 600;
    job.y_resolution = 600;
    job.engine_x_resolution = 1200;
    job.engine_y_resolution = 1200;
    job.paper_width = 4960;
    job.paper_height = 7016;
    job.printable_width = 4820;
    job.printable_height = 6876;
    job.image_width = 4820;
    job.image_height = 6876;
    job.margin = 70;
    job.media_code = 1;
    job.level = 1 | 0x4;
    job.feed_flags = 0x80000020u;
    job.bin_code = 530;
    job.paper_code = 42;
    job.paper_marker = 0xFFFF;
    job.color_mode_of_row = 101;

    module.version = 1;
    module.output_callback = capture_output;

    page.type = ENGINE_PAGE_RECORD_TYPE;
    page.color_correction = 12;
    page.page_format = 16;
    page.gamma = 220;
    for (std::size_t i = 0; i < printer_info.size(); ++i) {
        printer_info[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    // link() runs last because it takes pointers to the strings and arrays set above.
    link();
}

void Sample_Job::link() {
    auto count = [](const std::string& text) { return static_cast<std::int32_t>(text.size()); };
    // Each pointer set here refers into this object's own members, so it holds only while the
    // object lives and until a string changes; after changing one, call link() again.
    job_info.user_name = user_name.c_str();
    job_info.user_name_bytes = count(user_name);
    job_info.document_name = document_name.c_str();
    job_info.document_name_bytes = count(document_name);
    job_info.computer_name = computer_name.c_str();
    job_info.computer_name_bytes = count(computer_name);
    job_info.driver_name = driver_name.c_str();
    job_info.driver_name_bytes = count(driver_name);
    job_info.system_name = system_name.c_str();
    job_info.system_name_bytes = count(system_name);
    job.density = &density;
    job.job_info = &job_info;
    job.engine_path = engine_path.c_str();
    // The list is null-ended after one entry, so the engine sees only third_companion.
    companion_list[0] = third_companion.c_str();
    companion_list[1] = nullptr;
    module.first_companion_path = first_companion.c_str();
    module.second_companion_path = second_companion.c_str();
    module.companion_list = companion_list;
    page.printer_info = printer_info.data();
}

Sample_Page::Sample_Page(std::int32_t width_, std::int32_t height_, std::int32_t stride_, std::uint32_t seed)
    : width(width_), height(height_), stride(stride_ > 0 ? stride_ : width_ * 4) {
    // 0xEE fills any padding past width * 4 in each row, which the loop below never writes and
    // rows() never copies.
    pixels.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0xEE);
    // Runs of white broken by short coloured strokes: compressible, but not trivially.
    std::uint32_t state = seed;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel =
                pixels.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
            state = state * 1103515245u + 12345u;
            // Ink falls on diagonal stripes where (x + y) % 11 is 0 or 1, plus about one pixel in
            // sixteen when the top four state bits are zero; e.g. (0, 0) and (10, 1) are ink, (5,
            // 0) only by chance. Ink colours vary with state, x and y, so ink neighbours seldom
            // match while white runs compress.
            const bool ink = ((x + y) % 11) < 2 || (state >> 28) == 0;
            pixel[0] = ink ? static_cast<std::uint8_t>(state >> 16) : 255;
            pixel[1] = ink ? static_cast<std::uint8_t>(x) : 255;
            pixel[2] = ink ? static_cast<std::uint8_t>(y) : 255;
            pixel[3] = 0;
        }
    }
}

// Copies width * 4 bytes of each row from top on, leaving out stride padding, so the result
// compares directly with the probe's band copies and CRCs.
std::vector<std::uint8_t> Sample_Page::rows(std::int32_t top, std::int32_t count) const {
    std::vector<std::uint8_t> out;
    for (std::int32_t y = top; y < top + count; ++y) {
        out.insert(out.end(), row(y), row(y) + static_cast<std::size_t>(width) * 4);
    }
    return out;
}

std::int32_t send_band(Engine_Library& engine, Engine_Handle handle, const Sample_Page& page, std::int32_t top,
                       std::int32_t rows) {
    // The band rectangle runs from row 0 to rows within the band; the page rectangle gives its
    // place on the page, top to top + rows. The bits point at row top and keep the page's stride.
    const Engine_Rect band{0, 0, page.width, rows};
    const Engine_Bits bits{page.stride, page.row(top)};
    const Engine_Rect on_page{0, top, page.width, top + rows};
    const Engine_Band_Reserved trailer{};
    return engine.band_out(handle, &band, &bits, nullptr, &on_page, &trailer);
}

// Each step's result is stored in run; an init_job, init_page or band failure returns at once,
// leaving later results as Page_Run starts them and the job open.
Page_Run run_page(Engine_Library& engine, Sample_Job& job, const Sample_Page& page, std::int32_t cancelled) {
    Page_Run run;
    run.init_job = engine.init_job(&run.handle, &job.job, &job.module);
    if (run.init_job != ENGINE_OK) {
        return run;
    }
    run.init_page = engine.init_page(run.handle, &job.page);
    if (run.init_page != ENGINE_OK) {
        return run;
    }
    // Bands are ENGINE_MAX_BAND_ROWS deep except the last; with the 64-row bands the probe tests
    // expect, a 200-row page goes out as 64, 64, 64 and 8 rows.
    for (std::int32_t top = 0; top < page.height; top += ENGINE_MAX_BAND_ROWS) {
        run.bands.push_back(
            send_band(engine, run.handle, page, top, std::min(ENGINE_MAX_BAND_ROWS, page.height - top)));
        if (run.bands.back() != ENGINE_OK) {
            return run;
        }
    }
    const Engine_Page_End end{ENGINE_PAGE_END_KIND, 0, cancelled};
    // Its result is not checked: destroy_job runs even when ending the page fails.
    run.terminate_page_ex = engine.terminate_page_ex(run.handle, &end);
    run.destroy_job = engine.destroy_job(run.handle);
    return run;
}

void Engine_Fixture::reload() {
    // Unloading before the probe's reset and loading after it leaves the probe's counters
    // describing only the new load, so loads() reads 1.
    engine.reset();
    engine_probe::reset();
    captured_output().clear();
    engine.emplace();
}

}  // namespace engine_test
