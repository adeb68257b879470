// The display's palette mode and graphics object counts, file dialogs
// answered from the script, the colour picker loaded by bare name, and
// scripts the reader refuses.
#include <afxdlgs.h>
#include <gmock/gmock.h>

#include <cstdlib>

#include "color_picker_control.h"
#include "dialog_test_kit.h"

namespace dialogtest {
namespace {

TEST_F(Dialog_Test, TrueColourDisplayHasNoSystemPaletteAndAPaletteDisplayHas256Entries) {
    const HDC dc = CreateCompatibleDC(nullptr);
    PALETTEENTRY entries[256] = {};
    // Without palette mode, GetSystemPaletteEntries returns 0. Once set_palette_display(true) is
    // called, it fills all 256 entries.
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, entries), 0u);
    winctl::set_palette_display(true);
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, entries), 256u);
    EXPECT_EQ(entries[1].peRed, 0x80);
    EXPECT_EQ(entries[255].peGreen, 0xFF);
    EXPECT_EQ(entries[100].peBlue, 0x00);
    {
        CPalette palette;
        // The palette uses palVersion 0x300 and holds one entry with the PC_NOCOLLAPSE flag.
        LOGPALETTE one{0x300, 1, {{1, 2, 3, PC_NOCOLLAPSE}}};
        ASSERT_TRUE(palette.CreatePalette(&one));
        // The live count is 1 while the CPalette exists. Its destructor deletes the palette at
        // scope end, so the live count drops to 0 while palettes_created stays at 1.
        EXPECT_EQ(winctl::gdi_counts().palettes, 1u);
        const auto created = winctl::palette_entries(palette);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].peGreen, 2);
        EXPECT_EQ(created[0].peFlags, PC_NOCOLLAPSE);
    }
    EXPECT_EQ(winctl::gdi_counts().palettes, 0u);
    EXPECT_EQ(winctl::gdi_counts().palettes_created, 1u);
    EXPECT_TRUE(winctl::palette_entries(nullptr).empty());
    // These are the system colours DrawItem uses for disabled items.
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), 0x6D6D6Du);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xF0F0F0u);
    // Deleting the DC keeps TearDown's device-context count at zero.
    DeleteDC(dc);
}

TEST_F(Dialog_Test, FileDialogsTakeAPathOrAFolderFromTheScript) {
    CString chosen_file;
    CString chosen_folder;
    INT_PTR cancelled = 0;
    // The three file actions answer the three dialogs in the order they open; the third is
    // cancelled.
    play("file \"C:\\Data\\vanto.px_\"\nfolder \"C:\\Exports\"\nfile cancel\n", [&] {
        CFileDialog open(TRUE, u"px_", u"*.px_", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, u"Advanced (x)|*.px_||");
        // The initial folder and title are recorded by winctl::file_dialogs and checked below.
        open.m_ofn.lpstrInitialDir = u"c:\\";
        open.m_ofn.lpstrTitle = u"Select File";
        ASSERT_EQ(open.DoModal(), IDOK);
        // GetFileName returns only the name, without its folder.
        chosen_file = open.GetFileName();
        CFileDialog save(FALSE, u"px_", u"vanto.px_");
        ASSERT_EQ(save.DoModal(), IDOK);
        // "folder" supplies only a folder, so the path name joins it with the default file name
        // "vanto.px_".
        chosen_folder = save.GetPathName();
        CFileDialog third(FALSE);
        cancelled = third.DoModal();
    });
    EXPECT_EQ(std::u16string(chosen_file.GetString()), u"vanto.px_");
    EXPECT_EQ(std::u16string(chosen_folder.GetString()), u"C:\\Exports\\vanto.px_");
    EXPECT_EQ(cancelled, IDCANCEL);
    const auto dialogs = winctl::file_dialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_TRUE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].title, u"Select File");
    EXPECT_EQ(dialogs[0].initial_folder, u"c:\\");
    // The filter string "Advanced (x)|*.px_||" is recorded as a description and pattern pair.
    EXPECT_THAT(dialogs[0].filter, ::testing::ElementsAre(u"Advanced (x)", u"*.px_"));
    EXPECT_FALSE(dialogs[1].open);
}

TEST_F(Dialog_Test, ColourPickerIsFoundInTheHostFolderAndAnsweredWithAnIndexColour) {
    const char* stage = std::getenv("RASTER_STAGE_ROOT");
    if (stage == nullptr) {
        // The test needs a stage folder to load from, so it skips when none is set.
        GTEST_SKIP() << "RASTER_STAGE_ROOT is not set";
    }
    winctl::set_sandbox_root(stage);
    winctl::set_host_program_path(u"C:\\Program Files\\CAD Host\\cadhost15");
    // Only a bare name is given, so the loader must find the library through the host program path
    // set within the sandbox root above.
    const HMODULE picker = AfxLoadLibrary(u"color.dll");
    ASSERT_NE(picker, nullptr) << winctl::last_loader_message();
    using Init = void (*)();
    using Dialog = int (*)(CDC*, int, int, int, int);
    // Going through void* converts the FARPROC to each exact function pointer type.
    const auto init = reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(picker, "InitColorDLL")));
    const auto choose = reinterpret_cast<Dialog>(reinterpret_cast<void*>(GetProcAddress(picker, "DoColorDialog")));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(choose, nullptr);
    // Init is called once before either dialog call, which init_calls checks.
    init();
    int picked = 0;
    int cancelled = 0;
    // "pick 10" answers the first picker. "dialog 1" asserts the picker is open for the second
    // call, which "cancel" closes, and that call returns 0.
    play("pick 10\ndialog 1\ncancel\n", [&] {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        picked = choose(&dc, 3, 256, 0, 0);
        cancelled = choose(&dc, 7, 256, 0, 0);
    });
    EXPECT_EQ(picked, 10);
    EXPECT_EQ(cancelled, 0);
    const ColorPickerCalls* calls = color_picker_calls(picker);
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls->init_calls, 1);
    EXPECT_EQ(calls->dialog_calls, 2);
    // The second call's 7 is what last_current reports afterwards.
    EXPECT_EQ(calls->last_current, 7);
    EXPECT_EQ(calls->last_palette_selected, 0);
    FreeLibrary(picker);
}

struct BadScript {
    const char* script;
    const char* error;
};

// The reader is tested without a dialog or fixture, since read_script needs neither.
class Bad_Script : public ::testing::TestWithParam<BadScript> {};

TEST_P(Bad_Script, IsRefusedWithOneMessageNamingTheLine) {
    std::string error;
    // A refused script yields no value and a single error that names its line.
    EXPECT_FALSE(uiscript::read_script(GetParam().script, error).has_value());
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, Bad_Script,
    ::testing::Values(BadScript{"check 1001\njump 3\n", "line 2: unknown action \"jump\""},
                      BadScript{"type 1036 \"12\n", "line 1: a text is missing its closing quote"},
                      BadScript{"type 1036 12\n", "line 1: the typed text must be written in double quotes"},
                      BadScript{"pick 256\n", "line 1: the index colour 256 is outside 0 to 255"},
                      BadScript{"slide 1034 x\n", "line 1: the slider position must be a whole number, not \"x\""},
                      BadScript{"answer Maybe\n", "line 1: unknown button \"Maybe\""},
                      BadScript{"select 1002\n",
                                "line 1: expected: select <control id> <item index> | select <control id> \"<item "
                                "text>\""},
                      BadScript{"snapshot ../x\n", "line 1: a snapshot name is 1 to 64 letters, digits, '-' or '_'"},
                      BadScript{"check 99999999999999\n",
                                "line 1: the control id 99999999999999 is outside -1 to 65535"}));

TEST(Script_Limits, LongLinesAndTooManyLinesAreRefused) {
    std::string error;
    EXPECT_FALSE(uiscript::read_script("cancel\n" + std::string(1025, '#') + "\n", error).has_value());
    EXPECT_EQ(error, "line 2: the line is longer than 1024 bytes");
    std::string many;
    for (int i = 0; i < 10001; ++i) {
        many += "\n";
    }
    EXPECT_FALSE(uiscript::read_script(many, error).has_value());
    // An error for too many lines names no line. 10001 newlines make 10001 lines.
    EXPECT_EQ(error, "the script has more than 10000 lines");
    // Exactly 1024 bytes is accepted, since the limit is inclusive.
    EXPECT_TRUE(uiscript::read_script(std::string(1024, '#') + "\n", error).has_value());
}

}  // namespace
}  // namespace dialogtest
