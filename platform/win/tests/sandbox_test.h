// A fresh sandbox per test: an empty folder standing for the drives (with an
// empty C:), every scripted answer at its default, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "win_control.h"

namespace wintest {

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "winapi-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "C");
        winctl::reset();
        winctl::set_sandbox_root(m_root.string());
    }

    void TearDown() override {
        winctl::reset();
        std::filesystem::remove_all(m_root);
    }

    // A Linux path below the sandbox root ("C/Data/a.ini").
    std::string at(const std::string& relative) const { return (m_root / relative).string(); }

    void write_file(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(at(relative)).parent_path());
        std::ofstream(at(relative), std::ios::binary) << bytes;
    }

    std::string read_file(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void copy_file(const std::string& from_linux, const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(at(relative)).parent_path());
        std::filesystem::copy_file(from_linux, at(relative), std::filesystem::copy_options::overwrite_existing);
    }

    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

}  // namespace wintest
