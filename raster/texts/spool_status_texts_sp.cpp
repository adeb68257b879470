// Spanish texts: what the driver writes into the spool-status window.
#include "output/spool_status.h"

const Spool_Status_Texts g_spool_status_texts{
    .copies_title = u"Estado Cola de Impresión (%d Copias)",
    .current_page = u"Página Actual",
};
