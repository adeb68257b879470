// The device object: its start, its output channel and error handler, the
// definitions it hands out, and what destroying it releases.
#include <algorithm>
#include <memory>

#include "driver_test_environment.h"
#include "frame/rasterpldef.h"
#include "page/rasterdraw.h"
#include "raster.h"

namespace {

using drivertest::catch_host_error;

using Device = drivertest::Driver_Test;

// Builds the device through HD_Create_Plotter_Device and takes ownership as a RASTER_Driver, so
// resetting the returned pointer runs the driver's destructor; a device of another type gives a
// failed expectation and an empty pointer.
std::unique_ptr<RASTER_Driver> create_device() {
    HT_Plotter_Device_Data* device = HD_Create_Plotter_Device();
    auto* raster_device = dynamic_cast<RASTER_Driver*>(device);
    EXPECT_NE(raster_device, nullptr);
    return std::unique_ptr<RASTER_Driver>(raster_device);
}

// An installed slot is owned by this device, points at the given routine, carries no data and has
// a count of one; slots left uninstalled have a count of zero.
template <class Routine>
void expect_installed(const HT_Action<Routine>& action, const RASTER_Driver& device, Routine routine) {
    EXPECT_EQ(action.owner, &device);
    EXPECT_EQ(action.routine, routine);
    EXPECT_EQ(action.data, nullptr);
    EXPECT_EQ(action.count, 1);
}

TEST_F(Device, StartsWithTheDeviceRendererOptionsAndItsOwnActions) {
    const auto device = create_device();

    // The options are the device's own m_device_renderer_options member, and the const and
    // non-const getters return that same object.
    const HT_Renderer_Options& options = device->get_renderer_options();
    EXPECT_EQ(&options, &device->m_device_renderer_options);
    EXPECT_EQ(&std::as_const(*device).get_renderer_options(), &options);
    // Start values: 8-bit buffer depth, square pixels and a window at the origin with width and
    // height both 32767.
    EXPECT_EQ(options.buffer_depth(), 8);
    EXPECT_EQ(options.pixel_aspect(), 1.0f);
    EXPECT_EQ(options.window_origin_x(), 0);
    EXPECT_EQ(options.window_origin_y(), 0);
    EXPECT_EQ(options.window_width(), 32767);
    EXPECT_EQ(options.window_height(), 32767);

    const HT_Action_Table& actions = device->m_actions;
    // Each of these five drawing and clearing actions is installed by the device itself when it is
    // created.
    expect_installed(actions.draw_dci_dot, *device, &raster_plotter_draw_dci_dot);
    expect_installed(actions.draw_dci_polytriangle, *device, &raster_plotter_draw_dci_polytriangle);
    expect_installed(actions.draw_dc_image, *device, &raster_plotter_draw_dc_image);
    expect_installed(actions.draw_dci_image, *device, &raster_plotter_draw_dci_image);
    expect_installed(actions.clear_drawing_buffer, *device, &raster_plotter_clear_drawing_buffer);
    // The colour system's image action comes with the palette.
    EXPECT_EQ(actions.draw_rgb32_image.count, 0);
    // The index8 and bitonal image actions are likewise left uninstalled at creation.
    EXPECT_EQ(actions.draw_index8_image.count, 0);
    EXPECT_EQ(actions.draw_dci_bitonal_image.count, 0);
}

TEST_F(Device, StartValuesAreDefined) {
    const auto device = create_device();

    // A fresh device has no output channel, progress object or plotter definition; all three must
    // be supplied later.
    EXPECT_FALSE(device->m_plotter_io);
    EXPECT_EQ(device->m_plot_progress, nullptr);
    EXPECT_EQ(device->m_plotter_definition, nullptr);
    // The image serial is the one start value here that is not zero.
    EXPECT_EQ(device->m_image_serial, 1);
    EXPECT_EQ(device->m_media_kind, 0);
    EXPECT_EQ(device->m_resolution, 0);
    EXPECT_EQ(device->m_background_color, 0u);
    EXPECT_EQ(device->m_image_bits_per_pixel, 3);
    EXPECT_EQ(device->m_image_data_type, 3);
    EXPECT_EQ(device->m_color_system, 0);
    // The page image holds no image and has zero width and height until a page sets it up.
    EXPECT_FALSE(device->m_page_image.has_image());
    EXPECT_EQ(device->m_page_image.m_width, 0);
    EXPECT_EQ(device->m_page_image.m_height, 0);
    // Settings at the editor's defaults until their keys are read.
    for (const std::int32_t value :
         {device->m_device_id, device->m_color_correct_mode, device->m_cartridge_option, device->m_color4_mode,
          device->m_change_color, device->m_draw_to_black, device->m_output_failed + 0, device->m_printer_info_valid}) {
        // Each setting in the list starts at zero; m_output_failed gets + 0 so every element of
        // the braced list has one integer type, as the deduced initializer list requires.
        EXPECT_EQ(value, 0);
    }
    // The four per-mode tables have resolution_modes entries, each zero at the start.
    for (int mode = 0; mode < RASTER_Driver::resolution_modes; ++mode) {
        EXPECT_EQ(device->m_gamma_modes[mode], 0);
        EXPECT_EQ(device->m_both_side_processes[mode], 0);
        EXPECT_EQ(device->m_ink_densities[mode], 0);
        EXPECT_EQ(device->m_ink_densities2[mode], 0);
    }
    EXPECT_TRUE(std::all_of(std::begin(device->m_paper_kind_mode), std::end(device->m_paper_kind_mode),
                            [](std::int32_t kind) { return kind == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(device->m_printer_info), std::end(device->m_printer_info),
                            [](std::uint8_t byte) { return byte == 0; }));
    // No paper is selected yet, which is marked by no_index rather than by zero.
    EXPECT_EQ(device->m_paper_index, RASTER_Driver::no_index);
    // Each substitution row starts with colour 0 and with no_index for both its compare and its
    // swap entry.
    for (int row = 0; row < RASTER_Driver::substitution_rows; ++row) {
        EXPECT_EQ(device->m_convert_color[row], 0);
        EXPECT_EQ(device->m_compare_index[row], RASTER_Driver::no_index);
        EXPECT_EQ(device->m_swap_index[row], RASTER_Driver::no_index);
    }
}

TEST_F(Device, HostQueriesHaveNothingToReport) {
    const auto device = create_device();
    // The 7 is a marker: any write by host_notify through this pointer would change it.
    int data = 7;

    // The host query answers 0, and the base record the host asks for is the device's option
    // table.
    EXPECT_EQ(device->host_query(1, &data), 0);
    EXPECT_EQ(&device->get_base_record(), &device->m_option_table);
    device->update();
    device->host_notify(3, &data);
    EXPECT_EQ(data, 7);
}

TEST_F(Device, DestroyingAFreshDeviceLeavesNothing) {
    const std::int32_t before = hostctl::live_objects_total();

    // The device is created and destroyed at once, before any handler, channel or definition is
    // attached.
    create_device().reset();

    // Equal totals mean construction created nothing that destruction did not release.
    EXPECT_EQ(hostctl::live_objects_total(), before);
}

TEST_F(Device, ErrorHandlerComesWithANewOutputChannel) {
    const auto device = create_device();
    const HT_Smart_Pointer<HT_Error_Handler> first(new HT_Error_Handler);
    const HT_Smart_Pointer<HT_Error_Handler> second(new HT_Error_Handler);

    // Setting a handler also creates the output channel, which is handed that same handler.
    device->set_error_handler(first);
    // The raw pointer is kept only to compare with; the device owns the channel.
    const HT_Plotter_IO* first_channel = device->m_plotter_io.get();
    ASSERT_NE(first_channel, nullptr);
    EXPECT_EQ(device->m_error_handler.get(), first.get());
    EXPECT_EQ(first_channel->get_error_handler().get(), first.get());

    // Setting a second handler replaces both the device's handler and its output channel.
    device->set_error_handler(second);

    // The first handler is held only here, the first channel is gone.
    EXPECT_EQ(hostctl::references(first.get()), 1);
    EXPECT_EQ(device->m_error_handler.get(), second.get());
    ASSERT_TRUE(device->m_plotter_io);
    EXPECT_EQ(device->m_plotter_io->get_error_handler().get(), second.get());
    // Exactly one channel is alive and the device holds its only reference, so the first channel
    // was released, not kept beside the new one.
    EXPECT_EQ(hostctl::live_objects("HT_Plotter_IO"), 1);
    EXPECT_EQ(hostctl::references(device->m_plotter_io.get()), 1);
    // The class factory used to build the channel does not outlive set_error_handler.
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Class_Factory"), 0);
}

TEST_F(Device, OutputChannelThatCannotBeCreatedThrows) {
    // use_plugin loads the resource library, which the error below must name as its module.
    use_plugin();
    const auto device = create_device();
    const HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
    // Creating the output channel is made to fail so set_error_handler must report it.
    hostctl::fail_create("HD_Create_Plotter_IO");

    const auto error = catch_host_error([&] { device->set_error_handler(handler); });

    ASSERT_TRUE(error.thrown);
    // Error 100 names raster.cpp as where and m_plotter_io as what.
    EXPECT_EQ(error.number, 100);
    EXPECT_EQ(error.where, u"raster.cpp");
    EXPECT_EQ(error.what, u"m_plotter_io");
    EXPECT_EQ(error.revision, u"$Workfile: raster.cpp $ $Revision: 37 $");
    EXPECT_EQ(error.module, resource_library());
    // The handler is kept although the channel failed, so it is stored before the channel is
    // built, and no channel or class factory is left behind.
    EXPECT_EQ(device->m_error_handler.get(), handler.get());
    EXPECT_FALSE(device->m_plotter_io);
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Class_Factory"), 0);
}

TEST_F(Device, EachDefinitionAskedForIsANewOneOfTheCaller) {
    use_plugin();
    const auto device = create_device();
    const HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
    device->set_error_handler(handler);

    // Each call returns a new definition that the caller owns; the unique pointers delete them,
    // and TearDown's counts would catch one left alive.
    const std::unique_ptr<HT_Plotter_Definition> first(device->get_plotter_definition());
    const std::unique_ptr<HT_Plotter_Definition> second(device->get_plotter_definition());

    ASSERT_NE(dynamic_cast<HT_RASTER_Plotter_Definition*>(first.get()), nullptr);
    ASSERT_NE(dynamic_cast<HT_RASTER_Plotter_Definition*>(second.get()), nullptr);
    // Two calls give two distinct objects, both carrying the device's current error handler.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->get_error_handler().get(), handler.get());
    EXPECT_EQ(second->get_error_handler().get(), handler.get());
    // Handing out definitions does not set the device's own definition member.
    EXPECT_EQ(device->m_plotter_definition, nullptr);
}

TEST_F(Device, DefinitionBeforeTheErrorHandlerHasNone) {
    use_plugin();
    const auto device = create_device();

    const std::unique_ptr<HT_Plotter_Definition> definition(device->get_plotter_definition());

    // Without set_error_handler the device has no handler to give, so the new definition's handler
    // is empty.
    EXPECT_FALSE(definition->get_error_handler());
}

TEST_F(Device, OwnDefinitionGoesWithTheDevice) {
    use_plugin();
    auto device = create_device();
    // A definition stored in m_plotter_definition belongs to the device, unlike one handed to a
    // caller.
    device->m_plotter_definition = device->get_plotter_definition();
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Definition"), 1);

    device.reset();

    // Destroying the device deletes its stored definition, so none is left alive.
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Definition"), 0);
}

TEST_F(Device, CancelIsReportedOnlyDuringAPage) {
    const auto device = create_device();
    // With no progress object set there is nothing to ask, and the answer is 0.
    EXPECT_EQ(device->check_cancelled(), 0);

    hostctl::Scripted_Plot_Progress progress;
    device->m_plot_progress = &progress;
    EXPECT_EQ(device->check_cancelled(), 0);
    // One query has been made when cancel_at(2) is set; the next call reports a cancel as 1, and
    // the recorded queries show two asks, each with 0.
    progress.cancel_at(2);
    EXPECT_EQ(device->check_cancelled(), 1);
    EXPECT_EQ(progress.queries(), (std::vector<std::int32_t>{0, 0}));
}

TEST_F(Device, CurrentDeviceIsForgottenWithTheDevice) {
    auto device = create_device();
    auto other = create_device();

    // A device made current stays current while another device is destroyed, and is cleared only
    // when it is destroyed itself.
    device->set_current_device(device.get());
    EXPECT_EQ(g_current_device, device.get());
    other.reset();
    EXPECT_EQ(g_current_device, device.get());
    device.reset();
    EXPECT_EQ(g_current_device, nullptr);
}

}  // namespace
