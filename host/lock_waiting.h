// Waiting for what another program holds (an exclusive flock(2) lock another
// command holds, the reader of a FIFO): tried without blocking, every 10 ms,
// so that the one who waits can say once that it waits and can give the wait
// up (an interrupt) between two tries.
#pragma once

#include <functional>

namespace cadhost {

// What the one who waits does while what it waits for is held.
struct Lock_Waiting {
    std::function<void()> started;  // once, when the first try finds it held
    std::function<bool()> give_up;  // polled while waiting: true ends the wait
};

// The pauses between two tries of one wait: the first says that it waits.
class Polled_Wait {
public:
    explicit Polled_Wait(const Lock_Waiting& waiting) : m_waiting(waiting) {}

    // After a try that found it held: false when the wait is given up, else
    // true after a pause of 10 ms (a signal cuts it short).
    bool pause();

private:
    const Lock_Waiting& m_waiting;
    bool m_announced = false;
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
    explicit Lock_Waiter(const Lock_Waiting& waiting) : m_wait(waiting) {}

    // Takes an exclusive lock on `descriptor`, waiting while another holds it.
    Lock_Wait_Result lock(int descriptor);

private:
    Polled_Wait m_wait;
};

}  // namespace cadhost
