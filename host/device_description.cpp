/*
 * Loads a plug-in library, makes a class factory and a plotter definition from it, prints what the
 * definition reports (family, model, driver, help hints, true device colors, whether a custom
 * dialog exists), then makes the device through its exported creation function and checks that two
 * requests for its plotter definition give two objects. Any HT_Exception thrown along the way is
 * caught and printed, and the library is freed in every case. The result is true only when a
 * definition was printed and the device's creation function was found.
 */
#include "device_description.h"

#include <hcreg.h>
#include <heidi.h>
#include <host_control.h>
#include <plotcfg.h>
#include <win_control.h>
#include <windows.h>

#include <iomanip>
#include <iostream>
#include <new>

namespace cadhost {

namespace {

// The device's creation function, as the host resolves it.
constexpr const char* create_device = "HD_Create_Plotter_Device";

using Create_Device = HT_Plotter_Device_Data* (*)();

template <class Proc>
Proc resolve(HMODULE module, const char* name) {
    // GetProcAddress gives a generic procedure pointer, null when the name is not exported; it
    // passes through void (*)() on its way to the wanted signature.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

std::string text(const HT_String& value) { return winctl::u8(value.c_str()); }

void print_definition(HT_Plotter_Definition& definition) {
    const HT_Smart_Pointer<HT_Meta_Capabilities> meta = definition.get_meta_capabilities();
    // Without meta capabilities nothing more is printed, not even the help hints, the colors or
    // the dialog answer.
    if (!meta) {
        std::cout << "  no meta capabilities\n";
        return;
    }
    const HT_Smart_Pointer<HT_Family> family = meta->get_family();
    const HT_Smart_Pointer<HT_Model> model = meta->get_model();
    // Family and model are each optional on their own; a missing one only skips its own lines.
    if (family) {
        std::cout << "  family descriptor: " << text(family->get_descriptor()) << "\n"
                  << "  family info:       " << text(family->get_info()) << "\n";
    }
    if (model) {
        std::cout << "  model descriptor:  " << text(model->get_descriptor()) << "\n"
                  << "  model info:        " << text(model->get_info()) << "\n"
                  << "  translations:      " << text(model->get_translations()) << "\n"
                  << "  operating system:  " << text(model->get_os_version()) << "\n";
    }
    std::cout << "  description:       " << text(meta->get_description()) << "\n"
              << "  driver version:    " << text(meta->get_driver_version()) << "\n"
              << "  driver path:       " << text(meta->get_driver_path()) << "\n";

    HT_String help_file;
    HT_String topic;
    // Both strings are output parameters that the definition fills.
    definition.get_driver_hints_helpfile(help_file, topic);
    std::cout << "  help file:         " << text(help_file) << ", topic " << text(topic) << "\n";

    // The host supplies the palette and the definition fills it; only entry 0 is printed, and only
    // when true colors are reported.
    HT_Smart_Pointer<HT_Palette> palette(new HT_Palette);
    const bool true_colors = definition.get_true_device_colors(palette);
    std::cout << "  true device colors: " << (true_colors ? "yes" : "no");
    if (true_colors) {
        // Prints as eight zero-padded hex digits, for example 255 as 0x000000FF; decimal output
        // and a space fill are set back afterwards for the lines that follow.
        std::cout << ", entry 0 = 0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0')
                  << palette->get_entry(0) << std::dec << std::setfill(' ');
    }
    std::cout << "\n  custom properties dialog: " << (definition.Custom_Config_UI_Available() ? "yes" : "no") << "\n";
}

bool describe_loaded(HMODULE module) {
    // One error handler serves both the definition and the device.
    HT_Smart_Pointer<HT_Error_Handler> error_handler(new HT_Error_Handler);

    HT_Std_Plotter_Class_Factory* factory = make_class_factory(module);
    if (factory == nullptr) {
        std::cout << "  the plug-in exports no class factory\n";
        return false;
    }
    bool described = false;
    {
        HT_Smart_Pointer<HT_Plotter_Definition> definition(factory->HD_Create_Plotter_Definition(error_handler));
        if (definition) {
            print_definition(*definition);
            described = true;
        }
    }
    delete factory;

    // A missing creation function fails the whole description, even after a definition was
    // printed.
    const Create_Device create = resolve<Create_Device>(module, create_device);
    if (create == nullptr) {
        std::cout << "  the plug-in exports no " << create_device << "\n";
        return false;
    }
    HT_Plotter_Device_Data* device = create();
    device->set_error_handler(error_handler);
    {
        // Two requests are made so that their pointers can be compared; both are released before
        // the device is deleted. The comparison is only printed and does not change the result.
        HT_Smart_Pointer<HT_Plotter_Definition> first(device->get_plotter_definition());
        HT_Smart_Pointer<HT_Plotter_Definition> second(device->get_plotter_definition());
        std::cout << "  device: created; its plotter definitions are "
                  << (first && second && first.get() != second.get() ? "new for each request" : "NOT distinct") << "\n";
    }
    delete device;
    return described;
}

}  // namespace

bool describe_plugin(const Plugin_File& plugin) {
    // The language is set before the library loads, so the plug-in sees it from the start.
    hostctl::set_language(plugin.language);
    std::cout << winctl::u8(plugin.stem) << "\n";
    HMODULE module = LoadLibraryW(plugin.windows_path.c_str());
    if (module == nullptr) {
        std::cout << "  NOT LOADED (error " << GetLastError() << ")\n";
        return false;
    }
    bool described = false;
    try {
        described = describe_loaded(module);
    } catch (const HT_Exception& error) {
        std::cout << "  host error " << error.get_message_number() << " in " << winctl::u8(error.get_where()) << ": "
                  << winctl::u8(error.get_what()) << " (" << winctl::u8(error.get_revision()) << ")\n";
    }
    // Reached after success or a caught exception, once every object made by the plug-in is gone.
    FreeLibrary(module);
    return described;
}

}  // namespace cadhost
