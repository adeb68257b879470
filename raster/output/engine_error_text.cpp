// The text of an engine error code: one of the five codes the engine
// documents, or the text for any other code.
#include "output/engine_error_text.h"

#include <engine_api.h>

namespace {

std::u16string text_of(const WCHAR* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

void engine_error_text(std::int32_t code, std::u16string& text) {
    const Engine_Error_Texts& texts = g_engine_error_texts;
    text = text_of(texts.other_error);
    switch (code) {
    case ENGINE_ERROR_CALL_ORDER:
        text = text_of(texts.call_procedure_violation);
        break;
    case ENGINE_ERROR_MEMORY:
        text = text_of(texts.memory_write_failed);
        break;
    case ENGINE_ERROR_HANDLE:
        text = text_of(texts.incorrect_handle);
        break;
    case ENGINE_ERROR_UNKNOWN:
        text = text_of(texts.cause_unidentified);
        break;
    case ENGINE_ERROR_SPOOLER:
        text = text_of(texts.spooler_error);
        break;
    default:
        break;
    }
}
