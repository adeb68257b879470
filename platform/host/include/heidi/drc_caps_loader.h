// PM_DRC_Caps_Loader: the host's capabilities loader for devices described by
// a ".DRC" device description.
#pragma once

#include "caps_loader.h"
#include "error_handler.h"
#include "host_export.h"
#include "object.h"
#include "smart_pointer.h"

// Fills a plotter definition's capabilities from a ".DRC" device description through the
// HT_Caps_Loader interface, and is also an HT_Object. It keeps the error handler given to its
// constructor and returns it from get_error_handler. It cannot be copied.
class HT_EXPORT PM_DRC_Caps_Loader : public HT_Caps_Loader, public HT_Object {
public:
    PM_DRC_Caps_Loader();
    explicit PM_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    PM_DRC_Caps_Loader(const PM_DRC_Caps_Loader&) = delete;
    PM_DRC_Caps_Loader& operator=(const PM_DRC_Caps_Loader&) = delete;
    ~PM_DRC_Caps_Loader() override;

    bool Load(HT_Smart_Pointer<HT_Plotter_Definition> definition, Load_Policy policy) override;

    HT_Smart_Pointer<HT_Error_Handler> get_error_handler() const { return m_error_handler; }

private:
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    HT_Live_Count m_live_count{"PM_DRC_Caps_Loader"};
};
