// The plotter class factory, definition, capabilities and configuration: what
// the factory creates, who owns what after each setter, copies and clones,
// and the fault switches on them.
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "host_test_fixture.h"

namespace {

using Plotter_Objects_Test = Host_Test;

// One factory operation: its name, the host class it creates, and a call.
struct Factory_Case {
    // The name that fail_create takes to switch this operation off.
    const char* operation;
    // The class that live_objects counts for this case, which delete_created also reads to choose
    // the base to delete through.
    const char* created_class;
    // Calls the operation and answers its new object as void*. Only the operations that take a
    // handler are given the one passed in.
    std::function<void*(const HT_Std_Plotter_Class_Factory&, HT_Smart_Pointer<HT_Error_Handler>)> create;
};

// Deletes what a factory case created through its host base class.
void delete_created(const Factory_Case& c, void* object) {
    // Copying into std::string makes the comparisons below compare text rather than pointers.
    const std::string name = c.created_class;
    // The three plotter classes are deleted through their plotter bases. Every case built by
    // counted was cast to HT_Object* before it became void*, so the fallback casts back to
    // HT_Object*.
    if (name == "HT_Std_Plotter_Capabilities") {
        delete static_cast<HT_Plotter_Capabilities*>(object);
    } else if (name == "HT_Std_Plotter_Configuration") {
        delete static_cast<HT_Plotter_Configuration*>(object);
    } else if (name == "HT_Std_Plotter_Definition") {
        delete static_cast<HT_Plotter_Definition*>(object);
    } else {
        delete static_cast<HT_Object*>(object);
    }
}

// Sends a typed factory result through HT_Object* before it becomes void*. Going straight to void*
// would skip the base-class conversion that delete_created undoes when it casts back to
// HT_Object*.
template <class T, class Call>
Factory_Case counted(const char* operation, const char* created_class, Call call) {
    return {operation, created_class,
            [call](const HT_Std_Plotter_Class_Factory& factory, HT_Smart_Pointer<HT_Error_Handler> handler) -> void* {
                T* object = call(factory, handler);
                return object == nullptr ? nullptr : static_cast<void*>(static_cast<HT_Object*>(object));
            }};
}

// Twenty operations are wrapped by counted. The last three hand back their pointers as void*
// directly and are deleted by delete_created through the matching plotter base class.
std::vector<Factory_Case> factory_cases() {
    using F = const HT_Std_Plotter_Class_Factory&;
    using H = HT_Smart_Pointer<HT_Error_Handler>;
    return {
        counted<HT_Meta_Capabilities>("HD_Create_Meta_Capabilities", "HT_Meta_Capabilities",
                                      [](F f, H) { return f.HD_Create_Meta_Capabilities(); }),
        counted<HT_Family>("HD_Create_Family", "HT_Family", [](F f, H) { return f.HD_Create_Family(); }),
        counted<HT_Model>("HD_Create_Model", "HT_Model", [](F f, H) { return f.HD_Create_Model(); }),
        counted<HT_Media_Capabilities>("HD_Create_Media_Capabilities", "HT_Media_Capabilities",
                                       [](F f, H) { return f.HD_Create_Media_Capabilities(); }),
        counted<HT_Plotter_IO_Capabilities>("HD_Create_Plotter_IO_Capabilities", "HT_Plotter_IO_Capabilities",
                                            [](F f, H) { return f.HD_Create_Plotter_IO_Capabilities(); }),
        counted<HT_Pen_Capabilities>("HD_Create_Pen_Capabilities", "HT_Pen_Capabilities",
                                     [](F f, H) { return f.HD_Create_Pen_Capabilities(); }),
        counted<HT_Raster_Capabilities>("HD_Create_Raster_Capabilities", "HT_Raster_Capabilities",
                                        [](F f, H) { return f.HD_Create_Raster_Capabilities(); }),
        counted<HT_Linetype_Capabilities>("HD_Create_Linetype_Capabilities", "HT_Linetype_Capabilities",
                                          [](F f, H) { return f.HD_Create_Linetype_Capabilities(); }),
        counted<HT_ResColorMem_Capabilities>("HD_Create_ResColorMem_Capabilities", "HT_ResColorMem_Capabilities",
                                             [](F f, H) { return f.HD_Create_ResColorMem_Capabilities(); }),
        counted<HT_InitTerm_Capabilities>("HD_Create_InitTerm_Capabilities", "HT_InitTerm_Capabilities",
                                          [](F f, H) { return f.HD_Create_InitTerm_Capabilities(); }),
        counted<HT_Custom_Capabilities>("HD_Create_Custom_Capabilities", "HT_Custom_Capabilities",
                                        [](F f, H) { return f.HD_Create_Custom_Capabilities(); }),
        counted<HT_Media_Configuration>("HD_Create_Media_Configuration", "HT_Media_Configuration",
                                        [](F f, H) { return f.HD_Create_Media_Configuration(); }),
        counted<HT_Plotter_IO_Configuration>("HD_Create_Plotter_IO_Configuration", "HT_Plotter_IO_Configuration",
                                             [](F f, H) { return f.HD_Create_Plotter_IO_Configuration(); }),
        counted<HT_Pen_Configuration>("HD_Create_Pen_Configuration", "HT_Pen_Configuration",
                                      [](F f, H) { return f.HD_Create_Pen_Configuration(); }),
        counted<HT_ResColorMem_Configuration>("HD_Create_ResColorMem_Configuration", "HT_ResColorMem_Configuration",
                                              [](F f, H) { return f.HD_Create_ResColorMem_Configuration(); }),
        counted<HT_InitTerm_Configuration>("HD_Create_InitTerm_Configuration", "HT_InitTerm_Configuration",
                                           [](F f, H) { return f.HD_Create_InitTerm_Configuration(); }),
        counted<HT_Custom_Configurations>("HD_Create_Custom_Configurations", "HT_Custom_Configurations",
                                          [](F f, H) { return f.HD_Create_Custom_Configurations(); }),
        counted<HT_Shoebox>("HD_Create_Shoebox", "HT_Shoebox", [](F f, H) { return f.HD_Create_Shoebox(); }),
        counted<HT_AutoCAD_Shoebox>("HD_Create_AutoCAD_Shoebox", "HT_AutoCAD_Shoebox",
                                    [](F f, H) { return f.HD_Create_AutoCAD_Shoebox(); }),
        counted<HT_Plotter_IO>("HD_Create_Plotter_IO", "HT_Plotter_IO",
                               [](F f, H h) { return f.HD_Create_Plotter_IO(h); }),
        {"HD_Create_Plotter_Capabilities", "HT_Std_Plotter_Capabilities",
         [](F f, H) -> void* { return f.HD_Create_Plotter_Capabilities(nullptr, u"", u"x"); }},
        {"HD_Create_Plotter_Configuration", "HT_Std_Plotter_Configuration",
         [](F f, H) -> void* { return f.HD_Create_Plotter_Configuration(u"", nullptr, u""); }},
        {"HD_Create_Plotter_Definition", "HT_Std_Plotter_Definition",
         [](F f, H h) -> void* { return f.HD_Create_Plotter_Definition(h); }},
    };
}

// For each operation: one call creates exactly one live object of its class, and deleting it
// brings the count back to 0. After fail_create, the same call answers null and creates nothing.
TEST_F(Plotter_Objects_Test, EveryFactoryOperationCreatesANewObjectOrNullWhenSwitchedOff) {
    const HT_Std_Plotter_Class_Factory factory;
    const HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
    for (const Factory_Case& c : factory_cases()) {
        SCOPED_TRACE(c.operation);
        void* object = c.create(factory, handler);
        // The test stops at the first case that creates nothing, because delete_created would need
        // an object.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(hostctl::live_objects(c.created_class), 1);
        delete_created(c, object);
        EXPECT_EQ(hostctl::live_objects(c.created_class), 0);

        // The switch stays armed for the rest of the test. Each later case names another
        // operation, so it does not reach them.
        hostctl::fail_create(c.operation);
        EXPECT_EQ(c.create(factory, handler), nullptr);
        EXPECT_EQ(hostctl::live_objects(c.created_class), 0);
    }
    // HD_Create_Caps_Loader answers null here even with no fault armed for it.
    EXPECT_EQ(factory.HD_Create_Caps_Loader(handler), nullptr);
    // All the created objects have been deleted by now, so the local smart pointer is the
    // handler's only remaining reference.
    EXPECT_EQ(hostctl::references(handler.get()), 1);
}

// A fault for occurrence 2 switches off only the second call; the first and third still create a
// model. The unique_ptrs delete the two models that were made.
TEST_F(Plotter_Objects_Test, AFaultForOneOccurrenceHitsOnlyThatCall) {
    const HT_Std_Plotter_Class_Factory factory;
    hostctl::fail_create("HD_Create_Model", 2);
    std::unique_ptr<HT_Model> first(factory.HD_Create_Model());
    std::unique_ptr<HT_Model> second(factory.HD_Create_Model());
    std::unique_ptr<HT_Model> third(factory.HD_Create_Model());
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
}

// The definition keeps the very meta capabilities, capabilities and configuration pointers it is
// given and destroys them with itself. It keeps a copy of the shoebox, so the caller's object
// stays separate.
TEST_F(Plotter_Objects_Test, TheDefinitionKeepsMetaCapabilitiesCapabilitiesAndConfigurationButCopiesTheShoebox) {
    // The error handler passed to the constructor is owned the same way; after the reset no
    // HT_Error_Handler is live.
    auto definition = std::make_unique<HT_Std_Plotter_Definition>(new HT_Error_Handler);
    auto* meta = new HT_Meta_Capabilities;
    auto* capabilities = new HT_Std_Plotter_Capabilities;
    auto* configuration = new HT_Std_Plotter_Configuration;
    definition->set_meta_capabilities(meta);
    definition->set_plotter_capabilities(capabilities);
    definition->set_plotter_configuration(configuration);
    HT_Shoebox shoebox;
    shoebox.set_plot_path(u"C:\\plots\\");
    // Passing a stack object's address works here only because set_shoebox copies it. The three
    // raw pointers above are handed over, so the test must not delete them.
    definition->set_shoebox(&shoebox);

    EXPECT_EQ(definition->get_meta_capabilities().get(), meta);
    EXPECT_EQ(definition->get_plotter_capabilities().get(), capabilities);
    EXPECT_EQ(definition->get_plotter_configuration().get(), configuration);
    const HT_Smart_Pointer<HT_Shoebox> kept_shoebox = definition->get_shoebox();
    EXPECT_NE(kept_shoebox.get(), &shoebox);
    EXPECT_EQ(std::u16string(kept_shoebox->get_plot_path()), u"C:\\plots\\");
    // Two shoeboxes are live: the stack one and the definition's copy.
    EXPECT_EQ(hostctl::live_objects("HT_Shoebox"), 2);

    // Destroying the definition destroys the three owned parts and the handler, since nothing else
    // referenced them.
    definition.reset();
    EXPECT_EQ(hostctl::live_objects("HT_Meta_Capabilities"), 0);
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Capabilities"), 0);
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Configuration"), 0);
    EXPECT_EQ(hostctl::live_objects("HT_Error_Handler"), 0);
    EXPECT_EQ(hostctl::live_objects("HT_Shoebox"), 2);  // ours, and the reference still held above
}

// Unlike the definition, capabilities and configuration copy the part given to each setter, so
// later changes to the caller's media or io object never reach what they keep.
TEST_F(Plotter_Objects_Test, CapabilitiesAndConfigurationKeepCopiesOfTheirParts) {
    HT_Std_Plotter_Capabilities capabilities;
    HT_Media_Capabilities media;
    media.add_media_entry(u"A4", u"A4");
    capabilities.set_media_capabilities(&media);
    media.add_media_entry(u"A3", u"A3");  // the caller's object stays the caller's
    EXPECT_NE(capabilities.get_media_capabilities().get(), &media);
    // A4 was added before the set, so the copy has it; A3 was added after, so the copy does not.
    EXPECT_TRUE(capabilities.get_media_capabilities()->get_media_entry(u"A4"));
    EXPECT_FALSE(capabilities.get_media_capabilities()->get_media_entry(u"A3"));

    HT_Std_Plotter_Configuration configuration;
    HT_Plotter_IO_Configuration io;
    io.set_port(u"USB001");
    configuration.set_io_configuration(&io);
    io.set_port(u"LPT1:");
    EXPECT_EQ(configuration.get_io_configuration()->get_port(), u"USB001");

    // Setting null drops the kept copy. The only HT_Plotter_IO_Configuration still live is the
    // local io.
    configuration.set_io_configuration(nullptr);
    EXPECT_FALSE(configuration.get_io_configuration());
    EXPECT_EQ(hostctl::live_objects("HT_Plotter_IO_Configuration"), 1);
}

// fail_setter makes the named setter throw an HT_Exception, caught by reference, that carries the
// error severity and the injected message number. The setter must store nothing before it throws.
TEST_F(Plotter_Objects_Test, AnArmedSetterThrowsHT_ErrorAndKeepsNothing) {
    struct Setter_Case {
        const char* setter;
        std::function<void()> call;
    };
    HT_Std_Plotter_Capabilities capabilities;
    HT_Std_Plotter_Configuration configuration;
    HT_Std_Plotter_Definition definition(nullptr);
    const HT_Raster_Capabilities raster;
    const HT_Custom_Configurations custom;
    const HT_Shoebox shoebox;
    // The unique_ptr still deletes meta at the end of the test if the armed setter throws before
    // taking it. release runs only after a set that returns normally.
    auto meta = std::make_unique<HT_Meta_Capabilities>();
    const std::vector<Setter_Case> cases = {
        {"set_raster_capabilities", [&] { capabilities.set_raster_capabilities(&raster); }},
        {"set_custom_configuration", [&] { configuration.set_custom_configuration(&custom); }},
        {"set_shoebox", [&] { definition.set_shoebox(&shoebox); }},
        {"set_meta_capabilities",
         [&] {
             definition.set_meta_capabilities(meta.get());
             meta.release();  // kept by the definition
         }},
    };
    // Each pass arms a different setter. The earlier switches stay armed, but their setters are
    // not called again.
    for (const Setter_Case& c : cases) {
        SCOPED_TRACE(c.setter);
        hostctl::fail_setter(c.setter);
        try {
            c.call();
            // Reached only when the call returned without throwing. ADD_FAILURE records the
            // failure and lets the loop go on to the other setters.
            ADD_FAILURE() << "the setter did not throw";
        } catch (HT_Exception& error) {
            EXPECT_EQ(error.get_severity(), HT_Error::severity);
            EXPECT_EQ(error.get_message_number(), hostctl::injected_fault_message);
        }
    }
    // No setter kept anything, so each of the four getters answers an empty pointer.
    EXPECT_FALSE(capabilities.get_raster_capabilities());
    EXPECT_FALSE(configuration.get_custom_configuration());
    EXPECT_FALSE(definition.get_shoebox());
    EXPECT_FALSE(definition.get_meta_capabilities());
}

// A default build carries the A4 entries and the model name checked below. The clones and the copy
// are deep: the media capabilities and the model are new objects with the same contents. With the
// three operations switched off, each call answers null.
TEST_F(Plotter_Objects_Test, ClonesCopyEveryPartOrAnswerNullWhenSwitchedOff) {
    const std::unique_ptr<HT_Std_Plotter_Definition> host(hostctl::Definition_Builder().build());
    const std::unique_ptr<HT_Plotter_Capabilities> capabilities(host->get_plotter_capabilities()->clone());
    const std::unique_ptr<HT_Plotter_Configuration> configuration(host->get_plotter_configuration()->clone());
    const std::unique_ptr<HT_Meta_Capabilities> meta(host->get_meta_capabilities()->copy());
    // The checks below dereference all three results, so a single null stops the test here.
    ASSERT_TRUE(capabilities && configuration && meta);
    EXPECT_NE(capabilities->get_media_capabilities().get(),
              host->get_plotter_capabilities()->get_media_capabilities().get());
    EXPECT_TRUE(capabilities->get_media_capabilities()->get_media_entry(u"A4"));
    EXPECT_EQ(configuration->get_media_configuration()->get_media_name(), u"A4");
    EXPECT_NE(meta->get_model().get(), host->get_meta_capabilities()->get_model().get());
    EXPECT_EQ(meta->get_model()->get_name(), u"RMK42K62 HDI");

    // fail takes the class-qualified operation name. All three faults stay armed for the calls
    // below.
    for (const char* operation :
         {"HT_Std_Plotter_Capabilities::clone", "HT_Std_Plotter_Configuration::clone", "HT_Meta_Capabilities::copy"}) {
        hostctl::fail(operation);
    }
    EXPECT_EQ(host->get_plotter_capabilities()->clone(), nullptr);
    EXPECT_EQ(host->get_plotter_configuration()->clone(), nullptr);
    EXPECT_EQ(host->get_meta_capabilities()->copy(), nullptr);
}

// Every builder setting must read back through the getters the device uses.
TEST_F(Plotter_Objects_Test, TheBuilderFillsEveryPartTheDeviceReads) {
    hostctl::Scripted_Plot_Progress progress;
    const std::unique_ptr<HT_Std_Plotter_Definition> host(
        hostctl::Definition_Builder()
            .model_name(u"RMK42K62 HDI")
            .media_entry(u"A4_Roll_Paper_Portrait", u"A4")
            .media_description(u"A4", 1)
            .media_description(u"A4", 2)
            .default_media_description(u"Fallback", 0)
            .current_media(u"A4_Roll_Paper_Portrait")
            .printable_area(0, 210, 0, 297)
            .paper_source(u"P2")
            .copies(3)
            .roll(true)
            .rcm_entry(HT_Index_Color_System, -256, {{300, 300}, {600, 600}})
            .rcm_entry(HT_Bitonal_Color_System, 2, {{720, 360}})
            .select_rcm(0, 1)
            .port(u"USB001")
            .plot_path(u"C:\\plots\\")
            .plot_progress(&progress)
            .build());
    // setting_calls records only setter calls made outside build, so it is empty right after
    // building. The last test relies on it recording calls in order.
    EXPECT_TRUE(hostctl::setting_calls().empty());  // the host's own building is not recorded

    const auto capabilities = host->get_plotter_capabilities();
    const auto media = capabilities->get_media_capabilities();
    const auto entry = media->get_media_entry(u"A4_Roll_Paper_Portrait");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->get_description_name(), u"A4");
    // Two descriptions were added for A4, with kinds 1 and 2. The default is held apart and not
    // counted, so the size is 2 and iteration starts at kind 1.
    const HT_Media_Description_List& descriptions = media->get_media_descriptions();
    ASSERT_EQ(descriptions.size(), 2u);
    EXPECT_EQ((*descriptions.begin())->get_kind(), 1);
    ASSERT_NE(descriptions.get_default(), nullptr);
    EXPECT_EQ(descriptions.get_default()->get_name(), u"Fallback");

    // Two entries were added, the first with two resolutions. Indices past the end, such as entry
    // 2 or resolution item 2, answer empty.
    const auto rcm = capabilities->get_res_color_mem_capabilities();
    ASSERT_EQ(rcm->get_entry_count(), 2);
    EXPECT_EQ(rcm->get_entry(1)->get_color_system(), HT_Bitonal_Color_System);
    // Resolution item 1 of entry 0 is the second pair given, {600, 600}.
    EXPECT_EQ(rcm->get_entry(0)->get_resolution_item(1)->get_resolution().x, 600.0f);
    EXPECT_FALSE(rcm->get_entry(2));
    EXPECT_FALSE(rcm->get_entry(0)->get_resolution_item(2));

    const auto configuration = host->get_plotter_configuration();
    const auto media_configuration = configuration->get_media_configuration();
    EXPECT_EQ(media_configuration->get_paper_source(), u"P2");
    EXPECT_EQ(media_configuration->get_copies(), 3);
    EXPECT_TRUE(media_configuration->get_roll_settings()->is_roll());
    // The fourth argument of printable_area, 297, reads back as y1.
    EXPECT_EQ(media_configuration->get_printable_area()->y1, 297.0f);
    const auto rcm_configuration = configuration->get_res_color_mem_configuration();
    // select_rcm(0, 1) picks entry 0 and its resolution 1. The current setting therefore carries
    // entry 0's colour value, -256, and a resolution of 600 by 600.
    EXPECT_EQ(rcm_configuration->get_selected_entry_index(), 0);
    EXPECT_EQ(rcm_configuration->get_selected_resolution_index(), 1);
    EXPECT_EQ(rcm_configuration->get_current_setting()->get_color_value(), -256);
    EXPECT_EQ(rcm_configuration->get_current_setting()->get_resolution().y, 600.0f);
    EXPECT_EQ(configuration->get_io_configuration()->get_port(), u"USB001");

    const auto shoebox = host->get_shoebox();
    EXPECT_EQ(std::u16string(shoebox->get_plot_path()), u"C:\\plots\\");
    EXPECT_EQ(shoebox->get_plot_object()->get_plot_progress(), &progress);
    // The AutoCAD shoebox path was never set in the chain above, so build supplies it.
    EXPECT_EQ(shoebox->get_autocad_shoebox()->get_path(), u"c:\\");
    EXPECT_EQ(host->get_meta_capabilities()->get_model()->get_name(), u"RMK42K62 HDI");
}

// without drops each named part, and the custom configuration, which is not named, is still built.
// no_plot_path has no effect on this definition, because its shoebox was dropped.
TEST_F(Plotter_Objects_Test, TheBuilderLeavesOutTheNamedParts) {
    const std::unique_ptr<HT_Std_Plotter_Definition> host(hostctl::Definition_Builder()
                                                              .without("res_color_mem_configuration")
                                                              .without("custom_capabilities")
                                                              .without("shoebox")
                                                              .no_plot_path()
                                                              .build());
    EXPECT_FALSE(host->get_plotter_configuration()->get_res_color_mem_configuration());
    EXPECT_FALSE(host->get_plotter_capabilities()->get_custom_capabilities());
    EXPECT_TRUE(host->get_plotter_configuration()->get_custom_configuration());
    EXPECT_FALSE(host->get_shoebox());
    EXPECT_FALSE(host->get_bidi_capabilities());

    // With no plot_path or plot_progress given, a build still makes a shoebox and a plot object
    // but leaves both values null.
    const std::unique_ptr<HT_Std_Plotter_Definition> bare(hostctl::Definition_Builder().build());
    EXPECT_EQ(bare->get_shoebox()->get_plot_path(), nullptr);
    EXPECT_EQ(bare->get_shoebox()->get_plot_object()->get_plot_progress(), nullptr);
}

// setting_calls records each setter call in order, with the class, the operation and the value as
// text: a boolean as "1" and a pair as "5,3". Setting a family records the family's descriptor.
// Setting a model records an empty value here, since this model was given no name.
TEST_F(Plotter_Objects_Test, MetaCapabilitiesFamilyAndModelRecordTheValuesSetInOrder) {
    HT_Model model;
    model.set_os_version(u"2,10,0");
    model.set_raster_output(true);
    model.add_feature(5, 3);
    HT_Family family;
    family.set_descriptor(u"VANTO");
    HT_Meta_Capabilities meta;
    meta.set_driver_version(u"1.00");
    meta.set_driver_flags(0);
    meta.set_family(&family);
    meta.set_model(&model);
    HT_Plotter_IO_Capabilities io;
    io.add_feature(5, 4);

    const std::vector<hostctl::Setting_Call> calls = hostctl::setting_calls();
    const std::vector<std::tuple<std::string, std::string, std::u16string>> expected = {
        {"HT_Model", "set_os_version", u"2,10,0"},
        {"HT_Model", "set_raster_output", u"1"},
        {"HT_Model", "add_feature", u"5,3"},
        {"HT_Family", "set_descriptor", u"VANTO"},
        {"HT_Meta_Capabilities", "set_driver_version", u"1.00"},
        {"HT_Meta_Capabilities", "set_driver_flags", u"0"},
        {"HT_Meta_Capabilities", "set_family", u"VANTO"},
        {"HT_Meta_Capabilities", "set_model", u""},
        {"HT_Plotter_IO_Capabilities", "add_feature", u"5,4"},
    };
    // The sizes are asserted first so the indexed loop cannot read past either vector.
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // std::tie compares the three fields at once, and the streamed index names the call that
        // differs.
        EXPECT_EQ(std::tie(calls[i].object, calls[i].operation, calls[i].value),
                  std::tie(std::get<0>(expected[i]), std::get<1>(expected[i]), std::get<2>(expected[i])))
            << "call " << i;
    }
    // The meta capabilities answer the feature and descriptor that were set on the model and
    // family before they were passed in.
    EXPECT_EQ(meta.get_model()->get_features().front(), std::make_pair(5, 3));
    EXPECT_EQ(meta.get_family()->get_descriptor(), u"VANTO");
}

}  // namespace
