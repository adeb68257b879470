// Plotter configuration: the settings of one plot, part by part. The setters
// keep a copy of the part given (null removes the part); the getters answer
// counted references, null for a part not set.
#pragma once

#include "custom_items.h"
#include "host_export.h"
#include "media_configuration.h"
#include "object.h"
#include "other_parts.h"
#include "plotter_io_settings.h"
#include "rescolormem_configuration.h"
#include "smart_pointer.h"

class HT_EXPORT HT_Plotter_Configuration {
public:
    virtual ~HT_Plotter_Configuration();

    virtual HT_Smart_Pointer<HT_Media_Configuration> get_media_configuration() const = 0;
    virtual HT_Smart_Pointer<HT_Plotter_IO_Configuration> get_io_configuration() const = 0;
    virtual HT_Smart_Pointer<HT_Pen_Configuration> get_phys_pen_configuration() const = 0;
    virtual HT_Smart_Pointer<HT_ResColorMem_Configuration> get_res_color_mem_configuration() const = 0;
    virtual HT_Smart_Pointer<HT_InitTerm_Configuration> get_init_term_configuration() const = 0;
    virtual HT_Smart_Pointer<HT_Custom_Configurations> get_custom_configuration() const = 0;

    virtual void set_media_configuration(const HT_Media_Configuration* part) = 0;
    virtual void set_io_configuration(const HT_Plotter_IO_Configuration* part) = 0;
    virtual void set_phys_pen_configuration(const HT_Pen_Configuration* part) = 0;
    virtual void set_res_color_mem_configuration(const HT_ResColorMem_Configuration* part) = 0;
    virtual void set_init_term_configuration(const HT_InitTerm_Configuration* part) = 0;
    virtual void set_custom_configuration(const HT_Custom_Configurations* part) = 0;

    // True when every part is present.
    virtual bool get_validated() const = 0;
    // A new configuration holding empty parts, owned by the caller.
    virtual HT_Plotter_Configuration* get_default() const = 0;
    // A new copy of the configuration with copies of every part, owned by the
    // caller; null when the copy cannot be made.
    virtual HT_Plotter_Configuration* clone() const = 0;
};

class HT_EXPORT HT_Std_Plotter_Configuration : public HT_Plotter_Configuration, public HT_Object {
public:
    // A configuration without any part.
    HT_Std_Plotter_Configuration();
    HT_Std_Plotter_Configuration(const HT_Std_Plotter_Configuration& other);
    HT_Std_Plotter_Configuration& operator=(const HT_Std_Plotter_Configuration&) = delete;
    ~HT_Std_Plotter_Configuration() override;

    HT_Smart_Pointer<HT_Media_Configuration> get_media_configuration() const override;
    HT_Smart_Pointer<HT_Plotter_IO_Configuration> get_io_configuration() const override;
    HT_Smart_Pointer<HT_Pen_Configuration> get_phys_pen_configuration() const override;
    HT_Smart_Pointer<HT_ResColorMem_Configuration> get_res_color_mem_configuration() const override;
    HT_Smart_Pointer<HT_InitTerm_Configuration> get_init_term_configuration() const override;
    HT_Smart_Pointer<HT_Custom_Configurations> get_custom_configuration() const override;

    void set_media_configuration(const HT_Media_Configuration* part) override;
    void set_io_configuration(const HT_Plotter_IO_Configuration* part) override;
    void set_phys_pen_configuration(const HT_Pen_Configuration* part) override;
    void set_res_color_mem_configuration(const HT_ResColorMem_Configuration* part) override;
    void set_init_term_configuration(const HT_InitTerm_Configuration* part) override;
    void set_custom_configuration(const HT_Custom_Configurations* part) override;

    bool get_validated() const override;
    HT_Plotter_Configuration* get_default() const override;
    HT_Plotter_Configuration* clone() const override;

private:
    HT_Smart_Pointer<HT_Media_Configuration> m_media;
    HT_Smart_Pointer<HT_Plotter_IO_Configuration> m_io;
    HT_Smart_Pointer<HT_Pen_Configuration> m_phys_pen;
    HT_Smart_Pointer<HT_ResColorMem_Configuration> m_res_color_mem;
    HT_Smart_Pointer<HT_InitTerm_Configuration> m_init_term;
    HT_Smart_Pointer<HT_Custom_Configurations> m_custom;
    HT_Live_Count m_live_count{"HT_Std_Plotter_Configuration"};
};
