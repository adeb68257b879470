// The colour lists as the user sees them: a snapshot of the dialog, read back
// with netpbm's own decoder, shows each list's swatch in its colour (true
// colours for the named ones, the configured colour for "Other Colors") and
// a disabled list's text on the button-face colour.
#include <gmock/gmock.h>
#include <snapshot_picture.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "custom_settings_test.h"

namespace settingstest {
namespace {

using uiscript::read_snapshot_png;

// The client area starts below the caption bar and inside the frame; a
// dialog unit is 2 pixels each way.
constexpr int client_left = 3;
constexpr int client_top = 25;

// A point of a control at (x, y) dialog units, dx, dy pixels inside it.
int at_x(int x, int dx) { return client_left + 2 * x + dx; }
int at_y(int y, int dy) { return client_top + 2 * y + dy; }

class Color_Swatch : public Custom_Settings_Test {
protected:
    void SetUp() override {
        Custom_Settings_Test::SetUp();
        if (std::system("command -v pngtopnm > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "pngtopnm (netpbm) is not installed";
        }
        folder = std::filesystem::temp_directory_path() / ("custom_settings_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        Custom_Settings_Test::TearDown();
    }

    std::filesystem::path folder;
};

TEST_F(Color_Swatch, ListsShowTheirColoursAndDisabledListsTheButtonFace) {
    auto builder = device();
    builder->custom_boolean(u"RASTER_ChangeColor", true)
        .custom_boolean(u"RASTER_ConvertColor1", true)
        .custom_boolean(u"RASTER_ConvertColor2", false)
        .custom_long(u"RASTER_RGB_Compare1_IndexColor", 0x000000)
        .custom_long(u"RASTER_RGB_Swap1_IndexColor", 0x0101FF)
        .custom_long(u"RASTER_RGB_Compare2_IndexColor", 0xFFFFFF)
        .custom_long(u"RASTER_RGB_Swap2_IndexColor", 0x00FF00);
    const auto edited = definition(*builder);
    configure(*edited, "snapshot lists\ncancel\n", nullptr, folder.string());
    ASSERT_EQ(player().snapshots().size(), 1u);
    const auto picture = read_snapshot_png((folder / "lists.png").string());
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 646 + 2 * client_left);
    // White is stored as 0 and Black as 0xFFFFFF, but drawn in their true
    // colours; "Other Colors" shows the configured colour.
    EXPECT_EQ(picture->pixel(at_x(54, 12), at_y(45, 12)), 0xFFFFFFu) << "White (compare 1)";
    EXPECT_EQ(picture->pixel(at_x(164, 12), at_y(46, 12)), 0xFF0101u) << "Other Colors (swap 1)";
    EXPECT_EQ(picture->pixel(at_x(54, 12), at_y(62, 12)), 0x000000u) << "Black (compare 2)";
    EXPECT_EQ(picture->pixel(at_x(164, 12), at_y(62, 12)), 0x00FF00u) << "Green (swap 2)";
    // Row 2 is not applied: its lists are disabled and keep their swatches.
    EXPECT_EQ(picture->pixel(at_x(54, 120), at_y(62, 4)), 0xF0F0F0u) << "disabled background";
    EXPECT_EQ(picture->pixel(at_x(54, 120), at_y(45, 4)), 0xFFFFFFu) << "enabled background";
}

}  // namespace
}  // namespace settingstest
