// HT_Caps_Loader: fills a plotter definition's capabilities from a device
// description.
#pragma once

#include <cstdint>

#include "host_export.h"
#include "smart_pointer.h"

class HT_Plotter_Definition;

class HT_EXPORT HT_Caps_Loader {
public:
    enum Load_Policy : std::int32_t {
        Load_All = 0,      // every capability the description holds
        Load_Minimal = 1,  // only what identifies the device
    };

    virtual ~HT_Caps_Loader();
    // Fills the definition; false when the description cannot be read.
    virtual bool Load(HT_Smart_Pointer<HT_Plotter_Definition> definition, Load_Policy policy) = 0;
};
