/*
 * Tests file_lock::acquire with an exclusive or shared kind, a time to wait and a flag that says
 * whether a missing file is created. A held lock tests true and is released by reset or
 * destruction. A lock that cannot be had within the wait tests false rather than throwing. Locks
 * exclude each other even inside one process, and they vanish when the holding process dies.
 */
#include "vorel/core/file_lock.hpp"

#include "vorel/core/error.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace vm = vorel::mediator;
using kestrix::test::temp_dir;
using kind = vm::file_lock::kind;
using namespace std::chrono_literals;

TEST(FileLock, HoldersExcludeEachOtherEvenInOneProcess) {
    const temp_dir dir;
    const auto file = dir / "lock";
    auto first = vm::file_lock::acquire(file, kind::exclusive, 0ms, true);
    ASSERT_TRUE(first);
    // Waiting 50 ms does not help while first is held; the attempt gives up and returns an empty
    // lock.
    EXPECT_FALSE(vm::file_lock::acquire(file, kind::exclusive, 50ms, true));
    EXPECT_FALSE(vm::file_lock::acquire(file, kind::shared, 0ms, true));
    first.reset();
    // Readers share; a writer waits for them all.
    auto reader = vm::file_lock::acquire(file, kind::shared, 0ms, true);
    auto other_reader = vm::file_lock::acquire(file, kind::shared, 0ms, true);
    ASSERT_TRUE(reader && other_reader);
    EXPECT_FALSE(vm::file_lock::acquire(file, kind::exclusive, 0ms, true));
    reader.reset();
    // A single remaining reader is enough to keep the writer out.
    EXPECT_FALSE(vm::file_lock::acquire(file, kind::exclusive, 0ms, true));
    other_reader.reset();
    EXPECT_TRUE(vm::file_lock::acquire(file, kind::exclusive, 0ms, true));
}

TEST(FileLock, ADirectoryCanBeLockedWithoutMakingAFile) {
    const temp_dir dir;
    // With creation off, the directory itself is locked; no file appears in it, and a missing path
    // throws instead of returning an empty lock.
    auto lock = vm::file_lock::acquire(dir.path(), kind::exclusive, 0ms, false);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(vm::file_lock::acquire(dir.path(), kind::shared, 0ms, false));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_THROW(vm::file_lock::acquire(dir / "missing", kind::shared, 0ms, false), vm::error_t);
}

TEST(FileLock, ALockGoesAwayWithAKilledHolder) {
    const temp_dir dir;
    const auto file = dir / "lock";
    // The pipe makes the parent wait until the child holds the lock, so the 100 ms attempt cannot
    // run before the child's acquire.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto held = vm::file_lock::acquire(file, kind::exclusive, 0ms, true);
        const char signal = held ? 'y' : 'n';
        if (write(ready[1], &signal, 1) != 1)
            _exit(1);
        // pause keeps the child holding the lock until it is killed; _exit skips the exit handlers
        // and static destructors it inherited from the parent.
        pause();
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    ASSERT_EQ(signal, 'y');
    EXPECT_FALSE(vm::file_lock::acquire(file, kind::exclusive, 100ms, true));
    kill(child, SIGKILL);
    // Waiting for the child ensures it has died, so its lock is gone before the last acquire.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(vm::file_lock::acquire(file, kind::exclusive, 0ms, true));
    close(ready[0]);
    close(ready[1]);
}

} // namespace
