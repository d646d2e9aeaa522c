#pragma once

// A scratch folder for a test that starts the game, in this process or as a
// child: a "res" folder with the data the shell needs to start (copied from
// the source tree) and a private runtime folder for the instance lock, so
// tests running side by side never see each other's game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace scratch {

namespace fs = std::filesystem;

// Makes <temp>/<prefix>_<pid>_<test name>, with the game's data in
// `gameFolder` below it (the folder itself when empty) and "xdg" beside.
inline fs::path MakeGameFolder(const std::string &prefix, const fs::path &gameFolder = {})
{
    fs::path dir = fs::path(testing::TempDir()) /
                   (prefix + "_" + std::to_string(getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::path res = dir / gameFolder / "res";
    fs::create_directories(res);
    fs::create_directories(dir / "xdg");
    fs::permissions(dir / "xdg", fs::perms::owner_all, fs::perm_options::replace);
    for (const char *name : {"VornalChess.ini", "Audio.ini", "Init3d.ini", "StringTable.txt"})
        fs::copy_file(fs::path(VC_SOURCE_DIR) / "res" / name, res / name);
    return dir;
}

// Runs this process's game in `dir`: working directory, lock folder and log
// there, message boxes answered "no", no sound device.
inline void EnterGameFolder(const fs::path &dir)
{
    fs::current_path(dir);
    setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
    setenv("VORNAL_LOG_FILE", (dir / "log.txt").c_str(), 1);
    setenv("VORNAL_MSGBOX_ANSWER", "no", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace scratch
