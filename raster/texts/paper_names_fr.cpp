// French texts: the suffixes of the host's media names that the paper
// tables match (a key is a size token such as "A4" followed by the suffix).
#include "page/paper_tables.h"

constinit const Paper_Names g_paper_names{
    .roll_portrait = u"_Portrait_Papier_roul.",
    .roll_landscape = u"_Paysage_Papier_roul.",
    .save_roll = u"_Eco._papier_roul.",
    .sheet_feeder = u"_Bac_feuille_à_feuille",
    .manual = u"_Alim_manuelle",
};
