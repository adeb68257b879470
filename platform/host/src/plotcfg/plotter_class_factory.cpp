// The host's standard plotter class factory.
#include <heidi/plotter_class_factory.h>
#include <heidi/plotter_definition.h>

#include "../common/host_faults.h"

namespace {

// A new T, or null when the operation is armed to fail.
template <class T>
T* create(const char* operation) {
    // The operation string is the name the fault is armed under. Each factory method passes its
    // own name, so one kind of creation can be made to fail alone.
    return hostctl::detail::fault_fires(operation) ? nullptr : new T;
}

}  // namespace

// The abstract factory's destructor is defined out of line here.
HT_Plotter_Class_Factory::~HT_Plotter_Class_Factory() = default;

HT_Std_Plotter_Class_Factory::HT_Std_Plotter_Class_Factory() = default;
HT_Std_Plotter_Class_Factory::~HT_Std_Plotter_Class_Factory() = default;

// This host provides no caps loader. The call always returns null and ignores the error handler it
// is given.
HT_Caps_Loader* HT_Std_Plotter_Class_Factory::HD_Create_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler>) const {
    return nullptr;
}

HT_Meta_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_Meta_Capabilities() const {
    // A fresh meta capabilities object with no driver data set, or null when
    // HD_Create_Meta_Capabilities is armed to fail.
    return create<HT_Meta_Capabilities>("HD_Create_Meta_Capabilities");
}

HT_Family* HT_Std_Plotter_Class_Factory::HD_Create_Family() const { return create<HT_Family>("HD_Create_Family"); }

HT_Model* HT_Std_Plotter_Class_Factory::HD_Create_Model() const { return create<HT_Model>("HD_Create_Model"); }

// All three string arguments are ignored, so every call gives the same standard capabilities type.
// Its parts are whatever the default constructor leaves until the set_ methods fill them.
HT_Plotter_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_Capabilities(const WCHAR*, const WCHAR*,
                                                                                      const WCHAR*) const {
    // The result is the concrete standard type, returned through its abstract base; clone on it
    // gives a deep copy.
    return create<HT_Std_Plotter_Capabilities>("HD_Create_Plotter_Capabilities");
}

HT_Media_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_Media_Capabilities() const {
    return create<HT_Media_Capabilities>("HD_Create_Media_Capabilities");
}

HT_Plotter_IO_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_IO_Capabilities() const {
    return create<HT_Plotter_IO_Capabilities>("HD_Create_Plotter_IO_Capabilities");
}

HT_Pen_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_Pen_Capabilities() const {
    return create<HT_Pen_Capabilities>("HD_Create_Pen_Capabilities");
}

HT_Raster_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_Raster_Capabilities() const {
    return create<HT_Raster_Capabilities>("HD_Create_Raster_Capabilities");
}

HT_Linetype_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_Linetype_Capabilities() const {
    return create<HT_Linetype_Capabilities>("HD_Create_Linetype_Capabilities");
}

HT_ResColorMem_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_ResColorMem_Capabilities() const {
    return create<HT_ResColorMem_Capabilities>("HD_Create_ResColorMem_Capabilities");
}

HT_InitTerm_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_InitTerm_Capabilities() const {
    return create<HT_InitTerm_Capabilities>("HD_Create_InitTerm_Capabilities");
}

HT_Custom_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_Custom_Capabilities() const {
    return create<HT_Custom_Capabilities>("HD_Create_Custom_Capabilities");
}

// As with the capabilities, the strings are ignored. Unlike get_default, this path adds no parts,
// so the caller must set all six before get_validated reports true.
HT_Plotter_Configuration* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_Configuration(const WCHAR*, const WCHAR*,
                                                                                        const WCHAR*) const {
    return create<HT_Std_Plotter_Configuration>("HD_Create_Plotter_Configuration");
}

HT_Media_Configuration* HT_Std_Plotter_Class_Factory::HD_Create_Media_Configuration() const {
    return create<HT_Media_Configuration>("HD_Create_Media_Configuration");
}

HT_Plotter_IO_Configuration* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_IO_Configuration() const {
    return create<HT_Plotter_IO_Configuration>("HD_Create_Plotter_IO_Configuration");
}

HT_Pen_Configuration* HT_Std_Plotter_Class_Factory::HD_Create_Pen_Configuration() const {
    return create<HT_Pen_Configuration>("HD_Create_Pen_Configuration");
}

HT_ResColorMem_Configuration* HT_Std_Plotter_Class_Factory::HD_Create_ResColorMem_Configuration() const {
    return create<HT_ResColorMem_Configuration>("HD_Create_ResColorMem_Configuration");
}

HT_InitTerm_Configuration* HT_Std_Plotter_Class_Factory::HD_Create_InitTerm_Configuration() const {
    return create<HT_InitTerm_Configuration>("HD_Create_InitTerm_Configuration");
}

HT_Custom_Configurations* HT_Std_Plotter_Class_Factory::HD_Create_Custom_Configurations() const {
    return create<HT_Custom_Configurations>("HD_Create_Custom_Configurations");
}

// create cannot be used here because this constructor needs the error handler. The fault check is
// repeated inline so this creation can still be made to fail under its own name.
HT_Plotter_Definition* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_Definition(
    HT_Smart_Pointer<HT_Error_Handler> error_handler) const {
    if (hostctl::detail::fault_fires("HD_Create_Plotter_Definition")) {
        return nullptr;
    }
    // The definition keeps the handler it is given, and get_error_handler returns it later.
    return new HT_Std_Plotter_Definition(error_handler);
}

// Shoeboxes come in two kinds, a plain one and an AutoCAD one, each with its own fault name.
HT_Shoebox* HT_Std_Plotter_Class_Factory::HD_Create_Shoebox() const { return create<HT_Shoebox>("HD_Create_Shoebox"); }

HT_AutoCAD_Shoebox* HT_Std_Plotter_Class_Factory::HD_Create_AutoCAD_Shoebox() const {
    return create<HT_AutoCAD_Shoebox>("HD_Create_AutoCAD_Shoebox");
}

// Built inline, like the definition, because the channel takes the error handler in its
// constructor.
HT_Plotter_IO* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_IO(
    HT_Smart_Pointer<HT_Error_Handler> error_handler) const {
    if (hostctl::detail::fault_fires("HD_Create_Plotter_IO")) {
        return nullptr;
    }
    // Each channel object is its own key in the output record, so jobs written through different
    // channels are kept apart.
    return new HT_Plotter_IO(error_handler);
}
