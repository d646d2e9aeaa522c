#pragma once

// A scratch folder for a test that starts the game, in this process or as a
// child: a "res" folder with the data the shell needs to start (copied from
// the source tree) and a private runtime folder for the instance lock, so
// tests running side by side never see each other's game.

#include "platform/process/ChildProcess.h"
#include "ui/testing/LinkGameData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace scratch {

namespace fs = std::filesystem;

// Fills a new scratch folder `dir`: the game's data in `gameFolder` below
// it (the folder itself when empty) and a private "xdg" beside.
inline void FillGameFolder(const fs::path &dir, const fs::path &gameFolder = {})
{
    fs::path res = dir / gameFolder / "res";
    fs::create_directories(res);
    fs::create_directories(dir / "xdg");
    fs::permissions(dir / "xdg", fs::perms::owner_all, fs::perm_options::replace);
    for (const char *name : {"VornalChess.ini", "Audio.ini", "Init3d.ini", "StringTable.txt"})
        fs::copy_file(fs::path(VC_SOURCE_DIR) / "res" / name, res / name);
}

// Makes <temp>/<prefix>_<pid>_<test name> and fills it (FillGameFolder).
inline fs::path MakeGameFolder(const std::string &prefix, const fs::path &gameFolder = {})
{
    fs::path dir = fs::path(testing::TempDir()) / (prefix + "_" + std::to_string(getpid()) + "_" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    FillGameFolder(dir, gameFolder);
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

// A whole file as it stands; empty when it cannot be read.
inline std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// How a test starts `program` as a child in `dir`/run, a folder
// MakeGameFolder(prefix, "run") made: lock folder and log in `dir`, no sound
// device, message boxes answered `answer` (left to the game when empty),
// kept active while other tests' windows take the focus, and none of the
// developer's switches that would end or break the run early.
inline platform::ChildOptions GameChildOptions(const std::string &program, const fs::path &dir,
                                               std::vector<std::string> args, const std::string &answer = "no")
{
    platform::ChildOptions options;
    options.program = program;
    options.arguments = std::move(args);
    options.workingDirectory = (dir / "run").string();
    options.redirect = false;
    options.setEnvironment = {{"XDG_RUNTIME_DIR", (dir / "xdg").string()},
                              {"VORNAL_LOG_FILE", (dir / "log.txt").string()},
                              {"SDL_AUDIODRIVER", "dummy"},
                              {"VORNAL_KEEP_ACTIVE", "1"}};
    if (!answer.empty())
        options.setEnvironment.emplace_back("VORNAL_MSGBOX_ANSWER", answer);
    options.unsetEnvironment = {"VORNAL_EXIT_AFTER_FRAMES", "VORNAL_DEVICE_FAULT"};
    return options;
}

// Waits up to `limit` for a game started as a child: its exit code, or -1
// when a signal ended it or it did not end in time (it is killed then).
inline int WaitForGame(platform::ChildProcess &child, std::chrono::milliseconds limit)
{
    const int code = child.Wait(static_cast<int>(limit.count()));
    if (code < 0) {
        child.Kill(SIGKILL);
        child.Wait(-1);
        return -1;
    }
    return code >= 128 ? -1 : code;
}

// Starts the game and waits for it; -1, with a failure, when it cannot start.
inline int RunGame(const platform::ChildOptions &options, std::chrono::milliseconds limit)
{
    platform::ChildProcess child;
    std::string why;
    if (!child.Start(options, &why)) {
        ADD_FAILURE() << why;
        return -1;
    }
    return WaitForGame(child, limit);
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
