// The host's language, HTML help, capabilities loader and version.
#include "host_test_fixture.h"

#ifndef EXPECTED_HOST_VERSION
#error "EXPECTED_HOST_VERSION must name the host version linked"
#endif

namespace {

using Host_Services_Test = Host_Test;

// set_language changes what GetLanguage answers, and reset puts back the default of en.
TEST_F(Host_Services_Test, TheLanguageIsEnglishUntilTheHostSetsAnother) {
    EXPECT_EQ(std::u16string(GetLanguage()), u"en");
    hostctl::set_language(u"ge");
    EXPECT_EQ(std::u16string(GetLanguage()), u"ge");
    hostctl::reset();
    EXPECT_EQ(std::u16string(GetLanguage()), u"en");
}

// The file, topic and command of each help call are kept as given, one record per call.
TEST_F(Host_Services_Test, HelpCallsAreRecorded) {
    _DoHtmlHelp(u"drv_vanto_RMK42K62_en.chm", u"html/menu02", 0);
    const auto calls = hostctl::help_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].help_file, u"drv_vanto_RMK42K62_en.chm");
    EXPECT_EQ(calls[0].topic, u"html/menu02");
    EXPECT_EQ(calls[0].command, 0);
}

// The loader answers true until set_caps_loader_result(false), and it counts every Load call
// whatever its mode.
TEST_F(Host_Services_Test, TheLoaderAnswersTheScriptedResultAndReleasesItsDefinition) {
    const std::unique_ptr<HT_Std_Plotter_Definition> host(hostctl::Definition_Builder().build());
    HT_Smart_Pointer<HT_Plotter_Definition> definition(host.get());
    PM_DRC_Caps_Loader loader(new HT_Error_Handler);
    EXPECT_TRUE(loader.Load(definition, HT_Caps_Loader::Load_All));
    hostctl::set_caps_loader_result(false);
    EXPECT_FALSE(loader.Load(definition, HT_Caps_Loader::Load_Minimal));
    EXPECT_EQ(hostctl::caps_loader_calls(), 2);
    EXPECT_EQ(hostctl::references(host.get()), 1);
    EXPECT_EQ(hostctl::live_objects("PM_DRC_Caps_Loader"), 1);
    // The smart pointer holds the one reference. It is released without deleting because the
    // unique_ptr owns the definition, and the fixture checks that no reference is left.
    definition.release_no_delete();
}

TEST_F(Host_Services_Test, TheVersionGivesTheStripFedImageFormat) {
    EXPECT_EQ(hostctl::host_version(), EXPECTED_HOST_VERSION);
    // Host version 15 uses strip-fed image format 9, and any other version uses 8.
    EXPECT_EQ(hostctl::ism_image_format(), EXPECTED_HOST_VERSION == 15 ? 9 : 8);
}

}  // namespace
