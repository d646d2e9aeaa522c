#pragma once

// A game window on the real device for a test under the X server, over a
// scratch game folder: res/ links the game's data (what the test put there
// first stays), User.ini is the test's, the log is the folder's log.txt and
// the fonts are the source tree's. CloseGameWindow puts the process back as
// it was and removes the folder. RunFrames and RunFramesUntil drive the
// window's frames as the program's loop does.

#include "app/AppLog.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/MessagePump.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/PaneEvent.h"
#include "ui/RootPane.h"
#include "ui/testing/LinkGameData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace scratch {

// A new folder <temp>/vc<name>XXXXXX of the test's own; empty on failure.
inline std::filesystem::path MakeTempGameFolder(const std::string &name)
{
    std::string pattern = testing::TempDir() + "/vc" + name + "XXXXXX";
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make " << pattern;
        return {};
    }
    return pattern;
}

// Opens the window (its messages to `procedure`, none taken when empty;
// `width` x `height` pixels, the game's frame scaled into it) and the
// display on root/res; `services` (the test's clock, its cursor) serve the
// root pane. Call under ASSERT_NO_FATAL_FAILURE.
inline void OpenGameWindow(const std::filesystem::path &root, const std::string &userIni, const char *title,
                           platform::MessagePump &pump, std::unique_ptr<platform::Window> &window,
                           std::unique_ptr<CDisplay> &display, const RootPaneServices &services = {},
                           platform::Window::Procedure procedure = {}, int width = 1024, int height = 768)
{
    namespace fs = std::filesystem;
    ASSERT_FALSE(root.empty());
    LinkGameData(fs::path(VC_SOURCE_DIR) / "res", root / "res");
    std::ofstream(root / "res" / "User.ini") << userIni;
    CAppLog::SetLogFileName((root / "log.txt").string());
    platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"});
    if (!procedure)
        procedure = [](const platform::WindowMessage &) -> intptr_t { return 0; };
    window = std::make_unique<platform::Window>(pump);
    ASSERT_TRUE(window->Create(title, width, height, true, std::move(procedure))) << window->LastError();
    display = std::make_unique<CDisplay>();
    display->SetRootPaneFactory(CRootPane::Factory(services));
    ASSERT_EQ(display->Init(window.get(), "VornalChess.ini", (root / "res").c_str(), "test", "1"), 0);
}

// Ends what OpenGameWindow began; the panes on the display go first.
inline void CloseGameWindow(const std::filesystem::path &root, std::unique_ptr<platform::Window> &window,
                            std::unique_ptr<CDisplay> &display)
{
    display.reset();
    window.reset();
    CAppLog::SetLogFileName("");
    platform::SetFontFolders({"res/Fonts"});
    if (!root.empty())
        std::filesystem::remove_all(root);
}

// Frames, with the window's messages (an engine's or a connection's
// wake-ups) first, then the timer tick that draws one.
inline void RunFrames(platform::MessagePump &pump, CDisplay &display, int n)
{
    for (int i = 0; i < n; ++i) {
        platform::WindowMessage message;
        while (pump.Peek(message, true))
            pump.Dispatch(message);
        PaneEvent tick{WM_TIMER, intptr_t(platform::TickCount()), 0};
        display.ReceiveEvent(&tick);
    }
}

// Frames until `condition` holds (a short real pause between them: another
// process or a server is being waited for), at most `maxFrames`.
template <class F> bool RunFramesUntil(platform::MessagePump &pump, CDisplay &display, F condition, int maxFrames)
{
    for (int i = 0; i < maxFrames && !condition(); ++i) {
        RunFrames(pump, display, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

} // namespace scratch
