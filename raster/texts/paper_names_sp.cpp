// Spanish texts: the suffixes of the host's media names that the paper
// tables match (a key is a size token such as "A4" followed by the suffix).
#include "page/paper_tables.h"

constinit const Paper_Names g_paper_names{
    .roll_portrait = u"_Vertical_Rollo_Papel",
    .roll_landscape = u"_Horizontal_Rollo_Papel",
    .save_roll = u"_Ahorro_Rollo_Papel",
    .sheet_feeder = u"_Alimentador_de_Hojas",
    .manual = u"_Alim._Manual",
};
