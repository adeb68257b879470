// The plotter class factory: creates every object of a plotter definition.
// Each HD_Create_ operation answers a new object owned by the caller, or null
// when the object cannot be created. A smart pointer taken by value is
// released when the call is over.
#pragma once

#include <windows.h>

#include "caps_loader.h"
#include "error_handler.h"
#include "host_export.h"
#include "meta_capabilities.h"
#include "object.h"
#include "plotter_capabilities.h"
#include "plotter_configuration.h"
#include "plotter_io.h"
#include "plotter_model.h"
#include "shoebox.h"
#include "smart_pointer.h"

// A forward declaration is enough here because the definition is only returned through a pointer.
class HT_Plotter_Definition;

// Abstract factory for the objects of a plotter definition. Creation goes through these virtuals
// so a plug-in can substitute its own classes for any of them.
class HT_EXPORT HT_Plotter_Class_Factory {
public:
    // Virtual, so a factory held through this interface is destroyed through its most derived
    // destructor.
    virtual ~HT_Plotter_Class_Factory();

    virtual HT_Caps_Loader* HD_Create_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler) const = 0;
    // Meta capabilities, family and model created here can be handed to set_family and set_model.
    // Those setters keep copies, so the caller still owns and must release what it created.
    virtual HT_Meta_Capabilities* HD_Create_Meta_Capabilities() const = 0;
    virtual HT_Family* HD_Create_Family() const = 0;
    virtual HT_Model* HD_Create_Model() const = 0;
    // The three strings name the device description, the model and the
    // driver; the standard factory ignores them.
    virtual HT_Plotter_Capabilities* HD_Create_Plotter_Capabilities(const WCHAR* description, const WCHAR* model,
                                                                    const WCHAR* driver) const = 0;
    // The part creators pair with the set_ methods of the capabilities. Each part returned can be
    // released once installed, because the capabilities keep a copy.
    virtual HT_Media_Capabilities* HD_Create_Media_Capabilities() const = 0;
    virtual HT_Plotter_IO_Capabilities* HD_Create_Plotter_IO_Capabilities() const = 0;
    virtual HT_Pen_Capabilities* HD_Create_Pen_Capabilities() const = 0;
    virtual HT_Raster_Capabilities* HD_Create_Raster_Capabilities() const = 0;
    virtual HT_Linetype_Capabilities* HD_Create_Linetype_Capabilities() const = 0;
    virtual HT_ResColorMem_Capabilities* HD_Create_ResColorMem_Capabilities() const = 0;
    virtual HT_InitTerm_Capabilities* HD_Create_InitTerm_Capabilities() const = 0;
    virtual HT_Custom_Capabilities* HD_Create_Custom_Capabilities() const = 0;
    // Takes the same three strings as HD_Create_Plotter_Capabilities, naming the device
    // description, model and driver.
    virtual HT_Plotter_Configuration* HD_Create_Plotter_Configuration(const WCHAR* description, const WCHAR* model,
                                                                      const WCHAR* driver) const = 0;
    // The configuration parts follow the same pattern as the capability parts. Raster and linetype
    // have no configuration counterpart, so there are six configuration creators against eight
    // capability ones.
    virtual HT_Media_Configuration* HD_Create_Media_Configuration() const = 0;
    virtual HT_Plotter_IO_Configuration* HD_Create_Plotter_IO_Configuration() const = 0;
    virtual HT_Pen_Configuration* HD_Create_Pen_Configuration() const = 0;
    virtual HT_ResColorMem_Configuration* HD_Create_ResColorMem_Configuration() const = 0;
    virtual HT_InitTerm_Configuration* HD_Create_InitTerm_Configuration() const = 0;
    virtual HT_Custom_Configurations* HD_Create_Custom_Configurations() const = 0;
    // Receives an error handler like HD_Create_Caps_Loader and HD_Create_Plotter_IO. The
    // definition comes back as a raw pointer owned by the caller.
    virtual HT_Plotter_Definition* HD_Create_Plotter_Definition(
        HT_Smart_Pointer<HT_Error_Handler> error_handler) const = 0;
    // Two shoebox creators, for HT_Shoebox and HT_AutoCAD_Shoebox, each returning a new object
    // owned by the caller.
    virtual HT_Shoebox* HD_Create_Shoebox() const = 0;
    virtual HT_AutoCAD_Shoebox* HD_Create_AutoCAD_Shoebox() const = 0;
    virtual HT_Plotter_IO* HD_Create_Plotter_IO(HT_Smart_Pointer<HT_Error_Handler> error_handler) const = 0;
};

// The host's standard factory. It derives from HT_Object for live counting and is used directly,
// not through counted references.
class HT_EXPORT HT_Std_Plotter_Class_Factory : public HT_Plotter_Class_Factory, public HT_Object {
public:
    HT_Std_Plotter_Class_Factory();
    // Copy construction and assignment are deleted, so a factory is never duplicated and is used
    // only through the instance that was constructed.
    HT_Std_Plotter_Class_Factory(const HT_Std_Plotter_Class_Factory&) = delete;
    HT_Std_Plotter_Class_Factory& operator=(const HT_Std_Plotter_Class_Factory&) = delete;
    ~HT_Std_Plotter_Class_Factory() override;

    // The standard factory knows no device description: null. Plug-ins
    // supply their own loader.
    HT_Caps_Loader* HD_Create_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;
    HT_Meta_Capabilities* HD_Create_Meta_Capabilities() const override;
    HT_Family* HD_Create_Family() const override;
    HT_Model* HD_Create_Model() const override;
    // Capabilities without any part.
    HT_Plotter_Capabilities* HD_Create_Plotter_Capabilities(const WCHAR* description, const WCHAR* model,
                                                            const WCHAR* driver) const override;
    // The remaining creators override each pure virtual one for one. Each returns a new object
    // owned by the caller, or null when it cannot be created.
    HT_Media_Capabilities* HD_Create_Media_Capabilities() const override;
    HT_Plotter_IO_Capabilities* HD_Create_Plotter_IO_Capabilities() const override;
    HT_Pen_Capabilities* HD_Create_Pen_Capabilities() const override;
    HT_Raster_Capabilities* HD_Create_Raster_Capabilities() const override;
    HT_Linetype_Capabilities* HD_Create_Linetype_Capabilities() const override;
    HT_ResColorMem_Capabilities* HD_Create_ResColorMem_Capabilities() const override;
    HT_InitTerm_Capabilities* HD_Create_InitTerm_Capabilities() const override;
    HT_Custom_Capabilities* HD_Create_Custom_Capabilities() const override;
    // A configuration without any part.
    HT_Plotter_Configuration* HD_Create_Plotter_Configuration(const WCHAR* description, const WCHAR* model,
                                                              const WCHAR* driver) const override;
    HT_Media_Configuration* HD_Create_Media_Configuration() const override;
    HT_Plotter_IO_Configuration* HD_Create_Plotter_IO_Configuration() const override;
    HT_Pen_Configuration* HD_Create_Pen_Configuration() const override;
    HT_ResColorMem_Configuration* HD_Create_ResColorMem_Configuration() const override;
    HT_InitTerm_Configuration* HD_Create_InitTerm_Configuration() const override;
    HT_Custom_Configurations* HD_Create_Custom_Configurations() const override;
    // A standard definition without any part.
    HT_Plotter_Definition* HD_Create_Plotter_Definition(
        HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;
    HT_Shoebox* HD_Create_Shoebox() const override;
    HT_AutoCAD_Shoebox* HD_Create_AutoCAD_Shoebox() const override;
    HT_Plotter_IO* HD_Create_Plotter_IO(HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;

private:
    // Counts live factories under their own class name, so the host can see whether one is still
    // held at shutdown.
    HT_Live_Count m_live_count{"HT_Std_Plotter_Class_Factory"};
};
