// The host's error handler.
#include <heidi/error_handler.h>

HT_Error_Handler::HT_Error_Handler() = default;
HT_Error_Handler::~HT_Error_Handler() = default;
