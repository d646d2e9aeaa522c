// Frames that would show the picture already on the screen are kept, not
// drawn again: on the still screens of the running game frames are kept, a
// kept frame drawn anyway gives exactly the picture on the screen, and the
// loop's wait for the next frame ends at once when input comes.

#include "program/TarvexApp.h"
#include "ui/testing/ScratchGameFolder.h"

#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Messages.h"
#include "platform/Time.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace platform;

namespace {

class KeptFrames : public scratch::InProcessGameTest {
protected:
    const char *Prefix() const override { return "kept"; }
    void Prepare() override { scratch::LinkAllGameData(dir_ / "res"); }
};

// One pass of the loop: the waiting messages, then the frame tick.
void Tick(CTarvexApp &app)
{
    WindowMessage message;
    while (app.Pump().Peek(message, true))
        app.Pump().Dispatch(message);
    PaneEvent tick{static_cast<int>(WM_TIMER), static_cast<intptr_t>(TickCount()), 0};
    app.Display()->ReceiveEvent(&tick);
}

std::vector<uint8_t> Screen(CTarvexApp &app)
{
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(app.Display()->Device()->Device()->ReadBackBuffer(rgba, &w, &h));
    return rgba;
}

size_t PixelsApart(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    if (a.size() != b.size())
        return a.size() + b.size();
    size_t apart = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        apart += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return apart;
}

} // namespace

TEST_F(KeptFrames, AKeptFrameIsThePictureOnTheScreen)
{
    const struct {
        const char *name;
        int launch;
    } screens[] = {
        {"main menu", 0}, {"game view", 5603}, {"adventure chooser", 5602}, {"lessons page", 5607}, {"intro", 8996}};
    for (const auto &screen : screens) {
        AppOptions options;
        options.keepActive = true;
        options.launchId = screen.launch;
        CTarvexApp app(options);
        ASSERT_EQ(app.Init(), 0) << screen.name;
        int kept = 0, compared = 0;
        for (int i = 0; i < 400 && compared < 3; ++i) {
            Tick(app);
            if (!app.Display()->LastFrameSkipped())
                continue;
            ++kept;
            const std::vector<uint8_t> shown = Screen(app);
            const FrameRecord before = app.Display()->PresentedFrame();
            // The same frame again, drawn whatever it shows.
            app.Display()->SetSkipUnchangedFrames(false);
            Tick(app);
            app.Display()->SetSkipUnchangedFrames(true);
            if (!(app.Display()->PresentedFrame() == before))
                continue; // something moved in between: not the same frame
            ++compared;
            EXPECT_EQ(PixelsApart(Screen(app), shown), 0u) << screen.name;
        }
        EXPECT_GT(kept, 0) << screen.name << ": a still screen keeps its frames";
        EXPECT_GT(compared, 0) << screen.name;
        EXPECT_GT(app.Display()->Device()->FramesSkipped(), 0) << screen.name;
    }
}

TEST_F(KeptFrames, InputEndsTheWaitForTheNextFrame)
{
    AppOptions options;
    options.keepActive = true;
    CTarvexApp app(options);
    ASSERT_EQ(app.Init(), 0);
    for (int i = 0; i < 100 && !app.Display()->LastFrameSkipped(); ++i)
        Tick(app);
    ASSERT_TRUE(app.Display()->LastFrameSkipped());
    // A key arrives 50 ms into a wait that would last ten seconds.
    std::thread typist([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_a;
        key.key.keysym.scancode = SDL_SCANCODE_A;
        SDL_PushEvent(&key);
    });
    const auto start = std::chrono::steady_clock::now();
    app.Pump().WaitForMessage(10000);
    const auto waited = std::chrono::steady_clock::now() - start;
    typist.join();
    EXPECT_LT(waited, std::chrono::seconds(5)) << "the key woke the loop";
}
