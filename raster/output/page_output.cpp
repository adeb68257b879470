// The page output: end_picture hands the page image to the printer engine in
// bands of 64 rows, records the engine's data stream in the copy file and
// re-sends it for copies 2 to N, shows the progress in the spool-status window
// and frees the page image. Whatever path a page takes, the engine library,
// the copy file, the row source, the band buffer and the window are gone when
// end_picture returns or throws.
#include <mfcdll1.h>
#include <resource_ids.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/driver_errors.h"
#include "output/chunk_hash.h"
#include "output/copies_progress.h"
#include "output/copy_file.h"
#include "output/engine_error_text.h"
#include "output/engine_library.h"
#include "output/plot_path.h"
#include "output/row_reader.h"
#include "output/spool_status.h"
#include "page/page_start.h"
#include "raster.h"

namespace {

const WCHAR* const page_output_place = u"RASTER_Driver::end_picture";
const WCHAR* const output_channel_name = u"m_plotter_io";

constexpr std::int32_t band_rows = ENGINE_MAX_BAND_ROWS;
constexpr std::int32_t engine_pixel_bytes = 4;
// The chunk table has room for one chunk per row and this many more.
constexpr std::int64_t chunk_room_beyond_rows = 10;
// The most bytes one write to the output channel carries.
constexpr std::int64_t largest_write = std::numeric_limits<std::int32_t>::max();

// What a page needs beside its image, computed in 64 bits before anything is
// allocated.
struct Page_Sizes {
    std::int32_t row_bytes = 0;   // one band row of engine pixels: the row stride
    std::size_t band_bytes = 0;   // the band buffer of 64 rows
    std::int64_t chunk_room = 0;  // chunks the copy file's table makes room for
};

// The sizes of a page of `rows` rows of `row_pixels` pixels; none when this
// process cannot address the band buffer or the chunk table, or a band row is
// too wide for the engine's row stride.
std::optional<Page_Sizes> page_sizes(std::int32_t row_pixels, std::int32_t rows) {
    constexpr std::uint64_t addressable = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
    if (row_pixels < 0) {
        return std::nullopt;
    }
    const std::int64_t row_bytes = static_cast<std::int64_t>(row_pixels) * engine_pixel_bytes;
    if (row_bytes > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    const std::uint64_t band_bytes = static_cast<std::uint64_t>(row_bytes) * band_rows;
    const std::int64_t chunk_room = std::max<std::int64_t>(rows, 0) + chunk_room_beyond_rows;
    const std::uint64_t table_bytes =
        static_cast<std::uint64_t>(chunk_room) * (sizeof(std::int64_t) + sizeof(std::uint64_t));
    if (band_bytes > addressable || table_bytes > addressable) {
        return std::nullopt;
    }
    return Page_Sizes{static_cast<std::int32_t>(row_bytes), static_cast<std::size_t>(band_bytes), chunk_room};
}

// The plot path the host gives through the definition's shoebox; empty when
// it gives none.
std::u16string plot_path_of(const HT_Plotter_Definition* definition) {
    if (definition == nullptr) {
        return {};
    }
    const HT_Smart_Pointer<HT_Shoebox> shoebox = definition->get_shoebox();
    if (!shoebox || shoebox->get_plot_path() == nullptr) {
        return {};
    }
    return shoebox->get_plot_path();
}

// The chunks of a copy recorded whole: the job and page start, one for each
// row, one for the last band when it is partial, and the job end.
std::int64_t chunks_per_copy(std::int32_t rows) {
    const std::int64_t counted = std::max(rows, 0);
    return counted + 2 + (counted % band_rows != 0 ? 1 : 0);
}

[[noreturn]] void throw_page_error(const std::u16string& what) {
    throw HT_Error(get_resource_module(), IDS_ERROR_ENGINE_LOAD, page_output_place, what.c_str(), unit_raster.revision);
}

[[noreturn]] void throw_engine_error(std::int32_t code) {
    std::u16string text;
    engine_error_text(code, text);
    throw_page_error(text);
}

// One page being sent, from the started output channel to the final clean-up,
// which its destructor runs on every path.
class Page_Output {
public:
    Page_Output(RASTER_Driver& device, std::int32_t bits_per_pixel, std::u16string plot_path, const Page_Sizes& sizes)
        : m_device(device), m_bits_per_pixel(bits_per_pixel), m_plot_path(std::move(plot_path)), m_sizes(sizes) {}
    Page_Output(const Page_Output&) = delete;
    Page_Output& operator=(const Page_Output&) = delete;
    ~Page_Output() { finish(); }

    // Sends the page and its copies, then cleans up.
    void send();

private:
    // Creates the copy file for two or more copies of a plot to a folder; a
    // plot to a file is sent once.
    void prepare_copies();
    // Converts the rows into bands for the engine; answers whether the page
    // was cancelled.
    bool send_rows(Engine_Handle job);
    // BandOut for the `rows` rows of the band buffer at page row `top`; a
    // refusal ends the page with the engine's text.
    void send_band(Engine_Handle job, std::int32_t rows, std::int32_t top);
    // Copies 2 to N from the copy file; marks them lost when the file cannot
    // give them back whole and as recorded (a copy cut short still sends the
    // job end).
    void send_copies();
    // Reads chunk `chunk` of the copy file back and sends it; false when it
    // could not be read whole or its bytes are not those recorded (nothing of
    // it is sent then).
    bool send_chunk(Copy_File_Reader& reader, const Copy_Chunk_Table& table, std::int32_t chunk);
    // Sends the job end recorded in the copy file when it reads back as
    // recorded, so that a copy cut short still ends the job on the printer.
    void send_job_end(Copy_File_Reader& reader, const Copy_Chunk_Table& table);
    // Counts a row or chunk sent on the copies bar: the first copy counts
    // rows, the copies re-sent chunks (the rows bar is stepped before each).
    void advance_copies_bar();
    // Tells the plot-progress object that copies due were lost, once the page
    // has made every write: a write that fell short has told it already.
    void report_lost_copies();
    // Fails a page whose engine could not start it; nothing went to the engine.
    [[noreturn]] void fail(const std::u16string& what);
    // Final clean-up: band buffer, engine library, row source, copy file and
    // table, output channel, window, plot progress and page image.
    void finish();

    RASTER_Driver& m_device;
    const std::int32_t m_bits_per_pixel;
    const std::u16string m_plot_path;
    const Page_Sizes m_sizes;

    std::unique_ptr<Raster_Row_Reader> m_reader;
    Engine_Library m_engine;
    std::vector<std::uint8_t> m_band;
    std::u16string m_copy_path;
    bool m_plot_to_file = false;
    bool m_made_copy_file = false;
    bool m_window_opened = false;
    // Copies due that could not be made whole: the copy file could not be
    // created, written, opened again or read back as it was recorded.
    bool m_copies_lost = false;
    bool m_finished = false;
    Copies_Progress m_copies_progress{1, 0, 0};  // where the copies bar stands over all copies
};

void Page_Output::send() {
    m_reader = Raster_Row_Reader::over(m_device.m_page_image.row_source());
    if (m_reader == nullptr) {
        // An image whose rows cannot be read is a page that cannot be sent;
        // without an image (released after a cancel) there is nothing to send.
        if (m_device.m_page_image.has_image()) {
            finish();
            throw_device_failure(IDS_IMAGE_INVALID, page_output_place, unit_raster);
        }
        return;
    }

    prepare_copies();

    const std::u16string missing = m_engine.load();
    if (!missing.empty()) {
        fail(missing);
    }
    const Engine_Exports& engine = m_engine.exports();

    Engine_Job_Record job{};
    Engine_Density_Record density{};
    Engine_Job_Info_Record info{};
    Engine_Module_Record module{};
    m_device.fill_job_record(job);
    m_device.fill_density_record(density);
    m_device.fill_job_info_record(info);
    job.density = &density;
    job.job_info = &info;
    m_device.fill_module_record(module);
    if (g_gray_rgb != 0 || g_gray_palette != 0 || m_bits_per_pixel == 1) {
        job.color_mode = 0;
    }
    Engine_Handle handle = nullptr;
    if (const std::int32_t code = engine.init_job(&handle, &job, &module); code != ENGINE_OK) {
        std::u16string text;
        engine_error_text(code, text);
        fail(text);
    }
    Engine_Page_Record page{};
    m_device.fill_page_record(page);
    if (const std::int32_t code = engine.init_page(handle, &page); code != ENGINE_OK) {
        std::u16string text;
        engine_error_text(code, text);
        fail(text);
    }

    m_band.assign(m_sizes.band_bytes, 0);
    const std::int32_t copies = m_device.m_copies;
    m_copies_progress = Copies_Progress(copies, std::max(m_device.m_image_height, 0),
                                        chunks_per_copy(m_device.m_image_height));
    m_window_opened = true;
    open_spool_status(get_resource_module(), spool_status_template(g_current_device == nullptr, m_plot_to_file),
                      m_device.m_image_height, copies);
    step_copy_chunk();  // closes chunk 0: the job and page start

    const bool cancelled = send_rows(handle);
    if (cancelled) {
        // A cancelled page makes no copies, so none are lost.
        m_device.m_copies = 1;
        m_copies_lost = false;
    }

    m_band = std::vector<std::uint8_t>();
    Engine_Page_End end{};
    end.kind = ENGINE_PAGE_END_KIND;
    end.cancelled = cancelled ? 1 : 0;
    engine.terminate_page_ex(handle, &end);
    engine.destroy_job(handle);
    m_engine.unload();
    m_reader.reset();

    close_copy_file();
    if (m_device.m_copies >= 2) {
        send_copies();
    }
    // Copies of a page on which nothing was drawn carry nothing to the output
    // channel, so losing them loses no output.
    if (m_copies_lost && g_current_device != nullptr) {
        report_lost_copies();
    }
    finish();
}

void Page_Output::prepare_copies() {
    end_copy_file();
    const Plot_Path_Parts parts = split_plot_path(m_plot_path);
    m_plot_to_file = !parts.file_name.empty();
    if (m_device.m_copies < 2) {
        return;
    }
    if (m_plot_to_file) {
        m_device.m_copies = 1;
        return;
    }
    m_copy_path = copy_file_path(parts);
    m_made_copy_file = start_copy_file(m_copy_path, m_sizes.chunk_room);
    if (!m_made_copy_file) {
        // Without the copy file only the first copy can be sent; the others
        // count as lost once the first has gone out.
        m_device.m_copies = 1;
        m_copies_lost = true;
    }
}

bool Page_Output::send_rows(Engine_Handle job) {
    const std::int32_t row_pixels = m_device.m_row_pixels;
    std::int32_t rows_in_band = 0;
    std::int32_t band_top = 0;
    for (std::int32_t y = 0; y < m_device.m_image_height; ++y) {
        step_rows_bar();
        if (m_device.check_cancelled() != 0) {
            return true;
        }
        std::uint8_t* row = m_band.data() + static_cast<std::size_t>(rows_in_band) * m_sizes.row_bytes;
        if (!m_reader->read_row(m_bits_per_pixel, g_gray_rgb, row_pixels, row)) {
            return true;  // the image ran out of rows: the page is cancelled
        }
        if (++rows_in_band == band_rows) {
            send_band(job, rows_in_band, band_top);
            band_top += band_rows;
            rows_in_band = 0;
        }
        step_copy_chunk();
        advance_copies_bar();
    }
    if (rows_in_band > 0) {
        send_band(job, rows_in_band, band_top);
        step_copy_chunk();
    }
    return false;
}

void Page_Output::send_band(Engine_Handle job, std::int32_t rows, std::int32_t top) {
    const std::int32_t width = m_device.m_row_pixels;
    const Engine_Rect band{0, 0, width, rows};
    const Engine_Rect page{0, top, width, top + rows};
    Engine_Bits bits{};
    bits.stride = m_sizes.row_bytes;
    bits.bits = m_band.data();
    const Engine_Band_Reserved trailer{};
    const std::int32_t code = m_engine.exports().band_out(job, &band, &bits, nullptr, &page, &trailer);
    if (code != ENGINE_OK) {
        end_spool_status();
        finish();
        throw_engine_error(code);
    }
}

void Page_Output::send_copies() {
    const Copy_Chunk_Table* table = g_copy_chunks;
    Copy_File_Reader reader;
    if (table == nullptr || table->lost || !reader.open(m_copy_path, table->largest)) {
        m_copies_lost = true;
        return;
    }
    const std::int32_t last_chunk = table->open_chunk();
    m_copies_progress.set_copy_units(static_cast<std::int64_t>(last_chunk) + 1);
    for (std::int32_t copy = 2; copy <= m_device.m_copies; ++copy) {
        if (!reader.seek(0)) {
            m_copies_lost = true;
            break;
        }
        restart_rows_bar(last_chunk);
        for (std::int32_t chunk = 0; chunk <= last_chunk; ++chunk) {
            if (m_device.check_cancelled() != 0) {
                send_job_end(reader, *table);
                end_spool_status();
                return;
            }
            step_rows_bar();
            if (!send_chunk(reader, *table, chunk)) {
                m_copies_lost = true;
                if (chunk < last_chunk) {
                    send_job_end(reader, *table);
                }
                end_spool_status();
                return;
            }
            advance_copies_bar();
        }
    }
    end_spool_status();
}

bool Page_Output::send_chunk(Copy_File_Reader& reader, const Copy_Chunk_Table& table, std::int32_t chunk) {
    const std::int64_t size = table.sizes[static_cast<std::size_t>(chunk)];
    if (size == 0) {
        return true;
    }
    const std::optional<std::span<const std::uint8_t>> bytes = reader.read(size);
    // The file is shared while it is recorded and closed before it is read, so
    // another plot to the same folder may have rewritten it meanwhile.
    if (!bytes || Chunk_Hash::of(*bytes) != table.check(chunk)) {
        return false;
    }
    if (g_current_device != nullptr) {
        for (std::size_t at = 0; at < bytes->size();) {
            const auto count = static_cast<std::int32_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(bytes->size() - at), largest_write));
            m_device.write_output(bytes->data() + at, count);
            at += static_cast<std::size_t>(count);
        }
    }
    return true;
}

void Page_Output::send_job_end(Copy_File_Reader& reader, const Copy_Chunk_Table& table) {
    if (reader.seek(table.open_offset)) {
        send_chunk(reader, table, table.open_chunk());
    }
}

void Page_Output::advance_copies_bar() {
    for (std::int32_t steps = m_copies_progress.count_unit(); steps > 0; --steps) {
        step_copies_bar();
    }
}

void Page_Output::report_lost_copies() {
    if (m_device.m_output_failed == 0 && m_device.m_plot_progress != nullptr) {
        m_device.m_plot_progress->query(HT_Plot_Progress::query_output_failed);
    }
}

void Page_Output::fail(const std::u16string& what) {
    finish();
    throw_page_error(what);
}

void Page_Output::finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_band = std::vector<std::uint8_t>();
    m_engine.unload();
    m_reader.reset();
    if (m_made_copy_file) {
        end_copy_file();
    }
    m_device.m_plotter_io->close();
    if (m_window_opened) {
        destroy_spool_status();
    }
    m_device.m_plot_progress = nullptr;
    m_device.m_page_image.release();
}

}  // namespace

void RASTER_Driver::end_picture() {
    const std::int32_t bits_per_pixel = Raster_Row_Reader::bits_per_pixel(m_color_system);

    // A plot cancelled before its page is sent: only the page image goes.
    if (check_cancelled() != 0) {
        m_plot_progress = nullptr;
        m_page_image.release();
        return;
    }

    std::u16string plot_path = plot_path_of(m_plotter_definition);
    const std::optional<Page_Sizes> sizes = page_sizes(m_row_pixels, m_image_height);
    if (!sizes) {
        m_plot_progress = nullptr;
        m_page_image.release();
        throw_device_failure(IDS_IMAGE_INVALID, page_output_place, unit_raster);
    }
    if (!m_plotter_io || !m_plotter_io->is_ready()) {
        m_page_image.release();
        m_plot_progress = nullptr;
        throw_driver_error(IDS_ERROR_ENGINE_LOAD, page_output_place, output_channel_name, unit_raster);
    }
    m_plotter_io->start(0);

    Page_Output page(*this, bits_per_pixel, std::move(plot_path), *sizes);
    page.send();
}
