#include "lock_waiting.h"

#include <sys/file.h>

#include <cerrno>
#include <ctime>

namespace cadhost {

namespace {

// How long one who waits sleeps between tries: a signal cuts the sleep
// short, so an interrupt is seen at once.
constexpr long poll_nanoseconds = 10'000'000;

}  // namespace

bool Polled_Wait::pause() {
    if (!m_announced && m_waiting.started) m_waiting.started();
    m_announced = true;
    if (m_waiting.give_up && m_waiting.give_up()) return false;
    const timespec pause{0, poll_nanoseconds};
    ::nanosleep(&pause, nullptr);
    return true;
}

Lock_Wait_Result Lock_Waiter::lock(int descriptor) {
    // Polled rather than blocking, so that an interrupt that arrives just
    // before a blocking call could start is not missed.
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Lock_Wait_Result::failed;
        if (!m_wait.pause()) return Lock_Wait_Result::given_up;
    }
    return Lock_Wait_Result::locked;
}

}  // namespace cadhost
