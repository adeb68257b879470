// HT_Device_Data: a device driven by the host: configuration, pictures and
// updates, with the host's default behaviour for each. HT_Option_Table is the
// device's base record of options.
#pragma once

#include <cstdint>

#include "host_export.h"
#include "renderer_data.h"

class HT_Document_Info;

class HT_EXPORT HT_Option_Table {
public:
    std::int32_t option_count = 0;
};

class HT_EXPORT HT_Device_Data : public HT_Renderer_Data {
public:
    HT_Device_Data();
    ~HT_Device_Data() override;

    void optimize_current_options() override;
    // The device's option table.
    virtual HT_Option_Table& get_base_record();
    // Configures the device for the next picture; 0 when done.
    virtual std::int32_t establish_configuration();
    // Configures every part of the device (the default: establish_configuration).
    virtual std::int32_t establish_all();
    virtual void begin_picture(HT_Document_Info* info);
    // Starts a picture on every part (the default: begin_picture).
    virtual void begin_picture_all(HT_Document_Info* info);
    virtual void end_picture();
    // Ends a picture on every part (the default: end_picture).
    virtual void end_picture_all();
    virtual void update();
    // Updates every part (the default: update).
    virtual void update_all();
    // A notification from the host; the default ignores it.
    virtual void host_notify(std::int32_t event, void* data);

    HT_Option_Table m_option_table;

private:
    HT_Live_Count m_live_count{"HT_Device_Data"};
};
