// The interrupting signals and the threads of the drawing watch: the ticker
// thread runs with them blocked and the creator's mask is as it was; a signal
// aimed at the ticker reaches the handler on the drawing thread, and a second
// one of it ends the process; the handler keeps errno.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "drawing_watch.h"
#include "interrupt.h"

namespace {

using cadhost::Drawing_Watch;

// A watch that shows progress, and so starts its ticker.
Drawing_Watch::Show quiet_show() {
    return [](std::int64_t, std::int64_t, std::int64_t) {};
}

pid_t this_thread_id() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

std::set<pid_t> threads_of_the_process() {
    std::set<pid_t> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        threads.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return threads;
}

// The threads that came after `before`.
std::vector<pid_t> new_threads(const std::set<pid_t>& before) {
    std::vector<pid_t> added;
    for (const pid_t thread : threads_of_the_process()) {
        if (before.count(thread) == 0) added.push_back(thread);
    }
    return added;
}

// The thread's blocked signals as the kernel shows them: bit n - 1 for
// signal n.
std::uint64_t blocked_signals(pid_t thread) {
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    }
    ADD_FAILURE() << "no SigBlk line for thread " << thread;
    return 0;
}

void send_to_thread(pid_t thread, int signal_number) {
    ASSERT_EQ(::syscall(SYS_tgkill, ::getpid(), thread, signal_number), 0) << "errno " << errno;
}

// Waits for the handler to raise the flag; the limit only keeps a broken
// build from hanging.
bool interrupt_arrives() {
    for (int waited = 0; waited < 10000 && !cadhost::interrupted(); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cadhost::interrupted();
}

// Waits for the ticker's first tick (about a second): by then the thread has
// set up its mask. The limit only keeps a broken build from hanging.
bool ticker_has_ticked() {
    for (int waited = 0; waited < 10000 && (cadhost::drawing_attention().load() & 2u) == 0; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return (cadhost::drawing_attention().load() & 2u) != 0;
}

// Sets the calling thread's mask to exactly these signals; gives back the
// mask it had.
sigset_t block_only(const std::vector<int>& signals) {
    sigset_t mask;
    sigemptyset(&mask);
    for (const int signal_number : signals) sigaddset(&mask, signal_number);
    sigset_t before;
    pthread_sigmask(SIG_SETMASK, &mask, &before);
    return before;
}

// A sanitizer starts a thread of its own when the program first makes one:
// it is there before the threads are counted.
class Drawing_Watch_Threads : public testing::Test {
protected:
    void SetUp() override { std::thread([] {}).join(); }
};

TEST_F(Drawing_Watch_Threads, TheTickerStartsWithTheInterruptingSignalsBlockedAndTheCreatorKeepsItsMask) {
    struct Case {
        const char* title;
        std::vector<int> creator_blocks;
        std::uint64_t ticker_mask;   // SIGHUP 0x1, SIGINT 0x2, SIGQUIT 0x4, SIGUSR1 0x200, SIGTERM 0x4000
        std::uint64_t creator_mask;
    };
    const Case cases[] = {
        {"nothing blocked before", {}, 0x4007, 0x0},
        {"SIGUSR1 blocked before", {SIGUSR1}, 0x4207, 0x200},
        {"SIGINT and SIGUSR1 blocked before", {SIGINT, SIGUSR1}, 0x4207, 0x202},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        const sigset_t mask_before = block_only(test.creator_blocks);
        const std::set<pid_t> before = threads_of_the_process();
        {
            Drawing_Watch watch(quiet_show());
            const std::vector<pid_t> added = new_threads(before);
            ASSERT_EQ(added.size(), 1u);
            ASSERT_TRUE(ticker_has_ticked());
            EXPECT_EQ(blocked_signals(added[0]), test.ticker_mask);
            EXPECT_EQ(blocked_signals(this_thread_id()), test.creator_mask);
        }
        pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
    }
}

TEST_F(Drawing_Watch_Threads, AnInterruptAimedAtTheTickerReachesTheHandler) {
    const struct {
        int signal_number;
        int exit_status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.signal_number);
        cadhost::catch_interrupts();
        const std::set<pid_t> before = threads_of_the_process();
        Drawing_Watch watch(quiet_show());
        const std::vector<pid_t> added = new_threads(before);
        ASSERT_EQ(added.size(), 1u);
        send_to_thread(added[0], test.signal_number);
        ASSERT_TRUE(interrupt_arrives());
        EXPECT_EQ(cadhost::interrupted_exit_status(), test.exit_status);
        // The drawing call under way is asked to look at the flag.
        EXPECT_EQ(cadhost::drawing_attention().load() & 1u, 1u);
    }
}

TEST_F(Drawing_Watch_Threads, ASecondInterruptAimedAtTheTickerEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cadhost::catch_interrupts();
            const std::set<pid_t> before = threads_of_the_process();
            Drawing_Watch watch(quiet_show());
            const std::vector<pid_t> added = new_threads(before);
            if (added.size() != 1) std::_Exit(2);
            if (::syscall(SYS_tgkill, ::getpid(), added[0], SIGINT) != 0) std::_Exit(3);
            if (!interrupt_arrives()) std::_Exit(4);
            if (::syscall(SYS_tgkill, ::getpid(), added[0], SIGINT) != 0) std::_Exit(5);
            std::this_thread::sleep_for(std::chrono::seconds(10));
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(Interrupts, TheHandlerKeepsErrno) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal_number);
        cadhost::catch_interrupts();
        errno = EDOM;
        ASSERT_EQ(std::raise(signal_number), 0);
        EXPECT_EQ(errno, EDOM);
        EXPECT_TRUE(cadhost::interrupted());
    }
}

}  // namespace
