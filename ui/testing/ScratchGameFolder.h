#pragma once

// A scratch folder for a test that starts the game, in this process or as a
// child: a "res" folder with the data the shell needs to start (copied from
// the source tree) and a private runtime folder for the instance lock, so
// tests running side by side never see each other's game.

#include "ui/testing/LinkGameData.h"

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
    fs::path dir = fs::path(testing::TempDir()) / (prefix + "_" + std::to_string(getpid()) + "_" +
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

// Links the rest of the game's data into a folder MakeGameFolder made (its
// copies and whatever the test wrote there stay).
inline void LinkAllGameData(const fs::path &res) { LinkGameData(fs::path(VC_SOURCE_DIR) / "res", res); }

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

// A test that runs the game in this process inside its own scratch folder,
// skipped without an X server. `Prepare` may add files before the game sees
// the folder; the folder goes when the test ends.
class InProcessGameTest : public testing::Test {
protected:
    virtual const char *Prefix() const = 0;
    virtual void Prepare() {}

    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        old_ = fs::current_path();
        dir_ = MakeGameFolder(Prefix());
        Prepare();
        EnterGameFolder(dir_);
    }
    void TearDown() override
    {
        if (dir_.empty())
            return;
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

    fs::path old_, dir_;
};

} // namespace scratch
