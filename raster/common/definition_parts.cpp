/*
 * Walks from a plotter definition to its nested parts, each getter going through its parent's
 * getter: model through meta capabilities, and the media, IO, custom and resolution/colour/memory
 * parts through capabilities or configuration. Every result passes through checked. In required
 * mode the first missing link on a walk throws, naming the place. In optional mode the null is
 * handed down the chain by part_of. Nothing is cached, so a child part repeats its parent's walk
 * on each call.
 */
#include "common/definition_parts.h"

#include <resource_ids.h>

#include "common/driver_errors.h"

namespace {

// The part `getter` answers of `parent`; null without a parent.
template <class Parent, class Getter>
auto part_of(const HT_Smart_Pointer<Parent>& parent, Getter getter) -> decltype(((*parent).*getter)()) {
    // This is reached in optional mode, where a parent getter answers null instead of throwing;
    // the child is then null too, and nothing is dereferenced.
    if (!parent) {
        return nullptr;
    }
    return ((*parent).*getter)();
}

}  // namespace

void refuse_definition(const WCHAR* place) {
    // The operation is given as the place and the raster unit's file name as what failed.
    throw_driver_error(IDS_ERROR_NULL_POINTER, place, unit_raster.file, unit_raster);
}

Definition_Parts::Definition_Parts(const HT_Plotter_Definition* definition, const WCHAR* place)
    : m_definition(definition), m_place(place) {}

Definition_Parts Definition_Parts::optional(const HT_Plotter_Definition* definition) {
    return Definition_Parts(definition, nullptr);
}

Definition_Parts Definition_Parts::required(const HT_Plotter_Definition* definition, const WCHAR* place) {
    return Definition_Parts(definition, place);
}

HT_Smart_Pointer<HT_Meta_Capabilities> Definition_Parts::meta_capabilities() const {
    // A null definition counts as a missing part, so in required mode every top-level getter
    // throws for it.
    return checked(m_definition != nullptr ? m_definition->get_meta_capabilities() : nullptr);
}

HT_Smart_Pointer<HT_Model> Definition_Parts::model() const {
    return checked(part_of(meta_capabilities(), &HT_Meta_Capabilities::get_model));
}

HT_Smart_Pointer<HT_Plotter_Capabilities> Definition_Parts::capabilities() const {
    return checked(m_definition != nullptr ? m_definition->get_plotter_capabilities() : nullptr);
}

HT_Smart_Pointer<HT_Plotter_Configuration> Definition_Parts::configuration() const {
    return checked(m_definition != nullptr ? m_definition->get_plotter_configuration() : nullptr);
}

HT_Smart_Pointer<HT_Shoebox> Definition_Parts::shoebox() const {
    return checked(m_definition != nullptr ? m_definition->get_shoebox() : nullptr);
}

HT_Smart_Pointer<HT_Media_Capabilities> Definition_Parts::media_capabilities() const {
    return checked(part_of(capabilities(), &HT_Plotter_Capabilities::get_media_capabilities));
}

HT_Smart_Pointer<HT_Media_Configuration> Definition_Parts::media_configuration() const {
    return checked(part_of(configuration(), &HT_Plotter_Configuration::get_media_configuration));
}

HT_Smart_Pointer<HT_Plotter_IO_Capabilities> Definition_Parts::io_capabilities() const {
    return checked(part_of(capabilities(), &HT_Plotter_Capabilities::get_io_capabilities));
}

HT_Smart_Pointer<HT_Plotter_IO_Configuration> Definition_Parts::io_configuration() const {
    return checked(part_of(configuration(), &HT_Plotter_Configuration::get_io_configuration));
}

HT_Smart_Pointer<HT_Custom_Configurations> Definition_Parts::custom_configuration() const {
    return checked(part_of(configuration(), &HT_Plotter_Configuration::get_custom_configuration));
}

HT_Smart_Pointer<HT_ResColorMem_Capabilities> Definition_Parts::res_color_mem_capabilities() const {
    return checked(part_of(capabilities(), &HT_Plotter_Capabilities::get_res_color_mem_capabilities));
}

HT_Smart_Pointer<HT_ResColorMem_Configuration> Definition_Parts::res_color_mem_configuration() const {
    return checked(part_of(configuration(), &HT_Plotter_Configuration::get_res_color_mem_configuration));
}

HT_Smart_Pointer<HT_ResColorMem> Definition_Parts::selected_res_color_mem_entry() const {
    // Both parts are fetched before the test. In required mode, whichever one is missing has
    // already thrown by this point.
    const HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm_configuration = res_color_mem_configuration();
    const HT_Smart_Pointer<HT_ResColorMem_Capabilities> rcm_capabilities = res_color_mem_capabilities();
    if (!rcm_configuration || !rcm_capabilities) {
        // Only optional mode gets here, so this null is handed back unchanged.
        return checked(HT_Smart_Pointer<HT_ResColorMem>());
    }
    // Whatever get_entry answers for the selected index goes through checked, so a null entry
    // throws in required mode and comes back as null in optional mode.
    return checked(rcm_capabilities->get_entry(rcm_configuration->get_selected_entry_index()));
}

HT_Smart_Pointer<HT_ResColorMem_Setting> Definition_Parts::current_res_color_mem_setting() const {
    return checked(part_of(res_color_mem_configuration(), &HT_ResColorMem_Configuration::get_current_setting));
}
