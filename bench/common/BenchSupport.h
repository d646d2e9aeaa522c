#pragma once

// What the screen benchmarks share: the process's processor time, and a
// scratch game folder whose res/ links the repository's game data (all but
// User.ini, which each run writes for itself).

#include "ui/testing/LinkGameData.h"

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
