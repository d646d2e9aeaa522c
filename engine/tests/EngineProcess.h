#pragma once

// Test support: runs the built Ostrel program as a child process over
// pipes, the way the game does, so tests can feed it lines and read what it
// prints, with time-outs on every wait.

#include "platform/process/ChildProcess.h"

#include <chrono>
#include <regex>
#include <string>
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
        platform::ChildOptions options;
        options.program = OstrelPath();
        options.arguments = std::move(args);
        options.workingDirectory = workDir.empty() ? options.program.substr(0, options.program.rfind('/')) : workDir;
        options.unsetEnvironment = {"OSTREL_NO_HOST_WATCH"};
        options.setEnvironment = std::move(env);
        options.joinStandardError = false;
        process_.Start(options);
    }
    EngineProcess(const EngineProcess &) = delete;
    EngineProcess &operator=(const EngineProcess &) = delete;

    bool Started() const { return process_.Started(); }
    pid_t Pid() const { return process_.Pid(); }

    void Send(const std::string &line) { process_.Write(line + "\n"); }
    void SendAll(const std::vector<std::string> &lines)
    {
        for (auto &l : lines)
            Send(l);
    }
    void CloseInput() { process_.CloseInput(); }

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
            if (!process_.WaitReadable(static_cast<int>(left)))
                continue;
            char chunk[4096];
            long n = process_.Read(chunk, sizeof chunk);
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

    // Exit code (128 + signal for a signal), or -1 when still running after
    // the time-out.
    int WaitExit(int timeoutMs) { return process_.Wait(timeoutMs); }

    const std::vector<std::string> &Lines() const { return lines_; }

private:
    platform::ChildProcess process_; // killed and reaped if still running at the end
    std::string buffer_;
    std::vector<std::string> lines_;
};

} // namespace ostrel::test
