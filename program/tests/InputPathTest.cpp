// Input from SDL and messages from other threads, through the message loop
// and the window procedure, to the root pane, with the numbers and
// parameters of the window messages.

#include "program/TarvexApp.h"
#include "ui/testing/ScratchGameFolder.h"

#include "display/Display.h"
#include "platform/Messages.h"
#include "platform/WindowNative.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace platform;

namespace {

CPane *const kTarget = reinterpret_cast<CPane *>(uintptr_t(0x1000));

// A root pane that records what reaches it.
class RecordingRoot : public IRootPane {
public:
    explicit RecordingRoot(CTarvexApp *app) : app_(app) {}

    bool IsAlive(const CPane *pane) const override { return pane == kTarget; }
    void Deliver(CPane *target, const QueueEvent &event) override
    {
        delivered.push_back(event);
        (void)target;
    }
    int ReceiveEvent(PaneEvent *event) override
    {
        if (event->message != static_cast<int>(WM_TIMER) && event->message != static_cast<int>(UM_APP_ACTIVATE))
            events.push_back(*event);
        if (event->message == static_cast<int>(WM_CHAR) && event->wParam == 27)
            done_ = true; // the last input of the script: end after the next frame
        return 0;
    }
    void Draw(int width, int height) override
    {
        drawnWidth = width, drawnHeight = height;
        ++draws;
        // After the script's last input, or after 2000 frames at the most.
        if ((done_ || draws >= 2000) && !closing_) {
            closing_ = true;
            app_->Window().Post(WM_CLOSE);
        }
    }
    int AddPane(CPane *) override { return 1; }
    int RemovePane(CPane *, int) override { return 1; }
    int AddRenderTarget(CPane *) override { return 1; }
    void SetDesignSize(int w, int h) override { designW = w, designH = h; }
    void SetClientSize(int w, int h) override { clientW = w, clientH = h; }
    int LoadCursor(const char *, const char *file) override
    {
        cursorFile = file ? file : "";
        return 1;
    }
    bool HasDrawnCursor() const override { return drawnCursor; }
    void MoveCursor(int x, int y) override { cursorX = x, cursorY = y; }
    void GetCursorPos(int *x, int *y) const override { *x = cursorX, *y = cursorY; }
    void SetCapturePane(CPane *pane) override { capture = pane; }
    CPane *GetCapturePane() const override { return capture; }
    void ReleaseCapture() override { capture = nullptr; }

    std::vector<PaneEvent> events, delivered;
    int draws = 0, drawnWidth = 0, drawnHeight = 0;
    int designW = 0, designH = 0, clientW = 0, clientH = 0, cursorX = 0, cursorY = 0;
    std::string cursorFile;
    bool drawnCursor = true;
    CPane *capture = nullptr;

private:
    CTarvexApp *app_;
    bool done_ = false;
    bool closing_ = false;
};

class InputPath : public scratch::InProcessGameTest {
protected:
    const char *Prefix() const override { return "input"; }
    void Prepare() override
    {
        // Windowed, so that window pixels are client positions one to one.
        std::ofstream(dir_ / "res" / "User.ini") << "[App]\nWindowed=1\n[3Dsettings]\nmultisample=1\n";
    }
};

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event Key(uint32_t type, SDL_Keycode sym, uint32_t window)
{
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

bool Has(const std::vector<PaneEvent> &events, int message, intptr_t w, intptr_t l)
{
    return std::any_of(events.begin(), events.end(),
                       [&](const PaneEvent &e) { return e.message == message && e.wParam == w && e.lParam == l; });
}

} // namespace

TEST_F(InputPath, InputAndPostedMessagesReachTheRootPane)
{
    AppOptions options;
    options.keepActive = true;
    CTarvexApp app(options);
    RecordingRoot *root = nullptr;
    app.SetRootPaneFactory([&](CDisplay *) {
        auto r = std::make_unique<RecordingRoot>(&app);
        root = r.get();
        return r;
    });
    ASSERT_EQ(app.Init(), 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->designW, 1024);
    EXPECT_EQ(root->clientW, 1024);
    EXPECT_EQ(root->clientH, 768);
    EXPECT_EQ(root->cursorX, 1024 / 2 + 7);
    EXPECT_EQ(root->cursorY, 768 / 2 - 100);
    EXPECT_EQ(root->cursorFile, "Interface\\Cursors\\Tactical_DefaultCursor.txt");

    uint32_t id = SDL_GetWindowID(SdlWindowOf(app.Window()));
    Push(Key(SDL_KEYDOWN, SDLK_a, id));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    std::strcpy(text.text.text, "a");
    Push(text);
    Push(Key(SDL_KEYUP, SDLK_a, id));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = 100;
    motion.motion.y = 200;
    Push(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = id;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 100;
    button.button.y = 200;
    Push(button);
    button.type = SDL_MOUSEBUTTONUP;
    Push(button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = -1;
    Push(wheel);

    // From another thread: engine lines waiting, and the private 1224.
    std::thread([&app] {
        app.Window().Post(UM_ENGINE_DATA, 7, 8);
        app.Window().Post(UM_PRIVATE_1224, 9, 10);
    }).join();
    // Through the notification queue: one for a live pane, one without a
    // target that goes back to the window as a window message.
    app.Display()->Queue().Post(kTarget, 1129, 3, 4);
    app.Display()->Queue().Post(nullptr, 1224, 11, 12);
    Push(Key(SDL_KEYDOWN, SDLK_ESCAPE, id));

    EXPECT_EQ(app.Run(), 0);
    const auto &ev = root->events;
    EXPECT_TRUE(Has(ev, WM_KEYDOWN, 'A', 1));
    EXPECT_TRUE(Has(ev, WM_CHAR, 'a', 1));
    EXPECT_TRUE(Has(ev, WM_KEYUP, 'A', static_cast<intptr_t>(0xC0000001u)));
    EXPECT_TRUE(Has(ev, WM_MOUSEMOVE, 0, MakeLParam(100, 200)));
    EXPECT_TRUE(Has(ev, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(100, 200)));
    EXPECT_TRUE(Has(ev, WM_LBUTTONUP, 0, MakeLParam(100, 200)));
    EXPECT_TRUE(Has(ev, WM_MOUSEWHEEL, static_cast<intptr_t>(uint16_t(-120)) << 16, [&] {
        int x = 0, y = 0;
        SDL_GetWindowPosition(SdlWindowOf(app.Window()), &x, &y);
        return MakeLParam(x + 100, y + 200);
    }()));
    // The wheel's screen position converts back to where the click was.
    for (const PaneEvent &e : ev) {
        if (e.message != static_cast<int>(WM_MOUSEWHEEL))
            continue;
        int x = SignedLowWord(e.lParam), y = SignedHighWord(e.lParam);
        app.Display()->ScreenToClient(&x, &y);
        EXPECT_EQ(MakeLParam(x, y), MakeLParam(100, 200));
    }
    EXPECT_TRUE(Has(ev, WM_KEYDOWN, VK_ESCAPE, 1));
    EXPECT_TRUE(Has(ev, WM_CHAR, 27, 1));
    // The hub keeps the key state of what it received: Escape is still down.
    EXPECT_TRUE(app.Display()->IsKeyDown(VK_ESCAPE));
    EXPECT_FALSE(app.Display()->IsKeyDown('A'));
    EXPECT_TRUE(Has(ev, UM_ENGINE_DATA, 7, 8));
    EXPECT_TRUE(Has(ev, UM_PRIVATE_1224, 9, 10));
    EXPECT_TRUE(Has(ev, UM_PRIVATE_1224, 11, 12));
    ASSERT_EQ(root->delivered.size(), 1u);
    EXPECT_EQ(root->delivered[0].message, 1129);
    EXPECT_EQ(root->delivered[0].wParam, 3);
    EXPECT_EQ(root->delivered[0].lParam, 4);
    // Posted messages came before the input that was already waiting.
    auto index = [&ev](int message) {
        return std::find_if(ev.begin(), ev.end(), [message](const PaneEvent &e) { return e.message == message; }) -
               ev.begin();
    };
    EXPECT_LT(index(UM_ENGINE_DATA), index(WM_KEYDOWN));
    // Frames were drawn at the design size, and the drawn cursor replaced
    // the system one over the window.
    EXPECT_GT(root->draws, 0);
    EXPECT_EQ(root->drawnWidth, 1024);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}
