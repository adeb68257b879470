// The fixture of the imaging library's tests: fresh switches and counts, and
// after each test no image, context, row source, data model or buffer alive.
#pragma once

#include <atil/image.h>
#include <atil_control.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace atiltest {

class Atil_Test : public ::testing::Test {
protected:
    void SetUp() override { atilctl::reset(); }
    void TearDown() override {
        EXPECT_EQ(atilctl::live_images(), 0);
        EXPECT_EQ(atilctl::live_contexts(), 0);
        EXPECT_EQ(atilctl::live_row_sources(), 0);
        EXPECT_EQ(atilctl::live_data_models(), 0);
        EXPECT_EQ(atilctl::live_data_buffers(), 0);
        atilctl::reset();
    }
};

// The data model of `bits`-bit pixels as the device makes them.
inline Atil::DataModel model_of(std::int32_t bits) {
    switch (bits) {
    case 1:
        return Atil::DataModel(3, Atil::kBitsPerPixel1, 1);
    case 8:
        return Atil::DataModel(3, Atil::kBitsPerPixel8, 8);
    default:
        return Atil::DataModel(3, Atil::kBitsPerPixel32, 32);
    }
}

// An image of width x height `bits`-bit pixels filled with `fill`.
inline std::unique_ptr<Atil::Image> make_image(std::int32_t width, std::int32_t height, std::int32_t bits,
                                               std::uint32_t fill = 0) {
    const Atil::DataModel model = model_of(bits);
    Atil::ImagePixel fill_pixel(model.pixelType());
    fill_pixel.set(fill);
    return std::make_unique<Atil::Image>(Atil::Size(width, height), &model, fill_pixel, 5);
}

inline std::unique_ptr<Atil::ImageContext> write_context(Atil::Image& image) {
    return std::unique_ptr<Atil::ImageContext>(image.createContext(Atil::ImageContext::kWrite, 4));
}

}  // namespace atiltest
