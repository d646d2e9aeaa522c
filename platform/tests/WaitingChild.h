#pragma once

// Tests that leave a message box up find its process here: SDL shows the
// box in a process forked for it, which sleeps while it waits for an
// answer.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/types.h>

namespace platform_test {

// A process that `parent` started and that sleeps, waiting (0 when none).
inline pid_t WaitingChildOf(pid_t parent)
{
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Read without a stream: one that reads a process gone meanwhile
        // throws, and a box left up would then hold the test for ever.
        std::string stat;
        if (FILE *in = std::fopen((entry.path() / "stat").c_str(), "r")) {
            char text[512];
            stat.assign(text, std::fread(text, 1, sizeof text, in));
            std::fclose(in);
        }
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const size_t end = stat.rfind(')');
        char state = 0;
        int ppid = 0;
        if (end != std::string::npos && std::sscanf(stat.c_str() + end + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == parent && state == 'S')
            return pid_t(std::atoi(name.c_str()));
    }
    return 0;
}

} // namespace platform_test
