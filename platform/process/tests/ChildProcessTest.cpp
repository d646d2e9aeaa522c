/*
 * Drives real /bin/sh children through ChildProcess and checks what a parent sees of them: text,
 * exit codes, time limits and open descriptors. A test usually builds its options with Shell,
 * starts the child, gathers its output through ReadAll and then reaps it with Wait. The tests
 * share one process, and the start-failure test asks whether that process has any child left, so a
 * test that leaves a child behind can break another one. The descriptor checks read /proc and so
 * need Linux.
 */
#include "platform/process/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::ChildOptions;
using platform::ChildProcess;

// Leaves the other options at their defaults, so the script gets both pipes, standard error joined
// to the output, and a session of its own.
ChildOptions Shell(const std::string &script)
{
    ChildOptions o;
    o.program = "/bin/sh";
    o.arguments = {"-c", script};
    return o;
}

// Everything the child writes until end of file (or `limitMs`).
std::string ReadAll(ChildProcess &child, int limitMs = 10000)
{
    std::string text;
    char buffer[4096];
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // Waiting in slices of 100 ms lets the loop look at its limit again even while the child is
    // silent. At the limit the text read so far is returned, just as at end of file, so a hung
    // child shows up as a failed comparison.
    while (std::chrono::steady_clock::now() < end) {
        if (!child.WaitReadable(100))
            continue;
        long n = child.Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

TEST(ChildProcess, TalksOverBothPipesAndReportsTheExitCode)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start(Shell("while read line; do echo \"got $line\"; done; echo bye >&2; exit 3")));
    EXPECT_TRUE(child.Write("one\ntwo\n"));
    // The script's read loop ends only at end of file. With the input left open, the child would
    // never reach its last echo and ReadAll would run to its limit.
    child.CloseInput();
    EXPECT_EQ(ReadAll(child), "got one\ngot two\nbye\n"); // standard error joins the output
    EXPECT_EQ(child.Wait(5000), 3);
    EXPECT_TRUE(child.Exited());
    EXPECT_EQ(child.Wait(0), 3); // reaped once, remembered
}

TEST(ChildProcess, RunsInItsFolderWithTheGivenEnvironment)
{
    auto folder = std::filesystem::temp_directory_path();
    // Set in the parent first, so the child would inherit it if unsetEnvironment did nothing. The
    // script's ${...-gone} prints "gone" only for an unset variable; one that is merely empty
    // would print an empty line and fail the test.
    setenv("VC_CHILD_TEST_DROP", "present", 1);
    ChildOptions o = Shell("pwd; echo \"$VC_CHILD_TEST_SET\"; echo \"${VC_CHILD_TEST_DROP-gone}\"");
    o.workingDirectory = folder.string();
    o.setEnvironment = {{"VC_CHILD_TEST_SET", "yes"}};
    o.unsetEnvironment = {"VC_CHILD_TEST_DROP"};
    ChildProcess child;
    ASSERT_TRUE(child.Start(o));
    // The temporary folder may be reached through a symbolic link or end in a slash, so it is
    // compared in its canonical form with what pwd prints.
    EXPECT_EQ(ReadAll(child), std::filesystem::canonical(folder).string() + "\nyes\ngone\n");
    EXPECT_EQ(child.Wait(5000), 0);
    unsetenv("VC_CHILD_TEST_DROP");
}

TEST(ChildProcess, StartFailuresAreReportedAndLeaveNothingRunning)
{
    struct Case {
        const char *program;
        const char *folder;
        const char *stage;
    } cases[] = {
        {"/nonexistent/program", "", "exec"},
        {"/bin/sh", "/nonexistent/folder", "chdir"},
        {"", "", "no program"},
    };
    // The reason must name the stage that failed, which tells a bad folder from a bad program. In
    // the second case the program exists, so only the folder can be at fault.
    for (const Case &c : cases) {
        ChildOptions o;
        o.program = c.program;
        o.workingDirectory = c.folder;
        ChildProcess child;
        std::string why;
        EXPECT_FALSE(child.Start(o, &why)) << c.program;
        EXPECT_NE(why.find(c.stage), std::string::npos) << why;
        EXPECT_FALSE(child.Started());
        EXPECT_EQ(child.Write("x"), false);
    }
    // The failed children were reaped: no child of ours is left.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    // waitpid(-1) asks about all children of the test process. ECHILD means there are none,
    // neither running nor waiting to be reaped.
    EXPECT_EQ(errno, ECHILD);
}

TEST(ChildProcess, WritingToAChildThatIsGoneFailsWithoutASignal)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start(Shell("exit 0")));
    // Reaping the child first makes certain that nobody holds the reading end when the write
    // comes.
    EXPECT_EQ(child.Wait(5000), 0);
    // The test process would die here if SIGPIPE were not ignored.
    EXPECT_FALSE(child.Write("quit\n"));
    EXPECT_EQ(child.Read(nullptr, 0), -1);
}

TEST(ChildProcess, WriteGivesUpOnAChildThatStopsReading)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start(Shell("sleep 30")));
    // 1 << 20 is 1,048,576 bytes, far more than a Linux pipe holds by default (65,536), so the
    // write has to stall on a child that sleeps and does not read.
    std::string block(1 << 20, 'x');
    auto start = std::chrono::steady_clock::now();
    size_t written = child.Write(block.data(), block.size(), 200);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(written, block.size());
    // The time-out is 200 ms. Five seconds leaves room for a slow machine and is still well below
    // the 30 seconds of the sleep, so passing means Write gave up by itself.
    EXPECT_LT(took, std::chrono::seconds(5));
    child.Kill(SIGKILL);
    EXPECT_EQ(child.Wait(5000), 128 + SIGKILL);
}

TEST(ChildProcess, KillEndsTheWholeGroupSoTheOutputCloses)
{
    // The grandchild keeps the output pipe open; killing only the shell
    // would leave a reader waiting for ever.
    ChildProcess child;
    ASSERT_TRUE(child.Start(Shell("sleep 30 & echo started; wait")));
    ASSERT_TRUE(child.WaitReadable(5000));
    char buffer[64];
    // Takes the "started" line out of the pipe, so that the next readable state can only be the
    // end of file. The shell prints the line after it has launched the sleep, so the grandchild
    // exists before Kill.
    EXPECT_GT(child.Read(buffer, sizeof buffer), 0);
    child.Kill(SIGKILL);
    ASSERT_TRUE(child.WaitReadable(5000));
    EXPECT_EQ(child.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(child.Wait(5000), 128 + SIGKILL);
}

// The targets ("pipe:[1234]") of the descriptors >= 3 in /proc/<pid>/fd.
std::set<std::string> DescriptorTargets(const std::string &pid)
{
    // Both ends of a pipe show the same target, so a parent's end and a child's end can be matched
    // by text. Descriptors 0 to 2 are left out because a child rightly holds its own pipes there.
    // A folder that cannot be opened gives an empty set.
    std::set<std::string> out;
    std::string dir = "/proc/" + pid + "/fd";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            int fd = std::atoi(e->d_name);
            if (e->d_name[0] == '.' || fd < 3)
                continue;
            // readlink adds no terminating zero, so the string is built from the returned length.
            char link[256];
            ssize_t n = readlink((dir + "/" + e->d_name).c_str(), link, sizeof link - 1);
            if (n > 0)
                out.insert(std::string(link, static_cast<size_t>(n)));
        }
        closedir(d);
    }
    return out;
}

TEST(ChildProcess, ChildrenDoNotInheritEachOthersPipes)
{
    // Taken before any child starts, so that whatever appears later belongs to the two children.
    // It also contains the /proc folder that the listing itself holds open, which removes that
    // entry from the later difference.
    const std::set<std::string> inherited = DescriptorTargets("self");
    ChildProcess first, second;
    ASSERT_TRUE(first.Start(Shell("sleep 30")));
    ASSERT_TRUE(second.Start(Shell("exec sleep 30")));
    // Wait for the exec to replace the second shell.
    const std::string pid = std::to_string(second.Pid());
    // The script's exec keeps the pid, so the exe link changes from the shell to sleep in place.
    // 500 tries of 10 ms bound the wait to about 5 seconds.
    for (int tries = 0; tries < 500; ++tries) {
        char link[256];
        ssize_t n = readlink(("/proc/" + pid + "/exe").c_str(), link, sizeof link - 1);
        if (n > 0 && std::string(link, static_cast<size_t>(n)).find("sleep") != std::string::npos)
            break;
        usleep(10000);
    }
    // Whatever the test process itself inherited may pass on; the pipes of
    // either child must not.
    std::set<std::string> pipes;
    for (const std::string &target : DescriptorTargets("self"))
        if (!inherited.count(target))
            pipes.insert(target);
    ASSERT_FALSE(pipes.empty());
    for (const std::string &target : DescriptorTargets(pid))
        EXPECT_EQ(pipes.count(target), 0u) << target;
}

TEST(ChildProcess, DestructorKillsAndReapsARunningChild)
{
    pid_t pid;
    {
        ChildProcess child;
        ASSERT_TRUE(child.Start(Shell("sleep 30")));
        // Copied out because the object is gone when the checks below run.
        pid = child.Pid();
    }
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // Signal 0 delivers nothing and only tests whether the process exists.
    EXPECT_NE(kill(pid, 0), 0);
}

TEST(ChildProcess, InheritedHandlesWhenNotRedirected)
{
    ChildOptions o = Shell("exit 7");
    o.redirect = false;
    ChildProcess child;
    ASSERT_TRUE(child.Start(o));
    EXPECT_EQ(child.OutputDescriptor(), -1);
    EXPECT_EQ(child.Wait(5000), 7);
}

// Runs of blanks give no empty arguments, while a pair of quotes with nothing between gives one.
// With the C++ escapes removed, the sixth text is say\"hi\", which stays one argument, say"hi".
TEST(ChildProcess, CommandLineSplitting)
{
    struct Case {
        const char *text;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"QUORLIX EL=75", {"QUORLIX", "EL=75"}},
        {"  a\t b  ", {"a", "b"}},
        {"\"two words\" x", {"two words", "x"}},
        {"say\\\"hi\\\"", {"say\"hi\""}},
        {"\"\"", {""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::SplitCommandLine(c.text), c.args) << c.text;
}

} // namespace
