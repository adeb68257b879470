// The working file read by an independent XML reader (xmllint of libxml2):
// what the editor writes is well-formed XML, and the same file laid out anew
// by that reader still validates and holds the same values. Skipped, with the
// reason, when xmllint is not installed.
#include <advanced_definitions.h>
#include <editor_files.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "definitions_test.h"

namespace {

using namespace definitions_test;

std::string find_xmllint() {
    std::vector<std::string> candidates;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream folders(path);
        for (std::string folder; std::getline(folders, folder, ':');) candidates.push_back(folder + "/xmllint");
    }
    candidates.push_back("/usr/bin/xmllint");
    for (const std::string& candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

struct Run_Result {
    int exit_code = -1;
    std::string output;
};

// Runs a command line and collects what it writes to its output and errors.
Run_Result run(const std::string& command) {
    Run_Result result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) result.output.append(chunk, n);
    const int status = ::pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The forty entries' values as the buffers hold them.
std::vector<std::optional<Values>> buffer_values() {
    std::vector<std::optional<Values>> values;
    for (int k = 0; k < 40; ++k) values.push_back(parse_values(g_paper_entry_buffers[k]));
    return values;
}

class Xml_Reader : public Definitions_Test {
protected:
    void SetUp() override {
        Definitions_Test::SetUp();
        m_xmllint = find_xmllint();
        if (m_xmllint.empty()) GTEST_SKIP() << "xmllint (Debian package libxml2-utils) is not installed";
    }

    // Writes a working file with distinct values in every entry, through the
    // entry buffers and the rewrite.
    void write_distinct_working_file() {
        std::vector<Values> entries = distinct_entries();
        entries[3] = {-7, 0, -50, 50, -2147483647 - 1, 2147483647, 0, 3, 2, 40};
        extract_paper_entries(definitions_text(entries).c_str());
        ASSERT_TRUE(rewrite_definitions_file());
    }

    std::string m_xmllint;
};

TEST_F(Xml_Reader, TheWrittenFilesAreWellFormedXml) {
    ASSERT_TRUE(write_default_definitions());
    Run_Result check = run(m_xmllint + " --noout " + quoted(linux_path(working_path)));
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_EQ(check.output, "");

    write_distinct_working_file();
    check = run(m_xmllint + " --noout " + quoted(linux_path(working_path)));
    EXPECT_EQ(check.exit_code, 0) << check.output;
}

TEST_F(Xml_Reader, AFileLaidOutAnewValidatesAndHoldsTheSameValues) {
    write_distinct_working_file();
    const std::vector<std::optional<Values>> written = buffer_values();

    const std::string formatted = linux_path(u"C:\\Temp\\formatted.px_");
    const Run_Result format =
        run(m_xmllint + " --format --output " + quoted(formatted) + " " + quoted(linux_path(working_path)));
    ASSERT_EQ(format.exit_code, 0) << format.output;

    std::fill(std::begin(g_definitions_text), std::end(g_definitions_text), '#');
    ASSERT_EQ(read_text_file(u"C:\\Temp\\formatted.px_", g_definitions_text).status, Text_Read_Status::read);
    const std::string text = g_definitions_text;
    // The reader put each element on a line of its own.
    EXPECT_THAT(text, ::testing::HasSubstr("<gamma>1300</gamma>\n"));
    EXPECT_EQ(validate_advanced_definitions(g_definitions_text), 1);

    std::memset(g_paper_entry_buffers, 0, sizeof g_paper_entry_buffers);
    extract_paper_entries(g_definitions_text);
    EXPECT_EQ(buffer_values(), written);
    EXPECT_EQ(written[6], Values({-7, 0, -50, 50, -2147483647 - 1, 2147483647, 0, 3, 2, 40}));
}

}  // namespace
