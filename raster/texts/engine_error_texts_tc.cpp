// Traditional Chinese texts: the printer engine's error codes.
#include "output/engine_error_text.h"

const Engine_Error_Texts g_engine_error_texts{
    .call_procedure_violation = u"違反 API 呼叫程序",
    .memory_write_failed = u"無法寫入記憶體。",
    .incorrect_handle = u"操作錯誤。",
    .cause_unidentified = u"發生不明的錯誤。",
    .spooler_error = u"列印錯誤",
    .other_error = u"其他錯誤",
};
