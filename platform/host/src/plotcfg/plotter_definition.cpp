// The host's standard plotter definition, and the key functions of the
// definition's interfaces.
#include <heidi/caps_loader.h>
#include <heidi/plotter_bidi.h>
#include <heidi/plotter_definition.h>

#include "plotter_state.h"

// The interfaces' virtual destructors are defined here, one for each interface.
HT_Bidi_Capabilities::~HT_Bidi_Capabilities() = default;
HT_Bidi_Configuration::~HT_Bidi_Configuration() = default;
HT_Plotter_Validator::~HT_Plotter_Validator() = default;
HT_Caps_Loader::~HT_Caps_Loader() = default;
HT_Plotter_Definition::~HT_Plotter_Definition() = default;

// Only the error handler is set here. The meta capabilities, capabilities, configuration and
// shoebox stay empty until their setters run.
HT_Std_Plotter_Definition::HT_Std_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : m_error_handler(error_handler) {}

HT_Std_Plotter_Definition::~HT_Std_Plotter_Definition() = default;

HT_Smart_Pointer<HT_Meta_Capabilities> HT_Std_Plotter_Definition::get_meta_capabilities() const {
    return m_meta_capabilities;
}

HT_Smart_Pointer<HT_Plotter_Capabilities> HT_Std_Plotter_Definition::get_plotter_capabilities() const {
    return m_plotter_capabilities;
}

// This host offers no bidirectional capabilities; the bidi configuration and the validator below
// are null as well.
HT_Smart_Pointer<HT_Bidi_Capabilities> HT_Std_Plotter_Definition::get_bidi_capabilities() const { return nullptr; }

HT_Smart_Pointer<HT_Plotter_Configuration> HT_Std_Plotter_Definition::get_plotter_configuration() const {
    return m_plotter_configuration;
}

HT_Smart_Pointer<HT_Bidi_Configuration> HT_Std_Plotter_Definition::get_bidi_configuration() const { return nullptr; }

HT_Smart_Pointer<HT_Plotter_Validator> HT_Std_Plotter_Definition::get_plotter_validator() const { return nullptr; }

HT_Smart_Pointer<HT_Plotter_Class_Factory> HT_Std_Plotter_Definition::get_class_factory() const { return m_cf; }

HT_Smart_Pointer<HT_Shoebox> HT_Std_Plotter_Definition::get_shoebox() const { return m_shoebox; }

HT_Smart_Pointer<HT_Error_Handler> HT_Std_Plotter_Definition::get_error_handler() const { return m_error_handler; }

// Unlike set_shoebox, this stores the pointer it is given rather than a copy. check_setter may
// throw before the store, and the old value then stays in place.
void HT_Std_Plotter_Definition::set_meta_capabilities(HT_Meta_Capabilities* meta_capabilities) {
    hostctl::detail::check_setter("set_meta_capabilities");
    m_meta_capabilities = meta_capabilities;
}

void HT_Std_Plotter_Definition::set_plotter_capabilities(HT_Plotter_Capabilities* capabilities) {
    hostctl::detail::check_setter("set_plotter_capabilities");
    m_plotter_capabilities = capabilities;
}

void HT_Std_Plotter_Definition::set_plotter_configuration(HT_Plotter_Configuration* configuration) {
    hostctl::detail::check_setter("set_plotter_configuration");
    m_plotter_configuration = configuration;
}

void HT_Std_Plotter_Definition::set_shoebox(const HT_Shoebox* shoebox) {
    hostctl::detail::check_setter("set_shoebox");
    // Stores a copy, so the caller keeps its own shoebox. A null argument clears the field.
    m_shoebox = shoebox == nullptr ? nullptr : new HT_Shoebox(*shoebox);
}

// Every user-interface hook below returns false, so no dialog is ever offered or shown.
bool HT_Std_Plotter_Definition::DevmodeConfigure(HWND) { return false; }

bool HT_Std_Plotter_Definition::Custom_Config_UI_Available() { return false; }

bool HT_Std_Plotter_Definition::CustomConfigure(HWND) { return false; }

bool HT_Std_Plotter_Definition::Longplot_UI_Available() { return false; }

bool HT_Std_Plotter_Definition::LongplotUI(HWND) { return false; }

// Returns false without touching either output string.
bool HT_Std_Plotter_Definition::get_driver_hints_helpfile(HT_String&, HT_String&) { return false; }

// The palette is left untouched, and false reports that no true device colours are available.
bool HT_Std_Plotter_Definition::get_true_device_colors(HT_Smart_Pointer<HT_Palette>) const { return false; }
