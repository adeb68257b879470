// The plotter definition: everything the host knows about one plotter: meta
// capabilities, capabilities, configuration, shoebox, class factory and error
// handler, and the driver's own user interface.
//
// Getters answer counted references. set_meta_capabilities,
// set_plotter_capabilities and set_plotter_configuration keep the object given
// (the definition deletes it); set_shoebox keeps a copy.
#pragma once

#include <windows.h>

#include "error_handler.h"
#include "host_export.h"
#include "ht_string.h"
#include "meta_capabilities.h"
#include "object.h"
#include "palette.h"
#include "plotter_bidi.h"
#include "plotter_capabilities.h"
#include "plotter_class_factory.h"
#include "plotter_configuration.h"
#include "shoebox.h"
#include "smart_pointer.h"

class HT_EXPORT HT_Plotter_Definition {
public:
    virtual ~HT_Plotter_Definition();

    virtual HT_Smart_Pointer<HT_Meta_Capabilities> get_meta_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_Plotter_Capabilities> get_plotter_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_Bidi_Capabilities> get_bidi_capabilities() const = 0;
    virtual HT_Smart_Pointer<HT_Plotter_Configuration> get_plotter_configuration() const = 0;
    virtual HT_Smart_Pointer<HT_Bidi_Configuration> get_bidi_configuration() const = 0;
    virtual HT_Smart_Pointer<HT_Plotter_Validator> get_plotter_validator() const = 0;
    virtual HT_Smart_Pointer<HT_Plotter_Class_Factory> get_class_factory() const = 0;
    virtual HT_Smart_Pointer<HT_Shoebox> get_shoebox() const = 0;
    virtual HT_Smart_Pointer<HT_Error_Handler> get_error_handler() const = 0;
    virtual void set_meta_capabilities(HT_Meta_Capabilities* meta_capabilities) = 0;
    virtual void set_plotter_capabilities(HT_Plotter_Capabilities* capabilities) = 0;
    virtual void set_plotter_configuration(HT_Plotter_Configuration* configuration) = 0;
    virtual void set_shoebox(const HT_Shoebox* shoebox) = 0;
    // The device's own settings dialog; true when the user confirmed it.
    virtual bool DevmodeConfigure(HWND owner) = 0;
    virtual bool Custom_Config_UI_Available() = 0;
    // The driver's custom properties dialog; true when the user confirmed it.
    virtual bool CustomConfigure(HWND owner) = 0;
    virtual bool Longplot_UI_Available() = 0;
    virtual bool LongplotUI(HWND owner) = 0;
    // The driver's help file and topic; false when the driver has none.
    virtual bool get_driver_hints_helpfile(HT_String& help_file, HT_String& topic) = 0;
    // Writes the device's true colours into the palette; false when the
    // device has none to give.
    virtual bool get_true_device_colors(HT_Smart_Pointer<HT_Palette> palette) const = 0;
};

class HT_EXPORT HT_Std_Plotter_Definition : public HT_Plotter_Definition, public HT_Object {
public:
    // A definition without parts or class factory, reporting to error_handler.
    explicit HT_Std_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    HT_Std_Plotter_Definition(const HT_Std_Plotter_Definition&) = delete;
    HT_Std_Plotter_Definition& operator=(const HT_Std_Plotter_Definition&) = delete;
    ~HT_Std_Plotter_Definition() override;

    HT_Smart_Pointer<HT_Meta_Capabilities> get_meta_capabilities() const override;
    HT_Smart_Pointer<HT_Plotter_Capabilities> get_plotter_capabilities() const override;
    HT_Smart_Pointer<HT_Bidi_Capabilities> get_bidi_capabilities() const override;
    HT_Smart_Pointer<HT_Plotter_Configuration> get_plotter_configuration() const override;
    HT_Smart_Pointer<HT_Bidi_Configuration> get_bidi_configuration() const override;
    HT_Smart_Pointer<HT_Plotter_Validator> get_plotter_validator() const override;
    HT_Smart_Pointer<HT_Plotter_Class_Factory> get_class_factory() const override;
    HT_Smart_Pointer<HT_Shoebox> get_shoebox() const override;
    HT_Smart_Pointer<HT_Error_Handler> get_error_handler() const override;
    void set_meta_capabilities(HT_Meta_Capabilities* meta_capabilities) override;
    void set_plotter_capabilities(HT_Plotter_Capabilities* capabilities) override;
    void set_plotter_configuration(HT_Plotter_Configuration* configuration) override;
    void set_shoebox(const HT_Shoebox* shoebox) override;
    bool DevmodeConfigure(HWND owner) override;
    bool Custom_Config_UI_Available() override;
    bool CustomConfigure(HWND owner) override;
    bool Longplot_UI_Available() override;
    bool LongplotUI(HWND owner) override;
    bool get_driver_hints_helpfile(HT_String& help_file, HT_String& topic) override;
    bool get_true_device_colors(HT_Smart_Pointer<HT_Palette> palette) const override;

protected:
    HT_Smart_Pointer<HT_Plotter_Class_Factory> m_cf;

private:
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    HT_Smart_Pointer<HT_Meta_Capabilities> m_meta_capabilities;
    HT_Smart_Pointer<HT_Plotter_Capabilities> m_plotter_capabilities;
    HT_Smart_Pointer<HT_Plotter_Configuration> m_plotter_configuration;
    HT_Smart_Pointer<HT_Shoebox> m_shoebox;
    HT_Live_Count m_live_count{"HT_Std_Plotter_Definition"};
};
