// Plotter capabilities: what a plotter can do, part by part. The setters keep
// a copy of the part given (null removes the part); the getters answer
// counted references, null for a part not set.
#pragma once

#include "custom_items.h"
#include "host_export.h"
#include "media_capabilities.h"
#include "object.h"
#include "other_parts.h"
#include "plotter_io_settings.h"
#include "rescolormem_capabilities.h"
#include "smart_pointer.h"

// Abstract interface with no data. Callers reach the parts only through these virtual getters and
// setters, so a plug-in may supply its own implementation in place of HT_Std_Plotter_Capabilities.
// It does not derive from HT_Object, so live counting is left to the implementing class.
class HT_EXPORT HT_Plotter_Capabilities {
public:
    // Virtual, so deleting a copy made by clone() through this interface runs the derived
    // destructor and releases the parts that copy holds.
    virtual ~HT_Plotter_Capabilities();

    // Getters return the smart pointer by value. Each call hands the caller its own counted
    // reference, which it drops when it is done, rather than a raw pointer into the capabilities.
    virtual HT_Smart_Pointer<HT_Media_Capabilities> get_media_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_Plotter_IO_Capabilities> get_io_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_Pen_Capabilities> get_phys_pen_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_Raster_Capabilities> get_raster_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_Linetype_Capabilities> get_linetype_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_ResColorMem_Capabilities> get_res_color_mem_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_InitTerm_Capabilities> get_init_term_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_Custom_Capabilities> get_custom_capabilities() const = 0;

    // The part is taken as const and copied. The caller keeps ownership of what it passed and may
    // release or change it afterwards without affecting the stored part.
    virtual void set_media_capabilities(const HT_Media_Capabilities* part) = 0;
    virtual void set_io_capabilities(const HT_Plotter_IO_Capabilities* part) = 0;
    virtual void set_phys_pen_capabilities(const HT_Pen_Capabilities* part) = 0;
    virtual void set_raster_capabilities(const HT_Raster_Capabilities* part) = 0;
    virtual void set_linetype_capabilities(const HT_Linetype_Capabilities* part) = 0;
    virtual void set_res_color_mem_capabilities(const HT_ResColorMem_Capabilities* part) = 0;
    virtual void set_init_term_capabilities(const HT_InitTerm_Capabilities* part) = 0;
    virtual void set_custom_capabilities(const HT_Custom_Capabilities* part) = 0;

    // A new copy of the capabilities with copies of every part, owned by the
    // caller; null when the copy cannot be made.
    virtual HT_Plotter_Capabilities* clone() const = 0;
};

// The standard implementation. It also derives from HT_Object so the host's object tree and live
// counts cover it, but not from HT_Counted, so it is owned through raw pointers such as the one
// clone() returns.
class HT_EXPORT HT_Std_Plotter_Capabilities : public HT_Plotter_Capabilities, public HT_Object {
public:
    // Capabilities without any part.
    HT_Std_Plotter_Capabilities();
    HT_Std_Plotter_Capabilities(const HT_Std_Plotter_Capabilities& other);
    // Assignment is deleted, so an existing object is duplicated only by copy construction or
    // clone(), never overwritten in place.
    HT_Std_Plotter_Capabilities& operator=(const HT_Std_Plotter_Capabilities&) = delete;
    ~HT_Std_Plotter_Capabilities() override;

    HT_Smart_Pointer<HT_Media_Capabilities> get_media_capabilities() const override;
    HT_Smart_Pointer<HT_Plotter_IO_Capabilities> get_io_capabilities() const override;
    HT_Smart_Pointer<HT_Pen_Capabilities> get_phys_pen_capabilities() const override;
    HT_Smart_Pointer<HT_Raster_Capabilities> get_raster_capabilities() const override;
    HT_Smart_Pointer<HT_Linetype_Capabilities> get_linetype_capabilities() const override;
    HT_Smart_Pointer<HT_ResColorMem_Capabilities> get_res_color_mem_capabilities() const override;
    HT_Smart_Pointer<HT_InitTerm_Capabilities> get_init_term_capabilities() const override;
    HT_Smart_Pointer<HT_Custom_Capabilities> get_custom_capabilities() const override;

    void set_media_capabilities(const HT_Media_Capabilities* part) override;
    void set_io_capabilities(const HT_Plotter_IO_Capabilities* part) override;
    void set_phys_pen_capabilities(const HT_Pen_Capabilities* part) override;
    void set_raster_capabilities(const HT_Raster_Capabilities* part) override;
    void set_linetype_capabilities(const HT_Linetype_Capabilities* part) override;
    void set_res_color_mem_capabilities(const HT_ResColorMem_Capabilities* part) override;
    void set_init_term_capabilities(const HT_InitTerm_Capabilities* part) override;
    void set_custom_capabilities(const HT_Custom_Capabilities* part) override;

    HT_Plotter_Capabilities* clone() const override;

private:
    // One counted reference per part, eight in all. Each is null from the default constructor
    // until its setter is called with a non-null part.
    HT_Smart_Pointer<HT_Media_Capabilities> m_media;
    HT_Smart_Pointer<HT_Plotter_IO_Capabilities> m_io;
    HT_Smart_Pointer<HT_Pen_Capabilities> m_phys_pen;
    HT_Smart_Pointer<HT_Raster_Capabilities> m_raster;
    HT_Smart_Pointer<HT_Linetype_Capabilities> m_linetype;
    HT_Smart_Pointer<HT_ResColorMem_Capabilities> m_res_color_mem;
    HT_Smart_Pointer<HT_InitTerm_Capabilities> m_init_term;
    HT_Smart_Pointer<HT_Custom_Capabilities> m_custom;
    // Counts this object under its own class name, in addition to the count kept by its HT_Object
    // base.
    HT_Live_Count m_live_count{"HT_Std_Plotter_Capabilities"};
};
