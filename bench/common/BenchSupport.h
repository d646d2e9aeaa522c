#pragma once

// What the screen benchmarks share: the process's processor time, and a
// scratch game folder whose res/ links the repository's game data (all but
// User.ini, which each run writes for itself).

#include "ui/testing/LinkGameData.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench {

inline double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The process's resident memory in MB (VmRSS of /proc/self/status), or
// its peak (VmHWM); 0 where it cannot be read.
inline double ResidentMegabytes(bool peak = false)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    const char *key = peak ? "VmHWM:" : "VmRSS:";
    char line[256];
    long kb = 0;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, length) == 0 && std::sscanf(line + length, "%ld", &kb) == 1)
            break;
    std::fclose(status);
    return kb / 1024.0;
}

// A new folder "vornal-bench-<name>-<pid>" in the temporary folder, its res/
// holding a link to every entry of `source` but User.ini and CMakeLists.txt.
inline std::filesystem::path LinkGameData(const std::string &name, const std::filesystem::path &source)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vornal-bench-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    scratch::LinkGameData(source, folder / "res");
    return folder;
}

} // namespace bench
