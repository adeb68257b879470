// HT_Error_Handler: the host's error handler, handed to plug-in objects and
// passed on by them; opaque to plug-ins.
#pragma once

#include "host_export.h"
#include "object.h"

class HT_EXPORT HT_Error_Handler : public HT_Counted {
public:
    HT_Error_Handler();
    ~HT_Error_Handler() override;

private:
    HT_Live_Count m_live_count{"HT_Error_Handler"};
};
