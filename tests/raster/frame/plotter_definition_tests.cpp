// The plotter definition: what its construction installs, the meta
// capabilities it reads from the module and the device description, each
// failure of that reading, and its own host operations.
#include <win_control.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver_test_environment.h"
#include "frame/raster_class_factory.h"
#include "frame/rasterplcaps.h"
#include "frame/rasterplcfg.h"
#include "frame/rasterpldef.h"

namespace {

using drivertest::catch_host_error;
using drivertest::Driver_Test;

// The where texts a host error can carry; each failure row points at the one its step reports.
const std::u16string init_meta_caps = u"HT_RASTER_Plotter_Definition::initMetaCaps";
const std::u16string definition_constructor = u"HT_RASTER_Plotter_Definition::HT_RASTER_Plotter_Definition";
const std::u16string definition_source = u"rasterpldef.cpp";
// Every failure expects this revision text, whichever method throws.
const std::u16string definition_revision = u"$Workfile: rasterpldef.cpp $ $Revision: 24 $";

// A device description whose first node is the device.
const std::string good_description =
    "node \\DPIA_directory\\RMK42K62\n"
    "\\DPIA_directory\\RMK42K62\\descriptor = \"VANTO\";\"RMK42K62\"\n"
    "\\DPIA_directory\\RMK42K62\\info = \"VANTO large-format ink printers\";\"VANTO RMK42K62\"\n";

// A definition created as the host creates it, through the plug-in's factory.
std::unique_ptr<HT_Plotter_Definition> create_definition(
    HT_Smart_Pointer<HT_Error_Handler> handler = HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler)) {
    HT_RASTER_Plotter_Class_Factory factory;
    // The caller owns the definition. The definition keeps a class factory of its own, as
    // DescribesTheDeviceOfTheLanguageFolder checks, so this local factory can end here.
    return std::unique_ptr<HT_Plotter_Definition>(factory.HD_Create_Plotter_Definition(handler));
}

using Setting = std::pair<std::string, std::u16string>;  // operation, value

// The values set on one host object during the construction, in order.
std::vector<Setting> settings_of(const std::string& object) {
    // Keeps the host's recorded setter calls for one object type in their call order, so a test
    // checks both the values and their sequence.
    std::vector<Setting> settings;
    for (const auto& call : hostctl::setting_calls()) {
        if (call.object == object) {
            settings.emplace_back(call.operation, call.value);
        }
    }
    return settings;
}

using Plotter_Definition = Driver_Test;

TEST_F(Plotter_Definition, DescribesTheDeviceOfTheLanguageFolder) {
    use_plugin();
    const HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);

    const auto definition = create_definition(handler);

    const auto meta = definition->get_meta_capabilities();
    ASSERT_TRUE(meta);
    // Version, flags, driver path and description are set first, then the family and model names,
    // whose values come from the description's first node.
    EXPECT_EQ(settings_of("HT_Meta_Capabilities"), (std::vector<Setting>{{"set_driver_version", u"1.00"},
                                                                         {"set_driver_flags", u"0"},
                                                                         {"set_driver_path", drivertest::plugin_path()},
                                                                         {"set_description", u" - by VANTO"},
                                                                         {"set_family", u"VANTO"},
                                                                         {"set_model", u"RMK42K62"}}));
    // The family's descriptor and info are the first quoted parts of the node's descriptor and
    // info lines; the model takes the second parts.
    EXPECT_EQ(settings_of("HT_Family"), (std::vector<Setting>{{"set_flags", u"0"},
                                                              {"set_descriptor", u"VANTO"},
                                                              {"set_info", u"VANTO large-format ink printers"}}));
    // Most model fields are left empty. os_version follows the platform version query and
    // translations follow the module's version resource, as the tests below show.
    EXPECT_EQ(settings_of("HT_Model"), (std::vector<Setting>{{"set_model_type", u"0"},
                                                             {"set_model_flags", u"0"},
                                                             {"set_manufacturer", u""},
                                                             {"set_product_line", u""},
                                                             {"set_firmware_version", u""},
                                                             {"set_driver_name", u""},
                                                             {"set_comment", u""},
                                                             {"set_config_file", u""},
                                                             {"set_os_version", u"2,10,0"},
                                                             {"set_translations", u"4B00409"},
                                                             {"set_raster_output", u"1"},
                                                             {"set_options", u"0"},
                                                             {"add_feature", u"5,3"},
                                                             {"add_feature", u"5,4"},
                                                             {"add_feature", u"5,7"},
                                                             {"add_feature", u"5,8"},
                                                             {"set_descriptor", u"RMK42K62"},
                                                             {"set_info", u"VANTO RMK42K62"}}));
    EXPECT_EQ(meta->get_model()->get_info(), u"VANTO RMK42K62");

    // dynamic_cast yields null for any other type, so each check shows that the definition
    // installs the plug-in's own capabilities, configuration and factory.
    EXPECT_NE(dynamic_cast<HT_RASTER_Plotter_Capabilities*>(definition->get_plotter_capabilities().get()), nullptr);
    EXPECT_NE(dynamic_cast<HT_RASTER_Plotter_Configuration*>(definition->get_plotter_configuration().get()), nullptr);
    EXPECT_NE(dynamic_cast<HT_RASTER_Plotter_Class_Factory*>(definition->get_class_factory().get()), nullptr);
    // The definition's shoebox holds the host-program shoebox, whose path is set to c:\.
    const auto shoebox = definition->get_shoebox();
    ASSERT_TRUE(shoebox);
    ASSERT_TRUE(shoebox->get_autocad_shoebox());
    EXPECT_EQ(shoebox->get_autocad_shoebox()->get_path(), u"c:\\");
    // The definition keeps the very handler given to the factory: both pointers are the same.
    EXPECT_EQ(definition->get_error_handler().get(), handler.get());
    // The constructor's own shoebox and host-program shoebox are gone.
    EXPECT_EQ(hostctl::live_objects("HT_Shoebox"), 1);
    EXPECT_EQ(hostctl::live_objects("HT_AutoCAD_Shoebox"), 1);
}

TEST_F(Plotter_Definition, DriverHintsAndCustomPropertiesAreOffered) {
    use_plugin();
    const auto definition = create_definition();
    HT_String help_file, topic;

    // Returns true and fills both out-parameters; the help file name carries the model and the
    // language code.
    EXPECT_TRUE(definition->get_driver_hints_helpfile(help_file, topic));
    EXPECT_EQ(help_file, u"drv_vanto_RMK42K62_en.chm");
    EXPECT_EQ(topic, u"html/menu01");
    EXPECT_TRUE(definition->Custom_Config_UI_Available());
}

// ---------------------------------------------------------------- failures

struct Failure_Row {
    const char* name;
    // Sets up the failing condition on the fixture before the definition is created.
    void (*arrange)(Driver_Test& test);
    // Host error number expected. In these rows 100 goes with a host object or call that could not
    // be made and with the missing module instance; 103 goes with a lookup or a description line
    // that gives no usable value.
    std::int32_t number;
    // Points at one of the shared where texts above.
    const std::u16string* where;
    // The what text, naming the value or object that failed.
    const char16_t* what;
};

void install_description_text(Driver_Test& test, const std::string& text) {
    // Replaces the text at drivertest::description_path(), the description the definition reads in
    // these tests.
    test.write_file(drivertest::description_path(), text);
}

// Each row breaks one step of the construction; googletest makes a fresh fixture for each
// instance, so no row affects another.
const Failure_Row failure_rows[] = {
    {"MetaCapabilitiesNotCreated", [](Driver_Test&) { hostctl::fail_create("HD_Create_Meta_Capabilities"); }, 100,
     &init_meta_caps, u"pmeta_pmodel_pfamily"},
    {"ModelNotCreated", [](Driver_Test&) { hostctl::fail_create("HD_Create_Model"); }, 100, &init_meta_caps,
     u"pmeta_pmodel_pfamily"},
    {"FamilyNotCreated", [](Driver_Test&) { hostctl::fail_create("HD_Create_Family"); }, 100, &init_meta_caps,
     u"pmeta_pmodel_pfamily"},
    {"NoModuleInstance", [](Driver_Test& test) { test.run_as_handle(nullptr); }, 100, &definition_source,
     u"procmodule"},
    {"ModuleUnknownToThePlatform",
     [](Driver_Test& test) { test.run_as_handle(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7777})); }, 103,
     &init_meta_caps, u"driverPathName"},
    {"NoVersionResource",
     [](Driver_Test& test) {
         // A module with no version resource is loaded under a name of its own.
         test.run_as_module(TEST_NO_VERSION_FILE, drivertest::drv_folder + u"Plotter.hdi");
         // The description sits in the module's en folder under the module's name, so it is found
         // and only the version lookup fails.
         test.install_description("en", drivertest::drv_folder + u"en\\Plotter.DRC");
     },
     103, &init_meta_caps, u"driverlocale"},
    {"DescriptionOnlyBesideThePlugin",
     [](Driver_Test& test) {
         // Once the language folder's copy is gone, a description beside the plug-in is not used
         // in its place.
         std::filesystem::remove(test.sandbox.linux_path(drivertest::description_path()));
         test.install_description("en", drivertest::drv_folder + drivertest::deliverable_name() + u".DRC");
     },
     103, &init_meta_caps, u"DRC File"},
    {"DescriptionOfAnotherLanguage", [](Driver_Test&) { hostctl::set_language(u"fr"); }, 103, &init_meta_caps,
     u"DRC File"},
    {"NoIterator", [](Driver_Test&) { hostctl::fail("PM_Object::newIterator"); }, 100, &definition_source, u"pIter"},
    {"NoNodeUnderTheDirectory",
     [](Driver_Test& test) { install_description_text(test, "node \\DPIA_directory\nnode \\Media\\A4\n"); }, 103,
     &init_meta_caps, u"node_name"},
    {"FirstNodeIsALink",
     [](Driver_Test& test) { install_description_text(test, "node:3 \\DPIA_directory\\Alias\n" + good_description); },
     103, &init_meta_caps, u"node_name"},
    {"FirstNodeHasNoName",
     [](Driver_Test& test) { install_description_text(test, "node \\DPIA_directory\\\n" + good_description); }, 103,
     &init_meta_caps, u"node_name"},
    {"DescriptorDoesNotSplit",
     [](Driver_Test& test) {
         // The descriptor value has no quoted pair, so it cannot split into family and model
         // parts.
         install_description_text(test,
                                  "\\DPIA_directory\\RMK42K62\\descriptor = VANTO RMK42K62\n"
                                  "\\DPIA_directory\\RMK42K62\\info = \"VANTO printers\";\"VANTO RMK42K62\"\n");
     },
     103, &init_meta_caps, u"descriptor"},
    {"InfoDoesNotSplit",
     [](Driver_Test& test) {
         // Three quoted parts fail just as one does, and the error still names descriptor although
         // the info line is the one at fault.
         install_description_text(test,
                                  "\\DPIA_directory\\RMK42K62\\descriptor = \"VANTO\";\"RMK42K62\"\n"
                                  "\\DPIA_directory\\RMK42K62\\info = \"VANTO\";\"RMK42K62\";\"third\"\n");
     },
     103, &init_meta_caps, u"descriptor"},
    {"DescriptorMissing",
     [](Driver_Test& test) {
         // No descriptor line at all.
         install_description_text(test, "\\DPIA_directory\\RMK42K62\\info = \"VANTO printers\";\"VANTO RMK42K62\"\n");
     },
     103, &init_meta_caps, u"descriptor"},
    {"DescriptorEmpty",
     [](Driver_Test& test) {
         // A descriptor line with an empty value.
         install_description_text(test,
                                  "\\DPIA_directory\\RMK42K62\\descriptor =\n"
                                  "\\DPIA_directory\\RMK42K62\\info = \"VANTO printers\";\"VANTO RMK42K62\"\n");
     },
     103, &init_meta_caps, u"descriptor"},
    {"HostProgramShoeboxNotCreated", [](Driver_Test&) { hostctl::fail_create("HD_Create_AutoCAD_Shoebox"); }, 100,
     &definition_constructor, u"pAcadShoebox"},
    {"ShoeboxNotCreated", [](Driver_Test&) { hostctl::fail_create("HD_Create_Shoebox"); }, 100, &definition_constructor,
     u"pShoebox"},
};

void PrintTo(const Failure_Row& row, std::ostream* out) { *out << row.name; }

class Definition_Failure : public Driver_Test, public ::testing::WithParamInterface<Failure_Row> {};

TEST_P(Definition_Failure, ThrowsTheRowsErrorAndLeavesNoDefinition) {
    const Failure_Row& row = GetParam();
    use_plugin();
    // Runs after use_plugin, so each row changes one thing in a setup that otherwise works.
    row.arrange(*this);

    // The result is discarded; only the throw is checked.
    const auto error = catch_host_error([] { create_definition(); });

    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, row.number);
    EXPECT_EQ(error.severity, HT_Error::severity);
    EXPECT_EQ(error.where, *row.where);
    EXPECT_EQ(error.what, row.what);
    EXPECT_EQ(error.revision, definition_revision);
    // The error must carry the module handle of the resource library its texts come from.
    EXPECT_EQ(error.module, resource_library());
    // An error raised by the definition itself has no trace names, unlike a host error passed
    // through, as the next test shows.
    EXPECT_TRUE(error.trace.empty());
    // No part-built definition outlives the failed construction.
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Definition"), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, Definition_Failure, ::testing::ValuesIn(failure_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plotter_Definition, UnreadableDescriptionPassesTheHostErrorWithATraceName) {
    use_plugin();
    // The first node is valid, but the extra line makes the host's reading of the description
    // throw.
    install_description_text(*this, good_description + "not a property line\n");

    HT_Exception* thrown = nullptr;
    // The host error is thrown as a heap pointer, so it is caught by pointer and deleted once its
    // fields are recorded.
    try {
        create_definition();
    } catch (HT_Exception* error) {
        thrown = error;
    }

    ASSERT_NE(thrown, nullptr);
    const auto error = drivertest::record(*thrown);
    delete thrown;
    // The host's number passes through unchanged, and the definition adds only its own method name
    // to the trace.
    EXPECT_EQ(error.number, 902);
    ASSERT_EQ(error.trace.size(), 1u);
    EXPECT_EQ(error.trace.back(), init_meta_caps);
}

// ---------------------------------------------------------------- device description

TEST_F(Plotter_Definition, OnlyTheFirstNodeDescribesTheDevice) {
    use_plugin();
    // Only the first node's lines are read, so the second node's broken descriptor does no harm. A
    // quoted part writes an inner quote twice and allows spaces round the semicolon: "Fam ""A""" ;
    // "B" gives Fam "A" and B.
    install_description_text(*this,
                             "node \\DPIA_directory\\First\n"
                             "node \\DPIA_directory\\Second\n"
                             "\\DPIA_directory\\First\\descriptor = \"Fam \"\"A\"\"\" ; \"B\"\n"
                             "\\DPIA_directory\\First\\info = \"C\";\"D\"\n"
                             "\\DPIA_directory\\Second\\descriptor = not a compound value\n");

    const auto definition = create_definition();

    const auto meta = definition->get_meta_capabilities();
    EXPECT_EQ(meta->get_family()->get_descriptor(), u"Fam \"A\"");
    EXPECT_EQ(meta->get_model()->get_descriptor(), u"B");
    EXPECT_EQ(meta->get_family()->get_info(), u"C");
    EXPECT_EQ(meta->get_model()->get_info(), u"D");
}

// A Windows path of exactly `length` characters naming "P.hdi", in folders of
// at most 60 characters.
std::u16string module_path_of_length(std::size_t length) {
    const std::u16string file = u"\\P.hdi";
    std::u16string path = u"C:\\Plot";
    // Adds folders until the path is exactly length long. For 128 the room is 128 - 6 - 7 = 115: a
    // 61-character folder leaves 54, which one more folder fills. A length under 13 would make the
    // room wrap.
    for (std::size_t room = length - file.size() - path.size(); room > 0; room = length - file.size() - path.size()) {
        // A backslash and a name; never leave room for a backslash alone.
        const std::size_t take = room <= 61 ? room : (room - 61 == 1 ? 60 : 61);
        path += u'\\';
        path.append(take - 1, u'd');
    }
    return path + file;
}

TEST_F(Plotter_Definition, LongModulePathsComeBackWhole) {
    // Lengths on both sides of 64, 128 and 256, and well past them.
    for (const std::size_t length : {62u, 63u, 64u, 65u, 127u, 128u, 255u, 256u, 300u, 600u}) {
        const std::u16string path = module_path_of_length(length);
        ASSERT_EQ(path.size(), length);
        SCOPED_TRACE(winctl::u8(path));
        run_as_module(TEST_TWO_TRANSLATIONS_FILE, path);
        // substr drops "P.hdi" (5 characters) and keeps the trailing backslash, so the description
        // goes in the module folder's en subfolder.
        install_description("en", path.substr(0, path.size() - 5) + u"en\\P.DRC");

        const auto definition = create_definition();

        // The driver path is the whole module path, not a prefix of it.
        EXPECT_EQ(definition->get_meta_capabilities()->get_driver_path(), path.c_str());
        EXPECT_EQ(definition->get_meta_capabilities()->get_family()->get_descriptor(), u"VANTO");
    }
}

TEST_F(Plotter_Definition, EveryTranslationOfTheVersionResourceIsListed) {
    run_as_module(TEST_TWO_TRANSLATIONS_FILE, drivertest::drv_folder + u"Two.hdi");
    install_description("en", drivertest::drv_folder + u"en\\Two.DRC");

    const auto definition = create_definition();

    // Both translations of the module's version resource appear, separated by commas.
    EXPECT_EQ(definition->get_meta_capabilities()->get_model()->get_translations(), u"4B00409,4B0040C");
}

TEST_F(Plotter_Definition, OperatingSystemTextFollowsTheVersionQuery) {
    use_plugin();
    // os_version is the platform id, major and minor, without the build: {2, 6, 1, 7601} gives
    // "2,6,1".
    winctl::set_version({VER_PLATFORM_WIN32_NT, 6, 1, 7601});
    EXPECT_EQ(create_definition()->get_meta_capabilities()->get_model()->get_os_version(), u"2,6,1");

    // When the version query fails, all three parts read 0.
    winctl::set_version_fails(true);
    EXPECT_EQ(create_definition()->get_meta_capabilities()->get_model()->get_os_version(), u"0,0,0");
}

TEST_F(Plotter_Definition, DescriptionIsEmptyWithoutAUsableFormat) {
    use_plugin();
    // No string 2 at all; a format with a further conversion.
    for (const char* library : {TEST_TWO_TRANSLATIONS_FILE, TEST_NO_VERSION_FILE}) {
        SCOPED_TRACE(library);
        // Each library is used as the resource library under its own name in the en folder, built
        // from its file stem.
        use_resource_library(library, drivertest::drv_folder + u"en\\Other" +
                                          winctl::u16(std::filesystem::path(library).stem().string()) + u".dll");

        // Without a usable format the description is left empty; the raw resource text is not
        // used.
        EXPECT_EQ(create_definition()->get_meta_capabilities()->get_description(), u"");
    }
}

// ---------------------------------------------------------------- true device colours

struct Colors_Row {
    const char* name;
    HT_Color_System color_system;
    // Index of the selected entry; the builder adds a single entry, so 5 points past it.
    std::int32_t selected_entry;
    // Naming a part makes the builder leave it out, so the definition finds no entry to read.
    const char* missing_part;  // left out of the host definition, or null
    bool expected;
};

const Colors_Row colors_rows[] = {
    {"Bitonal", HT_Bitonal_Color_System, 0, nullptr, true},
    {"Indexed", HT_Index_Color_System, 0, nullptr, false},
    {"Rgb", HT_RGB_Color_System, 0, nullptr, false},
    {"SelectionOutsideTheEntries", HT_Bitonal_Color_System, 5, nullptr, false},
    {"NoResColorMemCapabilities", HT_Bitonal_Color_System, 0, "res_color_mem_capabilities", false},
    {"NoResColorMemConfiguration", HT_Bitonal_Color_System, 0, "res_color_mem_configuration", false},
};

void PrintTo(const Colors_Row& row, std::ostream* out) { *out << row.name; }

class True_Device_Colors : public Driver_Test, public ::testing::WithParamInterface<Colors_Row> {};

TEST_P(True_Device_Colors, OnlyTheBitonalSystemGivesOpaqueBlack) {
    const Colors_Row& row = GetParam();
    use_plugin();
    const auto definition = create_definition();
    hostctl::Definition_Builder builder;
    // One entry of the row's color system, selected at the row's index.
    builder.rcm_entry(row.color_system, 2, {{300.0f, 300.0f}}).select_rcm(row.selected_entry, 0);
    if (row.missing_part != nullptr) {
        builder.without(row.missing_part);
    }
    const std::unique_ptr<HT_Std_Plotter_Definition> host(builder.build());
    // The plug-in definition reads the selected entry through its own capabilities and
    // configuration, so the host's are cloned into it.
    definition->set_plotter_capabilities(host->get_plotter_capabilities()->clone());
    definition->set_plotter_configuration(host->get_plotter_configuration()->clone());
    const HT_Smart_Pointer<HT_Palette> palette(new HT_Palette);
    // A marker in entry 0 shows whether the call wrote the palette; only a true result replaces
    // it.
    palette->set_entry(0, 0x12345678u);

    EXPECT_EQ(definition->get_true_device_colors(palette), row.expected);

    EXPECT_EQ(palette->get_entry(0), row.expected ? 0xFF000000u : 0x12345678u);
    // Whatever it returns, the call leaves no extra reference on the palette.
    EXPECT_EQ(hostctl::references(palette.get()), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, True_Device_Colors, ::testing::ValuesIn(colors_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plotter_Definition, NoPaletteGivesNoTrueColors) {
    use_plugin();
    // A null palette gives false and is not touched.
    EXPECT_FALSE(create_definition()->get_true_device_colors(nullptr));
}

}  // namespace
