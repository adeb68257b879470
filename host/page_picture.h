// The page the engine received, as a picture written while its bands arrive,
// so that image tools can show and check what the device sent: a PNG file
// (8-bit RGB) when the name ends in ".png", a binary PPM (P6) otherwise. Only
// one row is held at a time, however large the page.
#pragma once

#include <engine_probe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output_file.h"

namespace cadhost {

enum class Picture_Format { ppm, png };

// PNG for a name ending in ".png" (in any case), PPM otherwise.
Picture_Format picture_format_of(const std::string& path);

class Page_Picture {
public:
    // A picture of a page of `rows` rows, written into `file`; it is as wide as
    // the first band.
    Page_Picture(Output_File& file, Picture_Format format, std::int32_t rows);
    Page_Picture(const Page_Picture&) = delete;
    Page_Picture& operator=(const Page_Picture&) = delete;
    ~Page_Picture();

    // Writes the band's rows: the rows between the last band and this one
    // white, the band's own rows from its pixels (white beyond its width).
    // Rows above those already written, and rows beyond the page, are left
    // out. A failure is kept for finish(); nothing is thrown.
    void add_band(const engine_probe::Band_View& band) noexcept;

    // Writes the rows below the last band white, ends the picture and
    // finishes the file. False, with the reason in `error`, when no band
    // came or the picture could not be written.
    bool finish(std::string& error);

    class Encoder;

private:
    enum class Failure { none, out_of_memory, not_written };

    void write_row(const std::uint8_t* rgb);
    void write_white_rows(std::int32_t until);

    Output_File& m_file;
    Picture_Format m_format;
    std::int32_t m_rows;
    std::int32_t m_width = 0;
    std::int32_t m_next_row = 0;
    std::unique_ptr<Encoder> m_encoder;  // made by the first band
    std::vector<std::uint8_t> m_row;     // one row, 3 bytes a pixel
    Failure m_failure = Failure::none;
};

}  // namespace cadhost
