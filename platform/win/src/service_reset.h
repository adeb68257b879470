// Each service's return to its defaults, for winctl::reset().
#pragma once

namespace winsvc {

void reset_sandbox();
void reset_module_script();
void reset_file_faults();
void reset_temp_folder();
void reset_code_pages();
void reset_message_boxes();
void reset_debug_output();
void reset_system_info();
void reset_windows();
void reset_user();
void reset_file_dialogs();
void reset_graphics();
void reset_display();

}  // namespace winsvc
