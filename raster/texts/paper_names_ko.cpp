// Korean texts: the suffixes of the host's media names that the paper
// tables match (a key is a size token such as "A4" followed by the suffix).
#include "page/paper_tables.h"

constinit const Paper_Names g_paper_names{
    .roll_portrait = u"_롤_용지(세로)",
    .roll_landscape = u"_롤_용지(가로)",
    .save_roll = u"_롤_용지_절약_",
    .sheet_feeder = u"_자동_급지_장치",
    .manual = u"_수동_급지_",
};
