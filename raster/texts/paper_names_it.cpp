// Italian texts: the suffixes of the host's media names that the paper
// tables match (a key is a size token such as "A4" followed by the suffix).
#include "page/paper_tables.h"

constinit const Paper_Names g_paper_names{
    .roll_portrait = u"_Rotolo_lunghezza",
    .roll_landscape = u"_Rotolo_larghezza",
    .save_roll = u"_Rotolo_risparmio_carta",
    .sheet_feeder = u"_Alimentazione_Automatica",
    .manual = u"_Manuale",
};
