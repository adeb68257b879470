// A strip-fed image source that serves a picture held in memory.
#include <ism_picture_source.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace hostctl {

namespace {

// 256 entries of three bytes (red, green, blue). fetch_routine copies this many bytes from any
// non-null colour table, and nearest_entry reads entry n at byte 3 * n.
constexpr std::size_t color_table_bytes = 3 * 256;
// Rows a picture may have, and bytes a row may take: within them no size
// below overflows.
constexpr std::int64_t max_extent = 1 << 24;

// serve rejects the unknown form.
enum class Form { rgba, index, bits, levels, unknown };

// Only these four pixel_kind and bits_per_pixel pairs are served; any other pair, such as kind 3
// with 24 bits, is unknown.
Form form_of(const Ism_Image_Request& request) {
    if (request.pixel_kind == 3 && request.bits_per_pixel == 32) {
        return Form::rgba;
    }
    if (request.pixel_kind == 1 && request.bits_per_pixel == 8) {
        return Form::index;
    }
    if (request.pixel_kind == 0 && request.bits_per_pixel == 1) {
        return Form::bits;
    }
    if (request.pixel_kind == 1 && request.bits_per_pixel == 2) {
        return Form::levels;
    }
    return Form::unknown;
}

// Bytes of one row before padding. RGBA takes 4 per pixel. Bits pack 32 pixels to a 4-byte word:
// width 33 gives 8. Index and levels take one byte per pixel, rounded up to 4: width 5 gives 8.
std::int64_t row_bytes_of(Form form, std::int64_t width) {
    switch (form) {
    case Form::rgba:
        return 4 * width;
    case Form::bits:
        return (width + 31) / 32 * 4;
    default:
        return (width + 3) / 4 * 4;
    }
}

// Colours hold alpha in bits 24 to 31, then red, green and blue; the RGBA case below reads them by
// these shifts.
std::uint8_t channel(std::uint32_t color, int shift) { return static_cast<std::uint8_t>((color >> shift) & 0xFFu); }

// The entry of [first, last] of the request's colour table nearest to the
// colour; the lowest on a tie, `first` without a table.
std::int32_t nearest_entry(const Ism_Image_Request& request, std::uint32_t color, std::int32_t first,
                           std::int32_t last) {
    // Without a table every colour maps to `first`. Otherwise it uses the squared RGB distance,
    // and the strict `<` keeps the lowest entry on a tie. For example, red 200 against entry (255,
    // 0, 0) gives 55 * 55 = 3025.
    if (request.color_table == nullptr) {
        return first;
    }
    std::int32_t best = first;
    std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
    for (std::int32_t entry = first; entry <= last; ++entry) {
        const std::uint8_t* rgb = request.color_table + 3 * entry;
        std::int64_t distance = 0;
        const int shifts[3] = {16, 8, 0};
        for (int k = 0; k < 3; ++k) {
            const std::int64_t d = static_cast<std::int64_t>(rgb[k]) - channel(color, shifts[k]);
            distance += d * d;
        }
        if (distance < best_distance) {
            best = entry;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace

// Pairs a strip handed to the host with the buffer its pixels point into. Held by unique_ptr in
// m_out, so the strip's address stays fixed while m_out grows, and release_routine can find it by
// that address.
struct Ism_Picture_Source::Served {
    Ism_Image_Strip strip{};
    std::vector<std::uint8_t> pixels;
};

// The colours are resized to width * height, with negative sizes counted as zero. Missing pixels
// become 0, which is transparent black; surplus colours are dropped.
Ism_Picture_Source::Ism_Picture_Source(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> colors)
    : m_width(width), m_height(height), m_colors(std::move(colors)), m_is_raw(false) {
    m_colors.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(width, 0, max_extent) *
                                             std::clamp<std::int64_t>(height, 0, max_extent)));
    place(0, 0);
}

// row_bytes is clamped to [0, max_extent], and the bytes are resized to row_bytes * height. This
// keeps serve's per-row memcpy inside the buffer for any row within the picture.
Ism_Picture_Source::Ism_Picture_Source(std::int32_t width, std::int32_t height, Raw_Rows rows)
    : m_width(width), m_height(height), m_raw(std::move(rows)), m_is_raw(true) {
    m_raw.row_bytes = static_cast<std::int32_t>(std::clamp<std::int64_t>(m_raw.row_bytes, 0, max_extent));
    m_raw.bytes.resize(static_cast<std::size_t>(m_raw.row_bytes * std::clamp<std::int64_t>(height, 0, max_extent)));
    place(0, 0);
}

Ism_Picture_Source::~Ism_Picture_Source() = default;

// Bounds are inclusive and computed in 64 bits: width 10 at x0 = 5 gives x1 = 14. user_data is
// `this`, so the source must stay at this address while the host holds the record.
void Ism_Picture_Source::place(std::int32_t x0, std::int32_t y0) {
    m_record.x0 = x0;
    m_record.y0 = y0;
    m_record.x1 = static_cast<std::int32_t>(static_cast<std::int64_t>(x0) + m_width - 1);
    m_record.y1 = static_cast<std::int32_t>(static_cast<std::int64_t>(y0) + m_height - 1);
    m_record.fetch = fetch_routine;
    m_record.release = release_routine;
    m_record.user_data = this;
}

// Fetch numbers start at 1 and count every call to fetch_routine, null requests included. The
// record is pushed before fetch reads m_fetches.size().
void Ism_Picture_Source::answer_null(std::int32_t fetch) {
    Scripted_Answer answer;
    answer.fetch = fetch;
    answer.null = true;
    m_answers.push_back(answer);
}

// The status words go into the strip served on that fetch. They are lost if serve returns null.
// For a repeated number, the earliest script wins.
void Ism_Picture_Source::answer_status(std::int32_t fetch, std::uint16_t first, std::uint16_t second) {
    Scripted_Answer answer;
    answer.fetch = fetch;
    answer.status[0] = first;
    answer.status[1] = second;
    m_answers.push_back(answer);
}

// Strips served and not yet released.
std::int32_t Ism_Picture_Source::strips_out() const noexcept { return static_cast<std::int32_t>(m_out.size()); }

// Every call is recorded, including one with a null request: the request as a value, its raw bytes
// and its colour table. The record also notes whether the host passed the record's own context
// field. Context is pointed at m_context_token so that release_routine can check it comes back.
Ism_Image_Strip* Ism_Picture_Source::fetch_routine(Ism_Image_Request* request, void* user_data, void** context) {
    auto* source = static_cast<Ism_Picture_Source*>(user_data);
    Fetch record;
    if (request != nullptr) {
        record.request = *request;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(request);
        record.request_bytes.assign(bytes, bytes + sizeof(Ism_Image_Request));
        if (request->color_table != nullptr) {
            record.color_table.assign(request->color_table, request->color_table + color_table_bytes);
        }
    }
    record.busy = source->m_record.busy;
    record.own_context_field = context == &source->m_record.context;
    source->m_fetches.push_back(std::move(record));
    if (context != nullptr) {
        *context = &source->m_context_token;
    }
    if (request == nullptr) {
        return nullptr;
    }
    if (source->m_watcher) {
        source->m_watcher(*request);
    }
    Ism_Image_Strip* strip = source->fetch(*request);
    // back() is this call's record, pushed above.
    source->m_fetches.back().served = strip != nullptr;
    return strip;
}

// Only a strip still out counts as known. Erasing it frees its pixels. A second release of the
// same strip, or a foreign one, is recorded with known_strip false and changes nothing.
void Ism_Picture_Source::release_routine(Ism_Image_Strip* strip, void* user_data, void* context) {
    auto* source = static_cast<Ism_Picture_Source*>(user_data);
    Release record;
    record.busy = source->m_record.busy;
    record.own_context = context == &source->m_context_token;
    const auto found = std::find_if(source->m_out.begin(), source->m_out.end(),
                                    [strip](const std::unique_ptr<Served>& served) { return &served->strip == strip; });
    record.known_strip = found != source->m_out.end();
    if (record.known_strip) {
        source->m_out.erase(found);
    }
    source->m_releases.push_back(record);
}

Ism_Image_Strip* Ism_Picture_Source::fetch(const Ism_Image_Request& request) {
    const auto number = static_cast<std::int32_t>(m_fetches.size());
    std::unique_ptr<Served> served;
    const auto scripted = std::find_if(m_answers.begin(), m_answers.end(),
                                       [number](const Scripted_Answer& answer) { return answer.fetch == number; });
    // A scripted null skips serving, so no strip goes out.
    if (scripted != m_answers.end() && scripted->null) {
        return nullptr;
    }
    served = serve(request);
    if (!served) {
        return nullptr;
    }
    if (scripted != m_answers.end()) {
        served->strip.status[0] = scripted->status[0];
        served->strip.status[1] = scripted->status[1];
    }
    m_out.push_back(std::move(served));
    return &m_out.back()->strip;
}

std::unique_ptr<Ism_Picture_Source::Served> Ism_Picture_Source::serve(const Ism_Image_Request& request) const {
    // Raw sources serve their stored bytes whatever form the request asks for.
    const Form form = m_is_raw ? Form::rgba : form_of(request);
    const std::int64_t left = request.strip[0];
    const std::int64_t first_y = request.strip[1];
    const std::int64_t right = request.strip[2];
    const std::int64_t last_y = request.strip[3];
    // The requested strip [left, first_y, right, last_y] is inclusive and must lie within the
    // placed bounds.
    if (form == Form::unknown || left < m_record.x0 || right > m_record.x1 || left > right || first_y < m_record.y0 ||
        last_y > m_record.y1 || first_y > last_y) {
        return nullptr;
    }
    const std::int64_t width = right - left + 1;
    const std::int64_t rows = last_y - first_y + 1;
    const std::int64_t row_bytes = m_is_raw ? m_raw.row_bytes : row_bytes_of(form, width);
    // Row bytes are rounded up to a multiple of 4, or m_stride if that is larger: 6 becomes 8.
    const std::int64_t stride = std::max<std::int64_t>((row_bytes + 3) / 4 * 4, m_stride);
    // Picture rows count down from y1, and strip row i is device row last_y - i. For example, with
    // y1 = 9 and last_y = 5, strip row 0 is picture row 4.
    const std::int64_t top = static_cast<std::int64_t>(m_record.y1) - last_y;  // picture row of strip row 0

    // Caches the nearest entries of the last colour seen. All three ranges are looked up together,
    // whatever the form.
    struct Nearest {
        bool known = false;
        std::uint32_t color = 0;
        std::int32_t index = 0;  // of the whole table
        std::int32_t bit = 0;    // of entries 0 and 1
        std::int32_t level = 0;  // of entries 1 to 3
    } nearest;
    auto served = std::make_unique<Served>();
    // Zero-filled, so padding and unset bits stay 0.
    served->pixels.assign(static_cast<std::size_t>(stride * rows), 0);
    for (std::int64_t i = 0; i < rows; ++i) {
        std::uint8_t* out = served->pixels.data() + i * stride;
        const std::int64_t picture_row = top + i;
        if (m_is_raw) {
            std::memcpy(out, m_raw.bytes.data() + picture_row * m_raw.row_bytes, static_cast<std::size_t>(row_bytes));
            continue;
        }
        // Colours are stored top row first, m_width per row, offset by the strip's distance from
        // x0.
        const std::uint32_t* colors = m_colors.data() + picture_row * m_width + (left - m_record.x0);
        for (std::int64_t j = 0; j < width; ++j) {
            const std::uint32_t color = colors[j];
            // Alpha 0 makes the pixel clear. Index writes key[0] for it and levels writes 0; RGBA
            // and bits ignore it.
            const bool clear = (color >> 24) == 0;
            // Runs of one colour look their entry up once.
            if (!nearest.known || nearest.color != color) {
                nearest = {true, color, nearest_entry(request, color, 0, 255), nearest_entry(request, color, 0, 1),
                           nearest_entry(request, color, 1, 3)};
            }
            switch (form) {
            case Form::rgba:
                out[4 * j] = channel(color, 16);
                out[4 * j + 1] = channel(color, 8);
                out[4 * j + 2] = channel(color, 0);
                out[4 * j + 3] = channel(color, 24);
                break;
            case Form::index:
                out[j] = clear ? request.key[0] : static_cast<std::uint8_t>(nearest.index);
                break;
            case Form::bits:
                if (nearest.bit == 1) {
                    // Most significant bit first: pixel 10 sets mask 0x20 in byte 1.
                    out[j / 8] |= static_cast<std::uint8_t>(0x80u >> (j % 8));
                }
                break;
            case Form::levels:
                // The level is the entry number 1 to 3; a clear pixel is 0.
                out[j] = clear ? 0 : static_cast<std::uint8_t>(nearest.level);
                break;
            case Form::unknown:
                break;
            }
        }
    }
    // The pixels vector is not resized after this, so the pointer stays valid while m_out holds
    // the strip.
    served->strip.pixels = served->pixels.data();
    served->strip.stride = static_cast<std::uint32_t>(stride);
    return served;
}

}  // namespace hostctl
