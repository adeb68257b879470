/*
 * Writes the page the engine sends as a picture file, one row at a time. Page_Picture makes a PNG
 * or PPM encoder on the first usable band, sized by that band's width and the page's row count.
 * Each band's pixels are copied into one reused row, with white rows filling any gaps, and the
 * encoder writes each row through the Output_File. Encoders throw on failure; add_band and finish
 * catch that and keep it in m_failure. Call add_band any number of times, then finish once, which
 * pads the bottom white, ends the picture and turns any failure into a message.
 */
#include "page_picture.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace cadhost {

namespace {

// Only the first three bytes of each engine pixel reach the picture; the fourth is dropped.
constexpr std::size_t engine_pixel_bytes = 4;  // red, green, blue, 0
constexpr std::size_t picture_pixel_bytes = 3;
constexpr std::uint8_t white = 255;
// Size of the buffer for libpng's message; strncpy copies at most 159 bytes into a zeroed array,
// so the last byte always stays a terminator.
constexpr std::size_t message_room = 160;

// An encoder could not write its file, or libpng refused.
struct Picture_Not_Written {};

// Compares without regard to case: "PLOT.PNG" gives true, while "a.png.txt" and any path shorter
// than four bytes give false.
bool ends_with_png(const std::string& path) {
    constexpr std::string_view extension = ".png";
    if (path.size() < extension.size()) return false;
    return std::equal(extension.begin(), extension.end(), path.end() - extension.size(), [](char wanted, char given) {
        return wanted == std::tolower(static_cast<unsigned char>(given));
    });
}

}  // namespace

// Writes the picture's rows, top first, into its file.
class Page_Picture::Encoder {
public:
    // begin is called once, then row once for each picture row from the top, then end; each may
    // throw Picture_Not_Written or std::bad_alloc.
    virtual ~Encoder() = default;
    virtual void begin(std::int32_t width, std::int32_t height) = 0;
    virtual void row(const std::uint8_t* rgb) = 0;
    virtual void end() = 0;
    // libpng's reason when it refused (empty otherwise).
    virtual const char* refusal() const { return ""; }
};

namespace {

// Binary PPM: the header, then the rows as they are.
class Ppm_Encoder final : public Page_Picture::Encoder {
public:
    explicit Ppm_Encoder(Output_File& file) : m_file(file) {}

    void begin(std::int32_t width, std::int32_t height) override {
        // A row of width 100 is 300 bytes, and the header is "P6\n100 50\n255\n" for 50 rows.
        m_row_bytes = static_cast<std::size_t>(width) * picture_pixel_bytes;
        const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        put(header.data(), header.size());
    }
    void row(const std::uint8_t* rgb) override { put(rgb, m_row_bytes); }
    void end() override {}

private:
    void put(const void* bytes, std::size_t count) {
        // The Output_File keeps its own reason for the failure, and finish reports that reason.
        if (!m_file.write(bytes, count)) throw Picture_Not_Written{};
    }

    Output_File& m_file;
    std::size_t m_row_bytes = 0;
};

// 8-bit RGB PNG through libpng, a row at a time. libpng reports a failure by
// a jump back into the method that called it, which then throws.
class Png_Encoder final : public Page_Picture::Encoder {
public:
    explicit Png_Encoder(Output_File& file) : m_file(file) {}
    ~Png_Encoder() override { png_destroy_write_struct(&m_png, &m_info); }
    Png_Encoder(const Png_Encoder&) = delete;
    Png_Encoder& operator=(const Png_Encoder&) = delete;

    void begin(std::int32_t width, std::int32_t height) override {
        // The encoder itself is passed as libpng's error pointer so on_error can store the message
        // in m_refusal; if either structure cannot be made, m_info stays null and bad_alloc is
        // thrown.
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &on_error, &on_warning);
        if (m_png != nullptr) m_info = png_create_info_struct(m_png);
        if (m_info == nullptr) throw std::bad_alloc();
        if (!start(static_cast<png_uint_32>(width), static_cast<png_uint_32>(height))) throw Picture_Not_Written{};
    }
    void row(const std::uint8_t* rgb) override {
        if (!put_row(rgb)) throw Picture_Not_Written{};
    }
    void end() override {
        if (!finish_png()) throw Picture_Not_Written{};
    }
    const char* refusal() const override { return m_refusal; }

private:
    bool start(png_uint_32 width, png_uint_32 height) {
        // Each method that calls libpng sets its own jump point, so on_error lands in a frame that
        // is still running; the throw happens in the caller only after the libpng frames are left.
        if (setjmp(png_jmpbuf(m_png)) != 0) return false;
        // Bytes go through the Output_File; flushing does nothing here because Output_File::finish
        // syncs the file.
        png_set_write_fn(m_png, &m_file, &write_bytes, &flush_nothing);
        // A page is mostly runs of paper: the fastest compression keeps a
        // large page's picture small, and a filter chosen once (not tried
        // anew for every row) keeps writing it as fast as the page is sent.
        png_set_compression_level(m_png, 1);
        png_set_filter(m_png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        // No interlacing, so the rows can be written in order, one at a time.
        png_set_IHDR(m_png, m_info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(m_png, m_info);
        return true;
    }
    bool put_row(const std::uint8_t* rgb) {
        if (setjmp(png_jmpbuf(m_png)) != 0) return false;
        png_write_row(m_png, rgb);
        return true;
    }
    bool finish_png() {
        if (setjmp(png_jmpbuf(m_png)) != 0) return false;
        png_write_end(m_png, nullptr);
        return true;
    }

    static void write_bytes(png_structp png, png_bytep bytes, png_size_t count) {
        // A failed write turns into png_error, which reaches on_error and then the jump back to
        // the method that called libpng.
        if (!static_cast<Output_File*>(png_get_io_ptr(png))->write(bytes, count)) png_error(png, "write failed");
    }
    static void flush_nothing(png_structp) {}
    static void on_error(png_structp png, png_const_charp message) {
        auto* encoder = static_cast<Png_Encoder*>(png_get_error_ptr(png));
        // Only the first message is kept; later errors leave it unchanged.
        if (encoder != nullptr && encoder->m_refusal[0] == '\0') {
            std::strncpy(encoder->m_refusal, message != nullptr ? message : "", message_room - 1);
        }
        png_longjmp(png, 1);
    }
    static void on_warning(png_structp, png_const_charp) {}

    Output_File& m_file;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    char m_refusal[message_room] = {};
};

}  // namespace

Picture_Format picture_format_of(const std::string& path) {
    return ends_with_png(path) ? Picture_Format::png : Picture_Format::ppm;
}

// A negative row count becomes 0; add_band then writes nothing and finish reports that the page
// has no rows.
Page_Picture::Page_Picture(Output_File& file, Picture_Format format, std::int32_t rows)
    : m_file(file), m_format(format), m_rows(std::max(rows, 0)) {}

Page_Picture::~Page_Picture() = default;

void Page_Picture::write_row(const std::uint8_t* rgb) {
    m_encoder->row(rgb);
    // m_next_row counts the rows written so far, so it is also the page row written next.
    ++m_next_row;
}

void Page_Picture::write_white_rows(std::int32_t until) {
    if (m_next_row >= until) return;
    // The row may still hold the last band's pixels, so it is filled white first. For example,
    // m_next_row 10 and until 14 writes rows 10 to 13 white.
    std::fill(m_row.begin(), m_row.end(), white);
    while (m_next_row < until) write_row(m_row.data());
}

void Page_Picture::add_band(const engine_probe::Band_View& band) noexcept {
    // After a failure nothing more is written; the failure waits for finish.
    if (m_failure != Failure::none || m_rows == 0) return;
    const Engine_Rect& page = band.page;
    // Computed in 64 bits so the differences of two 32-bit bounds cannot overflow.
    const std::int64_t width = std::int64_t{page.x1} - page.x0;
    const std::int64_t rows = std::int64_t{page.y1} - page.y0;
    // A band with no pixels, no extent, a start above the page or a stride shorter than four bytes
    // a pixel is skipped and recorded nowhere.
    if (band.pixels == nullptr || width <= 0 || rows <= 0 || page.y0 < 0 ||
        band.stride < width * static_cast<std::int64_t>(engine_pixel_bytes)) {
        return;
    }
    try {
        if (!m_encoder) {
            m_width = static_cast<std::int32_t>(width);
            m_row.assign(static_cast<std::size_t>(m_width) * picture_pixel_bytes, white);
            if (m_format == Picture_Format::png) {
                m_encoder = std::make_unique<Png_Encoder>(m_file);
            } else {
                m_encoder = std::make_unique<Ppm_Encoder>(m_file);
            }
            m_encoder->begin(m_width, m_rows);
        }
        // A band wider than the picture is cut to its width; a narrower one is white beyond its
        // width.
        const auto columns = static_cast<std::size_t>(std::min<std::int64_t>(width, m_width));
        for (std::int64_t row = 0; row < rows; ++row) {
            const std::int64_t page_row = page.y0 + row;
            // Rows already written are skipped, and rows below the page end the loop.
            if (page_row < m_next_row) continue;
            if (page_row >= m_rows) break;
            // For example, if the first band starts at page row 5, rows 0 to 4 are written white
            // before it.
            write_white_rows(static_cast<std::int32_t>(page_row));
            const std::uint8_t* from = band.pixels + row * band.stride;
            std::fill(m_row.begin(), m_row.end(), white);
            for (std::size_t column = 0; column < columns; ++column) {
                std::memcpy(&m_row[column * picture_pixel_bytes], from + column * engine_pixel_bytes,
                            picture_pixel_bytes);
            }
            write_row(m_row.data());
        }
    } catch (const std::bad_alloc&) {
        m_failure = Failure::out_of_memory;
    } catch (...) {
        // The method is noexcept, so every exception ends here; apart from bad_alloc, the encoders
        // throw Picture_Not_Written.
        m_failure = Failure::not_written;
    }
}

bool Page_Picture::finish(std::string& error) {
    // No encoder and no failure means that no band was ever accepted.
    if (m_failure == Failure::none && !m_encoder) {
        error = m_rows > 0 ? "the engine received no band" : "the page has no rows";
        return false;
    }
    if (m_failure == Failure::none) {
        try {
            write_white_rows(m_rows);
            m_encoder->end();
            if (!m_file.finish()) m_failure = Failure::not_written;
        } catch (const std::bad_alloc&) {
            m_failure = Failure::out_of_memory;
        } catch (const Picture_Not_Written&) {
            m_failure = Failure::not_written;
        }
    }
    switch (m_failure) {
    case Failure::none:
        return true;
    case Failure::out_of_memory:
        error = "out of memory while writing the picture";
        break;
    case Failure::not_written:
        // The file's own reason comes first, because a failed write also leaves libpng's "write
        // failed" in the refusal.
        if (m_file.failed()) {
            error = "cannot write " + m_file.path() + ": " + m_file.error();
        } else {
            const char* refusal = m_encoder ? m_encoder->refusal() : "";
            error = std::string("the picture cannot be encoded") + (refusal[0] != '\0' ? ": " : "") + refusal;
            if (std::strstr(refusal, "memory") != nullptr) error = "out of memory while writing the picture";
        }
        break;
    }
    return false;
}

}  // namespace cadhost
