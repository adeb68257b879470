// The lock on the editor's working file: a lock file beside it, made when
// missing and left in place; a second taker waits (saying so once) and may
// give up; only a regular file is locked, and nothing is waited for when
// something else stands in its place; a missing folder needs no lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "working_file_lock.h"

namespace {

using cadhost::Working_File_Lock;

// Gives each test a fresh folder under the temporary directory, plus the path of a working file
// inside it that the fixture never creates.
class Working_File_Locking : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes apart, and remove_all clears anything
        // left by an earlier run with the same id.
        folder = std::filesystem::temp_directory_path() / ("working_file_lock_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        working = (folder / "vantoRMK42K62.px_").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string working;
};

TEST_F(Working_File_Locking, TheLockFileLiesBesideTheWorkingFileAndStays) {
    EXPECT_EQ(Working_File_Lock::lock_file_of(working), working + ".lock");
    {
        // An empty Lock_Waiting: the lock is free here, so no waiting callback should be needed.
        const Working_File_Lock::Attempt taken = Working_File_Lock::take(working, {});
        ASSERT_TRUE(taken.lock.has_value()) << taken.error;
        EXPECT_TRUE(std::filesystem::is_regular_file(working + ".lock"));
        EXPECT_FALSE(std::filesystem::exists(working)) << "the working file is the editor's to make";
    }
    // The Attempt has gone out of scope, so the lock is released, yet the lock file remains, still
    // empty.
    EXPECT_TRUE(std::filesystem::is_regular_file(working + ".lock"));
    EXPECT_EQ(std::filesystem::file_size(working + ".lock"), 0u);
}

TEST_F(Working_File_Locking, ASecondTakerWaitsWhileTheLockIsHeldAndMayGiveUp) {
    Working_File_Lock::Attempt first = Working_File_Lock::take(working, {});
    ASSERT_TRUE(first.lock.has_value()) << first.error;
    int started = 0;
    int polls = 0;
    const Working_File_Lock::Attempt second =
        Working_File_Lock::take(working, {[&] { ++started; }, [&] { return ++polls == 3; }});
    EXPECT_FALSE(second.lock.has_value());
    EXPECT_TRUE(second.given_up);
    EXPECT_TRUE(second.error.empty()) << second.error;
    EXPECT_EQ(started, 1);
    // The polls stopped at exactly three, which shows the give-up was acted on at once.
    EXPECT_EQ(polls, 3);

    // The holder ends while the next one waits: it gets the lock.
    const Working_File_Lock::Attempt third = Working_File_Lock::take(working, {[&] { ++started; }, [&] {
                                                                             // Resetting the holder closes its descriptor and
                                                                             // ends its flock, so the waiter's next try succeeds.
                                                                             first.lock.reset();
                                                                             return false;
                                                                         }});
    EXPECT_TRUE(third.lock.has_value()) << third.error;
    // The start callback has run once for each of the two takes that waited.
    EXPECT_EQ(started, 2);
}

TEST_F(Working_File_Locking, TheLockIsHeldAgainstOtherProgramsUntilItsEnd) {
    const std::string lock_file = Working_File_Lock::lock_file_of(working);
    const int other = [&] {
        const Working_File_Lock::Attempt taken = Working_File_Lock::take(working, {});
        EXPECT_TRUE(taken.lock.has_value()) << taken.error;
        // This is a separate open of the same file. flock locks belong to an open file
        // description, so this one conflicts with the held lock even within the same process.
        const int descriptor = ::open(lock_file.c_str(), O_RDONLY);
        EXPECT_NE(::flock(descriptor, LOCK_EX | LOCK_NB), 0) << "the lock is not held";
        return descriptor;
    }();
    // The lambda's Attempt was destroyed when the lambda returned, so the lock must now be free.
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "the lock outlived its holder";
    ::close(other);
}

// Three things stand where the lock file belongs. The FIFO opens and is then refused as not
// regular. The folder cannot be opened. The link is refused because the open does not follow
// links. In none of them may waiting start, or anything appear at the link's target.
TEST_F(Working_File_Locking, OnlyARegularFileIsLockedAndNothingIsWaitedFor) {
    const std::filesystem::path lock_file = Working_File_Lock::lock_file_of(working);
    const std::filesystem::path elsewhere = folder / "elsewhere";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string error;  // its beginning
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock_file.c_str(), 0644), 0); },
         "its lock file vantoRMK42K62.px_.lock is not a regular file"},
        {"a folder", [&] { std::filesystem::create_directories(lock_file); },
         "its lock file vantoRMK42K62.px_.lock cannot be opened: "},
        // A link is not followed: nothing is made or locked where it points.
        {"a link", [&] { std::filesystem::create_symlink(elsewhere, lock_file); },
         "its lock file vantoRMK42K62.px_.lock cannot be opened: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        int started = 0;
        const Working_File_Lock::Attempt attempt =
            Working_File_Lock::take(working, {[&] { ++started; }, [] { return true; }});
        EXPECT_FALSE(attempt.lock.has_value());
        EXPECT_FALSE(attempt.given_up);
        // Only the beginning is compared, since the system's error text follows it.
        EXPECT_EQ(attempt.error.substr(0, c.error.size()), c.error);
        EXPECT_EQ(started, 0);
        EXPECT_FALSE(std::filesystem::exists(elsewhere));
        // The lock file is removed after each case so the next one can make its own.
        std::filesystem::remove(lock_file);
    }
}

TEST_F(Working_File_Locking, AMissingFolderNeedsNoLock) {
    // Open fails with ENOENT because O_CREAT makes no folders, so take answers with nothing at
    // all.
    const Working_File_Lock::Attempt attempt =
        Working_File_Lock::take((folder / "missing" / "vantoRMK42K62.px_").string(), {});
    EXPECT_FALSE(attempt.lock.has_value());
    EXPECT_FALSE(attempt.given_up);
    EXPECT_TRUE(attempt.error.empty()) << attempt.error;
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
