// Traditional Chinese texts: the suffixes of the host's media names that the
// paper tables match (a key is a size token such as "A4" followed by the
// suffix). This build's media names carry the English suffixes.
#include "page/paper_tables.h"

constinit const Paper_Names g_paper_names{
    .roll_portrait = u"_Roll_Paper_Portrait",
    .roll_landscape = u"_Roll_Paper_Landscape",
    .save_roll = u"_Save_Roll_Paper",
    .sheet_feeder = u"_Auto_Sheet_Feeder",
    .manual = u"_Manual_Feed",
};
