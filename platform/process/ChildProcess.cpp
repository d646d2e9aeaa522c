/*
 * Runs another program as a child process, optionally with pipes on its standard input and output,
 * and collects its exit code. Start prepares all it can before the fork, then waits on a status
 * pipe until the child has either replaced itself with the program or reported why it could not.
 * After that, Write and CloseInput feed the child, WaitReadable and Read take its output, and Wait
 * reaps it. Those calls share the two pipe ends, the process id and the exited flag, and the
 * destructor cleans up whatever is left.
 */
#include "platform/process/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Takes the descriptor by reference and leaves -1 behind, so closing the same one twice does
// nothing, and a number since reused for another file is not closed by mistake.
void CloseDescriptor(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Milliseconds left until `deadline`, at least 0; -1 stays "no limit".
int Remaining(Clock::time_point deadline, bool limited)
{
    if (!limited)
        return -1;
    // The cast cuts fractions off, so with 0.9 ms left the result is already 0 and callers treat
    // the time as up.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The environment the child gets: the parent's with the options' changes,
// built before the fork (the child may only call async-signal-safe
// functions until it execs).
std::vector<std::string> BuildEnvironment(const ChildOptions &options)
{
    // The character after the name must be '=', so "PATH" matches "PATH=/bin" but "PAT" does not.
    auto named = [](const std::string &entry, const std::string &name) {
        return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
    };
    std::vector<std::string> env;
    for (char **p = environ; p && *p; ++p) {
        std::string entry = *p;
        bool drop = false;
        for (const std::string &name : options.unsetEnvironment)
            drop = drop || named(entry, name);
        for (const auto &[name, value] : options.setEnvironment)
            drop = drop || named(entry, name);
        if (!drop)
            env.push_back(std::move(entry));
    }
    // Added after the parent's entries of the same name were dropped. A name that is both unset
    // and set therefore ends up set.
    for (const auto &[name, value] : options.setEnvironment)
        env.push_back(name + "=" + value);
    return env;
}

// In the child after the fork: reports errno on the status pipe and ends.
[[noreturn]] void ChildFail(int statusPipe, int stage)
{
    // errno is copied before write can change it. The stage number tells Start which step failed:
    // 1 redirect, 2 chdir, 3 exec.
    int report[2] = {stage, errno};
    ssize_t ignored = write(statusPipe, report, sizeof report);
    (void)ignored;
    // _exit rather than exit: the child holds copies of the parent's exit handlers and unflushed
    // stdio buffers, which must not run or be written twice.
    _exit(127);
}

} // namespace

// With SIGPIPE ignored, writing to a child that has closed its input gives EPIPE, which Write
// handles, instead of ending this process. The setting holds for the whole process.
void IgnoreBrokenPipes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPIPE, &action, nullptr);
    });
}

// Splits at spaces and tabs outside quotes. Quotes group and are removed, while \" gives a literal
// quote inside or outside them: a "b c" \"d becomes the three words a, b c and "d. Other
// backslashes are kept, and an unclosed quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(const std::string &text)
{
    std::vector<std::string> out;
    std::string current;
    // inWord is separate from current being empty, so that "" yields an empty argument while a run
    // of blanks yields none.
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            current += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                out.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        out.push_back(current);
    return out;
}

ChildProcess::~ChildProcess()
{
    CloseAll();
    // A child that has not been reaped is killed and then waited for without limit, so no zombie
    // stays behind.
    if (pid_ > 0 && !exited_) {
        Kill(SIGKILL);
        Wait(-1);
    }
}

void ChildProcess::CloseAll()
{
    CloseDescriptor(input_);
    CloseDescriptor(output_);
}

bool ChildProcess::Start(const ChildOptions &options, std::string *error)
{
    auto fail = [&](const std::string &why) {
        if (error)
            *error = why;
        return false;
    };
    // pid_ keeps its value after the child exits, so an object starts at most one child
    // successfully. A failed Start leaves pid_ untouched and may be repeated.
    if (pid_ > 0)
        return fail("already started");
    if (options.program.empty())
        return fail("no program");
    IgnoreBrokenPipes();

    // Everything the child needs, prepared before the fork.
    std::vector<std::string> env = BuildEnvironment(options);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = options.program;
    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    // The pointers are taken only once args is complete, because growing the vector could move the
    // strings they point into.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const char *folder = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();

    int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1}, status[2] = {-1, -1};
    auto closeAll = [&] {
        for (int *fd : {&toChild[0], &toChild[1], &fromChild[0], &fromChild[1], &status[0], &status[1]})
            CloseDescriptor(*fd);
    };
    if (pipe2(status, O_CLOEXEC) != 0 ||
        (options.redirect && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0))) {
        std::string why = std::string("pipe: ") + std::strerror(errno);
        closeAll();
        return fail(why);
    }

    pid_t pid = fork();
    if (pid < 0) {
        std::string why = std::string("fork: ") + std::strerror(errno);
        closeAll();
        return fail(why);
    }
    if (pid == 0) {
        // The child. Every descriptor above was made close-on-exec; the
        // three standard ones are put in place through copies above 2, so
        // a pipe that happens to sit on 0, 1 or 2 is not overwritten first.
        if (options.newSession)
            setsid();
        if (options.redirect) {
            // The copies start at 3, so neither dup2 can overwrite the source of the other. dup2
            // also clears close-on-exec on its target, which is why 0, 1 and 2 survive the exec
            // while the copies vanish.
            int in = fcntl(toChild[0], F_DUPFD_CLOEXEC, 3);
            int out = fcntl(fromChild[1], F_DUPFD_CLOEXEC, 3);
            if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
                (options.joinStandardError && dup2(out, 2) < 0))
                ChildFail(status[1], 1);
        }
        // execve does not search PATH, and it runs after this chdir, so a relative program path is
        // resolved against the new folder.
        if (folder && chdir(folder) != 0)
            ChildFail(status[1], 2);
        // An ignored signal and the signal mask both pass through exec, so they are reset here.
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPIPE, &action, nullptr); // the child gets the usual default
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        ChildFail(status[1], 3);
    }

    // The parent: our ends stay, the child's ends go.
    CloseDescriptor(status[1]);
    // If the parent kept these ends, Read would never see end of file and Write would never get
    // EPIPE after the child is gone.
    CloseDescriptor(toChild[0]);
    CloseDescriptor(fromChild[1]);
    int report[2] = {0, 0};
    ssize_t got;
    // A successful exec closes the child's end of the status pipe and read returns 0; a failure
    // delivers the two numbers from ChildFail. This blocks until one or the other happens.
    do
        got = read(status[0], report, sizeof report);
    while (got < 0 && errno == EINTR);
    CloseDescriptor(status[0]);
    if (got > 0) {
        // The exec did not happen: the child has ended; reap it.
        closeAll();
        int ignored;
        while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
        }
        const char *stage = report[0] == 1 ? "redirect" : report[0] == 2 ? "chdir" : "exec";
        return fail(std::string(stage) + ": " + std::strerror(report[1]));
    }
    pid_ = pid;
    // setsid makes the child leader of a group whose id is its own pid, which lets Kill address
    // the group as -pid_.
    ownGroup_ = options.newSession;
    exited_ = false;
    exitCode_ = -1;
    // Without redirection both stay -1, and then Write returns 0 and Read returns -1.
    input_ = toChild[1];
    output_ = fromChild[0];
    // Non-blocking so that a full pipe returns EAGAIN and Write can keep its time limit. The
    // output end stays blocking.
    if (input_ >= 0)
        fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
    return true;
}

// Returns the bytes written, which may be fewer than size on timeout or error. The time is checked
// only when the pipe is full, so a timeout of 0 still writes whatever fits.
size_t ChildProcess::Write(const void *data, size_t size, int timeoutMs)
{
    if (input_ < 0 || !data)
        return 0;
    const bool limited = timeoutMs >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    const char *p = static_cast<const char *>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(input_, p + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int left = Remaining(deadline, limited);
            if (left == 0)
                break;
            pollfd pfd{input_, POLLOUT, 0};
            int r = poll(&pfd, 1, left);
            if (r < 0 && errno != EINTR)
                break;
            continue;
        }
        break; // EPIPE: the child has closed its input
    }
    return done;
}

// Blocks until there is data; 0 means end of output and -1 an error or no pipe.
long ChildProcess::Read(void *buffer, size_t size)
{
    if (output_ < 0 || !buffer)
        return -1;
    for (;;) {
        ssize_t n = read(output_, buffer, size);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR)
            return -1;
    }
}

// Also true when the child has closed its output, since poll reports the hang-up; the next Read
// then returns 0.
bool ChildProcess::WaitReadable(int timeoutMs)
{
    if (output_ < 0)
        return false;
    const bool limited = timeoutMs >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    for (;;) {
        pollfd pfd{output_, POLLIN, 0};
        int r = poll(&pfd, 1, Remaining(deadline, limited));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

// The caller now owns the descriptor and must close it; Read and WaitReadable act as if there were
// no pipe.
int ChildProcess::ReleaseOutput()
{
    int fd = output_;
    output_ = -1;
    return fd;
}

void ChildProcess::CloseInput() { CloseDescriptor(input_); }

// Gives the exit code, or 128 plus the signal number for a killed child, so SIGKILL (9) gives 137.
// A timeout returns -1 and leaves the child running, so Wait can be called again; later calls
// after the exit return the stored code.
int ChildProcess::Wait(int timeoutMs)
{
    if (pid_ <= 0)
        return -1;
    if (exited_)
        return exitCode_;
    const bool limited = timeoutMs >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    int pause = 1;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, limited ? WNOHANG : 0);
        if (r == pid_) {
            exited_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
            return exitCode_;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            // Reaped elsewhere (or not our child): nothing left to wait for.
            exited_ = true;
            // Still the -1 that Start stored, as no status was obtained.
            return exitCode_;
        }
        int left = Remaining(deadline, limited);
        if (left == 0)
            return -1;
        // Short sleeps first: a child asked to quit usually ends at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(pause, left)));
        // The pauses run 1, 2, 4, 8, 16 and then 20 ms, each cut to the time left.
        pause = std::min(pause * 2, 20);
    }
}

void ChildProcess::Kill(int signal)
{
    // Once reaped, the pid may belong to another process, so nothing is sent. Kill itself does not
    // reap; that is left to Wait.
    if (pid_ <= 0 || exited_)
        return;
    if (ownGroup_)
        kill(-pid_, signal);
    kill(pid_, signal);
}

} // namespace platform
