// The application object in this process: activation and the inactive
// timer, the frame-rate text, the system cursor.

#include "program/TarvexApp.h"
#include "ui/testing/ScratchGameFolder.h"

#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Messages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Drives the application object inside the test process, sending it window messages and reading
// its state back. Each test builds a CTarvexApp and needs Init to return 0 before anything else.
// Sent messages show their effect at once, without the loop, while a posted WM_CLOSE waits in the
// queue until Run takes it and returns.
class App : public scratch::InProcessGameTest {
protected:
    const char *Prefix() const override { return "app"; }
};

} // namespace

// Other tests' windows take the focus on the shared X server.
AppOptions KeepActive()
{
    AppOptions o;
    o.keepActive = true;
    return o;
}

TEST_F(App, InactiveApplicationTicksByTimerAndDrawsNothing)
{
    CTarvexApp app(KeepActive());
    ASSERT_EQ(app.Init(), 0);
    // Active at creation, also without a window manager.
    EXPECT_TRUE(app.IsActive());
    EXPECT_FALSE(app.TimerRunning());
    EXPECT_TRUE(app.Display()->IsActive());

    app.Window().Send(WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(app.IsActive());
    EXPECT_TRUE(app.TimerRunning());
    EXPECT_TRUE(app.Pump().HasTimer(1));
    EXPECT_FALSE(app.Display()->IsActive());
    // The tick goes straight to the display, with the id of the timer checked above, so an
    // unchanged count shows that the tick itself presented nothing.
    int frames = app.Display()->Device()->FramesPresented();
    PaneEvent tick{static_cast<int>(WM_TIMER), 1, 0};
    app.Display()->ReceiveEvent(&tick);
    EXPECT_EQ(app.Display()->Device()->FramesPresented(), frames); // no frame while inactive

    // Size messages alone switch activation too: restoring wakes the application, minimizing puts
    // it to sleep, and the timer runs only in the inactive state.
    app.Window().Send(WM_SIZE, SIZE_RESTORED, MakeLParam(1024, 768));
    EXPECT_TRUE(app.IsActive());
    EXPECT_FALSE(app.TimerRunning());
    app.Window().Send(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(app.IsActive());
    EXPECT_TRUE(app.TimerRunning());
    app.Window().Send(WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(app.IsActive());
    EXPECT_FALSE(app.Pump().HasTimer(1));

    // The loop ends at WM_QUIT with its code.
    app.Window().Post(WM_CLOSE);
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(App, SystemCursorStaysWithoutADrawnCursor)
{
    CTarvexApp app(KeepActive());
    ASSERT_EQ(app.Init(), 0);
    ASSERT_FALSE(app.Display()->HasDrawnCursor()); // no pane tree draws one yet
    app.Window().Send(WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
    // SDL_QUERY reads the cursor's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(App, FrameRateTextWhenAskedFor)
{
    // Written before the application is built, because the setting must already show right after
    // Init.
    std::ofstream("res/User.ini") << "[APP]\nFPS=1\n";
    CTarvexApp app(KeepActive());
    ASSERT_EQ(app.Init(), 0);
    ASSERT_TRUE(app.FrameRateShown());
    EXPECT_STREQ(app.FrameRateText(), "0.0 fps");
    std::vector<std::string> texts;
    // The sink keeps its own copy of each text and closes the application at the second one, which
    // is what ends Run below.
    app.SetFrameRateSink([&](const char *text) {
        texts.push_back(text);
        if (texts.size() == 2)
            app.Window().Post(WM_CLOSE);
    });
    EXPECT_EQ(app.Run(), 0);
    ASSERT_EQ(texts.size(), 2u);
    std::regex form(R"(\[1\.10\.0\.0\] \d+\.\d\d fps 0 polys 0 polys/sec XY:0,0)");
    EXPECT_TRUE(std::regex_match(texts[1], form)) << texts[1];
    EXPECT_GT(app.FramesPerSecond(), 0.0f);
    EXPECT_LT(texts[1].size(), 92u);
}

TEST_F(App, NoFrameRateTextByDefault)
{
    CTarvexApp app(KeepActive());
    ASSERT_EQ(app.Init(), 0);
    EXPECT_FALSE(app.FrameRateShown());
    int updates = 0;
    app.SetFrameRateSink([&](const char *) { ++updates; });
    // Queued before the loop starts, so Run ends by itself.
    app.Window().Post(WM_CLOSE);
    app.Run();
    EXPECT_EQ(updates, 0);
}
