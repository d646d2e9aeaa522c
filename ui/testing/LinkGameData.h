#pragma once

// The game's data for a scratch game folder: every file and folder of the
// source tree's "res" linked into the scratch "res", so a test or a
// benchmark runs on the real data without copying it. The user's own file
// (User.ini) and the build's CMakeLists.txt are never linked: a test writes
// its own User.ini, and a link would let it write into the source tree.

#include <filesystem>
#include <system_error>

namespace scratch {

// Links what `source` holds into `res`. A name `res` already holds is
// kept (the test's own copy wins) unless `replace`, when the link takes
// its place.
inline void LinkGameData(const std::filesystem::path &source, const std::filesystem::path &res, bool replace = false)
{
    namespace fs = std::filesystem;
    fs::create_directories(res);
    for (const fs::directory_entry &entry : fs::directory_iterator(source)) {
        const fs::path name = entry.path().filename();
        if (name == "User.ini" || name == "CMakeLists.txt")
            continue;
        const fs::path link = res / name;
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(link, ignored))) {
            if (!replace)
                continue;
            fs::remove_all(link, ignored);
        }
        fs::create_symlink(entry.path(), link);
    }
}

} // namespace scratch
