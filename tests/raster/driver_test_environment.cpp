/*
 * Implements the driver tests' fixture: SetUp resets the host control layer and saves the module
 * handle, the resource library and the host's counts of live objects, references and unbalanced
 * releases. The arrangement helpers install files into the sandbox, load them with LoadLibraryW
 * and make them the running module or the resource library, recording each loaded handle. TearDown
 * restores the saved handles, frees the loaded libraries and expects all three counts back at
 * their SetUp values. record copies an HT_Exception's fields so they can be compared after the
 * exception is gone.
 */
#include "driver_test_environment.h"

#include <afxwin.h>
#include <mfcdll1.h>
#include <win_control.h>

#include <filesystem>
#include <fstream>

namespace drivertest {

// TEST_DELIVERABLE_NAME is a narrow string given at build time; every path helper below is built
// from its UTF-16 form.
std::u16string deliverable_name() { return winctl::u16(TEST_DELIVERABLE_NAME); }

// For a deliverable name X this gives the drv_folder path ending in X.hdi; description_path puts
// X.DRC under the "en" subfolder of the same folder.
std::u16string plugin_path() { return drv_folder + deliverable_name() + u".hdi"; }

std::u16string description_path() { return drv_folder + u"en\\" + deliverable_name() + u".DRC"; }

Caught_Error record(const HT_Exception& error) {
    Caught_Error caught;
    caught.thrown = true;
    caught.number = error.get_message_number();
    caught.severity = error.get_severity();
    caught.module = error.get_module();
    caught.where = error.get_where();
    caught.what = error.get_what();
    caught.revision = error.get_revision();
    // Trace names are copied in index order, so trace.back() is the last name pushed onto the
    // exception.
    for (std::int32_t i = 0; i < error.get_trace_count(); ++i) {
        caught.trace.emplace_back(error.get_trace(i));
    }
    return caught;
}

void Driver_Test::SetUp() {
    hostctl::reset();
    hostctl::set_language(u"en");
    // run_as_module, run_as_handle and use_resource_library overwrite these two globals, so SetUp
    // saves them for TearDown to put back.
    m_saved_instance = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
    m_saved_resource_library = theApp.m_resource_module;
    // Baselines for TearDown: a test passes its leak checks only if it leaves each of these three
    // counts as it found them.
    m_live_objects = hostctl::live_objects_total();
    m_references = hostctl::outstanding_references();
    m_unbalanced_releases = hostctl::unbalanced_releases();
}

void Driver_Test::TearDown() {
    AfxGetStaticModuleState()->m_hCurrentInstanceHandle = m_saved_instance;
    theApp.m_resource_module = m_saved_resource_library;
    // The saved module handles are restored before any library is freed, so the globals never name
    // a freed module; libraries are then freed in the reverse of their load order.
    for (auto module = m_loaded.rbegin(); module != m_loaded.rend(); ++module) {
        FreeLibrary(*module);
    }
    m_loaded.clear();
    // A device, definition or handler a test forgets to release shows up here as a changed count
    // after the test body has finished.
    EXPECT_EQ(hostctl::live_objects_total(), m_live_objects) << "host objects left alive";
    EXPECT_EQ(hostctl::outstanding_references(), m_references) << "references left in the pool";
    EXPECT_EQ(hostctl::unbalanced_releases(), m_unbalanced_releases) << "references released twice";
}

HMODULE Driver_Test::load(const std::string& linux_file, const std::u16string& windows_path) {
    // Rewriting a file that is loaded would corrupt the library in memory.
    if (!std::filesystem::exists(sandbox.linux_path(windows_path))) {
        // An existing file is loaded as it stands, so a test can place its own file at the path
        // before calling a loader helper.
        sandbox.install(linux_file, windows_path);
    }
    HMODULE module = LoadLibraryW(windows_path.c_str());
    EXPECT_NE(module, nullptr) << winctl::last_loader_message();
    // Only successful loads are recorded, so TearDown never passes a null handle to FreeLibrary.
    if (module != nullptr) {
        m_loaded.push_back(module);
    }
    return module;
}

void Driver_Test::use_plugin() {
    const std::u16string language_folder = drv_folder + u"en\\";
    // The plug-in's own start-up loads its resource library from here.
    sandbox.install(TEST_RESOURCE_LIBRARY_FILE, language_folder + deliverable_name() + u"Res.dll");
    // The description and resource library are installed before the plug-in is loaded, so its
    // start-up finds them in place.
    install_description("en", description_path());
    run_as_module(TEST_PLUGIN_FILE, plugin_path());
    // The resource library installed above already exists, so load only loads it; its handle is
    // then both resource_library() and the application's resource module.
    use_resource_library(TEST_RESOURCE_LIBRARY_FILE, language_folder + deliverable_name() + u"Res.dll");
}

void Driver_Test::run_as_module(const std::string& linux_file, const std::u16string& windows_path) {
    AfxGetStaticModuleState()->m_hCurrentInstanceHandle = load(linux_file, windows_path);
}

void Driver_Test::use_resource_library(const std::string& linux_file, const std::u16string& windows_path) {
    m_resource_library = load(linux_file, windows_path);
    theApp.m_resource_module = m_resource_library;
}

// The handle is not recorded in m_loaded, so TearDown never frees it; it only restores the saved
// handle.
void Driver_Test::run_as_handle(HINSTANCE handle) { AfxGetStaticModuleState()->m_hCurrentInstanceHandle = handle; }

void Driver_Test::write_file(const std::u16string& windows_path, const std::string& text) const {
    const std::filesystem::path target = sandbox.linux_path(windows_path);
    // Missing parent folders are created first; the binary stream writes the text bytes without
    // newline translation.
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << text;
}

void Driver_Test::install_description(const char* language, const std::u16string& windows_path) const {
    // The language token picks the shipped file, so "en" installs en.drc from the
    // TEST_DEVICE_DESCRIPTIONS folder at the given Windows path.
    sandbox.install(std::string(TEST_DEVICE_DESCRIPTIONS) + "/" + language + ".drc", windows_path);
}

}  // namespace drivertest
