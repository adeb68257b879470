// A plot-progress object whose cancel the tests script.
#include <host_control.h>

namespace hostctl {

Scripted_Plot_Progress::Scripted_Plot_Progress() = default;
Scripted_Plot_Progress::~Scripted_Plot_Progress() = default;

// Every query is logged in order; output-failed reports are counted and answered 0, and only
// cancel queries can answer 1. With cancel_at(3) the first two cancel queries answer 0 and the
// third and later ones answer 1; the predicate sees the running count.
std::int32_t Scripted_Plot_Progress::answer(std::int32_t what) {
    m_queries.push_back(what);
    if (what == query_output_failed) {
        ++m_failure_reports;
        return 0;
    }
    if (what != query_cancelled) {
        return 0;
    }
    ++m_cancel_queries;
    const bool at = m_cancel_at > 0 && m_cancel_queries >= m_cancel_at;
    const bool when = m_cancel_when && m_cancel_when(m_cancel_queries);
    return at || when ? 1 : 0;
}

}  // namespace hostctl
