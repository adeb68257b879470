// Traditional Chinese texts: what the driver writes into the spool-status window.
#include "output/spool_status.h"

const Spool_Status_Texts g_spool_status_texts{
    .copies_title = u"列印狀態 (%d 列印份數)",
    .current_page = u"目前頁面",
};
