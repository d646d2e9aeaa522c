/*
 * Tests the single-instance lock between real processes, because POSIX record locks do not
 * conflict within one process. HoldInChild forks a child that takes the lock and keeps it until
 * EndChild lets it go, while the parent probes, waits or tries to take the lock itself.
 */
#include "common/InstanceLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// mkdtemp replaces the X characters in place, so the name must be a writable array. Only the
// folder is made, which lets a test start without a lock file.
std::string TempLockPath()
{
    char dir[] = "/tmp/vclockXXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    return std::string(dir) + "/game.lock";
}

// Runs `body` in a child process that holds the lock at `path` until the
// parent writes a byte to the returned pipe.
struct Holder {
    pid_t pid = -1;
    int release = -1;
};

// Returns only after the child has reported over the ready pipe that it holds the lock, so callers
// need no delay.
Holder HoldInChild(const std::string &path)
{
    int ready[2], release[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release), 0);
    pid_t pid = fork();
    if (pid == 0) {
        vc::InstanceLock lock(path);
        char c = lock.Acquire() ? '1' : '0';
        if (write(ready[1], &c, 1) != 1)
            _exit(2);
        if (read(release[0], &c, 1) < 0)
            _exit(3);
        // _exit runs no destructors, so the lock goes as it would at any process end, when the
        // kernel closes the descriptor.
        _exit(0);
    }
    // With the parent's write end closed, the read below ends if the child dies early, instead of
    // blocking forever.
    close(ready[1]);
    close(release[0]);
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    close(ready[0]);
    return {pid, release[1]};
}

void EndChild(Holder &h)
{
    char c = 'x';
    EXPECT_EQ(write(h.release, &c, 1), 1);
    close(h.release);
    int status = 0;
    // Once the child is reaped its lock is gone, so callers can probe at once.
    waitpid(h.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

TEST(InstanceLock, PathNamesClassAndUser)
{
    std::string path = vc::InstanceLockPath();
    EXPECT_NE(path.find("Winapp_Window_Class"), std::string::npos);
    EXPECT_NE(path.find(std::to_string(getuid())), std::string::npos);
}

TEST(InstanceLock, SecondProcessSeesHolderUntilItExits)
{
    std::string path = TempLockPath();
    EXPECT_FALSE(vc::IsInstanceRunning(path)); // no file yet

    Holder h = HoldInChild(path);
    EXPECT_TRUE(vc::IsInstanceRunning(path));
    EXPECT_TRUE(vc::IsInstanceRunning(path)); // asking took nothing

    vc::InstanceLock second(path);
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.OpenError(), 0) << "held by another: no error of its own";

    EndChild(h);
    EXPECT_FALSE(vc::IsInstanceRunning(path));
    EXPECT_TRUE(second.Acquire());
    // Release must come before the probe, which may not run in a process that holds the lock.
    second.Release();
    EXPECT_FALSE(vc::IsInstanceRunning(path));
}

TEST(InstanceLock, WaitForInstanceEndBlocksWhileTheHolderLives)
{
    std::string path = TempLockPath();
    vc::WaitForInstanceEnd(path); // no file: returns at once

    Holder h = HoldInChild(path);
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        vc::WaitForInstanceEnd(path);
        returned = true;
    });
    // Gives the waiter time to return too early, if it would.
    usleep(150000);
    EXPECT_FALSE(returned.load()) << "the holder is alive";
    EndChild(h);
    waiter.join();
    EXPECT_TRUE(returned.load());
    // The waiter gave its read lock up: a new game can take the lock.
    vc::InstanceLock next(path);
    EXPECT_TRUE(next.Acquire());
}

TEST(InstanceLock, AFileThatCannotBeMadeIsAnErrorNotAnotherCopy)
{
    vc::InstanceLock lock("/nonexistent-folder-of-vc/game.lock");
    EXPECT_FALSE(lock.Acquire());
    EXPECT_EQ(lock.OpenError(), ENOENT);
}
