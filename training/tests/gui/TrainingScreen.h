#pragma once

// A training screen on the real device under Xvfb, over the game's own data:
// a scratch game folder whose res/ links the repository's (User.ini the
// test's own, the files it names copied so the screen may change them), the
// display driven by the test's own clock, and the main screen that starts
// the view under test. Frames go to build/test/training/<frames>.

#include "app/AppLog.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "ui/testing/GameWindow.h"
#include "ui/testing/PaneHarness.h"
#include "views/screens/MainScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

class TrainingScreenTest : public ::testing::Test {
protected:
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
        RootPaneServices services;
        services.tickCount = [this] { return now_; };
        ASSERT_NO_FATAL_FAILURE(scratch::OpenGameWindow(root_, userIni, name, pump_, window_, display_, services));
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

    void Send(int message, intptr_t wParam, int x, int y)
    {
        PaneEvent event{message, wParam, PackPoint(x, y)};
        display_->ReceiveEvent(&event);
        Pump();
    }
    void Pump()
    {
        for (int i = 0; i < 100 && display_->Queue().Size(); ++i)
            display_->Queue().Dispatch();
    }
    // Time passes a frame at a time: each tick delivers what is due and
    // draws the frame (the display draws on every tick, as in the game).
    // Long waits may pass in frames of a slow machine: the software
    // renderer's frames are what make these tests slow on a loaded machine.
    void Run(int ms, int frameMs = 20)
    {
        for (int passed = 0; passed < ms; passed += frameMs) {
            now_ += uint32_t(frameMs);
            PaneEvent tick{WM_TIMER, intptr_t(now_), 0};
            display_->ReceiveEvent(&tick);
            Pump();
        }
    }
    void Click(int x, int y)
    {
        Send(WM_MOUSEMOVE, 0, x, y);
        Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, x, y);
        Run(40);
        Send(WM_LBUTTONUP, 0, x, y);
        Run(60);
    }
    void ClickPane(CPane *pane)
    {
        ASSERT_NE(pane, nullptr);
        Click(pane->X() + pane->Width() / 2, pane->Y() + pane->Height() / 2);
    }

    std::filesystem::path root_, frames_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    CMainScreen *screen_ = nullptr;
    uint32_t now_ = 1000;
};
