// Simplified Chinese texts: what the driver writes into the spool-status window.
#include "output/spool_status.h"

const Spool_Status_Texts g_spool_status_texts{
    .copies_title = u"假脱机打印状态 (%d 份数)",
    .current_page = u"当前页",
};
