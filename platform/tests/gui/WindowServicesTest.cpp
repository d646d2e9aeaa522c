// The window's pointer services on a real window under the X server: where
// the pointer is, and the wheel's screen position, both in the client
// coordinates clicks carry, full screen as in a window.

#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "platform/WindowNative.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Pumps until the window has taken every input event pushed so far.
std::vector<WindowMessage> Drain(MessagePump &pump)
{
    std::vector<WindowMessage> messages;
    WindowMessage m;
    while (pump.Peek(m, true))
        messages.push_back(m);
    return messages;
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

} // namespace

TEST(WindowServices, PointerAndWheelUseTheClientPositionsOfClicks)
{
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        MessagePump pump;
        Window window(pump);
        std::vector<WindowMessage> seen;
        ASSERT_TRUE(window.Create("services", 1024, 768, windowed, [&](const WindowMessage &m) {
            seen.push_back(m);
            return intptr_t(0);
        })) << window.LastError();
        Drain(pump);

        // The pointer placed at a window pixel reads back as the client
        // position a click at that pixel reports.
        int width = 0, height = 0;
        window.GetDrawableSize(&width, &height);
        int px = width * 3 / 4, py = height / 3;
        SDL_Window *sdl = SdlWindowOf(window);
        SDL_WarpMouseInWindow(sdl, px, py);
        SDL_Event button{};
        button.type = SDL_MOUSEBUTTONDOWN;
        button.button.windowID = SDL_GetWindowID(sdl);
        button.button.button = SDL_BUTTON_LEFT;
        button.button.x = px;
        button.button.y = py;
        Push(button);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.windowID = button.button.windowID;
        wheel.wheel.y = 1;
        Push(wheel);
        seen.clear();
        for (const WindowMessage &m : Drain(pump))
            pump.Dispatch(m);

        const WindowMessage *click = nullptr, *turn = nullptr;
        for (const WindowMessage &m : seen) {
            if (m.message == WM_LBUTTONDOWN)
                click = &m;
            if (m.message == WM_MOUSEWHEEL)
                turn = &m;
        }
        ASSERT_NE(click, nullptr);
        ASSERT_NE(turn, nullptr);
        int x = SignedLowWord(turn->lParam), y = SignedHighWord(turn->lParam);
        window.ScreenToClient(&x, &y);
        EXPECT_EQ(MakeLParam(x, y), click->lParam);

        // Other tests' windows on the shared X server may cover the spot the
        // pointer was moved to; then it is not over this window at all.
        if (SDL_GetMouseFocus() == sdl) {
            int cx = -1, cy = -1;
            EXPECT_TRUE(window.GetCursorPos(&cx, &cy));
            EXPECT_EQ(MakeLParam(cx, cy), click->lParam);
        }
        window.Destroy();
    }
}

// A display that cannot be reached, or none at all (a shell over ssh
// without X forwarding), is said, not worked around: SDL would otherwise
// fall back to a driver that shows nothing, and the program would run
// unseen (its GL contexts then failed in odd ways). In a process of its
// own, since SDL reads the display once.
TEST(WindowStart, AnUnreachableDisplayIsAnErrorNotAHiddenWindow)
{
    int number = 9000;
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0)
        ++number;
    const std::string unreachable = ":" + std::to_string(number);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row {
        std::string display; // empty: DISPLAY not set
        std::string error;
    };
    for (const Row &r :
         {Row{unreachable, "cannot open the X display " + unreachable}, Row{"", "no X display: DISPLAY is not set"}}) {
        SCOPED_TRACE(r.display);
        EXPECT_EXIT(
            {
                if (r.display.empty())
                    unsetenv("DISPLAY");
                else
                    setenv("DISPLAY", r.display.c_str(), 1);
                unsetenv("WAYLAND_DISPLAY");
                unsetenv("SDL_VIDEODRIVER");
                MessagePump pump;
                Window window(pump);
                const bool made =
                    window.Create("unreachable", 320, 240, true, [](const WindowMessage &) { return intptr_t(0); });
                std::fprintf(stderr, "%s\n", window.LastError().c_str());
                std::_Exit(made ? 1 : 0);
            },
            testing::ExitedWithCode(0), r.error);
    }
}
