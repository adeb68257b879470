/*
 * Builds the page image, draws the lines through a write context and reads the rows back. The
 * lines are placed in 200 equal bands each way.
 */
#include "a0_page.h"

#include <atil/data_buffer.h>
#include <atil/row_provider.h>

#include <cstddef>

namespace atilbench {

std::unique_ptr<Atil::Image> make_page(std::int32_t width, std::int32_t height) {
    const Atil::DataModel model(3, Atil::kBitsPerPixel32, 32);
    Atil::ImagePixel zero(model.pixelType());
    zero.setToZero();
    auto image = std::make_unique<Atil::Image>(Atil::Size(width, height), &model, zero, 5);
    image->setFillValue(zero);
    image->clear();
    return image;
}

std::int32_t line_top(std::int32_t k, std::int32_t height) {
    // Line k starts at the middle of band k of 200, using a 64-bit product. For a height of 28088,
    // k = 0 gives 28088/400 = 70, and k = 199 gives 399·28088/400 = 28017.
    return static_cast<std::int32_t>((std::int64_t{k} * 2 + 1) * height / (2 * lines_each_way));
}

std::int32_t line_left(std::int32_t k, std::int32_t width) {
    return static_cast<std::int32_t>((std::int64_t{k} * 2 + 1) * width / (2 * lines_each_way));
}

std::uint32_t line_color(std::int32_t k) {
    constexpr std::uint32_t colors[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu};
    // Colours repeat every four lines. Vertical lines pass k + 1, so vertical line k shares the
    // colour of horizontal line k + 1.
    return colors[k % 4];
}

std::int64_t draw_lines(Atil::ImageContext& context, std::int32_t width, std::int32_t height) {
    return draw_lines(width, height,
                      [&](std::int32_t x, std::int32_t y, std::uint32_t value) { context.put32(x, y, value); });
}

std::uint64_t read_all_rows(const Atil::Image& image) {
    const std::unique_ptr<Atil::RowProviderInterface> rows(image.read(image.size(), Atil::Offset(0, 0)));
    // No row provider means nothing is read, and the sum is 0.
    if (!rows) {
        return 0;
    }
    // Four bytes a pixel, to match the 32-bit model of make_page.
    Atil::DataBuffer buffer(static_cast<std::size_t>(rows->columns()) * 4);
    std::uint64_t sum = 0;
    while (rows->rowsRemaining() > 0) {
        rows->getNextRow(buffer);
        // Adds two values from each row, its first and the one halfway through the buffer, so
        // every row's data is used.
        sum += buffer.dataPtr()[0] + buffer.dataPtr()[buffer.bufferSize() / 2];
    }
    return sum;
}

}  // namespace atilbench
