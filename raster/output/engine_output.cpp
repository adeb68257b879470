// The engine's output sink and the device's writes to the host's output
// channel.
#include "output/engine_output.h"

#include "output/copy_file.h"
#include "raster.h"

// A null or empty call also leaves the copy file untouched, and the engine gets 1 either way.
std::int32_t engine_output_callback(std::intptr_t, const std::uint8_t* bytes, std::int32_t count) {
    if (bytes == nullptr || count <= 0) {
        return 1;
    }
    if (g_current_device != nullptr) {
        g_current_device->write_output(bytes, count);
    }
    record_copy_bytes(bytes, count);
    return 1;
}

std::int32_t RASTER_Driver::write_output(const std::uint8_t* bytes, std::int32_t count) {
    // After one short write the device drops all later output and returns 0 without writing; the
    // plot-progress object is told only once, and only the write that fell short returns 1.
    if (m_output_failed != 0) {
        return 0;
    }
    const std::int32_t written = m_plotter_io ? m_plotter_io->write(bytes, count) : 0;
    if (written == count) {
        return 0;
    }
    if (m_plot_progress != nullptr) {
        m_plot_progress->query(HT_Plot_Progress::query_output_failed);
    }
    m_output_failed = 1;
    return 1;
}
