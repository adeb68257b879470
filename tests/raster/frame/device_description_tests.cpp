// The shipped device descriptions: each language's ".DRC" loads whole and its
// first node gives the family and model of the device.
#include <memory>
#include <string>

#include "driver_test_environment.h"
#include "frame/raster_class_factory.h"

namespace {

// One language's row: its language code and the family info text its description's first node must
// give; the family descriptor and the model's texts are the same in every language.
struct Language_Row {
    const char* language;
    const char16_t* family_info;
};

const Language_Row language_rows[] = {
    {"en", u"VANTO large-format ink printers"},
    {"fr", u"Imprimantes jet d'encre grand format VANTO"},
    {"ge", u"VANTO Großformat-Tintenstrahldrucker"},
    {"it", u"Stampanti a getto d'inchiostro di grande formato VANTO"},
    {"sp", u"Impresoras de inyección de tinta de gran formato VANTO"},
    {"sc", u"VANTO 大幅面喷墨打印机"},
    {"tc", u"VANTO 大尺寸噴墨印表機"},
    {"ko", u"VANTO 대형 잉크젯 프린터"},
};

// Lets googletest print a row by its language code alone when it reports a failing case.
void PrintTo(const Language_Row& row, std::ostream* out) { *out << row.language; }

class Device_Description : public drivertest::Driver_Test, public ::testing::WithParamInterface<Language_Row> {};

TEST_P(Device_Description, FirstNodeNamesTheFamilyAndModel) {
    const Language_Row& row = GetParam();
    use_plugin();
    // Widens the ASCII code char by char to UTF-16, because the host language setting and the
    // description folder are char16_t strings.
    const std::u16string language(row.language, row.language + std::char_traits<char>::length(row.language));
    hostctl::set_language(language);
    // Puts the description in the folder of the language just set, so the definition reads the
    // text of that language.
    install_description(row.language,
                        drivertest::drv_folder + language + u"\\" + drivertest::deliverable_name() + u".DRC");
    HT_RASTER_Plotter_Class_Factory factory;

    const std::unique_ptr<HT_Plotter_Definition> definition(
        factory.HD_Create_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler)));

    const auto meta = definition->get_meta_capabilities();
    EXPECT_EQ(meta->get_family()->get_descriptor(), u"VANTO");
    EXPECT_EQ(meta->get_family()->get_info(), row.family_info);
    EXPECT_EQ(meta->get_model()->get_descriptor(), u"RMK42K62");
    EXPECT_EQ(meta->get_model()->get_info(), u"VANTO RMK42K62");
}

// Names each case by its code, as in
// "Languages/Device_Description.FirstNodeNamesTheFamilyAndModel/fr".
INSTANTIATE_TEST_SUITE_P(Languages, Device_Description, ::testing::ValuesIn(language_rows),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
