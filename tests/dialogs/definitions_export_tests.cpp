// Export of the working file from the custom properties dialog: the
// permission, the save dialog, the folder chosen and the name written, the
// temporary folder, paths the split cannot hold, a failed copy, and the
// exported file read by an independent XML reader.
#include <advanced_definitions.h>
#include <editor_state.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win_user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "exchange_test.h"

namespace exchange_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char16_t exported_path[] = u"C:\\Exports\\vantoRMK42K62.px_";
constexpr char16_t refused_folder[] = u"The selected folder cannot be used for export.";

class Export : public Exchange_Test {};

TEST_F(Export, WithoutThePermissionShowsWhyAndOpensNoFileDialog) {
    g_export_allowed = 0;
    run("press 1034\nanswer OK\ncancel\n");
    EXPECT_THAT(errors(), ElementsAre(u"You cannot export until the Custom Properties settings have been set.\n\n"
                                      u"Push the OK button to close Custom Properties,\n"
                                      u"then re-open Custom Properties to export."));
    EXPECT_THAT(winctl::file_dialogs(), IsEmpty());
    EXPECT_FALSE(file_exists(exported_path));
}

TEST_F(Export, AsksForAFolderWithASaveDialog) {
    run("press 1034\nfolder \"C:\\Exports\"\ncancel\n");
    const auto dialogs = winctl::file_dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const winctl::FileDialogCall& call = dialogs[0];
    EXPECT_FALSE(call.open);
    EXPECT_EQ(call.owner, nullptr);
    EXPECT_EQ(call.title, u"Select Folder");
    EXPECT_EQ(call.initial_folder, u"c:\\");
    EXPECT_EQ(call.initial_file, u"vantoRMK42K62.px_");
    EXPECT_EQ(call.default_extension, u"px_");
    EXPECT_THAT(call.filter, ElementsAre(u"Advanced Definitions (vantoRMK42K62.px_)", u"*.px_"));
    EXPECT_EQ(call.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(call.chosen, exported_path);
}

// ---- What is written where.

struct Choice {
    const char* action;       // in the save dialog
    const char16_t* written;  // the file written, or null
    const char16_t* message;  // the refusal, or null
};

void PrintTo(const Choice& c, std::ostream* out) { *out << c.action; }

class Export_Choice : public Exchange_Test, public ::testing::WithParamInterface<Choice> {};

TEST_P(Export_Choice, WritesTheWorkingFileUnderItsOwnNameOrRefuses) {
    const std::string working = read_working_file();
    write_file(u"C:\\Exports\\vantoRMK42K62.px_", "an older export");
    std::filesystem::create_directories(linux_path(u"C:\\Temp\\Sub"));
    run(std::string("press 1034\n") + GetParam().action + "\n" + (GetParam().message ? "answer OK\n" : "") +
        "cancel\n");
    if (GetParam().message != nullptr) {
        EXPECT_THAT(errors(), ElementsAre(GetParam().message));
        EXPECT_EQ(read_file(exported_path), "an older export");
    } else {
        EXPECT_THAT(errors(), IsEmpty());
    }
    if (GetParam().written != nullptr) {
        EXPECT_EQ(read_file(GetParam().written), working);
    }
    // The working file is as it was, and nothing else is in its folder.
    EXPECT_EQ(read_working_file(), working);
    EXPECT_THAT(working_folder_files(), ::testing::UnorderedElementsAre("vantoRMK42K62.px_", "Sub"));
    EXPECT_EQ(g_export_allowed, 1);
}

INSTANTIATE_TEST_SUITE_P(Choices, Export_Choice,
                         ::testing::Values(Choice{"folder \"C:\\Exports\"", exported_path, nullptr},
                                           // Another name typed: the working file's name is written all the same.
                                           Choice{"file \"C:\\Exports\\other.txt\"", exported_path, nullptr},
                                           Choice{"file \"C:\\Exports\\other\"", exported_path, nullptr},
                                           Choice{"folder \"C:\\Temp\\Sub\"", u"C:\\Temp\\Sub\\vantoRMK42K62.px_",
                                                  nullptr},
                                           // The temporary folder, in any letter case.
                                           Choice{"folder \"C:\\Temp\"", nullptr, refused_folder},
                                           Choice{"folder \"c:\\TEMP\"", nullptr, refused_folder},
                                           Choice{"file \"C:\\Temp\\copy.px_\"", nullptr, refused_folder},
                                           // A folder the copy cannot reach.
                                           Choice{"folder \"C:\\Missing\"", nullptr, refused_folder},
                                           Choice{"file cancel", nullptr, nullptr}));

// The temporary folder is refused by its name, in any letter case, even where
// a copy into it would succeed.
TEST_F(Export, TheTemporaryFolderIsRecognisedWithoutRegardToCase) {
    std::memset(g_temp_folder, 0, sizeof g_temp_folder);
    std::u16string_view(u"C:\\Exports\\").copy(g_temp_folder, 11);
    run("press 1034\nfolder \"c:\\EXPORTS\"\nanswer OK\ncancel\n");
    EXPECT_THAT(errors(), ElementsAre(refused_folder));
    EXPECT_FALSE(file_exists(exported_path));
}

TEST_F(Export, AFailedCopyIsReportedAndLeavesTheOldExport) {
    write_file(exported_path, "an older export");
    winctl::fail_next_create_file(exported_path);
    run("press 1034\nfolder \"C:\\Exports\"\nanswer OK\ncancel\n");
    EXPECT_THAT(errors(), ElementsAre(refused_folder));
    EXPECT_EQ(read_file(exported_path), "an older export");
}

TEST_F(Export, AMissingWorkingFileIsReportedAsAFailedCopy) {
    std::filesystem::remove(linux_path(definitions_test::working_path));
    run("press 1034\nfolder \"C:\\Exports\"\nanswer OK\ncancel\n");
    EXPECT_THAT(errors(), ElementsAre(refused_folder));
    EXPECT_FALSE(file_exists(exported_path));
}

// ---- Paths whose folder or file name is longer than 255 characters.

struct Long_Path {
    std::size_t folder_length;  // the folder part after the drive, with both backslashes
    std::size_t file_stem;      // characters of the chosen file name before ".px_"
    bool refused;
};

void PrintTo(const Long_Path& p, std::ostream* out) { *out << p.folder_length << " and " << p.file_stem; }

// "C:" and a folder part of the length, of folders of at most 50 characters.
std::u16string folder_of_length(std::size_t length) {
    std::u16string folder = u"C:\\";
    const std::size_t first = (length - 1) % 51;
    EXPECT_NE(first, 1u) << "a folder would have no name";
    if (first > 0) folder += std::u16string(first - 1, u'f') + u"\\";
    while (folder.size() < length + 2) folder += std::u16string(50, u'f') + u"\\";
    EXPECT_EQ(folder.size(), length + 2);
    return folder;
}

class Export_Long_Path : public Exchange_Test, public ::testing::WithParamInterface<Long_Path> {};

TEST_P(Export_Long_Path, IsRefusedBeforeAnythingIsCopied) {
    const std::u16string folder = folder_of_length(GetParam().folder_length);
    std::filesystem::create_directories(linux_path(folder));
    run_choosing(folder + std::u16string(GetParam().file_stem, u'n') + u".px_",
                 "press 1034\n" + std::string(GetParam().refused ? "answer OK\n" : "") + "cancel\n");
    const std::u16string target = folder + u"vantoRMK42K62.px_";
    if (GetParam().refused) {
        EXPECT_THAT(errors(), ElementsAre(refused_folder));
        EXPECT_FALSE(file_exists(target));
    } else {
        EXPECT_THAT(errors(), IsEmpty());
        EXPECT_EQ(read_file(target), read_working_file());
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, Export_Long_Path,
                         ::testing::Values(Long_Path{255, 8, false}, Long_Path{256, 8, true}, Long_Path{300, 8, true},
                                           Long_Path{10, 255, false}, Long_Path{10, 256, true},
                                           Long_Path{10, 300, true}));

// ---- The exported file read by xmllint.

std::string find_xmllint() {
    std::stringstream folders(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (::access((folder + "/xmllint").c_str(), X_OK) == 0) return folder + "/xmllint";
    }
    return ::access("/usr/bin/xmllint", X_OK) == 0 ? "/usr/bin/xmllint" : "";
}

TEST_F(Export, TheExportedFileIsWellFormedXml) {
    const std::string xmllint = find_xmllint();
    if (xmllint.empty()) GTEST_SKIP() << "xmllint (Debian package libxml2-utils) is not installed";
    run("press 1034\nfolder \"C:\\Exports\"\ncancel\n");
    ASSERT_TRUE(file_exists(exported_path));
    const std::string command = xmllint + " --noout '" + linux_path(exported_path) + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace exchange_test
