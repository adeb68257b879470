// Italian texts: the colour-correction choices of the colour and the mono
// device, by name and engine code.
#include "output/engine_records.h"

const Named_Value_Entry color_correct_choices_color[choice_count + 1] = {
    {u"VANTO Standard (sRGB)", 0},
    {u"Diagrammi e grafici", 12},
    {u"", 0},
};

const Named_Value_Entry color_correct_choices_mono[choice_count + 1] = {
    {u"GIS", 90},
    {u"Standard", 13},
    {u"", 0},
};
