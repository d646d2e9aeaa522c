#pragma once

// Test support: runs the built Ostrel program as a child process over
// pipes, the way the game does, so tests can feed it lines and read what it
// prints, with time-outs on every wait.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ostrel::test {

inline std::string OstrelPath() { return std::string(VC_BINARY_DIR) + "/game/engine/Ostrel"; }

class EngineProcess {
public:
    using Env = std::vector<std::pair<std::string, std::string>>;

    // `workDir` is the engine's working folder (its book, learn file and
    // logs); empty = the folder of the program.
    explicit EngineProcess(std::vector<std::string> args = {}, Env env = {{"OSTREL_NO_HOST_WATCH", "1"}},
                           std::string workDir = {})
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            unsetenv("OSTREL_NO_HOST_WATCH");
            for (auto &[name, value] : env)
                setenv(name.c_str(), value.c_str(), 1);
            std::string path = OstrelPath();
            std::string dir = workDir.empty() ? path.substr(0, path.rfind('/')) : workDir;
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            std::vector<char *> argv;
            argv.push_back(const_cast<char *>(path.c_str()));
            for (auto &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toEngine_ = in[1];
        fromEngine_ = out[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~EngineProcess()
    {
        if (toEngine_ >= 0)
            close(toEngine_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fromEngine_ >= 0)
            close(fromEngine_);
    }
    EngineProcess(const EngineProcess &) = delete;
    EngineProcess &operator=(const EngineProcess &) = delete;

    bool Started() const { return pid_ > 0; }

    void Send(const std::string &line)
    {
        std::string text = line + "\n";
        if (toEngine_ >= 0 && write(toEngine_, text.data(), text.size()) < 0)
            return;
    }
    void SendAll(const std::vector<std::string> &lines)
    {
        for (auto &l : lines)
            Send(l);
    }
    void CloseInput()
    {
        if (toEngine_ >= 0)
            close(toEngine_);
        toEngine_ = -1;
    }

    // The next line (without its line end); false on time-out or end.
    bool ReadLine(std::string &line, int timeoutMs)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                lines_.push_back(line);
                return true;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0)
                return false;
            pollfd p{fromEngine_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char chunk[4096];
            ssize_t n = read(fromEngine_, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Reads until a line matches; returns it (empty optional-like: false).
    bool WaitFor(const std::string &pattern, int timeoutMs, std::string *matched = nullptr)
    {
        std::regex re(pattern);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string line;
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0 || !ReadLine(line, static_cast<int>(left)))
                return false;
            if (std::regex_search(line, re)) {
                if (matched)
                    *matched = line;
                return true;
            }
        }
    }

    // Exit code, or -1 when still running after the time-out.
    int WaitExit(int timeoutMs)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return -1;
            usleep(10000);
        }
    }

    const std::vector<std::string> &Lines() const { return lines_; }

private:
    pid_t pid_ = -1;
    int toEngine_ = -1, fromEngine_ = -1;
    bool exited_ = false;
    std::string buffer_;
    std::vector<std::string> lines_;
};

} // namespace ostrel::test
