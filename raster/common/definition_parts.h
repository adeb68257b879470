// The parts of a plotter definition the device reads, each reached by one walk
// from the definition. An operation that needs a part takes it from required
// parts: a missing definition, or a part missing on the way, throws HT_Error
// 101. Where a part may be missing the operation takes optional parts, which
// answer null instead.
#pragma once

#include <plotcfg.h>
#include <windows.h>

// The device's definition lacks a part an operation needs, or holds values the
// operation cannot use: HT_Error 101 naming the operation (`place`) and the
// unit raster.
[[noreturn]] void refuse_definition(const WCHAR* place);

class Definition_Parts {
public:
    // Parts that may be missing; `definition` may be null.
    static Definition_Parts optional(const HT_Plotter_Definition* definition);
    // Parts the operation `place` needs; `definition` may be null.
    static Definition_Parts required(const HT_Plotter_Definition* definition, const WCHAR* place);

    HT_Smart_Pointer<HT_Meta_Capabilities> meta_capabilities() const;
    HT_Smart_Pointer<HT_Model> model() const;
    HT_Smart_Pointer<HT_Plotter_Capabilities> capabilities() const;
    HT_Smart_Pointer<HT_Plotter_Configuration> configuration() const;
    HT_Smart_Pointer<HT_Shoebox> shoebox() const;

    HT_Smart_Pointer<HT_Media_Capabilities> media_capabilities() const;
    HT_Smart_Pointer<HT_Media_Configuration> media_configuration() const;
    HT_Smart_Pointer<HT_Plotter_IO_Capabilities> io_capabilities() const;
    HT_Smart_Pointer<HT_Plotter_IO_Configuration> io_configuration() const;
    HT_Smart_Pointer<HT_Custom_Configurations> custom_configuration() const;

    HT_Smart_Pointer<HT_ResColorMem_Capabilities> res_color_mem_capabilities() const;
    HT_Smart_Pointer<HT_ResColorMem_Configuration> res_color_mem_configuration() const;
    // The entry the configuration selects among the capabilities' entries;
    // missing also when the selected index lies outside them.
    HT_Smart_Pointer<HT_ResColorMem> selected_res_color_mem_entry() const;
    // The configuration's current resolution/colour/memory setting.
    HT_Smart_Pointer<HT_ResColorMem_Setting> current_res_color_mem_setting() const;

private:
    Definition_Parts(const HT_Plotter_Definition* definition, const WCHAR* place);

    // `part`; when it is null, required parts throw and optional ones answer it.
    template <class Part>
    HT_Smart_Pointer<Part> checked(HT_Smart_Pointer<Part> part) const {
        if (!part && m_place != nullptr) {
            refuse_definition(m_place);
        }
        return part;
    }

    const HT_Plotter_Definition* m_definition;
    const WCHAR* m_place;  // null: the parts are optional
};
