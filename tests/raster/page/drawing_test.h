// A device with a page image ready for the drawing actions, as the page start
// leaves it, and the records the drawing tests read back: pixels of the page
// image and the calls of the host's standard drawing routines. Every test
// checks that nothing was written outside the page image and that no image
// or write context is left.
#pragma once

#include <atil_control.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "driver_test_environment.h"
#include "raster.h"

namespace drivertest {

class Drawing_Test : public Driver_Test {
protected:
    static constexpr std::int32_t data_type = 3;

    void SetUp() override {
        Driver_Test::SetUp();
        atilctl::reset();
        g_current_device = nullptr;
        device = std::make_unique<RASTER_Driver>();
    }
    void TearDown() override {
        device.reset();
        g_current_device = nullptr;
        EXPECT_EQ(atilctl::refused_writes(), 0) << "pixels written outside the page image";
        EXPECT_EQ(atilctl::live_images(), 0);
        EXPECT_EQ(atilctl::live_contexts(), 0);
        Driver_Test::TearDown();
    }

public:
    // A page of extents width x height (one pixel more each way) in the
    // colour system's format.
    void start_page(HT_Color_System color_system, std::int32_t width, std::int32_t height) {
        const std::int32_t code = color_system == HT_RGB_Color_System       ? Raster_Buffer::code_32_bit
                                  : color_system == HT_Bitonal_Color_System ? Raster_Buffer::code_1_bit
                                                                            : Raster_Buffer::code_8_bit;
        device->m_color_system = color_system;
        device->m_image_width = width;
        device->m_image_height = height;
        device->m_page_image.allocate(width + 1, height + 1, code, data_type);
        ASSERT_TRUE(device->m_page_image.has_write_context());
    }

    std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
        return atilctl::pixel(*device->m_page_image.m_image, x, y).value_or(0xDEADBEEFu);
    }

    HT_Renderer_Data* renderer() const { return device.get(); }

    // The calls of the host's drawing routines since the test's start mark.
    void mark_calls() { m_calls_before = hostctl::drawing_calls().size(); }
    std::vector<hostctl::Drawing_Call> calls_since_mark() const {
        auto calls = hostctl::drawing_calls();
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(m_calls_before));
        return calls;
    }

    std::unique_ptr<RASTER_Driver> device;

private:
    std::size_t m_calls_before = 0;
};

}  // namespace drivertest
