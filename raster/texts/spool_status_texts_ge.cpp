// German texts: what the driver writes into the spool-status window.
#include "output/spool_status.h"

const Spool_Status_Texts g_spool_status_texts{
    .copies_title = u"Druck-Spool-Status (%d Exemplare)",
    .current_page = u"Aktuelle Seite",
};
