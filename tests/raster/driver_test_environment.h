// The fixture of the driver's tests: a fresh sandbox and host, the running
// plug-in module and resource library of the driver's code in this test
// program, and after each test no host object or reference more than before.
#pragma once

#include <gtest/gtest.h>
#include <host_control.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sandbox.h"

namespace drivertest {

// The folder the host installs its plug-ins in.
inline const std::u16string drv_folder = u"C:\\Program Files\\CAD Host\\drv\\";
// The English host-15 plug-in of this width, by its deliverable name.
std::u16string deliverable_name();
// The plug-in at drv_folder and its device description in the "en" folder.
std::u16string plugin_path();
std::u16string description_path();

// What a host exception carried, for comparison after it is gone.
struct Caught_Error {
    bool thrown = false;
    std::int32_t number = 0;
    std::int32_t severity = 0;
    HMODULE module = nullptr;
    std::u16string where;
    std::u16string what;
    std::u16string revision;
    std::vector<std::u16string> trace;
};
Caught_Error record(const HT_Exception& error);

// Runs `steps` and records the host exception they throw (by value).
template <class Steps>
Caught_Error catch_host_error(Steps&& steps) {
    try {
        steps();
    } catch (const HT_Exception& error) {
        return record(error);
    }
    return {};
}

class Driver_Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The arrangements below are public so that tables of cases can use them.

    // Installs the built English plug-in, its resource library in the
    // language folder and the English device description beside that, loads
    // the plug-in and makes it the module the driver's code runs as, with its
    // resource library.
    void use_plugin();
    // Loads `linux_file` installed at `windows_path` (unless a file is there
    // already) and makes it the module the driver's code runs as.
    void run_as_module(const std::string& linux_file, const std::u16string& windows_path);
    // Loads `linux_file` installed at `windows_path` (unless a file is there
    // already) as the resource library.
    void use_resource_library(const std::string& linux_file, const std::u16string& windows_path);
    // Sets the module the driver's code runs as to a handle of the test's
    // choosing (null, or one the platform does not know).
    void run_as_handle(HINSTANCE handle);
    // Writes a text file (UTF-8) at a Windows path of the sandbox.
    void write_file(const std::u16string& windows_path, const std::string& text) const;
    // Installs a shipped device description (language token) at a path.
    void install_description(const char* language, const std::u16string& windows_path) const;

    HMODULE resource_library() const { return m_resource_library; }

    testkit::Sandbox sandbox;

private:
    HMODULE load(const std::string& linux_file, const std::u16string& windows_path);

    std::vector<HMODULE> m_loaded;
    HMODULE m_resource_library = nullptr;
    HINSTANCE m_saved_instance = nullptr;
    HMODULE m_saved_resource_library = nullptr;
    std::int32_t m_live_objects = 0;
    std::int64_t m_references = 0;
    std::int32_t m_unbalanced_releases = 0;
};

}  // namespace drivertest
