// HT_Renderer_Data: the renderer's view of a device: its action table and its
// two renderer option records (the device renderer options the device reports,
// and the current renderer options the host renders with).
#pragma once

#include <cstdint>

#include "action_table.h"
#include "host_export.h"
#include "object.h"
#include "renderer_options.h"

class HT_EXPORT HT_Renderer_Data : public HT_Counted {
public:
    // Starts with the standard actions installed.
    HT_Renderer_Data();
    HT_Renderer_Data(const HT_Renderer_Data&) = delete;
    HT_Renderer_Data& operator=(const HT_Renderer_Data&) = delete;
    ~HT_Renderer_Data() override;

    // A renderer query; the host's default answers 0 (nothing to report).
    virtual std::int32_t host_query(std::int32_t query, void* data);
    // The device renderer options.
    virtual HT_Renderer_Options& get_renderer_options();
    virtual const HT_Renderer_Options& get_renderer_options() const;
    // Lets the device adjust the current options before rendering; the host's
    // defaults change nothing.
    virtual void optimize_current_options();
    virtual void optimize_current_renderer_options();

    // true: every entry the host has a standard routine for (polytriangle,
    // integer-point image, bitonal image) gets it and the others are emptied;
    // false: every entry is emptied.
    void set_standard_actions(bool standard);

    HT_Action_Table m_actions{};
    HT_Renderer_Options m_device_renderer_options;
    HT_Renderer_Options m_current_renderer_options;

private:
    HT_Live_Count m_live_count{"HT_Renderer_Data"};
};
