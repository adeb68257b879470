// Simplified Chinese texts: the suffixes of the host's media names that the paper
// tables match (a key is a size token such as "A4" followed by the suffix).
#include "page/paper_tables.h"

constinit const Paper_Names g_paper_names{
    .roll_portrait = u"_卷纸_纵向_",
    .roll_landscape = u"_卷纸_横向_",
    .save_roll = u"_节省卷纸",
    .sheet_feeder = u"_自动进纸器",
    .manual = u"_手动送纸_",
};
