// A strip-fed image source over a picture in memory, for tests: it serves the
// strips a device fetches, in the pixel form each request asks for, and
// records every request and every release. Plug-in code never includes this
// header.
//
// Source rows: the image rectangle runs from (x0, y0) to (x1, y1) with y
// growing upward, so the picture's top row is source row y1. A request for
// rows first y to last y gets picture rows y1 - last y to y1 - first y, top
// row first, of the requested columns.
//
// Forms (pixel kind, bits per pixel) served from a picture of host colours
// 0xAARRGGBB:
//   (3, 32)  red, green, blue, alpha bytes;
//   (1, 8)   palette indexes: the request's key index (the key's low byte)
//            for alpha 0, else the nearest entry of the request's colour
//            table (the lowest index on a tie);
//   (0, 1)   packed bits, most significant first, rows padded to 32 bits: 1
//            where colour-table entry 1 is nearer than entry 0;
//   (1, 2)   a byte a pixel: 0 for alpha 0, else the nearest of colour-table
//            entries 1 to 3 (1 ink, 2 or 3 paper).
// Rows are as many bytes apart as the form's row takes, rounded up to 4, or
// the stride set. Any other form, or rows outside the image, get no strip.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "heidi.h"

namespace hostctl {

class HT_EXPORT Ism_Picture_Source {
public:
    // Rows of bytes served as they are, whatever form a request asks for.
    struct Raw_Rows {
        std::int32_t row_bytes = 0;
        std::vector<std::uint8_t> bytes;  // the picture's rows, top row first
    };

    // What one fetch received.
    struct Fetch {
        std::vector<std::uint8_t> request_bytes;  // the request record as it was
        Ism_Image_Request request{};
        std::vector<std::uint8_t> color_table;  // its 256 x 3 bytes; empty without a table
        std::uint8_t busy = 0;                  // the source's busy byte during the fetch
        bool own_context_field = false;         // the context address was the source's field
        bool served = false;                    // a strip was answered
    };

    // What one release received.
    struct Release {
        bool known_strip = false;  // a strip of this source not yet given back
        std::uint8_t busy = 0;     // the source's busy byte during the release
        bool own_context = false;  // the context value the fetch left
    };

    // A picture of width x height host colours, top row first.
    Ism_Picture_Source(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> colors);
    Ism_Picture_Source(std::int32_t width, std::int32_t height, Raw_Rows rows);
    Ism_Picture_Source(const Ism_Picture_Source&) = delete;
    Ism_Picture_Source& operator=(const Ism_Picture_Source&) = delete;
    ~Ism_Picture_Source();

    // The source record a shared image carries: the image rectangle (0, 0) to
    // (width - 1, height - 1), both routines, this object as user data.
    Ism_Image_Source& record() noexcept { return m_record; }

    // Moves the image rectangle to start at (x0, y0).
    void place(std::int32_t x0, std::int32_t y0);
    // Rows `stride` bytes apart when that is more than a row takes.
    void set_stride(std::uint32_t stride) noexcept { m_stride = stride; }
    // The fetch-th fetch (1 = the first) answers null, or a strip whose two
    // status words hold the values given.
    void answer_null(std::int32_t fetch);
    void answer_status(std::int32_t fetch, std::uint16_t first, std::uint16_t second);
    // Called in every fetch with the live request, before the strip is made.
    void on_fetch(std::function<void(const Ism_Image_Request&)> watcher) { m_watcher = std::move(watcher); }

    const std::vector<Fetch>& fetches() const noexcept { return m_fetches; }
    const std::vector<Release>& releases() const noexcept { return m_releases; }
    // Strips answered and not given back yet.
    std::int32_t strips_out() const noexcept;

private:
    struct Served;
    struct Scripted_Answer {
        std::int32_t fetch = 0;
        bool null = false;
        std::uint16_t status[2] = {};
    };

    static Ism_Image_Strip* fetch_routine(Ism_Image_Request* request, void* user_data, void** context);
    static void release_routine(Ism_Image_Strip* strip, void* user_data, void* context);
    Ism_Image_Strip* fetch(const Ism_Image_Request& request);
    std::unique_ptr<Served> serve(const Ism_Image_Request& request) const;

    std::int32_t m_width;
    std::int32_t m_height;
    std::vector<std::uint32_t> m_colors;
    Raw_Rows m_raw;
    bool m_is_raw;
    Ism_Image_Source m_record{};
    std::uint32_t m_stride = 0;
    std::vector<Scripted_Answer> m_answers;
    std::function<void(const Ism_Image_Request&)> m_watcher;
    std::vector<Fetch> m_fetches;
    std::vector<Release> m_releases;
    std::vector<std::unique_ptr<Served>> m_out;
    char m_context_token = 0;  // its address is the context the fetch leaves
};

}  // namespace hostctl
