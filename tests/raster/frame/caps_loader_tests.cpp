// The capabilities loader: the host loader's answer, and the output-channel
// feature declared only after a successful load.
#include <algorithm>
#include <memory>
#include <utility>

#include "driver_test_environment.h"
#include "frame/raster_caps_loader.h"

namespace {

using Caps_Loader = drivertest::Driver_Test;

// The feature is looked for among the pairs declared by the definition's IO capabilities, so the
// definition must have plotter capabilities.
bool declares_feature(const HT_Plotter_Definition& definition, std::pair<std::int32_t, std::int32_t> feature) {
    const auto io = definition.get_plotter_capabilities()->get_io_capabilities();
    const auto& features = io->get_features();
    return std::find(features.begin(), features.end(), feature) != features.end();
}

TEST_F(Caps_Loader, AnswersTheHostLoaderAndDeclaresTheFeatureOnlyOnSuccess) {
    // The loader returns whatever the host loader returns, and the {5, 4} feature appears only
    // when that is true; afterwards the test's pointer is the definition's only reference.
    for (const bool host_result : {false, true}) {
        SCOPED_TRACE(host_result);
        hostctl::set_caps_loader_result(host_result);
        const HT_Smart_Pointer<HT_Plotter_Definition> definition(hostctl::Definition_Builder().build());
        RASTER_DRC_Caps_Loader loader(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler));

        EXPECT_EQ(loader.Load(definition, HT_Caps_Loader::Load_All), host_result);

        EXPECT_EQ(declares_feature(*definition, {5, 4}), host_result);
        EXPECT_EQ(hostctl::references(definition.get()), 1);
    }
}

// A definition without plotter capabilities still loads: the host loader runs once and the feature
// step does not stop the load.
TEST_F(Caps_Loader, DefinitionWithoutCapabilitiesStillLoads) {
    const HT_Smart_Pointer<HT_Plotter_Definition> definition(
        hostctl::Definition_Builder().without("plotter_capabilities").build());
    RASTER_DRC_Caps_Loader loader;

    EXPECT_TRUE(loader.Load(definition, HT_Caps_Loader::Load_Minimal));
    EXPECT_EQ(hostctl::caps_loader_calls(), 1);
}

}  // namespace
