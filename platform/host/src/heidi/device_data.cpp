// The host's defaults for a device.
#include <heidi/device_data.h>

HT_Device_Data::HT_Device_Data() = default;
HT_Device_Data::~HT_Device_Data() = default;

void HT_Device_Data::optimize_current_options() {}

// Answers the object's own option table by reference; it lives as long as this object.
HT_Option_Table& HT_Device_Data::get_base_record() { return m_option_table; }

// The default configuration step does nothing and answers 0.
std::int32_t HT_Device_Data::establish_configuration() { return 0; }

// Answers whatever establish_configuration answers; each of the other _all methods likewise just
// calls its single-step counterpart.
std::int32_t HT_Device_Data::establish_all() { return establish_configuration(); }

void HT_Device_Data::begin_picture(HT_Document_Info*) {}

void HT_Device_Data::begin_picture_all(HT_Document_Info* info) { begin_picture(info); }

void HT_Device_Data::end_picture() {}

void HT_Device_Data::end_picture_all() { end_picture(); }

void HT_Device_Data::update() {}

void HT_Device_Data::update_all() { update(); }

void HT_Device_Data::host_notify(std::int32_t, void*) {}
