// Korean texts: what the driver writes into the spool-status window.
#include "output/spool_status.h"

const Spool_Status_Texts g_spool_status_texts{
    .copies_title = u"인쇄 스풀 상태 (%d 복사 매수 )",
    .current_page = u"현재 페이지 ",
};
