// Settings intake: the device builds its own plotter definition from copies
// of the host's, reads its print settings from the custom configuration keys
// of that copy, fixes the engine folder, asks the printer for its status,
// hands the definition to the output channel and sets up the palette.
#include <resource_ids.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "common/color_formats.h"
#include "common/definition_parts.h"
#include "common/driver_errors.h"
#include "configuration/custom_config_keys.h"
#include "configuration/engine_folder.h"
#include "frame/rasterpldef.h"
#include "raster.h"

std::u16string g_engine_dir;

namespace {

const WCHAR set_plotter_definition_name[] = u"RASTER_Driver::set_plotter_definition";
// The place named by the error for a part missing from the host's definition.
const WCHAR missing_part_place[] = u"RASTER_Driver::set_error_handler";

// The host program's file name: first asked with room for 2048 characters,
// then with more room while the name does not fit, up to the longest path
// Windows knows.
constexpr DWORD initial_program_name_room = 2048;
constexpr DWORD max_program_name_room = 32768;
// The engine folder inside the host program's folder.
constexpr std::u16string_view engine_subfolder = u"drv\\";

constexpr std::uint32_t background_alpha_bits = 0xFF000000u;

// The custom configuration items of a plotter definition's configuration,
// read by key. A key is absent when the configuration, the item or its data
// is missing, or when the data is not of the key's type.
class Custom_Settings {
public:
    explicit Custom_Settings(const HT_Plotter_Definition& definition)
        : m_items(Definition_Parts::optional(&definition).custom_configuration()) {}

    // A Boolean key: any true value counts as true.
    std::optional<bool> read_boolean(const WCHAR* key) const {
        const HT_Smart_Pointer<HT_Custom_Data> data = data_of(key);
        const auto* value = dynamic_cast<const HT_Boolean_Custom_Data*>(data.get());
        if (value == nullptr) return std::nullopt;
        return value->get_value();
    }

    // A long key: a 32-bit signed integer.
    std::optional<std::int32_t> read_long(const WCHAR* key) const {
        const HT_Smart_Pointer<HT_Custom_Data> data = data_of(key);
        const auto* value = dynamic_cast<const HT_Long_Custom_Data*>(data.get());
        if (value == nullptr) return std::nullopt;
        return value->get_value();
    }

private:
    HT_Smart_Pointer<HT_Custom_Data> data_of(const WCHAR* key) const {
        if (!m_items) return nullptr;
        const HT_Smart_Pointer<HT_Custom_Item> item = m_items->get_item(key);
        return item ? item->get_custom_data(key) : nullptr;
    }

    HT_Smart_Pointer<HT_Custom_Configurations> m_items;
};

// A colour key as red, green and blue.
void store_color(RASTER_Driver::Color_Bytes& color, std::uint32_t key) {
    const Rgb_Bytes rgb = rgb_of_color_key(key);
    color[0] = rgb.red;
    color[1] = rgb.green;
    color[2] = rgb.blue;
}

// A swap key: as a colour key, except that the dialog's "Black" key reads as
// red 0, green 0, blue 0.
void store_swap_color(RASTER_Driver::Color_Bytes& color, std::uint32_t key) {
    key &= custom_keys::color_key_mask;
    store_color(color, key == custom_keys::swap_key_black ? 0u : key);
}

// Hands `part` to a setter of the definition that keeps the object it is
// given. Until the setter returns the part is still ours, so a setter that
// throws leaves nothing behind.
template <class Part>
void install(HT_Plotter_Definition& definition, void (HT_Plotter_Definition::*setter)(Part*),
             std::unique_ptr<Part>& part) {
    (definition.*setter)(part.get());
    static_cast<void>(part.release());
}

// The background colour, with bits 24-31 set; black when the key is absent.
void read_background(const Custom_Settings& settings, RASTER_Driver& device) {
    const std::int32_t value = settings.read_long(custom_keys::back_color).value_or(0);
    device.m_background_color = static_cast<std::uint32_t>(value) | background_alpha_bits;
}

void switch_rows_off(RASTER_Driver& device) {
    for (std::int32_t& convert : device.m_convert_color) convert = 0;
}

// The colour substitution switches and rows. Row colours whose keys are not
// read keep their values.
void read_substitution(const Custom_Settings& settings, RASTER_Driver& device) {
    if (!settings.read_boolean(custom_keys::change_color).value_or(false)) {
        device.m_change_color = 0;
        device.m_draw_to_black = 0;
        switch_rows_off(device);
        return;
    }
    device.m_change_color = 1;
    if (settings.read_boolean(custom_keys::draw_to_black).value_or(false)) {
        device.m_draw_to_black = 1;
        switch_rows_off(device);
        return;
    }
    device.m_draw_to_black = 0;

    bool any_row_on = false;
    for (std::int32_t row = 0; row < RASTER_Driver::substitution_rows; ++row) {
        const custom_keys::Substitution_Row& keys = custom_keys::substitution_rows[row];
        std::int32_t& convert = device.m_convert_color[row];
        const std::optional<bool> on = settings.read_boolean(keys.convert);
        if (!on) {
            convert = 0;  // without its switch the row's colours are not read
            continue;
        }
        convert = *on ? 1 : 0;
        // Both colours are read even when the row is switched off; a row
        // lacking either colour is off.
        if (const std::optional<std::int32_t> compare = settings.read_long(keys.compare)) {
            store_color(device.m_compare_color[row], static_cast<std::uint32_t>(*compare));
        } else {
            convert = 0;
        }
        if (const std::optional<std::int32_t> swap = settings.read_long(keys.swap)) {
            store_swap_color(device.m_swap_color[row], static_cast<std::uint32_t>(*swap));
        } else {
            convert = 0;
        }
        any_row_on = any_row_on || convert != 0;
    }
    if (!any_row_on) device.m_change_color = 0;
}

// The printer variant, paper types, print options and per-resolution pairs:
// each present key is stored as it is, an absent one leaves its member as it
// was. The values are bounded where they select a table row, by the page's
// own operations.
void read_print_settings(const Custom_Settings& settings, RASTER_Driver& device) {
    constexpr std::int32_t speed = 0;
    constexpr std::int32_t quality = 1;
    const std::pair<const WCHAR*, std::int32_t*> long_settings[] = {
        {custom_keys::device_id, &device.m_device_id},
        {custom_keys::paper_kind_modes[0], &device.m_paper_kind_mode[0]},
        {custom_keys::paper_kind_modes[1], &device.m_paper_kind_mode[1]},
        {custom_keys::paper_kind_modes[2], &device.m_paper_kind_mode[2]},
        {custom_keys::paper_kind_modes[3], &device.m_paper_kind_mode[3]},
        {custom_keys::color_correct_mode, &device.m_color_correct_mode},
        {custom_keys::cartridge_option, &device.m_cartridge_option},
        {custom_keys::color4_mode, &device.m_color4_mode},
        {custom_keys::gamma_mode.speed, &device.m_gamma_modes[speed]},
        {custom_keys::gamma_mode.quality, &device.m_gamma_modes[quality]},
        {custom_keys::both_side_process.speed, &device.m_both_side_processes[speed]},
        {custom_keys::both_side_process.quality, &device.m_both_side_processes[quality]},
        {custom_keys::ink_density.speed, &device.m_ink_densities[speed]},
        {custom_keys::ink_density.quality, &device.m_ink_densities[quality]},
        {custom_keys::ink_density2.speed, &device.m_ink_densities2[speed]},
        {custom_keys::ink_density2.quality, &device.m_ink_densities2[quality]},
    };
    for (const auto& [key, member] : long_settings) {
        if (const std::optional<std::int32_t> value = settings.read_long(key)) *member = *value;
    }
}

// The full file name of the host program (the process's main module); empty
// when it cannot be had. A name longer than the largest room is cut.
std::u16string host_program_file_name() {
    std::u16string name;
    for (DWORD room = initial_program_name_room; room <= max_program_name_room; room *= 2) {
        name.assign(room, u'\0');
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), room);
        if (length == 0) return {};
        name.resize(length < room ? length : room - 1);
        if (length < room) break;
    }
    return name;
}

// The engine folder of a host program: its drive and folder, then "drv\".
// Neither part is limited in length here; for D:\Apps\Host\host.exe it is
// D:\Apps\Host\drv\ .
std::u16string engine_folder_of(std::u16string_view program) {
    std::u16string folder;
    if (program.size() >= 2 && program[1] == u':') {
        folder.assign(program.substr(0, 2));
        program.remove_prefix(2);
    }
    const std::size_t last_separator = program.find_last_of(u"\\/");
    if (last_separator != std::u16string_view::npos) folder.append(program.substr(0, last_separator + 1));
    folder.append(engine_subfolder);
    return folder;
}

}  // namespace

void RASTER_Driver::set_plotter_definition(HT_Plotter_Definition* definition) {
    // The definition goes to the output channel that set_error_handler made.
    if (!m_plotter_io) {
        throw_driver_error(IDS_ERROR_NULL_POINTER, set_plotter_definition_name, u"m_plotter_io", unit_raster);
    }

    // The device's own definition: a new one holding copies of the host's parts.
    delete m_plotter_definition;
    m_plotter_definition = nullptr;
    m_plotter_definition = new HT_RASTER_Plotter_Definition(m_error_handler);

    const Definition_Parts host_parts = Definition_Parts::optional(definition);
    const HT_Smart_Pointer<HT_Meta_Capabilities> host_meta_capabilities = host_parts.meta_capabilities();
    const HT_Smart_Pointer<HT_Plotter_Capabilities> host_capabilities = host_parts.capabilities();
    const HT_Smart_Pointer<HT_Plotter_Configuration> host_configuration = host_parts.configuration();
    std::unique_ptr<HT_Meta_Capabilities> meta_capabilities(host_meta_capabilities ? host_meta_capabilities->copy()
                                                                                   : nullptr);
    std::unique_ptr<HT_Plotter_Capabilities> capabilities(host_capabilities ? host_capabilities->clone() : nullptr);
    std::unique_ptr<HT_Plotter_Configuration> configuration(host_configuration ? host_configuration->clone() : nullptr);
    if (!meta_capabilities || !capabilities || !configuration) {
        refuse_definition(missing_part_place);
    }
    // The definition keeps these three objects.
    install(*m_plotter_definition, &HT_Plotter_Definition::set_meta_capabilities, meta_capabilities);
    install(*m_plotter_definition, &HT_Plotter_Definition::set_plotter_capabilities, capabilities);
    install(*m_plotter_definition, &HT_Plotter_Definition::set_plotter_configuration, configuration);
    // The shoebox is copied.
    const HT_Smart_Pointer<HT_Shoebox> shoebox = host_parts.shoebox();
    m_plotter_definition->set_shoebox(shoebox.get());

    const Custom_Settings settings(*m_plotter_definition);
    read_background(settings, *this);
    read_substitution(settings, *this);
    read_print_settings(settings, *this);

    g_engine_dir = engine_folder_of(host_program_file_name());

    query_printer_info();
    m_plotter_io->set_plotter_definition(m_plotter_definition);
    spd_initialize_palette();
}
