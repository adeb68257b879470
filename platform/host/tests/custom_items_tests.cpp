// Custom items: typed values, the lookup of an item and of its data by name,
// and writes that copy the value object.
#include "host_test_fixture.h"

namespace {

using Custom_Items_Test = Host_Test;

// Three items of three value types each answer under the name they were added with. The item is
// looked up by name, and then its data is looked up by that same name again.
TEST_F(Custom_Items_Test, ItemsAnswerTheirTypedValueUnderTheirOwnNameOnly) {
    HT_Custom_Configurations items;
    const HT_Std_Long_Custom_Data device_id(1);
    const HT_Std_Boolean_Custom_Data change_color(true);
    const HT_Std_String_Custom_Data label(u"Roll");
    items.add_item(u"Device_ID", &device_id);
    items.add_item(u"RASTER_ChangeColor", &change_color);
    items.add_item(u"Label", &label);
    ASSERT_EQ(items.get_item_count(), 3);

    const auto long_data = items.get_item(u"Device_ID")->get_custom_data(u"Device_ID");
    ASSERT_TRUE(long_data);
    EXPECT_EQ(long_data->get_type(), HT_Custom_Data_Long);
    // The dynamic_cast to a reference throws std::bad_cast if the data is not a long, so a wrong
    // type fails the test instead of being read.
    EXPECT_EQ(dynamic_cast<HT_Long_Custom_Data&>(*long_data).get_value(), 1);

    const auto boolean_data = items.get_item(u"RASTER_ChangeColor")->get_custom_data(u"RASTER_ChangeColor");
    EXPECT_TRUE(dynamic_cast<HT_Boolean_Custom_Data&>(*boolean_data).get_value());
    const auto string_data = items.get_item(u"Label")->get_custom_data(u"Label");
    EXPECT_EQ(dynamic_cast<HT_String_Custom_Data&>(*string_data).get_value(), u"Roll");

    // An item holds data only under its own name, so asking the Device_ID item for Label data
    // gives an empty answer.
    EXPECT_FALSE(items.get_item(u"Device_ID")->get_custom_data(u"Label"));
    EXPECT_FALSE(items.get_item(u"device_id"));  // names match exactly
    // A null name is an accepted query and finds no item.
    EXPECT_FALSE(items.get_item(nullptr));
}

TEST_F(Custom_Items_Test, WritingAnItemCopiesTheValueObjectAndIsRecorded) {
    const std::unique_ptr<HT_Std_Plotter_Definition> host(hostctl::Definition_Builder()
                                                              .custom_long(u"GammaMode_Speed", 2)
                                                              .custom_boolean(u"RASTER_Draw2Black", false)
                                                              .build());
    const auto items = host->get_plotter_configuration()->get_custom_configuration();
    const std::int32_t count = items->get_item_count();
    // This is the count of live long data objects before the write.
    const std::int32_t long_data = hostctl::live_objects("HT_Std_Long_Custom_Data");
    {
        auto value = std::make_unique<HT_Std_Long_Custom_Data>();
        value->set_value(-7);
        // The item is given a pointer that the caller keeps owning. The item must not keep that
        // pointer, because the value dies at the end of this block and the item is read
        // afterwards.
        items->get_item(u"GammaMode_Speed")->set_custom_data(value.get());
        // The item's old data gave way to a copy; the value object is the caller's.
        EXPECT_EQ(hostctl::live_objects("HT_Std_Long_Custom_Data"), long_data + 1);
    }
    // Once the caller's value object is destroyed, the count is back at the baseline, so the write
    // left exactly one copy in place of the old data.
    EXPECT_EQ(hostctl::live_objects("HT_Std_Long_Custom_Data"), long_data);
    const HT_Std_Boolean_Custom_Data black(true);
    // A stack object works here for the same reason: the item keeps its own copy.
    items->get_item(u"RASTER_Draw2Black")->set_custom_data(&black);

    const auto gamma = items->get_item(u"GammaMode_Speed")->get_custom_data(u"GammaMode_Speed");
    EXPECT_EQ(dynamic_cast<HT_Long_Custom_Data&>(*gamma).get_value(), -7);
    // Both writes replaced data in existing items, so the item count is as it was.
    EXPECT_EQ(items->get_item_count(), count);

    // The writes are listed in the order made, and the builder's items are not among them. A
    // boolean is recorded in long_value, with true as 1.
    const std::vector<hostctl::Custom_Write> writes = hostctl::custom_writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].item, u"GammaMode_Speed");
    EXPECT_EQ(writes[0].type, HT_Custom_Data_Long);
    EXPECT_EQ(writes[0].long_value, -7);
    EXPECT_EQ(writes[1].item, u"RASTER_Draw2Black");
    EXPECT_EQ(writes[1].type, HT_Custom_Data_Boolean);
    EXPECT_EQ(writes[1].long_value, 1);
}

// Without a Place argument, an item goes into both the configuration and the capabilities sets.
// Each Place value puts it in just one of them.
TEST_F(Custom_Items_Test, TheBuilderPlacesItemsInTheConfigurationTheCapabilitiesOrBoth) {
    using Place = hostctl::Definition_Builder::Custom_Place;
    const std::unique_ptr<HT_Std_Plotter_Definition> host(
        hostctl::Definition_Builder()
            .custom_long(u"Both", 1)
            .custom_long(u"ConfigurationOnly", 2, Place::configuration_only)
            .custom_string(u"CapabilitiesOnly", u"x", Place::capabilities_only)
            .build());
    const auto configuration = host->get_plotter_configuration()->get_custom_configuration();
    const auto capabilities = host->get_plotter_capabilities()->get_custom_capabilities();
    EXPECT_TRUE(configuration->get_item(u"Both") && capabilities->get_item(u"Both"));
    EXPECT_TRUE(configuration->get_item(u"ConfigurationOnly"));
    EXPECT_FALSE(capabilities->get_item(u"ConfigurationOnly"));
    EXPECT_FALSE(configuration->get_item(u"CapabilitiesOnly"));
    EXPECT_TRUE(capabilities->get_item(u"CapabilitiesOnly"));
}

// Copying a set copies each item too. The copy's item is a different object, and a later write to
// the original leaves the copy's value at 5.
TEST_F(Custom_Items_Test, CopiesOfASetHoldCopiesOfItsItems) {
    HT_Custom_Configurations original;
    const HT_Std_Long_Custom_Data value(5);
    original.add_item(u"ColorCorrectMode", &value);
    const HT_Custom_Configurations copy(original);
    EXPECT_NE(copy.get_item(u"ColorCorrectMode").get(), original.get_item(u"ColorCorrectMode").get());
    const HT_Std_Long_Custom_Data changed(6);
    original.get_item(u"ColorCorrectMode")->set_custom_data(&changed);
    const auto kept = copy.get_item(u"ColorCorrectMode")->get_custom_data(u"ColorCorrectMode");
    EXPECT_EQ(dynamic_cast<HT_Long_Custom_Data&>(*kept).get_value(), 5);
}

}  // namespace
