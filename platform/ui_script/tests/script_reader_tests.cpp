// The script reader: how numbers and texts are written and how long a text
// may be; script files that cannot be opened or read, and FIFOs read as their
// writer writes, their wait given up when asked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui_script.h"

namespace {

// One emoji: U+1F600, four bytes of UTF-8, two UTF-16 units.
const std::string emoji = "\xF0\x9F\x98\x80";

// Joins `times` copies of `piece`, so a text can be built to an exact count of bytes or UTF-16
// units; zero times gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// One script line and the value expected in Action::number; `name` becomes the test's name.
struct Number_Case {
    const char* name;
    const char* line;
    int number;  // the item index, slider position or index colour read
};

class Number_Written : public ::testing::TestWithParam<Number_Case> {};

TEST_P(Number_Written, ReadsAsItsValue) {
    std::string error;
    const auto script = uiscript::read_script(GetParam().line, error);
    ASSERT_TRUE(script.has_value()) << error;
    ASSERT_EQ(script->actions.size(), 1u);
    EXPECT_EQ(script->actions[0].number, GetParam().number);
}

// Traced through number_of: "0000000000001" skips 12 zeros and has one significant digit, so
// leading zeros never count toward the 12-digit cap; "000" has no significant digit and reads 0;
// "-0032768" reads 32768 and is negated; "-0" is 0; "+0007" is 7 and stays positive; "0255"
// reaches the colour's top.
INSTANTIATE_TEST_SUITE_P(Reader, Number_Written,
                         ::testing::Values(Number_Case{"twelve_leading_zeros", "select 1012 0000000000001\n", 1},
                                           Number_Case{"many_zeros_before_the_highest",
                                                       "select 1012 000000000000000000000000000065535\n", 65535},
                                           Number_Case{"zeros_only", "select 1012 000\n", 0},
                                           Number_Case{"negative_lowest", "slide 1034 -0032768\n", -32768},
                                           Number_Case{"plus_sign", "slide 1034 +0007\n", 7},
                                           Number_Case{"minus_zero", "slide 1034 -0\n", 0},
                                           Number_Case{"index_colour", "pick 0255\n", 255}),
                         [](const auto& info) { return std::string(info.param.name); });

// Control ids and template ids go through the same number reading, so "0001028" is 1028 and
// "00101" is 101.
TEST(Reader, ALeadingZeroControlIdNamesTheSameControl) {
    std::string error;
    const auto script = uiscript::read_script("check 0001028\ndialog 00101\n", error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->actions[0].control, 1028);
    EXPECT_EQ(script->actions[1].control, 101);
}

// The whole script and the exact message expected, "line N: " included.
struct Refusal_Case {
    const char* name;
    std::string script;
    std::string error;
};

class Refused : public ::testing::TestWithParam<Refusal_Case> {};

TEST_P(Refused, WithOneMessageNamingTheLine) {
    std::string error;
    EXPECT_FALSE(uiscript::read_script(GetParam().script, error).has_value());
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, Refused,
    ::testing::Values(
        Refusal_Case{"index_past_the_highest", "select 1012 0000000000065536\n",
                     "line 1: the item index 0000000000065536 is outside 0 to 65535"},
        Refusal_Case{"position_below_the_lowest", "slide 1034 -00032769\n",
                     "line 1: the slider position -00032769 is outside -32768 to 32767"},
        Refusal_Case{"more_digits_than_any_limit", "pick 1000000000000000000000\n",
                     "line 1: the index colour 1000000000000000000000 is outside 0 to 255"},
        Refusal_Case{"control_id_of_14_digits", "check 99999999999999\n",
                     "line 1: the control id 99999999999999 is outside -1 to 65535"},
        Refusal_Case{"letter_among_digits", "pick 00x1\n",
                     "line 1: the index colour must be a whole number, not \"00x1\""},
        Refusal_Case{"sign_only", "pick -\n", "line 1: the index colour must be a whole number, not \"-\""},
        Refusal_Case{"two_signs", "pick +-1\n", "line 1: the index colour must be a whole number, not \"+-1\""},
        Refusal_Case{"two_hundred_emoji", "pick 1 \n\ntype 1036 \"" + repeated(emoji, 200) + "\"\n",
                     "line 3: the typed text is longer than 256 UTF-16 units"},
        Refusal_Case{"one_unit_too_many", "type 1036 \"" + repeated(emoji, 129) + "\"\n",
                     "line 1: the typed text is longer than 256 UTF-16 units"},
        Refusal_Case{"pair_past_the_limit", "select 1002 \"" + repeated("x", 255) + emoji + "\"\n",
                     "line 1: the item text is longer than 256 UTF-16 units"},
        Refusal_Case{"path_of_257_units", "file \"" + repeated("a", 257) + "\"\n",
                     "line 1: the path is longer than 256 UTF-16 units"}),
    [](const auto& info) { return std::string(info.param.name); });

// The edits, lists and paths count UTF-16 units, and so does the reader: a
// text of 256 units is taken whole, however many bytes it takes.
TEST(Reader, ATextOf256UnitsIsTakenWhole) {
    // Each text is exactly 256 UTF-16 units but from 256 to 768 bytes; the longest line, 780
    // bytes, stays under the 1024-byte line limit.
    struct Case {
        std::string text;
        std::size_t units;
    };
    const Case cases[] = {
        {repeated(emoji, 128), 256},           // 512 bytes
        {repeated("\xC3\xA9", 256), 256},      // e acute, 512 bytes
        {repeated("x", 254) + emoji, 256},     // a pair at the very end
        {repeated("\xE4\xB8\xAD", 256), 256},  // a CJK character, 768 bytes
    };
    for (const Case& c : cases) {
        std::string error;
        const auto script = uiscript::read_script("type 1036 \"" + c.text + "\"\n", error);
        ASSERT_TRUE(script.has_value()) << error;
        EXPECT_EQ(script->actions[0].text.size(), c.units);
    }
}

// The folder is named by process id and removed before and after each test, so every test starts
// with it empty.
class Script_File : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("script_file_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// The temporary ofstream is closed at the end of its statement, so ok.txt is complete before it is
// read. A directory opens read-only but cannot be read, and /dev/zero fills the 1 MiB plus one
// byte buffer, which read_script then refuses.
TEST_F(Script_File, IsReadOrRefusedWithItsReason) {
    std::ofstream(folder / "ok.txt", std::ios::binary) << "dialog 101\npress OK\n";
    std::filesystem::create_directories(folder / "folder.txt");
    struct Case {
        std::string path;
        std::size_t actions;  // when read
        std::string error;    // when refused
    };
    const Case cases[] = {
        {(folder / "ok.txt").string(), 2, ""},
        {(folder / "missing.txt").string(), 0, "cannot be opened"},
        {(folder / "folder.txt").string(), 0, "cannot be read"},
        {"/dev/zero", 0, "the script is larger than 1 MiB"},  // never ends
    };
    // A script is present exactly when the error is empty.
    for (const Case& c : cases) {
        const uiscript::Script_File read = uiscript::read_script_file(c.path, [] { return false; });
        EXPECT_FALSE(read.given_up) << c.path;
        EXPECT_EQ(read.error, c.error) << c.path;
        EXPECT_EQ(read.script ? read.script->actions.size() : 0u, c.actions) << c.path;
        EXPECT_EQ(read.script.has_value(), c.error.empty()) << c.path;
    }
}

// The writer comes after the reader has begun to wait, writes a line, waits,
// writes another and goes: the script is both lines.
TEST_F(Script_File, AFifoIsReadAsItsWriterWritesUntilItGoes) {
    const std::filesystem::path fifo = folder / "script.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int writer = -1;
    int asked = 0;
    // give_up is asked before each poll. On the third ask the writer opens without blocking, which
    // succeeds because the reader already holds the FIFO open, and writes one line. On the sixth
    // it writes the second line and closes, so a later read returns 0 and ends the loop.
    const auto give_up = [&] {
        ++asked;
        if (asked == 3) {
            writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            EXPECT_GE(writer, 0);
            EXPECT_EQ(::write(writer, "dialog 101\n", 11), 11);
        } else if (asked == 6) {
            EXPECT_EQ(::write(writer, "press OK\n", 9), 9);
            ::close(writer);
        }
        return false;
    };
    const uiscript::Script_File read = uiscript::read_script_file(fifo.string(), give_up);
    ASSERT_TRUE(read.script.has_value()) << read.error;
    ASSERT_EQ(read.script->actions.size(), 2u);
    EXPECT_EQ(read.script->actions[0].kind, uiscript::ActionKind::dialog);
    EXPECT_EQ(read.script->actions[1].kind, uiscript::ActionKind::press);
    // Reading can only end after the close made on the sixth ask.
    EXPECT_GE(asked, 6);
}

// No writer ever opens, so the reader waits until the third ask answers true.
TEST_F(Script_File, TheWaitForAFifosWriterIsGivenUpWhenAsked) {
    const std::filesystem::path fifo = folder / "script.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int asked = 0;
    const uiscript::Script_File read = uiscript::read_script_file(fifo.string(), [&] { return ++asked == 3; });
    EXPECT_TRUE(read.given_up);
    EXPECT_FALSE(read.script.has_value());
    EXPECT_EQ(read.error, "");
    // Once give_up answers true, it is asked no more.
    EXPECT_EQ(asked, 3);
}

}  // namespace
