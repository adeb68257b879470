// Snapshots of an open dialog: a PNG whose pixels, read back with netpbm's
// own decoder, show the caption bar and the swatch the owner-draw routine
// painted.
#include <gmock/gmock.h>
#include <snapshot_picture.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "dialog_test_kit.h"

namespace dialogtest {
namespace {

using uiscript::read_snapshot_png;

TEST_F(Dialog_Test, SnapshotShowsTheDialogWithTheOwnerDrawnSwatch) {
    if (std::system("command -v pngtopnm > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pngtopnm (netpbm) is not installed";
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dialog_snapshots_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    SettingsDialog dialog;
    play(
        "select 1004 1\ncheck 1001\nsnapshot settings\ncancel\n", [&] { dialog.DoModal(); }, folder.string());
    ASSERT_EQ(player->error(), "");
    ASSERT_EQ(player->snapshots().size(), 1u);
    const auto picture = read_snapshot_png((folder / "settings.png").string());
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(picture.has_value());
    // 200 x 120 dialog units are 400 x 240 pixels, with a frame of 3 and a caption bar of 22.
    EXPECT_EQ(picture->width, 406);
    EXPECT_EQ(picture->height, 268);
    EXPECT_EQ(picture->pixel(10, 5), 0x99B4D1u) << "caption bar";
    // The list 1004 sits at (160, 24) in the client area; its swatch covers
    // (5, 5) to (19, 19) of the list and shows the red of "Red".
    EXPECT_EQ(picture->pixel(163 + 12, 25 + 24 + 12), 0xFF0000u) << "swatch inside";
    EXPECT_EQ(picture->pixel(163 + 5, 25 + 24 + 5), 0x000000u) << "swatch frame";
    EXPECT_THAT(journal(), ::testing::Contains("draw 1"));
}

}  // namespace
}  // namespace dialogtest
