// Settings intake: the device's own definition made of copies of the host's,
// the custom configuration keys read into the settings, the engine folder,
// and what the device hands on (output channel, status query, palette).
#include <printer_sim.h>
#include <spooler_control.h>
#include <win_control.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "configuration/custom_config_keys.h"
#include "configuration/engine_folder.h"
#include "driver_test_environment.h"
#include "frame/rasterpldef.h"
#include "raster.h"

namespace {

using drivertest::catch_host_error;
using hostctl::Definition_Builder;

// A test name made of the letters and digits of a case's title.
std::string case_name(const char* title) {
    std::string name;
    for (const char* c = title; *c != '\0'; ++c) {
        // The cast to unsigned char keeps std::isalnum defined for bytes above 127. Any other
        // character becomes an underscore rather than being dropped, so "row 1 on, rows 2 and 3
        // absent" becomes "row_1_on__rows_2_and_3_absent". That keeps the name a valid test name,
        // and keeps titles that differ only in punctuation apart.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// A device whose palette step only records what the device had done by then;
// the palette has its own tests.
class Recording_Device : public RASTER_Driver {
public:
    // Replaces the real palette set-up. It counts its runs and takes a snapshot of the output
    // calls made so far and of m_printer_info_valid. Tests can then tell whether the output
    // channel and the status query came before the palette step.
    void spd_initialize_palette() override {
        ++palette_calls;
        output_calls_before_palette = hostctl::output_calls().size();
        printer_info_valid_at_palette = m_printer_info_valid;
    }

    // Zero means the palette step never ran. Each set_plotter_definition that gets that far adds
    // one.
    std::int32_t palette_calls = 0;
    // The size of hostctl::output_calls() at the moment the palette step ran. A value of 1 after a
    // single take means the output channel was told first.
    std::size_t output_calls_before_palette = 0;
    // Starts at -1 so a device whose palette step never ran can be told apart from one that ran
    // with m_printer_info_valid at 0.
    std::int32_t printer_info_valid_at_palette = -1;
};

// One custom configuration item of a test definition.
struct Item {
    // Keys are UTF-16 strings, as the host's configurations hold them.
    std::u16string key;
    // Picks which builder call adds the item: custom_boolean when true, custom_long when false.
    bool is_boolean = false;
    // Holds the long value, or 0/1 for a boolean item.
    std::int32_t value = 0;
};
// Stores true as 1 and false as 0 in value. host_definition turns it back into a bool with value
// != 0.
Item boolean(std::u16string key, bool value) { return {std::move(key), true, value ? 1 : 0}; }
Item long_value(std::u16string key, std::int32_t value) { return {std::move(key), false, value}; }

using Color = std::array<std::uint8_t, 3>;
// Takes the first three bytes of the device's colour in order, so a comparison shows all three at
// once.
Color color_of(const RASTER_Driver::Color_Bytes& bytes) { return {bytes[0], bytes[1], bytes[2]}; }

// Row colours the device holds before the definition arrives, to show which
// ones the keys replace.
constexpr Color earlier_compare{1, 2, 3};
// Chosen apart from every colour the cases write, so a row still holding 1,2,3 / 4,5,6 shows its
// colours were not read.
constexpr Color earlier_swap{4, 5, 6};

// The custom configuration keys as the host's configurations name them.
namespace keys {
// Spelled out here rather than taken from custom_keys, so these cases check the device against
// literal names. Custom_Config_Keys checks custom_keys against the same spellings.
constexpr char16_t back_color[] = u"RASTER_RGB_Back_Color";
constexpr char16_t change_color[] = u"RASTER_ChangeColor";
constexpr char16_t draw_to_black[] = u"RASTER_Draw2Black";
constexpr char16_t device_id[] = u"Device_ID";

// One substitution row: its switch, compare and swap keys.
struct Row {
    // Boolean key that turns the row on.
    const char16_t* convert;
    // Long key holding the colour to look for.
    const char16_t* compare;
    const char16_t* swap;
};
// Rows 1 to 3 differ only in their digit. The device stores them at indices 0 to 2.
constexpr Row row1{u"RASTER_ConvertColor1", u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Swap1_IndexColor"};
constexpr Row row2{u"RASTER_ConvertColor2", u"RASTER_RGB_Compare2_IndexColor", u"RASTER_RGB_Swap2_IndexColor"};
constexpr Row row3{u"RASTER_ConvertColor3", u"RASTER_RGB_Compare3_IndexColor", u"RASTER_RGB_Swap3_IndexColor"};
}  // namespace keys

class Settings_Intake : public drivertest::Driver_Test {
protected:
    // Base set-up runs first, then the spooler and printer simulators are cleared so no printer or
    // script carries over between tests. set_error_handler also matters: a device that skips it is
    // refused for lacking m_plotter_io, as WithoutOutputChannelNothingIsTaken shows. The three
    // substitution rows are then pre-filled with the earlier colours.
    void SetUp() override {
        Driver_Test::SetUp();
        spoolctl::reset();
        printer_sim::reset();
        use_plugin();
        // The smart pointer holds the handler. The device shares it, and its own definition
        // reports the same handler.
        m_handler = new HT_Error_Handler;
        m_device = std::make_unique<Recording_Device>();
        m_device->set_error_handler(m_handler);
        // Writes straight into the device's members for every row, so each case starts from the
        // same known colours whatever the constructor set.
        for (int row = 0; row < RASTER_Driver::substitution_rows; ++row) {
            std::copy(earlier_compare.begin(), earlier_compare.end(), m_device->m_compare_color[row]);
            std::copy(earlier_swap.begin(), earlier_swap.end(), m_device->m_swap_color[row]);
        }
    }
    // The device goes first so it drops its share of the handler and its definition copies. The
    // fixture's pointer is released next. Driver_Test::TearDown runs last and finds nothing left
    // alive.
    void TearDown() override {
        m_device.reset();
        m_handler = nullptr;
        Driver_Test::TearDown();
    }

    // Adds the items to the builder's custom configuration in the order given, each with the call
    // its type picks. build() hands back a raw pointer, which the unique_ptr takes over.
    static std::unique_ptr<HT_Plotter_Definition> host_definition(const std::vector<Item>& items) {
        Definition_Builder builder;
        for (const Item& item : items) {
            if (item.is_boolean) {
                builder.custom_boolean(item.key, item.value != 0);
            } else {
                builder.custom_long(item.key, item.value);
            }
        }
        return std::unique_ptr<HT_Plotter_Definition>(builder.build());
    }
    // Hands the device a host definition holding `items`.
    void take(const std::vector<Item>& items) {
        // The host definition is destroyed when take returns. Anything the device keeps past that
        // point must be its own copy.
        const auto definition = host_definition(items);
        m_device->set_plotter_definition(definition.get());
    }

    // Shared with the device through set_error_handler and released in TearDown.
    HT_Smart_Pointer<HT_Error_Handler> m_handler;
    // Owns the device, so TearDown can destroy it before the handler is released.
    std::unique_ptr<Recording_Device> m_device;
};

// ---------------------------------------------------------------- background

struct Background_Case {
    const char* title;
    std::vector<Item> items;
    // The full 32-bit value expected in m_background_color. Bits 24 to 31 are always FF.
    std::uint32_t background;
};
void PrintTo(const Background_Case& c, std::ostream* os) { *os << c.title; }

class Background_Cases : public Settings_Intake, public ::testing::WithParamInterface<Background_Case> {};

// The device keeps only bits 0 to 23 of the key and sets bits 24 to 31. For example, 0x7F123456
// becomes 0x123456 | 0xFF000000 = 0xFF123456.
TEST_P(Background_Cases, KeepsTheColourWithBits24To31Set) {
    take(GetParam().items);
    EXPECT_EQ(m_device->m_background_color, GetParam().background);
}

// A boolean item under the colour key is not read as a long, so the background stays at its start
// value 0xFF000000, the same as when the key is absent.
INSTANTIATE_TEST_SUITE_P(Keys, Background_Cases,
                         ::testing::Values(
                             // Without the key the background is black (the host's configurations normally hold it).
                             Background_Case{"absent", {}, 0xFF000000u},
                             Background_Case{"white", {long_value(keys::back_color, 0x00FFFFFF)}, 0xFFFFFFFFu},
                             Background_Case{"colour", {long_value(keys::back_color, 0x00123456)}, 0xFF123456u},
                             Background_Case{
                                 "high bits ignored", {long_value(keys::back_color, 0x7F123456)}, 0xFF123456u},
                             Background_Case{"item of another type", {boolean(keys::back_color, true)}, 0xFF000000u}),
                         [](const auto& info) { return case_name(info.param.title); });

// ---------------------------------------------------------------- colour substitution

struct Substitution_Case {
    const char* title;
    std::vector<Item> items;
    // Expected m_change_color after the take: 1 only when the switch is on and at least one row
    // ends on.
    std::int32_t change_color;
    std::int32_t draw_to_black;
    // Expected per-row switches, indexed 0 to 2 for rows 1 to 3.
    std::array<std::int32_t, 3> convert;
    // Expected compare and swap colours per row. The earlier colours mean the row's key was not
    // read.
    std::array<Color, 3> compare;
    std::array<Color, 3> swap;
};
void PrintTo(const Substitution_Case& c, std::ostream* os) { *os << c.title; }

class Substitution_Cases : public Settings_Intake, public ::testing::WithParamInterface<Substitution_Case> {};

// Every switch is first forced to 1, so a case expecting 0 shows the intake wrote 0 itself rather
// than leaving a zero start value alone.
TEST_P(Substitution_Cases, FollowTheSwitchesAndRowRules) {
    const Substitution_Case& c = GetParam();
    m_device->m_change_color = 1;
    m_device->m_draw_to_black = 1;
    std::fill(std::begin(m_device->m_convert_color), std::end(m_device->m_convert_color), 1);

    take(c.items);

    EXPECT_EQ(m_device->m_change_color, c.change_color);
    EXPECT_EQ(m_device->m_draw_to_black, c.draw_to_black);
    for (int row = 0; row < RASTER_Driver::substitution_rows; ++row) {
        // Traces the row as 1 to 3, so a failure message matches the digit in the key names.
        SCOPED_TRACE(row + 1);
        EXPECT_EQ(m_device->m_convert_color[row], c.convert[row]);
        EXPECT_EQ(color_of(m_device->m_compare_color[row]), c.compare[row]);
        EXPECT_EQ(color_of(m_device->m_swap_color[row]), c.swap[row]);
    }
}

using keys::row1;
using keys::row2;
using keys::row3;
// Colours are bytes in key order. Key bits 0 to 7 give the first byte and bits 16 to 23 the third.
// So 0x000000FF is {255,0,0}, 0x0000FF00 is {0,255,0} and 0x00FF0000 is {0,0,255}.
constexpr Color red{255, 0, 0};
constexpr Color green{0, 255, 0};
constexpr Color black{0, 0, 0};
constexpr Color white{255, 255, 255};
// Used when no row's colours may change. All three rows then still hold the values SetUp wrote.
constexpr std::array<Color, 3> earlier_compares{earlier_compare, earlier_compare, earlier_compare};
constexpr std::array<Color, 3> earlier_swaps{earlier_swap, earlier_swap, earlier_swap};

// Row 1 on, replacing red by green.
std::vector<Item> row1_red_to_green(std::vector<Item> more = {}) {
    // Compare 0x000000FF reads as {255,0,0} and swap 0x0000FF00 as {0,255,0}.
    std::vector<Item> items{boolean(row1.convert, true), long_value(row1.compare, 0x000000FF),
                            long_value(row1.swap, 0x0000FF00)};
    // Extra items go after the row 1 items, so their place in the configuration comes later.
    items.insert(items.end(), more.begin(), more.end());
    return items;
}
// Puts the boolean change-colour switch first, ahead of the row items.
std::vector<Item> with_change_color(std::vector<Item> items) {
    items.insert(items.begin(), boolean(keys::change_color, true));
    return items;
}

// The rules the cases fix. Unless change colour is a boolean true, all switches end 0 and no
// colour is read. Draw to black is read only then; when it is true the rows end off and their
// colours stay unread. A row whose switch is absent is not read. A row switched on but lacking one
// of its colours ends off, yet the colour it has is stored. A row switched off stores both
// colours. Change colour ends 0 when no row ends on. For swap keys, both 0x00FFFFFF and 0 give
// black.
INSTANTIATE_TEST_SUITE_P(
    Keys, Substitution_Cases,
    ::testing::Values(
        Substitution_Case{"change colour absent: nothing else is read",
                          row1_red_to_green(),
                          0,
                          0,
                          {0, 0, 0},
                          earlier_compares,
                          earlier_swaps},
        Substitution_Case{"change colour false: nothing else is read",
                          row1_red_to_green({boolean(keys::change_color, false), boolean(keys::draw_to_black, true)}),
                          0,
                          0,
                          {0, 0, 0},
                          earlier_compares,
                          earlier_swaps},
        Substitution_Case{"row 1 on, rows 2 and 3 absent",
                          with_change_color(row1_red_to_green()),
                          1,
                          0,
                          {1, 0, 0},
                          {red, earlier_compare, earlier_compare},
                          {green, earlier_swap, earlier_swap}},
        Substitution_Case{"draw to black false reads the rows",
                          with_change_color(row1_red_to_green({boolean(keys::draw_to_black, false)})),
                          1,
                          0,
                          {1, 0, 0},
                          {red, earlier_compare, earlier_compare},
                          {green, earlier_swap, earlier_swap}},
        Substitution_Case{"no row key: change colour ends off",
                          with_change_color({}),
                          0,
                          0,
                          {0, 0, 0},
                          earlier_compares,
                          earlier_swaps},
        Substitution_Case{"draw to black: rows off, colours unread",
                          with_change_color(row1_red_to_green({boolean(keys::draw_to_black, true)})),
                          1,
                          1,
                          {0, 0, 0},
                          earlier_compares,
                          earlier_swaps},
        Substitution_Case{"row switch absent: its colours are not read",
                          with_change_color({long_value(row1.compare, 0x000000FF), long_value(row1.swap, 0x0000FF00)}),
                          0,
                          0,
                          {0, 0, 0},
                          earlier_compares,
                          earlier_swaps},
        Substitution_Case{
            "row 2 on without its swap key: off, compare colour taken",
            with_change_color(row1_red_to_green({boolean(row2.convert, true), long_value(row2.compare, 0x0000FF00)})),
            1,
            0,
            {1, 0, 0},
            {red, green, earlier_compare},
            {green, earlier_swap, earlier_swap}},
        Substitution_Case{"row 2 on without its compare key: off, swap colour taken",
                          with_change_color({boolean(row2.convert, true), long_value(row2.swap, 0x000000FF)}),
                          0,
                          0,
                          {0, 0, 0},
                          earlier_compares,
                          {earlier_swap, red, earlier_swap}},
        Substitution_Case{
            "row 3 off with both colours: both stored",
            with_change_color(row1_red_to_green({boolean(row3.convert, false), long_value(row3.compare, 0x00FF0000),
                                                 long_value(row3.swap, 0x0000FF00)})),
            1,
            0,
            {1, 0, 0},
            {red, earlier_compare, Color{0, 0, 255}},
            {green, earlier_swap, green}},
        Substitution_Case{"only row 3 on",
                          with_change_color({boolean(row3.convert, true), long_value(row3.compare, 0),
                                             long_value(row3.swap, 0x00808080)}),
                          1,
                          0,
                          {0, 0, 1},
                          {earlier_compare, earlier_compare, black},
                          {earlier_swap, earlier_swap, Color{0x80, 0x80, 0x80}}},
        // The dialog stores White as 0 and Black as 0x00FFFFFF: compare keys
        // are true colours, and a swap key 0x00FFFFFF is black.
        Substitution_Case{"white and black keys",
                          with_change_color({boolean(row1.convert, true), long_value(row1.compare, 0x00FFFFFF),
                                             long_value(row1.swap, 0x00FFFFFF), boolean(row2.convert, true),
                                             long_value(row2.compare, 0), long_value(row2.swap, 0)}),
                          1,
                          0,
                          {1, 1, 0},
                          {white, black, earlier_compare},
                          {black, black, earlier_swap}},
        Substitution_Case{"bits 24 to 31 are ignored",
                          with_change_color({boolean(row1.convert, true), long_value(row1.compare, 0x12345678),
                                             long_value(row1.swap, static_cast<std::int32_t>(0xFFFFFFFFu)),
                                             boolean(row2.convert, true), long_value(row2.compare, -1),
                                             long_value(row2.swap, static_cast<std::int32_t>(0x80563412u))}),
                          1,
                          0,
                          {1, 1, 0},
                          {Color{0x78, 0x56, 0x34}, white, earlier_compare},
                          {black, Color{0x12, 0x34, 0x56}, earlier_swap}},
        Substitution_Case{"items of another type count as absent",
                          {long_value(keys::change_color, 1), boolean(row1.convert, true),
                           long_value(row1.compare, 0x000000FF), long_value(row1.swap, 0x0000FF00)},
                          0,
                          0,
                          {0, 0, 0},
                          earlier_compares,
                          earlier_swaps}),
    [](const auto& info) { return case_name(info.param.title); });

// Items placed only in the capabilities' custom area are ignored. The device reads only the
// configuration's custom items, so both settings keep their start values.
TEST_F(Settings_Intake, ItemsOnlyInTheCapabilitiesAreNotRead) {
    Definition_Builder builder;
    builder.custom_long(keys::back_color, 0x00123456, Definition_Builder::Custom_Place::capabilities_only)
        .custom_long(keys::device_id, 1, Definition_Builder::Custom_Place::capabilities_only);
    const std::unique_ptr<HT_Plotter_Definition> definition(builder.build());

    m_device->set_plotter_definition(definition.get());

    EXPECT_EQ(m_device->m_background_color, 0xFF000000u);
    EXPECT_EQ(m_device->m_device_id, 0);
}

// ---------------------------------------------------------------- the other keys

// The member a long print-setting key lands in.
std::int32_t& member_of(RASTER_Driver& device, const std::u16string& key) {
    // Maps each print-setting key to its device member. The four paper kinds sit at indices 0 to 3
    // in key order, and each speed/quality pair at [0] for speed and [1] for quality. Any key not
    // matched above, InkDensity2_Quality included, lands in the last member.
    auto* const d = &device;
    if (key == u"Device_ID") return d->m_device_id;
    if (key == u"PaperKindMode_mk_color") return d->m_paper_kind_mode[0];
    if (key == u"PaperKindMode_mk_mono") return d->m_paper_kind_mode[1];
    if (key == u"PaperKindMode_pk_color") return d->m_paper_kind_mode[2];
    if (key == u"PaperKindMode_pk_mono") return d->m_paper_kind_mode[3];
    if (key == u"ColorCorrectMode") return d->m_color_correct_mode;
    if (key == u"CartrigeOpt") return d->m_cartridge_option;
    if (key == u"Color4Mode") return d->m_color4_mode;
    if (key == u"GammaMode_Speed") return d->m_gamma_modes[0];
    if (key == u"GammaMode_Quality") return d->m_gamma_modes[1];
    if (key == u"BothSideProcess_Speed") return d->m_both_side_processes[0];
    if (key == u"BothSideProcess_Quality") return d->m_both_side_processes[1];
    if (key == u"InkDensity_Speed") return d->m_ink_densities[0];
    if (key == u"InkDensity_Quality") return d->m_ink_densities[1];
    if (key == u"InkDensity2_Speed") return d->m_ink_densities2[0];
    return d->m_ink_densities2[1];
}

// The long print-setting keys, in the order the device reads them.
const std::vector<std::u16string> print_setting_keys = {
    u"Device_ID",
    u"PaperKindMode_mk_color",
    u"PaperKindMode_mk_mono",
    u"PaperKindMode_pk_color",
    u"PaperKindMode_pk_mono",
    u"ColorCorrectMode",
    u"CartrigeOpt",
    u"Color4Mode",
    u"GammaMode_Speed",
    u"GammaMode_Quality",
    u"BothSideProcess_Speed",
    u"BothSideProcess_Quality",
    u"InkDensity_Speed",
    u"InkDensity_Quality",
    u"InkDensity2_Speed",
    u"InkDensity2_Quality",
};

// Values far outside every table the settings index (paper kinds, gamma and
// colour-correction choices, printer variants) are stored as they are: the
// intake indexes nothing with them, and the page's operations bound them.
TEST_F(Settings_Intake, EachPrintSettingIsStoredAsTheKeyHoldsIt) {
    // One value per key, by index, so the list must hold as many entries as print_setting_keys
    // (sixteen). It takes in both int32 limits, negatives and zero, to show nothing is clamped.
    const std::vector<std::int32_t> values = {1,
                                              12,
                                              -1,
                                              std::numeric_limits<std::int32_t>::max(),
                                              std::numeric_limits<std::int32_t>::min(),
                                              40,
                                              2,
                                              7,
                                              3,
                                              4,
                                              1,
                                              0,
                                              -50,
                                              50,
                                              25,
                                              -25};
    std::vector<Item> items;
    for (std::size_t i = 0; i < print_setting_keys.size(); ++i) {
        // Each key is stored as a long item, the only type the intake reads for these settings.
        items.push_back(long_value(print_setting_keys[i], values[i]));
    }

    take(items);

    for (std::size_t i = 0; i < print_setting_keys.size(); ++i) {
        // The key is converted to UTF-8 for the failure message, naming which setting differs.
        EXPECT_EQ(member_of(*m_device, print_setting_keys[i]), values[i]) << winctl::u8(print_setting_keys[i]);
    }
}

// The first take gives key i the value i+1, so each member ends up distinct and non-zero. For
// example, CartrigeOpt at index 6 holds 7.
TEST_F(Settings_Intake, AbsentPrintSettingsKeepTheirEarlierValues) {
    std::vector<Item> first;
    for (std::size_t i = 0; i < print_setting_keys.size(); ++i) {
        // Key i gets i+1, never 0, so a member reset to zero would show up.
        first.push_back(long_value(print_setting_keys[i], static_cast<std::int32_t>(i) + 1));
    }
    take(first);

    // The second configuration lacks every key but Device_ID, and holds the
    // others with values of the wrong type.
    std::vector<Item> second{long_value(keys::device_id, 0)};
    for (std::size_t i = 1; i < print_setting_keys.size(); ++i) {
        // A boolean item under a long key counts as absent, so the member keeps what the first
        // take gave it.
        second.push_back(boolean(print_setting_keys[i], false));
    }
    take(second);

    EXPECT_EQ(m_device->m_device_id, 0);
    for (std::size_t i = 1; i < print_setting_keys.size(); ++i) {
        EXPECT_EQ(member_of(*m_device, print_setting_keys[i]), static_cast<std::int32_t>(i) + 1)
            << winctl::u8(print_setting_keys[i]);
    }
}

// The builder leaves out the custom configuration entirely. The intake then writes none of these
// members. SetUp does not set them, so they show the device's start values: a background of
// 0xFF000000 and zero everywhere else.
TEST_F(Settings_Intake, WithoutCustomConfigurationEverySettingKeepsItsStartValue) {
    Definition_Builder builder;
    builder.without("custom_configuration");
    const std::unique_ptr<HT_Plotter_Definition> definition(builder.build());

    m_device->set_plotter_definition(definition.get());

    EXPECT_EQ(m_device->m_background_color, 0xFF000000u);
    EXPECT_EQ(m_device->m_change_color, 0);
    for (const std::u16string& key : print_setting_keys) {
        EXPECT_EQ(member_of(*m_device, key), 0) << winctl::u8(key);
    }
}

// ---------------------------------------------------------------- the device's own definition

TEST_F(Settings_Intake, OwnDefinitionHoldsCopiesOfTheHostsParts) {
    // The model name, port and Device_ID item are set so the copies can be checked for these
    // values after the host's definition is gone.
    Definition_Builder builder;
    builder.model_name(u"VANTO RMK42K62 HDI").port(u"USB003").custom_long(keys::device_id, 1);
    auto host = std::unique_ptr<HT_Plotter_Definition>(builder.build());

    m_device->set_plotter_definition(host.get());

    // The device's own definition is of the raster type and shares the fixture's error handler.
    // Each part of it is a separate object from the host's part, down to the custom configuration
    // inside the configuration.
    auto* own = dynamic_cast<HT_RASTER_Plotter_Definition*>(m_device->m_plotter_definition);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->get_error_handler().get(), m_handler.get());
    EXPECT_NE(own->get_meta_capabilities().get(), host->get_meta_capabilities().get());
    EXPECT_NE(own->get_plotter_capabilities().get(), host->get_plotter_capabilities().get());
    EXPECT_NE(own->get_plotter_configuration().get(), host->get_plotter_configuration().get());
    EXPECT_NE(own->get_shoebox().get(), host->get_shoebox().get());
    EXPECT_NE(own->get_plotter_configuration()->get_custom_configuration().get(),
              host->get_plotter_configuration()->get_custom_configuration().get());

    // The copies outlive the host's definition.
    host.reset();
    // Each part still answers with the host's values after the host definition is destroyed, so
    // the device holds no reference into it.
    EXPECT_EQ(own->get_meta_capabilities()->get_model()->get_name(), u"VANTO RMK42K62 HDI");
    EXPECT_EQ(own->get_plotter_configuration()->get_io_configuration()->get_port(), u"USB003");
    EXPECT_NE(own->get_plotter_capabilities()->get_res_color_mem_capabilities(), nullptr);
    EXPECT_TRUE(own->get_plotter_configuration()->get_custom_configuration()->get_item(keys::device_id));
    EXPECT_TRUE(own->get_shoebox());
}

TEST_F(Settings_Intake, OutputChannelGetsTheNewDefinitionBeforeThePalette) {
    // One take makes exactly one output call: set_plotter_definition on m_plotter_io, carrying the
    // device's own definition rather than the host's. The palette step runs once, after that call.
    take({});

    const auto calls = hostctl::output_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, "set_plotter_definition");
    EXPECT_EQ(calls[0].channel, m_device->m_plotter_io.get());
    EXPECT_EQ(calls[0].argument, m_device->m_plotter_definition);
    EXPECT_EQ(m_device->palette_calls, 1);
    EXPECT_EQ(m_device->output_calls_before_palette, 1u);
}

TEST_F(Settings_Intake, SecondDefinitionReplacesTheFirst) {
    // Counted before the takes because the environment may already hold definitions of its own.
    const std::int32_t definitions_before = hostctl::live_objects("HT_Std_Plotter_Definition");
    take({long_value(keys::device_id, 1)});
    const HT_Plotter_Definition* first = m_device->m_plotter_definition;

    // After the second take only one device definition remains, so the first was released. One
    // configuration and one meta capabilities object remain, since each host definition and its
    // parts die when take returns.
    take({long_value(keys::device_id, 0)});

    EXPECT_NE(m_device->m_plotter_definition, nullptr);
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Definition"), definitions_before + 1);
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Configuration"), 1);
    EXPECT_EQ(hostctl::live_objects("HT_Meta_Capabilities"), 1);
    EXPECT_EQ(m_device->m_device_id, 0);
    // The output channel is told about each definition in turn. The first call's argument is
    // compared with the earlier address only as a value.
    const auto calls = hostctl::output_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].argument, first);
    EXPECT_EQ(calls[1].argument, m_device->m_plotter_definition);
    EXPECT_EQ(m_device->palette_calls, 2);
}

// A part of the host's definition that cannot be had or copied.
struct Missing_Part_Case {
    const char* title;
    // Passed to builder.without, so the built host definition has no such part.
    const char* left_out;      // a part the host definition lacks
    // Passed to hostctl::fail so the first call of that copy operation answers null.
    const char* failing_copy;  // a copy operation that answers null
    // When true, set_plotter_definition is handed nullptr instead of the built definition.
    bool null_definition = false;
};
void PrintTo(const Missing_Part_Case& c, std::ostream* os) { *os << c.title; }

class Missing_Part_Cases : public Settings_Intake, public ::testing::WithParamInterface<Missing_Part_Case> {};

// The first take sets Device_ID to 1 and the background to 0xFF00FF00. Changing the host program
// path afterwards means a recomputed engine folder would differ, so an unchanged g_engine_dir
// shows the folder was not derived again.
TEST_P(Missing_Part_Cases, ThrowsAndChangesNoSetting) {
    const Missing_Part_Case& c = GetParam();
    take({long_value(keys::device_id, 1), long_value(keys::back_color, 0x00FF00)});
    const std::u16string engine_dir = g_engine_dir;
    winctl::set_host_program_path(u"E:\\Other\\host.exe");

    Definition_Builder builder;
    builder.custom_long(keys::device_id, 0).custom_long(keys::back_color, 0x0000FF);
    if (c.left_out != nullptr) builder.without(c.left_out);
    const std::unique_ptr<HT_Plotter_Definition> definition(builder.build());
    // Armed after build() so the builder's own work does not count as the first call.
    if (c.failing_copy != nullptr) hostctl::fail(c.failing_copy, 1);

    // The expected error numbers and texts are the values the device reports when a part cannot be
    // had or copied, whatever that part is.
    const auto error =
        catch_host_error([&] { m_device->set_plotter_definition(c.null_definition ? nullptr : definition.get()); });

    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 101);
    EXPECT_EQ(error.where, u"RASTER_Driver::set_error_handler");
    EXPECT_EQ(error.what, u"raster.cpp");
    EXPECT_EQ(error.revision, u"$Workfile: raster.cpp $ $Revision: 37 $");
    EXPECT_EQ(error.module, resource_library());
    // A new definition without the host's parts stands in place of the first.
    ASSERT_NE(m_device->m_plotter_definition, nullptr);
    // The replacement definition may lack a configuration or custom items. Either way no Device_ID
    // item may be found in it.
    const auto configuration = m_device->m_plotter_definition->get_plotter_configuration();
    const auto items = configuration ? configuration->get_custom_configuration() : nullptr;
    EXPECT_FALSE(items && items->get_item(keys::device_id));
    // Two definitions remain alive: the host's, still held in this scope, and the device's
    // replacement.
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Definition"), 2);
    // The settings, the output calls and the palette count all keep the values from the first
    // take.
    EXPECT_EQ(m_device->m_device_id, 1);
    EXPECT_EQ(m_device->m_background_color, 0xFF00FF00u);
    EXPECT_EQ(g_engine_dir, engine_dir);
    EXPECT_EQ(hostctl::output_calls().size(), 1u);
    EXPECT_EQ(m_device->palette_calls, 1);
}

// Three cases leave a part out of the host definition, three make a copy or clone answer null, and
// one passes no host definition at all.
INSTANTIATE_TEST_SUITE_P(
    Parts, Missing_Part_Cases,
    ::testing::Values(Missing_Part_Case{"no meta capabilities", "meta_capabilities", nullptr},
                      Missing_Part_Case{"no capabilities", "plotter_capabilities", nullptr},
                      Missing_Part_Case{"no configuration", "plotter_configuration", nullptr},
                      Missing_Part_Case{"meta capabilities not copied", nullptr, "HT_Meta_Capabilities::copy"},
                      Missing_Part_Case{"capabilities not cloned", nullptr, "HT_Std_Plotter_Capabilities::clone"},
                      Missing_Part_Case{"configuration not cloned", nullptr, "HT_Std_Plotter_Configuration::clone"},
                      Missing_Part_Case{"no host definition", nullptr, nullptr, true}),
    [](const auto& info) { return case_name(info.param.title); });

TEST_F(Settings_Intake, FailingSetterLeavesNoCopyBehind) {
    // Each setter is made to fail in turn. hostctl::reset at the end of each round clears the
    // fault and its call count before the next setter is tried.
    for (const char* setter : {"set_meta_capabilities", "set_plotter_capabilities", "set_plotter_configuration"}) {
        SCOPED_TRACE(setter);
        const auto definition = host_definition({});
        // The first call is the new definition's own, during its construction.
        hostctl::fail_setter(setter, 2);

        const auto error = catch_host_error([&] { m_device->set_plotter_definition(definition.get()); });

        // The error the injected fault raises is passed on unchanged.
        EXPECT_EQ(error.number, hostctl::injected_fault_message);
        hostctl::reset();
    }
    // The fixture finds no object or reference left over.
}

// The first take gives the device a definition. Removing the description file from the sandbox
// then makes building the next one fail.
TEST_F(Settings_Intake, DefinitionThatCannotBeBuiltLeavesTheDeviceWithout) {
    take({});
    std::filesystem::remove(sandbox.linux_path(drivertest::description_path()));

    const auto error = catch_host_error([&] { take({}); });

    // The failed take leaves the device with no definition and no definition object alive. The
    // earlier one was released and the host's died with the throwing take.
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(m_device->m_plotter_definition, nullptr);
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Definition"), 0);
}

TEST_F(Settings_Intake, WithoutOutputChannelNothingIsTaken) {
    // A fresh device that never got set_error_handler has no output channel. The fixture's device
    // is not used here.
    Recording_Device device;
    const auto definition = host_definition({long_value(keys::device_id, 1)});

    const auto error = catch_host_error([&] { device.set_plotter_definition(definition.get()); });

    // The refusal comes before anything is read or built: no definition, Device_ID still 0 and no
    // palette step.
    EXPECT_EQ(error.number, 101);
    EXPECT_EQ(error.where, u"RASTER_Driver::set_plotter_definition");
    EXPECT_EQ(error.what, u"m_plotter_io");
    EXPECT_EQ(device.m_plotter_definition, nullptr);
    EXPECT_EQ(device.m_device_id, 0);
    EXPECT_EQ(device.palette_calls, 0);
}

// ---------------------------------------------------------------- engine folder

struct Engine_Folder_Case {
    const char* title;
    std::u16string host_program;
    std::u16string engine_dir;
};
void PrintTo(const Engine_Folder_Case& c, std::ostream* os) { *os << c.title; }

class Engine_Folder_Cases : public Settings_Intake, public ::testing::WithParamInterface<Engine_Folder_Case> {};

TEST_P(Engine_Folder_Cases, IsDrvInTheHostProgramsFolder) {
    winctl::set_host_program_path(GetParam().host_program);
    take({});
    EXPECT_EQ(g_engine_dir, GetParam().engine_dir);
}

std::u16string long_folder(std::size_t length) {
    std::u16string folder = u"C:\\";
    while (folder.size() < length) folder += u"Very Long Folder\\";
    return folder;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, Engine_Folder_Cases,
    ::testing::Values(Engine_Folder_Case{"drive and folder", u"D:\\Apps\\Host\\host.exe", u"D:\\Apps\\Host\\drv\\"},
                      Engine_Folder_Case{"installed host", u"C:\\Program Files\\CAD Host\\acad.exe",
                                         u"C:\\Program Files\\CAD Host\\drv\\"},
                      Engine_Folder_Case{"root folder", u"C:\\host.exe", u"C:\\drv\\"},
                      Engine_Folder_Case{"network share", u"\\\\server\\share\\host.exe", u"\\\\server\\share\\drv\\"},
                      Engine_Folder_Case{"folder of 600 characters", long_folder(600) + u"host.exe",
                                         long_folder(600) + u"drv\\"},
                      Engine_Folder_Case{"path beyond 2048 characters", long_folder(3000) + u"host.exe",
                                         long_folder(3000) + u"drv\\"}),
    [](const auto& info) { return case_name(info.param.title); });

// ---------------------------------------------------------------- the status query

TEST_F(Settings_Intake, AsksThePrinterBeforeThePalette) {
    // The spooler's printer uses the same port, USB001, as the definition. Its driver and ini
    // paths lie in the folder of COMM_LIBRARY_PATH, written as a Windows path.
    const std::u16string driver_folder =
        winctl::to_windows_path(std::filesystem::path(COMM_LIBRARY_PATH).parent_path().string());
    spoolctl::add_printer(
        {u"Plotter", u"VANTO RMK42K62", u"USB001", driver_folder + u"\\VNDRV.DLL", driver_folder + u"\\VNRMK42.INI"});
    // The simulated printer answers the status query with these four bytes. Only the last three
    // appear in m_printer_info, read as a C string.
    printer_sim::script().status_payload = {0x00, 'R', 'M', 'K'};
    Definition_Builder builder;
    builder.model_name(u"VANTO RMK42K62 HDI").port(u"USB001");
    const std::unique_ptr<HT_Plotter_Definition> definition(builder.build());

    m_device->set_plotter_definition(definition.get());

    // m_printer_info_valid was already 1 when the palette step ran, so the query finished first.
    EXPECT_EQ(m_device->printer_info_valid_at_palette, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_device->m_printer_info)), "RMK");
    // Afterwards no module is left loaded and no channel left open.
    EXPECT_EQ(printer_sim::modules_loaded(), 0);
    EXPECT_EQ(printer_sim::records().channels_open(), 0);
}

// ---------------------------------------------------------------- the key names

// The names of the custom configuration items, for the device and the custom
// properties editor alike, each as the host's configurations hold it.
TEST(Custom_Config_Keys, NameTheItemsOfTheConfiguration) {
    // Checks the shared key names against their literal spellings, so the device and the custom
    // properties editor read and write the same items.
    EXPECT_EQ(std::u16string(custom_keys::back_color), u"RASTER_RGB_Back_Color");
    EXPECT_EQ(std::u16string(custom_keys::change_color), u"RASTER_ChangeColor");
    EXPECT_EQ(std::u16string(custom_keys::draw_to_black), u"RASTER_Draw2Black");
    const std::u16string rows[3][3] = {
        {u"RASTER_ConvertColor1", u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Swap1_IndexColor"},
        {u"RASTER_ConvertColor2", u"RASTER_RGB_Compare2_IndexColor", u"RASTER_RGB_Swap2_IndexColor"},
        {u"RASTER_ConvertColor3", u"RASTER_RGB_Compare3_IndexColor", u"RASTER_RGB_Swap3_IndexColor"},
    };
    // Asserted first, so the loop's indices 0 to 2 stay within the table.
    ASSERT_EQ(custom_keys::substitution_row_count, 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row + 1);
        EXPECT_EQ(custom_keys::substitution_rows[row].convert, rows[row][0]);
        EXPECT_EQ(custom_keys::substitution_rows[row].compare, rows[row][1]);
        EXPECT_EQ(custom_keys::substitution_rows[row].swap, rows[row][2]);
    }
    EXPECT_EQ(std::u16string(custom_keys::device_id), u"Device_ID");
    const std::u16string paper_kinds[4] = {u"PaperKindMode_mk_color", u"PaperKindMode_mk_mono",
                                           u"PaperKindMode_pk_color", u"PaperKindMode_pk_mono"};
    // Asserted first, so the loop's indices 0 to 3 stay within the table.
    ASSERT_EQ(custom_keys::paper_kind_mode_count, 4);
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(custom_keys::paper_kind_modes[kind], paper_kinds[kind]);
    }
    EXPECT_EQ(std::u16string(custom_keys::color_correct_mode), u"ColorCorrectMode");
    EXPECT_EQ(std::u16string(custom_keys::cartridge_option), u"CartrigeOpt");
    EXPECT_EQ(std::u16string(custom_keys::color4_mode), u"Color4Mode");

    // One speed/quality pair of keys with its expected spellings.
    struct Pair_Case {
        custom_keys::Mode_Pair pair;
        std::u16string speed;
        std::u16string quality;
    };
    // Ten pairs are named here. The last six are not among the print settings the intake cases
    // read.
    const Pair_Case pairs[] = {
        {custom_keys::gamma_mode, u"GammaMode_Speed", u"GammaMode_Quality"},
        {custom_keys::both_side_process, u"BothSideProcess_Speed", u"BothSideProcess_Quality"},
        {custom_keys::ink_density, u"InkDensity_Speed", u"InkDensity_Quality"},
        {custom_keys::ink_density2, u"InkDensity2_Speed", u"InkDensity2_Quality"},
        {custom_keys::roll_tension_mode, u"RollTensionMode_Speed", u"RollTensionMode_Quality"},
        {custom_keys::feed_offset, u"FeedOffset_Speed", u"FeedOffset_Quality"},
        {custom_keys::page_drying_time, u"PageDryingTime_Speed", u"PageDryingTime_Quality"},
        {custom_keys::paper_thick, u"PaperThick_Speed", u"PaperThick_Quality"},
        {custom_keys::vacuum_index, u"VacuumIndex_Speed", u"VacuumIndex_Quality"},
        {custom_keys::platen_gap_mode, u"PlatenGapMode_Speed", u"PlatenGapMode_Quality"},
    };
    for (const Pair_Case& c : pairs) {
        // Each pair's speed and quality members are compared as whole strings.
        EXPECT_EQ(c.pair.speed, c.speed);
        EXPECT_EQ(c.pair.quality, c.quality);
    }
}

}  // namespace
