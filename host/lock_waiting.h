// Taking an exclusive flock(2) lock that another command may hold: tried
// without blocking, every 10 ms, so that the taker can say once that it waits
// and can give the wait up (an interrupt) between two tries.
#pragma once

#include <functional>

namespace cadhost {

// What the taker does while another command holds the lock.
struct Lock_Waiting {
    std::function<void()> started;  // once, when the first try finds the lock held
    std::function<bool()> give_up;  // polled while waiting: true ends the wait
};

enum class Lock_Wait_Result {
    locked,    // the descriptor holds the lock
    given_up,  // the wait was given up
    failed,    // the lock cannot be taken; errno says why
};

// Locks open descriptors for one taker: the message that it waits is given
// once, however many descriptors it tries in turn (a file replaced while it
// waited is locked anew).
class Lock_Waiter {
public:
    explicit Lock_Waiter(const Lock_Waiting& waiting) : m_waiting(waiting) {}

    // Takes an exclusive lock on `descriptor`, waiting while another holds it.
    Lock_Wait_Result lock(int descriptor);

private:
    const Lock_Waiting& m_waiting;
    bool m_announced = false;
};

}  // namespace cadhost
