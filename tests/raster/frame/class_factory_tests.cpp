// The class factory and the capabilities and configuration it creates: every
// part from the local factory, a missing part reported before anything is
// installed, and host exceptions of the setters passed on with a trace name.
#include <memory>
#include <string>

#include "common/driver_errors.h"
#include "driver_test_environment.h"
#include "frame/raster_class_factory.h"
#include "frame/rasterplcaps.h"
#include "frame/rasterplcfg.h"

namespace {

using drivertest::catch_host_error;

// One part of an object: the local factory operation and the setter a test makes fail, the host
// class whose live count is watched, and the name the constructor's error gives as its what.
struct Part_Row {
    const char* factory_operation;  // the local factory's operation
    const char* setter;
    const char* part_class;  // the host class of the part, for its live count
    const char16_t* what;
};

// One kind of object the class factory builds, with the where and revision its constructor's
// errors carry and its parts in table order.
struct Object_Kind {
    const char* name;
    const char* host_class;  // the host class the driver's object counts under
    const char16_t* where;
    const char16_t* revision;
    std::vector<Part_Row> parts;
    // Creates the object through the plug-in's class factory.
    std::unique_ptr<HT_Object> (*create)(const HT_RASTER_Plotter_Class_Factory&);
};

// Capabilities consist of eight parts, each made by the local factory and installed through its
// setter.
const Object_Kind capabilities_kind{
    "Capabilities",
    "HT_Std_Plotter_Capabilities",
    u"HT_RASTER_Plotter_Capabilities::HT_RASTER_Plotter_Capabilities",
    u"$Workfile: rasterplcaps.cpp $ $Revision: 5 $",
    {
        {"HD_Create_Media_Capabilities", "set_media_capabilities", "HT_Media_Capabilities", u"pMediaCaps"},
        {"HD_Create_Plotter_IO_Capabilities", "set_io_capabilities", "HT_Plotter_IO_Capabilities", u"pIOCaps"},
        {"HD_Create_Pen_Capabilities", "set_phys_pen_capabilities", "HT_Pen_Capabilities", u"pPhysPenCaps"},
        {"HD_Create_Raster_Capabilities", "set_raster_capabilities", "HT_Raster_Capabilities", u"pRasterCaps"},
        {"HD_Create_Linetype_Capabilities", "set_linetype_capabilities", "HT_Linetype_Capabilities", u"pLinetypeCaps"},
        {"HD_Create_ResColorMem_Capabilities", "set_res_color_mem_capabilities", "HT_ResColorMem_Capabilities",
         u"pRCMCaps"},
        {"HD_Create_InitTerm_Capabilities", "set_init_term_capabilities", "HT_InitTerm_Capabilities", u"pInitTermCaps"},
        {"HD_Create_Custom_Capabilities", "set_custom_capabilities", "HT_Custom_Capabilities", u"pCustomCaps"},
    },
    [](const HT_RASTER_Plotter_Class_Factory& factory) {
        // The result is cast to HT_Object so both kinds share one create signature; null is passed
        // for all three names.
        return std::unique_ptr<HT_Object>(
            dynamic_cast<HT_Object*>(factory.HD_Create_Plotter_Capabilities(nullptr, nullptr, nullptr)));
    },
};

// The configuration has six parts; it has no raster or linetype part.
const Object_Kind configuration_kind{
    "Configuration",
    "HT_Std_Plotter_Configuration",
    u"HT_RASTER_Plotter_Configuration::HT_RASTER_Plotter_Configuration",
    u"$Workfile: rasterplcfg.cpp $ $Revision: 5 $",
    {
        {"HD_Create_Media_Configuration", "set_media_configuration", "HT_Media_Configuration", u"pMediaCfg"},
        {"HD_Create_Plotter_IO_Configuration", "set_io_configuration", "HT_Plotter_IO_Configuration", u"pIOCfg"},
        {"HD_Create_Pen_Configuration", "set_phys_pen_configuration", "HT_Pen_Configuration", u"pPhysPenCfg"},
        {"HD_Create_ResColorMem_Configuration", "set_res_color_mem_configuration", "HT_ResColorMem_Configuration",
         u"pRCMCfg"},
        {"HD_Create_InitTerm_Configuration", "set_init_term_configuration", "HT_InitTerm_Configuration",
         u"pInitTermCfg"},
        {"HD_Create_Custom_Configurations", "set_custom_configuration", "HT_Custom_Configurations", u"pCustomCfg"},
    },
    [](const HT_RASTER_Plotter_Class_Factory& factory) {
        return std::unique_ptr<HT_Object>(
            dynamic_cast<HT_Object*>(factory.HD_Create_Plotter_Configuration(nullptr, nullptr, nullptr)));
    },
};

// One part of one kind of object.
struct Part_Case {
    const Object_Kind* kind;
    // Index into kind->parts.
    std::size_t part;
};

// Every part of both kinds, 8 capabilities parts then 6 configuration parts, gives 14 cases.
std::vector<Part_Case> all_parts() {
    std::vector<Part_Case> cases;
    for (const Object_Kind* kind : {&capabilities_kind, &configuration_kind}) {
        for (std::size_t i = 0; i < kind->parts.size(); ++i) {
            cases.push_back({kind, i});
        }
    }
    return cases;
}

// Google Test finds this by argument lookup and prints a case as, for example, Capabilities
// set_media_capabilities.
void PrintTo(const Part_Case& value, std::ostream* out) {
    *out << value.kind->name << " " << value.kind->parts[value.part].setter;
}

// Test names follow the same pattern with an underscore, such as
// Configuration_set_io_configuration.
std::string part_case_name(const ::testing::TestParamInfo<Part_Case>& info) {
    return std::string(info.param.kind->name) + "_" + info.param.kind->parts[info.param.part].setter;
}

class Part_Failure : public drivertest::Driver_Test, public ::testing::WithParamInterface<Part_Case> {
protected:
    // Live objects of every class the constructor creates.
    std::vector<std::int32_t> live_counts() const {
        // Counts of the kind's own class, the class factory and each part class; equal before and
        // after means a failure left nothing created alive.
        const Object_Kind& kind = *GetParam().kind;
        std::vector<std::int32_t> counts{hostctl::live_objects(kind.host_class),
                                         hostctl::live_objects("HT_Std_Plotter_Class_Factory")};
        for (const Part_Row& row : kind.parts) {
            counts.push_back(hostctl::live_objects(row.part_class));
        }
        return counts;
    }
};

TEST_P(Part_Failure, MissingPartThrowsBeforeAnySetterAndDeletesWhatWasCreated) {
    const Object_Kind& kind = *GetParam().kind;
    const Part_Row& row = kind.parts[GetParam().part];
    // The factory is created before the baseline is taken, so its own live count is part of
    // before.
    HT_RASTER_Plotter_Class_Factory factory;
    const auto before = live_counts();
    // Creating this one part fails, and every setter is made to fail too, so only an error raised
    // before any setter can carry the expected fields.
    hostctl::fail_create(row.factory_operation);
    // Any setter that ran would throw the host's own error instead.
    for (const Part_Row& other : kind.parts) {
        hostctl::fail_setter(other.setter);
    }

    const auto error = catch_host_error([&] { kind.create(factory); });

    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 100);
    EXPECT_EQ(error.severity, HT_Error::severity);
    EXPECT_EQ(error.where, kind.where);
    EXPECT_EQ(error.what, row.what);
    EXPECT_EQ(error.revision, kind.revision);
    // The constructor's own error carries no trace name, unlike a setter's error in the next test.
    EXPECT_TRUE(error.trace.empty());
    // Parts created before the failing one, and the local class factory, are deleted.
    EXPECT_EQ(live_counts(), before);
}

TEST_P(Part_Failure, SetterExceptionPassesWithTheConstructorOnItsTrace) {
    const Object_Kind& kind = *GetParam().kind;
    const Part_Row& row = kind.parts[GetParam().part];
    HT_RASTER_Plotter_Class_Factory factory;
    const auto before = live_counts();
    // Only this part's setter fails; the parts before it are already installed when it throws.
    hostctl::fail_setter(row.setter);

    const auto error = catch_host_error([&] { kind.create(factory); });

    ASSERT_TRUE(error.thrown);
    // The number is the injected fault's own, so the exception passes on instead of being
    // replaced, with the constructor's where name added once.
    EXPECT_EQ(error.number, hostctl::injected_fault_message);
    ASSERT_EQ(error.trace.size(), 1u);
    EXPECT_EQ(error.trace.back(), kind.where);
    EXPECT_EQ(live_counts(), before);
}

// One instance of each test per part, 14 in all, named by part_case_name.
INSTANTIATE_TEST_SUITE_P(Parts, Part_Failure, ::testing::ValuesIn(all_parts()), part_case_name);

using Class_Factory = drivertest::Driver_Test;

TEST_F(Class_Factory, CapabilitiesHoldEveryPartWhateverTheNames) {
    HT_RASTER_Plotter_Class_Factory factory;
    // Two rows: all names null, and one full set of file, model and driver names.
    const char16_t* names[][3] = {{nullptr, nullptr, nullptr}, {u"RMK42K62.pc3", u"RMK42K62", u"raster"}};
    for (const auto& name : names) {
        const std::unique_ptr<HT_Plotter_Capabilities> capabilities(
            factory.HD_Create_Plotter_Capabilities(name[0], name[1], name[2]));
        ASSERT_NE(dynamic_cast<HT_RASTER_Plotter_Capabilities*>(capabilities.get()), nullptr);
        EXPECT_TRUE(capabilities->get_media_capabilities());
        EXPECT_TRUE(capabilities->get_io_capabilities());
        EXPECT_TRUE(capabilities->get_phys_pen_capabilities());
        EXPECT_TRUE(capabilities->get_raster_capabilities());
        EXPECT_TRUE(capabilities->get_linetype_capabilities());
        EXPECT_TRUE(capabilities->get_res_color_mem_capabilities());
        EXPECT_TRUE(capabilities->get_init_term_capabilities());
        EXPECT_TRUE(capabilities->get_custom_capabilities());
    }
    // The local factories of the constructors are gone.
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Class_Factory"), 1);
}

TEST_F(Class_Factory, ConfigurationHoldsEveryPartWhateverTheNames) {
    HT_RASTER_Plotter_Class_Factory factory;
    const char16_t* names[][3] = {{nullptr, nullptr, nullptr}, {u"RMK42K62.pc3", u"RMK42K62", u"raster"}};
    for (const auto& name : names) {
        const std::unique_ptr<HT_Plotter_Configuration> configuration(
            factory.HD_Create_Plotter_Configuration(name[0], name[1], name[2]));
        ASSERT_NE(dynamic_cast<HT_RASTER_Plotter_Configuration*>(configuration.get()), nullptr);
        // Each configuration comes out validated, with or without names.
        EXPECT_TRUE(configuration->get_validated());
    }
}

TEST_F(Class_Factory, CapsLoaderKeepsTheErrorHandler) {
    HT_RASTER_Plotter_Class_Factory factory;
    const HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
    // The loader is created with the handler and owned here through the unique pointer.
    const std::unique_ptr<HT_Caps_Loader> loader(factory.HD_Create_Caps_Loader(handler));

    const auto* raster_loader = dynamic_cast<PM_DRC_Caps_Loader*>(loader.get());
    ASSERT_NE(raster_loader, nullptr);
    EXPECT_EQ(raster_loader->get_error_handler().get(), handler.get());
    // Two references: the test's pointer and the one the loader keeps.
    EXPECT_EQ(hostctl::references(handler.get()), 2);
}

// A host exception holding `names` trace names, thrown through run_traced.
std::vector<std::u16string> trace_after_run_traced(std::int32_t names) {
    // run_traced adds Outer to the trace of a host exception passing through it.
    const auto caught = catch_host_error([&] {
        run_traced(u"Outer", [&] {
            HT_Error thrown(nullptr, 900, u"where", u"what", u"revision");
            for (std::int32_t i = 0; i < names; ++i) {
                thrown.push_trace(u"Inner");
            }
            throw thrown;
        });
    });
    return caught.trace;
}

TEST(Trace, NameIsAddedWhileFewerThan32AreHeld) {
    // With 31 names held, run_traced adds its own, making 32 with Outer last.
    const auto trace = trace_after_run_traced(31);
    ASSERT_EQ(trace.size(), 32u);
    EXPECT_EQ(trace.back(), u"Outer");
}

TEST(Trace, FullTracePassesUnchanged) {
    // With 32 names already held, Outer is not added, so the trace stays at 32 and ends with
    // Inner.
    const auto trace = trace_after_run_traced(32);
    ASSERT_EQ(trace.size(), 32u);
    EXPECT_EQ(trace.back(), u"Inner");
}

}  // namespace
