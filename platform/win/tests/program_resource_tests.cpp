// A program that carries resources itself (linked in, not exported): the main
// program's module finds them in its own file.
#include <gmock/gmock.h>

#include "module_resources_content.h"
#include "windows.h"

namespace {

TEST(ProgramResourceTest, TheMainProgramsResourcesComeFromItsFile) {
    for (const HMODULE program : {static_cast<HMODULE>(nullptr), GetModuleHandleW(nullptr)}) {
        WCHAR buffer[64];
        EXPECT_EQ(LoadStringW(program, wintest::byline_string, buffer, 64),
                  static_cast<int>(wintest::byline_text.size()));
        EXPECT_EQ(std::u16string(buffer), wintest::byline_text);
    }
    const HBITMAP bitmap = LoadBitmapW(nullptr, MAKEINTRESOURCE(wintest::logo_bitmap));
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
}

}  // namespace
