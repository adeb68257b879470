// The renderer side of a device: the action table, the option records, the
// host's defaults for devices, the standard drawing routines and clip regions.
#include <memory>

#include "host_test_fixture.h"

namespace {

using Renderer_Test = Host_Test;

// A dot action that draws nothing; it only has to match the dot slot's signature so the test can
// place it in a device's action table.
void own_dot(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*, const std::uint32_t*) {}

TEST_F(Renderer_Test, StandardActionsCanBeReplacedOrSwitchedOff) {
    HT_Plotter_Device_Data device;
    // A new device starts with the host's standard polytriangle routine, owned by the device
    // itself, while the dot slot starts with no routine.
    EXPECT_EQ(device.m_actions.draw_dci_polytriangle.routine, HD_Standard_Draw_DCI_Polytriangle);
    EXPECT_EQ(device.m_actions.draw_dci_polytriangle.owner, &device);
    EXPECT_EQ(device.m_actions.draw_dci_dot.routine, nullptr);

    // Switching the standard actions off clears the routine and also sets the entry's count to
    // zero.
    device.set_standard_actions(false);
    EXPECT_EQ(device.m_actions.draw_dci_polytriangle.routine, nullptr);
    EXPECT_EQ(device.m_actions.draw_dci_polytriangle.count, 0);
    // An action entry is filled as owner, routine, a null third member and a count of 1, the same
    // shape the drawing tests use.
    device.m_actions.draw_dci_dot = {&device, own_dot, nullptr, 1};
    EXPECT_EQ(device.m_actions.draw_dci_dot.routine, own_dot);
}

TEST_F(Renderer_Test, TheDeviceDefaultsAnswerTheirOwnRecords) {
    HT_Plotter_Device_Data device;
    // The defaults return references to the device's own members, so the checks compare addresses.
    EXPECT_EQ(&device.get_renderer_options(), &device.m_device_renderer_options);
    EXPECT_EQ(&device.get_base_record(), &device.m_option_table);
    // A new device answers 0 to query 1, has no plotter definition and no error handler.
    EXPECT_EQ(device.host_query(1, nullptr), 0);
    EXPECT_EQ(device.get_plotter_definition(), nullptr);
    EXPECT_EQ(device.m_plotter_definition, nullptr);
    EXPECT_FALSE(device.m_error_handler);
    EXPECT_TRUE(device.m_plotter_options.get_fat_dots_as_squares());

    // With a 100 x 50 window the device asks for one band; band 0 ends at 99 and 49, the size
    // minus one, and there is no band 1.
    device.m_current_renderer_options.set_window_size(100, 50);
    EXPECT_EQ(device.get_banding_requirements(), 1);
    HT_Int_Rectangle band{};
    ASSERT_TRUE(device.get_banding_rectangle(0, band));
    EXPECT_EQ(band.right, 99);
    EXPECT_EQ(band.top, 49);
    EXPECT_FALSE(device.get_banding_rectangle(1, band));

    // The raw object goes into a counted pointer; a count of 1 shows the device holds the only
    // reference.
    device.set_error_handler(new HT_Error_Handler);
    EXPECT_EQ(hostctl::references(device.m_error_handler.get()), 1);
}

TEST_F(Renderer_Test, TheStandardRoutinesRecordTheirCalls) {
    HT_Plotter_Device_Data device;
    const HT_Rendition rendition;
    const HT_DCI_Point strip[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    // Each standard routine is called once on the device; the host records every call with its
    // arguments, in call order, for the checks below.
    HD_Standard_Draw_DCI_Polytriangle(&device, &rendition, 3, strip);
    HD_Fill_2DI_Polygon(&device, &rendition, 3, strip, 1, 15, true, false);
    const HT_Shared_Image image(4, 2, hostctl::ism_image_format() - 1);
    // The image call records only the one point it is given, here strip[1], so its first point has
    // x 10.
    HD_Standard_Draw_DCI_Image(&device, &rendition, &strip[1], &image);
    const std::uint8_t bits[2] = {0x80, 0x40};
    // The bitonal call gets two corners, one byte per row and format 3, so its record keeps two
    // points.
    HD_Standard_Draw_DCI_Bitonal_Image(&device, &rendition, &strip[0], &strip[1], 1, bits, 3);

    const auto calls = hostctl::drawing_calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].routine, "HD_Standard_Draw_DCI_Polytriangle");
    EXPECT_EQ(calls[0].count, 3);
    EXPECT_EQ(calls[0].points[2].y, 10);
    EXPECT_EQ(calls[1].routine, "HD_Fill_2DI_Polygon");
    EXPECT_EQ(calls[1].mode, 1);
    EXPECT_EQ(calls[1].width, 15);
    EXPECT_TRUE(calls[1].outline);
    EXPECT_FALSE(calls[1].smooth);
    EXPECT_EQ(calls[2].image, &image);
    EXPECT_EQ(calls[2].points.at(0).x, 10);
    EXPECT_EQ(calls[3].pixels, bits);
    EXPECT_EQ(calls[3].format, 3);
    EXPECT_EQ(calls[3].points.size(), 2u);
    // Every recorded call keeps the device and rendition it was handed.
    for (const auto& call : calls) {
        EXPECT_EQ(call.renderer, &device);
        EXPECT_EQ(call.rendition, &rendition);
    }
}

TEST_F(Renderer_Test, AClipRegionTestsPointsByItsOutlineOrByAScriptedTest) {
    auto region = std::make_unique<HT_Contour_Set_Data>(
        std::vector<HT_Point>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1, nullptr);
    // Without a scripted test a point is judged by the outline: (5,5) lies inside the 10 x 10
    // square, (15,5) outside.
    EXPECT_TRUE(region->point_inside({5, 5, 0}));
    EXPECT_FALSE(region->point_inside({15, 5, 0}));
    EXPECT_EQ(region->get_point_count(), 4);
    EXPECT_EQ(region->get_contour_count(), 1);

    // The scripted test replaces the outline and reverses both answers; all four point_inside
    // calls are counted, those before it included.
    hostctl::set_inside_test(*region, [](const HT_Point& p) { return p.x == 15.0f; });
    EXPECT_TRUE(region->point_inside({15, 5, 0}));
    EXPECT_FALSE(region->point_inside({5, 5, 0}));
    EXPECT_EQ(hostctl::inside_tests(*region), 4);

    HT_Rendition rendition;
    // release gives the raw object to the rendition's counted pointer, so the unique_ptr no longer
    // deletes it and the count becomes 1.
    rendition.clip_region = region.release();
    EXPECT_EQ(hostctl::references(rendition.clip_region.get()), 1);
}

TEST_F(Renderer_Test, TheStripSourceRecordHasTheHostLayout) {
    Ism_Image_Source source{};
    const HT_Shared_Image image(8, 4, hostctl::ism_image_format(), &source);
    EXPECT_EQ(image.get_ism_source(), &source);
    // The offset of busy inside the source record must match the host's layout, which differs
    // between 8-byte and 4-byte pointers.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&source.busy) - reinterpret_cast<std::uintptr_t>(&source),
              sizeof(void*) == 8 ? 0xBCu : 0x98u);
}

}  // namespace
