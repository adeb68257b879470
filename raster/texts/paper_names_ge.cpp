// German texts: the suffixes of the host's media names that the paper
// tables match (a key is a size token such as "A4" followed by the suffix).
#include "page/paper_tables.h"

constinit const Paper_Names g_paper_names{
    .roll_portrait = u"-Rollenpapier_Hochformat",
    .roll_landscape = u"-Rollenpapier_Querformat",
    .save_roll = u"-Rollenpapier_sparen",
    .sheet_feeder = u"-Automatische_Zufuhr",
    .manual = u"-Manuelle_Zufuhr",
};
