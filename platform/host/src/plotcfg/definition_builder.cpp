// Builds host plotter definitions with every part, as the host hands them to a
// device.
#include <host_control.h>

#include <optional>
#include <set>
#include <string>

#include "plotter_state.h"

namespace hostctl {

namespace {

// A media entry to create; it names its media description only by description_name.
struct Media_Entry_Spec {
    std::u16string name;
    std::u16string description_name;
};

struct Media_Description_Spec {
    std::u16string name;
    // Passed through unchanged to HT_Media_Description, e.g. kind_millimetres for the default A4
    // entry.
    std::uint8_t kind;
};

// One resolution/colour/memory entry; its resolutions are added in the order given here.
struct Rcm_Entry_Spec {
    HT_Color_System color_system;
    std::int32_t color_value;
    std::vector<HT_Resolution_Pair> resolutions;
};

struct Setting_Spec {
    HT_Color_System color_system;
    std::int32_t color_value;
    HT_Resolution_Pair resolution;
};

// One custom item, whatever its type: long_value holds long values and also booleans as 1 or 0,
// string_value is used only for strings, and place decides whether the item goes into
// capabilities, configuration or both.
struct Custom_Spec {
    std::u16string key;
    HT_Custom_Data_Type type;
    std::int32_t long_value;
    std::u16string string_value;
    Definition_Builder::Custom_Place place;
};

// Builds the concrete data object for a spec. Boolean treats any nonzero long_value as true. Long,
// and any type value not listed, falls through to a long holding long_value; e.g.
// custom_boolean(k, true) stores 1, and data_of turns it back into
// HT_Std_Boolean_Custom_Data(true).
std::unique_ptr<HT_Custom_Data> data_of(const Custom_Spec& spec) {
    switch (spec.type) {
    case HT_Custom_Data_Boolean:
        return std::make_unique<HT_Std_Boolean_Custom_Data>(spec.long_value != 0);
    case HT_Custom_Data_String:
        return std::make_unique<HT_Std_String_Custom_Data>(spec.string_value.c_str());
    case HT_Custom_Data_Long:
        break;
    }
    return std::make_unique<HT_Std_Long_Custom_Data>(spec.long_value);
}

}  // namespace

// Holds everything the builder collects. Its defaults make a complete definition with no setter
// called: one A4 media entry and millimetre description, a 210 by 297 printable area, one RGB
// entry with value 256 at 300 by 300, and port LPT1:.
struct Definition_Builder::State {
    std::u16string model_name = u"RMK42K62 HDI";

    std::vector<Media_Entry_Spec> media_entries{{u"A4", u"A4"}};
    // The *_given flags mark a list that is still the default: the first explicit call clears it,
    // and later calls append. E.g. media_entry(A3) then media_entry(A2) leaves exactly A3 and A2,
    // with no A4.
    bool media_entries_given = false;
    std::vector<Media_Description_Spec> media_descriptions{{u"A4", HT_Media_Description::kind_millimetres}};
    bool media_descriptions_given = false;
    std::optional<Media_Description_Spec> default_description;
    std::u16string current_media = u"A4";
    // Order is x0, x1, y0, y1, the same order as printable_area() and
    // HT_Media_Configuration::set_printable_area.
    float area[4] = {0.0f, 210.0f, 0.0f, 297.0f};
    std::u16string paper_source = u"P0";
    std::int32_t copies = 1;
    bool roll = false;

    std::vector<Rcm_Entry_Spec> rcm_entries{{HT_RGB_Color_System, 256, {{300.0f, 300.0f}}}};
    bool rcm_entries_given = false;
    // Selection indexes are stored unchecked; setting() range-checks them, but build() hands them
    // to select() as they are.
    std::int32_t selected_entry = 0;
    std::int32_t selected_resolution = 0;
    std::optional<Setting_Spec> current_setting;

    std::vector<Custom_Spec> custom_items;
    std::u16string port = u"LPT1:";
    // An empty optional gives the shoebox a null plot path, which differs from an empty path
    // string.
    std::optional<std::u16string> plot_path;
    // Not owned; the pointer goes straight to the shoebox's plot object.
    HT_Plot_Progress* plot_progress = nullptr;
    // Names of parts build() skips. std::less<> lets has() look up a string_view without first
    // making a std::string.
    std::set<std::string, std::less<>> left_out;

    bool has(std::string_view part) const { return left_out.find(part) == left_out.end(); }

    // The current setting: the one given, else the selected entry and
    // resolution; none when the selection points nowhere.
    std::optional<Setting_Spec> setting() const {
        if (current_setting) {
            return current_setting;
        }
        if (selected_entry < 0 || selected_entry >= static_cast<std::int32_t>(rcm_entries.size())) {
            return std::nullopt;
        }
        const Rcm_Entry_Spec& entry = rcm_entries[static_cast<std::size_t>(selected_entry)];
        HT_Resolution_Pair resolution{0.0f, 0.0f};
        if (selected_resolution >= 0 && selected_resolution < static_cast<std::int32_t>(entry.resolutions.size())) {
            resolution = entry.resolutions[static_cast<std::size_t>(selected_resolution)];
        }
        return Setting_Spec{entry.color_system, entry.color_value, resolution};
    }
};

// State lives on the heap behind m_state, so the setters and build() all work on the one State
// object.
Definition_Builder::Definition_Builder() : m_state(std::make_unique<State>()) {}
Definition_Builder::~Definition_Builder() = default;

Definition_Builder& Definition_Builder::model_name(std::u16string_view name) {
    m_state->model_name = name;
    return *this;
}

Definition_Builder& Definition_Builder::media_entry(std::u16string_view name, std::u16string_view description_name) {
    if (!m_state->media_entries_given) {
        m_state->media_entries.clear();
        m_state->media_entries_given = true;
    }
    m_state->media_entries.push_back({std::u16string(name), std::u16string(description_name)});
    return *this;
}

Definition_Builder& Definition_Builder::media_description(std::u16string_view name, std::uint8_t kind) {
    if (!m_state->media_descriptions_given) {
        m_state->media_descriptions.clear();
        m_state->media_descriptions_given = true;
    }
    m_state->media_descriptions.push_back({std::u16string(name), kind});
    return *this;
}

Definition_Builder& Definition_Builder::default_media_description(std::u16string_view name, std::uint8_t kind) {
    // An empty name clears any earlier default, so build() then sets no default media description.
    if (name.empty()) {
        m_state->default_description.reset();
    } else {
        m_state->default_description = Media_Description_Spec{std::u16string(name), kind};
    }
    return *this;
}

Definition_Builder& Definition_Builder::current_media(std::u16string_view name) {
    m_state->current_media = name;
    return *this;
}

Definition_Builder& Definition_Builder::printable_area(float x0, float x1, float y0, float y1) {
    m_state->area[0] = x0;
    m_state->area[1] = x1;
    m_state->area[2] = y0;
    m_state->area[3] = y1;
    return *this;
}

Definition_Builder& Definition_Builder::paper_source(std::u16string_view key) {
    m_state->paper_source = key;
    return *this;
}

Definition_Builder& Definition_Builder::copies(std::int32_t copies) {
    m_state->copies = copies;
    return *this;
}

Definition_Builder& Definition_Builder::roll(bool roll) {
    m_state->roll = roll;
    return *this;
}

Definition_Builder& Definition_Builder::rcm_entry(HT_Color_System color_system, std::int32_t color_value,
                                                  std::vector<HT_Resolution_Pair> resolutions) {
    if (!m_state->rcm_entries_given) {
        m_state->rcm_entries.clear();
        m_state->rcm_entries_given = true;
    }
    m_state->rcm_entries.push_back({color_system, color_value, std::move(resolutions)});
    return *this;
}

Definition_Builder& Definition_Builder::select_rcm(std::int32_t entry_index, std::int32_t resolution_index) {
    m_state->selected_entry = entry_index;
    m_state->selected_resolution = resolution_index;
    return *this;
}

Definition_Builder& Definition_Builder::current_setting(HT_Color_System color_system, std::int32_t color_value,
                                                        HT_Resolution_Pair resolution) {
    // Once given, this overrides the selected entry and resolution for the current setting;
    // select() in build() still gets the stored indexes.
    m_state->current_setting = Setting_Spec{color_system, color_value, resolution};
    return *this;
}

Definition_Builder& Definition_Builder::custom_boolean(std::u16string_view key, bool value, Custom_Place place) {
    // Custom items are appended even when a key repeats; the item-set add_item shown here puts a
    // repeated name into the first item's slot, so the last value wins.
    m_state->custom_items.push_back({std::u16string(key), HT_Custom_Data_Boolean, value ? 1 : 0, u"", place});
    return *this;
}

Definition_Builder& Definition_Builder::custom_long(std::u16string_view key, std::int32_t value, Custom_Place place) {
    m_state->custom_items.push_back({std::u16string(key), HT_Custom_Data_Long, value, u"", place});
    return *this;
}

Definition_Builder& Definition_Builder::custom_string(std::u16string_view key, std::u16string_view value,
                                                      Custom_Place place) {
    m_state->custom_items.push_back({std::u16string(key), HT_Custom_Data_String, 0, std::u16string(value), place});
    return *this;
}

Definition_Builder& Definition_Builder::port(std::u16string_view port) {
    m_state->port = port;
    return *this;
}

Definition_Builder& Definition_Builder::plot_path(std::u16string_view path) {
    // Even an empty path counts as given; only no_plot_path() makes the shoebox path null.
    m_state->plot_path = std::u16string(path);
    return *this;
}

Definition_Builder& Definition_Builder::no_plot_path() {
    m_state->plot_path.reset();
    return *this;
}

Definition_Builder& Definition_Builder::plot_progress(HT_Plot_Progress* progress) {
    m_state->plot_progress = progress;
    return *this;
}

Definition_Builder& Definition_Builder::without(std::string_view part) {
    // Repeated names collapse in the set. A name that build() never checks has no effect.
    m_state->left_out.emplace(part);
    return *this;
}

// Returns a raw pointer that the caller owns. Each part is built only when has() allows it, and
// nested parts need their outer part too: leaving out plotter_capabilities also drops media, io,
// rcm and custom capabilities.
HT_Std_Plotter_Definition* Definition_Builder::build() const {
    const State& state = *m_state;
    // The pause object is scoped to build(), so it covers every setter call below and ends only
    // when build() returns or throws.
    const detail::Recording_Pause pause;
    auto definition = std::make_unique<HT_Std_Plotter_Definition>(new HT_Error_Handler);

    if (state.has("meta_capabilities")) {
        // Owned by unique_ptr until release(), so an exception before the hand-off frees it.
        auto meta = std::make_unique<HT_Meta_Capabilities>();
        HT_Model model;
        model.set_name(state.model_name.c_str());
        meta->set_model(&model);
        HT_Family family;
        meta->set_family(&family);
        definition->set_meta_capabilities(meta.release());
    }

    if (state.has("plotter_capabilities")) {
        auto capabilities = std::make_unique<HT_Std_Plotter_Capabilities>();
        if (state.has("media_capabilities")) {
            HT_Media_Capabilities media;
            for (const Media_Entry_Spec& entry : state.media_entries) {
                media.add_media_entry(entry.name.c_str(), entry.description_name.c_str());
            }
            for (const Media_Description_Spec& description : state.media_descriptions) {
                media.add_media_description(description.name.c_str(), description.kind);
            }
            // A default description is set only if default_media_description() was given a
            // non-empty name.
            if (state.default_description) {
                media.set_default_media_description(state.default_description->name.c_str(),
                                                    state.default_description->kind);
            }
            capabilities->set_media_capabilities(&media);
        }
        if (state.has("io_capabilities")) {
            const HT_Plotter_IO_Capabilities io;
            capabilities->set_io_capabilities(&io);
        }
        // Pen, raster, linetype and init/term capabilities are always set with default objects;
        // without() cannot remove them.
        const HT_Pen_Capabilities pen;
        capabilities->set_phys_pen_capabilities(&pen);
        const HT_Raster_Capabilities raster;
        capabilities->set_raster_capabilities(&raster);
        const HT_Linetype_Capabilities linetype;
        capabilities->set_linetype_capabilities(&linetype);
        if (state.has("res_color_mem_capabilities")) {
            HT_ResColorMem_Capabilities rcm;
            for (const Rcm_Entry_Spec& spec : state.rcm_entries) {
                // Each entry's resolutions go onto the entry object that add_entry returns, so
                // they stay grouped with their colour system and value.
                HT_ResColorMem* entry = rcm.add_entry(spec.color_system, spec.color_value);
                for (const HT_Resolution_Pair& resolution : spec.resolutions) {
                    entry->add_resolution(resolution);
                }
            }
            capabilities->set_res_color_mem_capabilities(&rcm);
        }
        const HT_InitTerm_Capabilities init_term;
        capabilities->set_init_term_capabilities(&init_term);
        if (state.has("custom_capabilities")) {
            HT_Custom_Capabilities custom;
            for (const Custom_Spec& spec : state.custom_items) {
                // Every item not marked configuration_only goes into capabilities.
                if (spec.place != Custom_Place::configuration_only) {
                    // The data object from data_of lives only until the end of this statement, so
                    // add_item must not keep the raw pointer.
                    custom.add_item(spec.key.c_str(), data_of(spec).get());
                }
            }
            capabilities->set_custom_capabilities(&custom);
        }
        definition->set_plotter_capabilities(capabilities.release());
    }

    if (state.has("plotter_configuration")) {
        auto configuration = std::make_unique<HT_Std_Plotter_Configuration>();
        if (state.has("media_configuration")) {
            HT_Media_Configuration media;
            media.set_media_name(state.current_media.c_str());
            media.set_printable_area(state.area[0], state.area[1], state.area[2], state.area[3]);
            media.set_paper_source(state.paper_source.c_str());
            media.set_copies(state.copies);
            media.set_roll(state.roll);
            configuration->set_media_configuration(&media);
        }
        if (state.has("io_configuration")) {
            HT_Plotter_IO_Configuration io;
            io.set_port(state.port.c_str());
            configuration->set_io_configuration(&io);
        }
        const HT_Pen_Configuration pen;
        configuration->set_phys_pen_configuration(&pen);
        if (state.has("res_color_mem_configuration")) {
            HT_ResColorMem_Configuration rcm;
            // The indexes reach select() unchecked, even when they point past the entries.
            rcm.select(state.selected_entry, state.selected_resolution);
            const std::optional<Setting_Spec> setting = state.setting();
            // A current setting is set only when setting() finds one and the current_setting part
            // has not been left out.
            if (setting && state.has("current_setting")) {
                const HT_ResColorMem_Setting current(setting->color_system, setting->color_value, setting->resolution);
                rcm.set_current_setting(&current);
            }
            configuration->set_res_color_mem_configuration(&rcm);
        }
        const HT_InitTerm_Configuration init_term;
        configuration->set_init_term_configuration(&init_term);
        if (state.has("custom_configuration")) {
            HT_Custom_Configurations custom;
            for (const Custom_Spec& spec : state.custom_items) {
                // Mirrors the capabilities loop: every item not marked capabilities_only goes into
                // the configuration.
                if (spec.place != Custom_Place::capabilities_only) {
                    custom.add_item(spec.key.c_str(), data_of(spec).get());
                }
            }
            configuration->set_custom_configuration(&custom);
        }
        definition->set_plotter_configuration(configuration.release());
    }

    if (state.has("shoebox")) {
        HT_AutoCAD_Shoebox autocad;
        autocad.set_path(u"c:\\");
        HT_Shoebox shoebox;
        shoebox.set_autocad_shoebox(&autocad);
        // A missing plot path is passed as nullptr, not as an empty string.
        shoebox.set_plot_path(state.plot_path ? state.plot_path->c_str() : nullptr);
        shoebox.get_plot_object()->set_plot_progress(state.plot_progress);
        definition->set_shoebox(&shoebox);
    }
    // release() hands ownership of the finished definition to the caller.
    return definition.release();
}

}  // namespace hostctl
