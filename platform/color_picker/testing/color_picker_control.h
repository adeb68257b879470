// Controls of the colour-picker library "color.dll" for tests: what it was
// asked. The driver never includes this header.
#pragma once

#include <windows.h>

// The record the library keeps, read through its export ColorPickerRecord.
struct ColorPickerCalls {
    int init_calls;             // InitColorDLL calls
    int dialog_calls;           // DoColorDialog calls
    int last_current;           // the current number the last dialog opened with
    int last_palette_selected;  // whether a palette other than the default was selected in its device context
    int last_result;            // what the last dialog answered
};

using ColorPickerRecordFunction = const ColorPickerCalls* (*)();

// The record of a loaded "color.dll"; null when the module has none.
inline const ColorPickerCalls* color_picker_calls(HMODULE module) {
    const auto read = reinterpret_cast<ColorPickerRecordFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "ColorPickerRecord")));
    return read != nullptr ? read() : nullptr;
}
