#pragma once

// A training screen on the real device under Xvfb, over the game's own data:
// a scratch game folder whose res/ links the repository's (User.ini the
// test's own, the files it names copied so the screen may change them), the
// display driven by the test's own clock, and the main screen that starts
// the view under test. Frames go to build/test/training/<frames>. Time
// passes a frame of 20 ms at a time: each tick delivers what is due and
// draws the frame (the display draws on every tick, as in the game); a
// click holds the button two frames and is followed by three.

#include "app/AppLog.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "ui/testing/GameWindow.h"
#include "ui/testing/InjectedInput.h"
#include "ui/testing/PaneHarness.h"
#include "views/screens/MainScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

class TrainingScreenTest : public ::testing::Test, protected scratch::InjectedInput {
protected:
    using InjectedInput::Run; // not the test's own Run
    TrainingScreenTest() : InjectedInput(Pace{.frameMs = 20, .clickHoldMs = 40, .clickSettleMs = 60}) {}
    // `userIni`: the text of User.ini; `copied`: the names in res that are
    // copied rather than linked.
    void StartScreen(const char *name, const char *frames, const std::string &userIni,
                     std::initializer_list<const char *> copied = {})
    {
        namespace fs = std::filesystem;
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        root_ = scratch::MakeTempGameFolder(name);
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "res");
        for (const char *file : copied)
            fs::copy_file(fs::path(VC_SOURCE_DIR) / "res" / file, root_ / "res" / file);
        frames_ = fs::path(VC_BINARY_DIR) / "training" / frames;
        fs::create_directories(frames_);

        // The test's clock is its own: frames are never held back to the
        // display's refresh.
        platform::GLDevice::SetPacing(false);
        ASSERT_NO_FATAL_FAILURE(
            scratch::OpenGameWindow(root_, userIni, name, pump_, window_, display_, ClockServices()));
        InjectInto(display_.get());
        display_->LoadStringTable((root_ / "res").c_str());

        screen_ = new CMainScreen(display_.get());
        screen_->SetQuitHandler([] {});
        display_->AddPane(screen_);
    }
    void TearDown() override
    {
        if (screen_) {
            display_->RemovePane(screen_);
            delete screen_;
        }
        scratch::CloseGameWindow(root_, window_, display_);
        platform::GLDevice::SetPacing(true);
    }

    std::filesystem::path root_, frames_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    CMainScreen *screen_ = nullptr;
};
