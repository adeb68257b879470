// The parts of a plotter's capabilities and configuration that this host
// keeps no settings in: pens, raster, linetypes and the initialisation and
// termination strings. Each is created, copied and installed like the others.
#pragma once

#include "host_export.h"
#include "object.h"

#define HT_DECLARE_PLOTTER_PART(Class)          \
    class HT_EXPORT Class : public HT_Counted { \
    public:                                     \
        Class();                                \
        Class(const Class& other);              \
        Class& operator=(const Class& other);   \
        ~Class() override;                      \
                                                \
    private:                                    \
        HT_Live_Count m_live_count{#Class};     \
    }

HT_DECLARE_PLOTTER_PART(HT_Pen_Capabilities);
HT_DECLARE_PLOTTER_PART(HT_Raster_Capabilities);
HT_DECLARE_PLOTTER_PART(HT_Linetype_Capabilities);
HT_DECLARE_PLOTTER_PART(HT_InitTerm_Capabilities);
HT_DECLARE_PLOTTER_PART(HT_Pen_Configuration);
HT_DECLARE_PLOTTER_PART(HT_InitTerm_Configuration);

#undef HT_DECLARE_PLOTTER_PART
