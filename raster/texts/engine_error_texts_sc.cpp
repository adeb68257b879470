// Simplified Chinese texts: the printer engine's error codes.
#include "output/engine_error_text.h"

const Engine_Error_Texts g_engine_error_texts{
    .call_procedure_violation = u"违反了API 访问协议 ",
    .memory_write_failed = u"写入内存失败。",
    .incorrect_handle = u"处理过程错误。",
    .cause_unidentified = u"出现错误。原因无法识别。",
    .spooler_error = u"假脱机打印错误 ",
    .other_error = u"其它错误 ",
};
