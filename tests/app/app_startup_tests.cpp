// Start-up of the plug-in: where it finds its per-language resource library,
// what happens when there is none, and what unloading frees.
#include <gtest/gtest.h>
#include <host_control.h>
#include <win_control.h>
#include <windows.h>

#include <string>

#include "sandbox.h"

namespace {

// The stem the plug-in was built under; the resource library searched for is a stem followed by
// "Res.dll", and the not-found message names this stem's library even when the plug-in file has
// another stem.
const std::u16string deliverable = winctl::u16(TEST_DELIVERABLE_NAME);
// Install folder of most tests; the resource library's candidates are the language's subfolder
// under it (such as "en\") and this folder itself.
const std::u16string drv = u"C:\\Plot\\drv\\";

// Compares each loaded module's Windows path without regard to case, so the answer does not hang
// on how a path's letters are cased.
bool is_loaded(const std::u16string& windows_path) {
    for (const auto& module : winctl::loaded_modules()) {
        if (_wcsicmp(module.windows_path.c_str(), windows_path.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

// Looks for a whole, exact line of debug output, such as the plug-in's report of what InitInstance
// or ExitInstance returned.
bool debug_output_has(const std::u16string& line) {
    for (const auto& text : winctl::debug_output()) {
        if (text == line) {
            return true;
        }
    }
    return false;
}

class AppStartup : public ::testing::Test {
protected:
    // Each test starts from a reset host whose language is English, so only the tests that change
    // the language see another folder searched.
    void SetUp() override {
        hostctl::reset();
        hostctl::set_language(u"en");
    }

    // The stem given here, not the deliverable's name, decides which resource library the plug-in
    // searches for, as the renamed-plug-in test shows.
    void install_plugin(const std::u16string& stem) const { sandbox.install(TEST_PLUGIN_FILE, drv + stem + u".hdi"); }
    void install_resource_library(const std::u16string& windows_path) const {
        sandbox.install(TEST_RESOURCE_LIBRARY_FILE, windows_path);
    }

    testkit::Sandbox sandbox;
};

// One install layout: where copies of the resource library are placed, and whether the copy in the
// language folder, rather than the one beside the plug-in, is expected to be loaded.
struct Placement {
    const char* name;
    bool in_language_folder;
    bool in_plugin_folder;
    bool expect_language_folder;
};

class ResourceLibraryPlacement : public AppStartup, public ::testing::WithParamInterface<Placement> {};

TEST_P(ResourceLibraryPlacement, LoadsTheFirstCandidateFound) {
    const Placement& placement = GetParam();
    const std::u16string in_language = drv + u"en\\" + deliverable + u"Res.dll";
    const std::u16string beside = drv + deliverable + u"Res.dll";
    install_plugin(deliverable);
    if (placement.in_language_folder) {
        install_resource_library(in_language);
    }
    if (placement.in_plugin_folder) {
        install_resource_library(beside);
    }

    HMODULE plugin = LoadLibraryW((drv + deliverable + u".hdi").c_str());
    ASSERT_NE(plugin, nullptr) << winctl::last_loader_message();
    EXPECT_TRUE(winctl::message_boxes().empty());
    // Exactly one candidate ends up loaded; with both installed, the language folder's copy wins.
    EXPECT_EQ(is_loaded(in_language), placement.expect_language_folder);
    EXPECT_EQ(is_loaded(beside), !placement.expect_language_folder);

    // Unloading the plug-in frees its resource library.
    const std::u16string chosen = placement.expect_language_folder ? in_language : beside;
    // Freeing the plug-in must free the chosen library exactly once, and ExitInstance reports 1 on
    // this path.
    ASSERT_TRUE(FreeLibrary(plugin));
    EXPECT_FALSE(is_loaded(chosen));
    EXPECT_EQ(winctl::load_counts(chosen).frees, 1u);
    EXPECT_TRUE(debug_output_has(deliverable + u": ExitInstance returned 1"));
}

INSTANTIATE_TEST_SUITE_P(Placements, ResourceLibraryPlacement,
                         ::testing::Values(Placement{"LanguageFolderOnly", true, false, true},
                                           Placement{"BothFolders", true, true, true},
                                           Placement{"PluginFolderOnly", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without any resource library the load fails with ERROR_DLL_INIT_FAILED after one OK-only message
// box; ExitInstance still runs and returns 0, and the plug-in is not left loaded.
TEST_F(AppStartup, NoResourceLibraryRefusesTheLoadWithTheDeliverablesName) {
    install_plugin(deliverable);

    EXPECT_EQ(LoadLibraryW((drv + deliverable + u".hdi").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));

    const auto boxes = winctl::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"DLL not found: " + deliverable + u"Res.dll");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_TRUE(debug_output_has(deliverable + u": InitInstance returned 0"));
    EXPECT_TRUE(debug_output_has(deliverable + u": ExitInstance returned 0"));
    EXPECT_FALSE(is_loaded(drv + deliverable + u".hdi"));
}

// Each candidate under the plug-in's own stem is tried once, in the language folder and beside the
// plug-in, before the load is refused, while the message still names the deliverable's library.
TEST_F(AppStartup, RenamedPluginSearchesItsOwnStemButNamesTheDeliverable) {
    install_plugin(u"Plotter");
    // A resource library under the deliverable's name is not the one searched for.
    install_resource_library(drv + u"en\\" + deliverable + u"Res.dll");

    EXPECT_EQ(LoadLibraryW((drv + u"Plotter.hdi").c_str()), nullptr);
    ASSERT_EQ(winctl::message_boxes().size(), 1u);
    EXPECT_EQ(winctl::message_boxes()[0].text, u"DLL not found: " + deliverable + u"Res.dll");
    EXPECT_EQ(winctl::load_counts(drv + u"en\\PlotterRes.dll").attempts, 1u);
    EXPECT_EQ(winctl::load_counts(drv + u"PlotterRes.dll").attempts, 1u);

    // Once the stem's own library sits in the language folder, the same plug-in file loads, and
    // freeing the plug-in frees that library too.
    install_resource_library(drv + u"en\\PlotterRes.dll");
    HMODULE plugin = LoadLibraryW((drv + u"Plotter.hdi").c_str());
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(is_loaded(drv + u"en\\PlotterRes.dll"));
    FreeLibrary(plugin);
    EXPECT_FALSE(is_loaded(drv + u"en\\PlotterRes.dll"));
}

// The language is read at each load and not kept from an earlier one: German and then English each
// select their own folder.
TEST_F(AppStartup, LanguageIsAskedAtEveryStartUp) {
    install_plugin(deliverable);
    install_resource_library(drv + u"ge\\" + deliverable + u"Res.dll");
    install_resource_library(drv + u"en\\" + deliverable + u"Res.dll");

    hostctl::set_language(u"ge");
    HMODULE plugin = LoadLibraryW((drv + deliverable + u".hdi").c_str());
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(is_loaded(drv + u"ge\\" + deliverable + u"Res.dll"));
    FreeLibrary(plugin);

    hostctl::set_language(u"en");
    plugin = LoadLibraryW((drv + deliverable + u".hdi").c_str());
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(is_loaded(drv + u"en\\" + deliverable + u"Res.dll"));
    FreeLibrary(plugin);
}

TEST_F(AppStartup, LongInstallFolderIsComposedWhole) {
    // A folder far longer than MAX_PATH: the candidates are composed in full.
    std::u16string folder = u"C:\\";
    for (int i = 0; i < 12; ++i) {
        folder += u"a rather long folder name " + winctl::u16(std::to_string(i)) + u"\\";
    }
    // Guards the premise: over 300 characters is beyond MAX_PATH's 260, so no candidate fits a
    // buffer of that fixed size.
    ASSERT_GT(folder.size(), 300u);
    sandbox.install(TEST_PLUGIN_FILE, folder + deliverable + u".hdi");
    sandbox.install(TEST_RESOURCE_LIBRARY_FILE, folder + u"en\\" + deliverable + u"Res.dll");

    HMODULE plugin = LoadLibraryW((folder + deliverable + u".hdi").c_str());
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(is_loaded(folder + u"en\\" + deliverable + u"Res.dll"));
    FreeLibrary(plugin);
}

}  // namespace
