// A window's snapshot: the window painted into a memory bitmap, written as an
// 8-bit RGB PNG with libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "ui_script.h"
#include "win_display.h"

namespace uiscript {
namespace {

// libpng's failures end in the one message of write_png, not on standard error.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped, so nothing from libpng reaches standard error on the way to a snapshot.
void on_png_warning(png_structp, png_const_charp) {}

// Writes one 8-bit RGB row at a time from a buffer of width times 3 bytes, taking the red, green
// and blue bytes of each COLORREF; `pixels.colors` is read row-major, width by height.
bool write_png(const winctl::Pixels& pixels, const std::string& path, std::string& error) {
    // The file is closed by the unique_ptr on every return, including the one that follows a
    // libpng error.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (file == nullptr) {
        error = "the snapshot " + path + " cannot be written";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    // An info struct is only made when the write struct was, so the one null check covers both
    // failures.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "no memory for the snapshot";
        return false;
    }
    // The row is built before setjmp, so a longjmp back from libpng jumps over no object that
    // needs its destructor run.
    std::vector<png_byte> row(static_cast<std::size_t>(pixels.width) * 3);
    // setjmp returns nonzero when on_png_error longjmps here; both structs are then freed and the
    // one message is given.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        error = "the snapshot " + path + " could not be written";
        return false;
    }
    png_init_io(png, file.get());
    // Bit depth 8 and PNG_COLOR_TYPE_RGB make each row exactly three bytes a pixel, matching the
    // row buffer.
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        for (std::int32_t x = 0; x < pixels.width; ++x) {
            // Pixel (x, y) sits at y * width + x; with a width of 100, pixel (3, 2) is element
            // 203.
            const COLORREF color = pixels.colors[static_cast<std::size_t>(y) * pixels.width + x];
            row[static_cast<std::size_t>(x) * 3] = GetRValue(color);
            row[static_cast<std::size_t>(x) * 3 + 1] = GetGValue(color);
            row[static_cast<std::size_t>(x) * 3 + 2] = GetBValue(color);
        }
        png_write_row(png, row.data());
    }
    // Ends the PNG stream; the FILE is flushed and closed only when `file` goes out of scope.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// GetWindowRect gives the whole window, frame included, so the bitmap is sized for all that
// PrintWindow paints.
bool write_snapshot(HWND window, const std::string& png_path, std::string& error) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) {
        error = "there is no window to take a snapshot of";
        return false;
    }
    // A memory DC compatible with the screen, since no DC is passed.
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, rect.right - rect.left, rect.bottom - rect.top);
    // A zero or too large width or height makes CreateCompatibleBitmap fail, which is reported as
    // a window too large.
    if (dc == nullptr || bitmap == nullptr) {
        DeleteDC(dc);
        error = "the window is too large for a snapshot";
        return false;
    }
    // The bitmap must be selected into the DC for PrintWindow, with flags 0, to paint the window
    // into it.
    SelectObject(dc, bitmap);
    PrintWindow(window, dc, 0);
    // Deleting the DC first leaves the bitmap selected in no DC when its pixels are read.
    DeleteDC(dc);
    const winctl::Pixels pixels = winctl::bitmap_pixels(bitmap);
    // Only the pixels are used from here, so the bitmap is freed before the PNG is written.
    DeleteObject(bitmap);
    return write_png(pixels, png_path, error);
}

}  // namespace uiscript
