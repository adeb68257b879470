// User and computer names, the version query, message boxes, debugger output
// and the active window.
#include <gmock/gmock.h>

#include "win_control.h"
#include "windows.h"

namespace {

// Fixture that only resets the scripted answers before and after each test; unlike SandboxTest it
// makes no folder, since none of these calls touch files.
class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override { winctl::reset(); }
    void TearDown() override { winctl::reset(); }
};

const std::u16string long_user = u"J\u00fcrgen M\u00fcller-L\u00fcdenscheidt of the drawing office, plotting";

TEST_F(SystemInfoTest, UserNameCountsTheTerminatorAndRefusesAShortBuffer) {
    winctl::set_user_name(long_user);
    // The size GetUserNameW asks for includes the terminator, so a buffer exactly one unit short
    // must be refused.
    const auto needed = static_cast<DWORD>(long_user.size() + 1);
    std::u16string buffer(128, u'#');
    DWORD size = needed - 1;
    EXPECT_FALSE(GetUserNameW(buffer.data(), &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, needed);
    // The buffer still holds only its fill character, so a refused call writes nothing.
    EXPECT_EQ(buffer, std::u16string(128, u'#'));

    size = needed;
    EXPECT_TRUE(GetUserNameW(buffer.data(), &size));
    EXPECT_EQ(size, needed);
    EXPECT_EQ(std::u16string(buffer.c_str()), long_user);
}

// GetComputerNameW reports sizes two ways: on success the length without terminator, on overflow
// the length with it. The 17-character name gives 18 when refused and 17 once that 18 is passed
// back.
TEST_F(SystemInfoTest, ComputerNameLeavesOutTheTerminatorAndReportsOverflow) {
    WCHAR buffer[32];
    DWORD size = 32;
    EXPECT_TRUE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(std::u16string(buffer), u"WORKSTATION");
    EXPECT_EQ(size, 11u);

    const std::u16string name = u"PLOTSTATION-\u00c4RGER";  // 17 characters
    winctl::set_computer_name(name);
    size = 16;
    EXPECT_FALSE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, 18u);
    // size now holds the 18 that the refused call reported, which is enough room.
    EXPECT_TRUE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(size, 17u);
    EXPECT_EQ(std::u16string(buffer), name);
}

// Unscripted, the query answers platform 2, version 10.0, build 19045; set_version replaces that
// answer.
TEST_F(SystemInfoTest, VersionQueryAnswersTheScript) {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwPlatformId, 2u);
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 19045u);

    winctl::set_version({VER_PLATFORM_WIN32_NT, 6, 1, 7601});
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);

    // Once switched to fail the call is refused whatever the struct holds; after switching back, a
    // size field one byte short of the struct is refused too.
    winctl::set_version_fails(true);
    EXPECT_FALSE(GetVersionExW(&info));
    winctl::set_version_fails(false);
    info.dwOSVersionInfoSize = sizeof info - 1;
    EXPECT_FALSE(GetVersionExW(&info));
}

TEST_F(SystemInfoTest, MessageBoxesAreRecordedAndAnswered) {
    const auto owner = reinterpret_cast<HWND>(0x1234);
    // The queued answer serves only the next box; the second box has none queued and answers IDOK.
    winctl::queue_message_box_answer(IDNO);
    EXPECT_EQ(MessageBoxW(owner, u"Overwrite?", u"Export", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"Engine missing", nullptr, MB_ICONERROR), IDOK);

    const std::vector<winctl::MessageBoxCall> shown = winctl::message_boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].text, u"Overwrite?");
    EXPECT_EQ(shown[0].caption, u"Export");
    EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(shown[0].answer, IDNO);
    EXPECT_EQ(shown[1].owner, nullptr);
    // A null caption is recorded as "Error".
    EXPECT_EQ(shown[1].caption, u"Error");
    EXPECT_EQ(shown[1].answer, IDOK);
}

// Without a queued answer the first button of the MB_ button group is returned; icon flags such as
// MB_ICONWARNING do not change the choice.
TEST_F(SystemInfoTest, UnscriptedMessageBoxesAnswerTheirFirstButton) {
    const std::pair<UINT, int> cases[] = {
        {MB_OK, IDOK},           {MB_OKCANCEL, IDOK}, {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_YESNOCANCEL, IDYES}, {MB_YESNO, IDYES},   {MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY},
    };
    for (const auto& [type, answer] : cases) {
        EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", type), answer) << type;
    }
}

TEST_F(SystemInfoTest, DebuggerOutputIsRecordedUntilReset) {
    OutputDebugStringW(u"first line\n");
    // A null string is recorded as an empty entry rather than skipped.
    OutputDebugStringW(nullptr);
    EXPECT_THAT(winctl::debug_output(), ::testing::ElementsAre(u"first line\n", u""));
    winctl::reset();
    EXPECT_TRUE(winctl::debug_output().empty());
}

TEST_F(SystemInfoTest, ActiveWindowIsScripted) {
    // There is no active window until one is scripted.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    winctl::set_active_window(reinterpret_cast<HWND>(0x42));
    EXPECT_EQ(GetActiveWindow(), reinterpret_cast<HWND>(0x42));
}

}  // namespace
