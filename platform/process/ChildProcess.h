#pragma once

// Child processes on POSIX: the one place in the tree that forks.
//
// The game runs its engine as a child whose standard input and output are
// pipes; tests and tools run the engine, other engines and the game itself
// the same way. ChildProcess starts a program with those pipes (standard
// error joins standard output), in a folder of its choosing, in a session of
// its own (no controlling terminal; Kill ends the whole group), and keeps
// what a careful parent needs:
//   - every descriptor this side keeps is close-on-exec, so no other child
//     inherits an engine's pipe and keeps it open after the engine ends;
//   - SIGPIPE is ignored process-wide, so writing to a child that has gone
//     fails with a result instead of ending the parent;
//   - a failed exec is reported by Start, not by a child that exits 127;
//   - writes never block without limit on a child that stopped reading;
//   - a child is always reaped: by Wait, or by the destructor, which kills
//     one that is still running.
// One object is used by one thread at a time, except that Read may run on
// another thread than Write (the two pipes are independent).

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace platform {

struct ChildOptions {
    // The program to run: a path (relative paths are taken from the
    // working directory below, as exec sees them after the change).
    std::string program;
    // argv[1..]; argv[0] is the program path.
    std::vector<std::string> arguments;
    // The child's working directory; empty keeps the parent's.
    std::string workingDirectory;
    // Environment changes on top of the parent's.
    std::vector<std::pair<std::string, std::string>> setEnvironment;
    std::vector<std::string> unsetEnvironment;
    // Standard input and output (with standard error) on pipes; false
    // leaves the child the parent's standard handles.
    bool redirect = true;
    // With redirect: standard error joins the output pipe; false leaves it
    // the parent's (tools that show another engine's complaints apart).
    bool joinStandardError = true;
    // The child leads a session of its own: no terminal, and Kill reaches
    // everything it started.
    bool newSession = true;
};

class ChildProcess {
public:
    // How long Write waits for room in a full pipe by default.
    static constexpr int kDefaultWriteTimeoutMs = 2000;

    ChildProcess() = default;
    // Closes the pipes; a child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts the program. False, with the reason in `error` when given, when
    // a pipe cannot be made, the fork fails, or the child cannot change to
    // its folder or exec the program (nothing is left running then).
    bool Start(const ChildOptions &options, std::string *error = nullptr);

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Writes every byte unless the child has closed its input, the pipe
    // stays full for `timeoutMs` (negative: wait for ever) or nothing was
    // started. Returns the number of bytes written.
    size_t Write(const void *data, size_t size, int timeoutMs = kDefaultWriteTimeoutMs);
    bool Write(const std::string &text) { return Write(text.data(), text.size()) == text.size(); }

    // One blocking read of the child's output: the byte count, 0 at end of
    // file (the child and everything it started closed the pipe), -1 on
    // error or when there is no output pipe.
    long Read(void *buffer, size_t size);
    // Waits up to `timeoutMs` for output to read (or end of file).
    bool WaitReadable(int timeoutMs);

    // The descriptor of the output pipe (-1 without one). The object keeps
    // owning it.
    int OutputDescriptor() const { return output_; }
    // Hands the output pipe to the caller, who closes it.
    int ReleaseOutput();
    // Closes the child's input: it reads end of file.
    void CloseInput();

    // Waits up to `timeoutMs` (negative: for ever) for the child to end and
    // reaps it. Its exit code, 128 + signal number when a signal ended it,
    // or -1 while it still runs (or when nothing was started).
    int Wait(int timeoutMs);
    bool Exited() const { return exited_; }
    int ExitCode() const { return exitCode_; }

    // Sends a signal to the child (to its whole group when it leads a
    // session). Nothing when it was reaped already.
    void Kill(int signal);

private:
    void CloseAll();

    pid_t pid_ = -1;
    bool ownGroup_ = false;
    int input_ = -1;  // our end of the child's standard input
    int output_ = -1; // our end of the child's standard output
    bool exited_ = false;
    int exitCode_ = -1;
};

// Ignores SIGPIPE for the whole process (once; safe from any thread).
void IgnoreBrokenPipes();

// Splits a command-line text into arguments the way the C run time of the
// engine's original platform does: blanks and tabs separate, double quotes
// group (the quotes themselves are dropped), a backslash before a double
// quote makes it literal.
std::vector<std::string> SplitCommandLine(const std::string &text);

} // namespace platform
