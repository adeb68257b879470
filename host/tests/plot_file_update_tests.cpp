// Writing a configured plot file back: only the changed values of the custom
// object are replaced, whatever the layout and wherever the other sections
// hold look-alikes; keys the file does not hold are refused; the lock that
// makes a second writer wait and then work on the file the first one wrote,
// and that tells a file changed or replaced past it; the new file's name
// beside the old one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "file_beside.h"
#include "plot_file_update.h"

namespace {

using cadhost::plot::Custom_Item;
using cadhost::plot::with_custom_values;

std::string updated(const std::string& text, const std::vector<Custom_Item>& values) {
    std::string error;
    const auto result = with_custom_values(text, values, error);
    return result ? *result : "(refused: " + error + ")";
}

TEST(PlotFileUpdate, ReplacesOnlyTheChangedValuesKeepingTheLayout) {
    const std::string text =
        "{\"format\":\"cadhost plot\",\r\n"
        "  \"custom\" : {\n"
        "    \"GammaMode_Speed\"   :0 ,\"BothSideProcess_Speed\": 0,\n"
        "    \"RASTER_\\u0043hangeColor\": false,\n"
        "    \"Note\": \"a, b } c\"\n"
        "  },\n"
        "  \"pages\": [ {\"calls\": [ ]} ]\n"
        "}\n";
    EXPECT_EQ(updated(text, {{"BothSideProcess_Speed", std::int32_t{1}},
                             {"GammaMode_Speed", std::int32_t{-12}},
                             {"RASTER_ChangeColor", true},
                             {"Note", std::string("\"new\" \xC3\xA9")}}),
              "{\"format\":\"cadhost plot\",\r\n"
              "  \"custom\" : {\n"
              "    \"GammaMode_Speed\"   :-12 ,\"BothSideProcess_Speed\": 1,\n"
              "    \"RASTER_\\u0043hangeColor\": true,\n"
              "    \"Note\": \"\\\"new\\\" \xC3\xA9\"\n"
              "  },\n"
              "  \"pages\": [ {\"calls\": [ ]} ]\n"
              "}\n");
    // A value may change its type, as when the editor writes a long item
    // where the file held a Boolean one.
    EXPECT_EQ(updated("{\"custom\": {\"A\": true}}", {{"A", std::int32_t{2}}}), "{\"custom\": {\"A\": 2}}");
    EXPECT_EQ(updated("{\"custom\": {\"A\": true}}", {}), "{\"custom\": {\"A\": true}}");
}

TEST(PlotFileUpdate, FindsTheTopLevelCustomObjectPastLookAlikes) {
    const std::string text =
        "\xEF\xBB\xBF{\"document_path\": \"C:\\\\x\\\"custom\\\": {\\\"A\\\": 1}\",\n"
        " \"pictures\": {\"custom\": {\"width\": 1, \"A\": [1, {\"A\": 2}]}},\n"
        " \"custom\": {\"B\": \"[{\", \"A\": 3},\n"
        " \"pages\": []}";
    EXPECT_EQ(updated(text, {{"A", std::int32_t{4}}}),
              "\xEF\xBB\xBF{\"document_path\": \"C:\\\\x\\\"custom\\\": {\\\"A\\\": 1}\",\n"
              " \"pictures\": {\"custom\": {\"width\": 1, \"A\": [1, {\"A\": 2}]}},\n"
              " \"custom\": {\"B\": \"[{\", \"A\": 4},\n"
              " \"pages\": []}");
}

TEST(PlotFileUpdate, RefusesItemsTheFileDoesNotHold) {
    const std::string text = "{\"custom\": {\"A\": 1}, \"pages\": []}";
    EXPECT_EQ(updated(text, {{"B", std::int32_t{1}}}), "(refused: custom.B is not an item of the plot file)");
    EXPECT_EQ(updated(text, {{"A", std::int32_t{2}}, {"A", std::int32_t{3}}}), "(refused: custom.A is given twice)");
    EXPECT_EQ(updated("{\"pages\": []}", {{"A", std::int32_t{1}}}),
              "(refused: the plot file has no \"custom\" object)");
    EXPECT_EQ(updated("{\"custom\": {\"A\": 1", {{"A", std::int32_t{1}}}),
              "(refused: the plot file's text cannot be followed)");
}

class Locked_File : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("plot_file_update_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    std::filesystem::path folder;
};

// The new file's name: "." + name + "." + six random characters, the name cut
// (at a character's first byte) when the whole would pass the folder's limit.
TEST(FileBeside, NamesTooLongForTheFolderAreCutToFit) {
    const std::string e_acute = "\xC3\xA9";  // two bytes
    struct Case {
        std::string name;
        std::size_t limit;
        std::string pattern;
    };
    const Case cases[] = {
        {"out.prn", 255, ".out.prn.XXXXXX"},
        {std::string(247, 'a'), 255, "." + std::string(247, 'a') + ".XXXXXX"},  // 255 bytes: fits
        {std::string(248, 'a'), 255, "." + std::string(247, 'a') + ".XXXXXX"},
        {std::string(255, 'a'), 255, "." + std::string(247, 'a') + ".XXXXXX"},
        {std::string(246, 'a') + e_acute + "b", 255, "." + std::string(246, 'a') + ".XXXXXX"},  // not inside the é
        {std::string(245, 'a') + e_acute + "b", 255, "." + std::string(245, 'a') + e_acute + ".XXXXXX"},
        {"abcdef", 12, ".abcd.XXXXXX"},
        {"abcdef", 8, "..XXXXXX"},
    };
    for (const Case& c : cases) {
        const std::string pattern = cadhost::file_beside_pattern(c.name, c.limit);
        EXPECT_EQ(pattern, c.pattern) << c.name.size() << " bytes, limit " << c.limit;
        EXPECT_LE(pattern.size(), std::max<std::size_t>(c.limit, 8)) << c.name.size() << " bytes, limit " << c.limit;
    }
}

using cadhost::plot::Plot_File_Lock;

TEST_F(Locked_File, ASecondTakerWaitsWhileTheLockIsHeldAndMayGiveUp) {
    const auto plot = folder / "plot.json";
    write(plot, "v1");
    Plot_File_Lock::Attempt first = Plot_File_Lock::take(plot.string(), {});
    ASSERT_TRUE(first.lock.has_value()) << first.error;
    int started = 0;
    int polls = 0;
    const Plot_File_Lock::Attempt second =
        Plot_File_Lock::take(plot.string(), {[&] { ++started; }, [&] { return ++polls == 3; }});
    EXPECT_FALSE(second.lock.has_value());
    EXPECT_TRUE(second.given_up);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(polls, 3);

    first.lock.reset();
    const Plot_File_Lock::Attempt third =
        Plot_File_Lock::take(plot.string(), {[&] { ++started; }, [] { return true; }});
    EXPECT_TRUE(third.lock.has_value()) << third.error;
    EXPECT_EQ(started, 1) << "a free lock is not waited for";
}

// The holder renames a new file over the one the waiter waits on, as the
// write-back does, and lets go: the waiter must end up holding the new file,
// holding the text the holder wrote.
TEST_F(Locked_File, AWaiterLocksTheFileThePathNamesOnceTheHolderIsDone) {
    const auto plot = folder / "plot.json";
    write(plot, "v1");
    Plot_File_Lock::Attempt holder = Plot_File_Lock::take(plot.string(), {});
    ASSERT_TRUE(holder.lock.has_value()) << holder.error;
    std::string error;
    const Plot_File_Lock::Attempt waiter =
        Plot_File_Lock::take(plot.string(), {{}, [&] {
                                                 if (holder.lock) {
                                                     EXPECT_TRUE(holder.lock->holds("v1", error)) << error;
                                                     write(folder / ".plot.json.new", "v2");
                                                     std::filesystem::rename(folder / ".plot.json.new", plot);
                                                     holder.lock.reset();
                                                 }
                                                 return false;
                                             }});
    ASSERT_TRUE(waiter.lock.has_value()) << waiter.error;
    EXPECT_TRUE(waiter.lock->holds("v2", error)) << error;
    EXPECT_FALSE(waiter.lock->holds("v1", error));
}

// What the write-back checks before its new file takes the plot file's place.
TEST_F(Locked_File, ALockedFileChangedOrReplacedPastTheLockNoLongerHoldsItsText) {
    const auto plot = folder / "plot.json";
    write(plot, "v1");
    const Plot_File_Lock::Attempt taken = Plot_File_Lock::take(plot.string(), {});
    ASSERT_TRUE(taken.lock.has_value()) << taken.error;
    std::string error;
    EXPECT_TRUE(taken.lock->holds("v1", error)) << error;
    struct Case {
        const char* title;
        bool replaced;  // a new file renamed over it, or the text changed in place
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"longer", false, "v1 and more", "the file changed while the dialog was open"},
        {"changed", false, "v9", "the file changed while the dialog was open"},
        {"shorter", false, "v", "the file changed while the dialog was open"},
        {"replaced with the same text", true, "v1", "the file was replaced while the dialog was open"},
    };
    for (const Case& c : cases) {
        if (c.replaced) {
            write(folder / "other.json", c.text);
            std::filesystem::rename(folder / "other.json", plot);
        } else {
            write(plot, c.text);  // in place, past the lock
        }
        error.clear();
        EXPECT_FALSE(taken.lock->holds("v1", error)) << c.title;
        EXPECT_EQ(error, c.error) << c.title;
    }
}

TEST_F(Locked_File, OnlyARegularFileIsLockedAndNothingIsWaitedFor) {
    ASSERT_EQ(::mkfifo((folder / "pipe.json").c_str(), 0644), 0);
    std::filesystem::create_directories(folder / "folder.json");
    for (const char* name : {"pipe.json", "folder.json"}) {
        const Plot_File_Lock::Attempt attempt = Plot_File_Lock::take((folder / name).string(), {});
        EXPECT_FALSE(attempt.lock.has_value());
        EXPECT_EQ(attempt.error, "is not a regular file") << name;
    }
    const Plot_File_Lock::Attempt missing = Plot_File_Lock::take((folder / "missing.json").string(), {});
    EXPECT_FALSE(missing.lock.has_value());
    EXPECT_EQ(missing.error.rfind("cannot be found: ", 0), 0u) << missing.error;
    EXPECT_EQ(entries(), 2u) << "a file was made";
}

}  // namespace
