// Korean texts: the printer engine's error codes.
#include "output/engine_error_text.h"

// Korean text for each kind of engine error; designated initializers must keep the member order of
// Engine_Error_Texts.
const Engine_Error_Texts g_engine_error_texts{
    .call_procedure_violation = u"API 호출 순서 위배 ",
    .memory_write_failed = u"메모리에 쓰는 도중 오류가 발생 하였습니다.",
    .incorrect_handle = u"핸들 사용이 올바르지 않습니다.",
    .cause_unidentified = u"알 수 없는 오류가 발생 하였습니다.",
    .spooler_error = u"스풀러  오류 ",
    .other_error = u"기타 오류 ",
};
