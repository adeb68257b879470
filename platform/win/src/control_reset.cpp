/*
 * Puts the emulated services back to their starting state by calling their reset functions in a
 * fixed sequence, from the sandbox through the display.
 */
#include "service_reset.h"
#include "win_control.h"

namespace winctl {

void reset() {
    winsvc::reset_sandbox();
    winsvc::reset_module_script();
    winsvc::reset_file_faults();
    winsvc::reset_temp_folder();
    winsvc::reset_code_pages();
    winsvc::reset_message_boxes();
    winsvc::reset_debug_output();
    winsvc::reset_system_info();
    winsvc::reset_windows();
    winsvc::reset_user();
    winsvc::reset_file_dialogs();
    winsvc::reset_graphics();
    winsvc::reset_display();
}

}  // namespace winctl
