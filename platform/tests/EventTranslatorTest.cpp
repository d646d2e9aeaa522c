/*
 * Feeds hand-made SDL events through FromSdlEvent into an EventTranslator and compares the window
 * messages that come out. The builders fill in only the fields a test needs, and the table test
 * runs each case's events through one fresh translator. Since the translator remembers keys,
 * buttons and the pointer between events, earlier events in a case set up what the last one
 * reports. The remaining tests cover scaling and bars, the wheel's screen coordinates, ignored
 * focus loss and the size reported on a resize.
 */
#include "platform/EventTranslator.h"
#include "platform/SdlInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

// The scancode matters for keys whose symbol is no plain letter, as in the case where symbol 0xE9
// at the Q position must give 'Q'.
SDL_Event Key(uint32_t type, SDL_Keycode sym, uint16_t mod = KMOD_NONE, uint8_t repeat = 0,
              SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.keysym.scancode = scancode;
    return e;
}

// Copies at most one byte less than the array holds; the zeroed event supplies the terminator, and
// longer text would be cut.
SDL_Event Text(const char *utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event Button(uint32_t type, uint8_t button, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Leaves the event's button mask at zero, so the MK_LBUTTON expected during a drag has to come
// from the button event translated before it.
SDL_Event Motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Sets no pointer position: the one in the expected message comes from an earlier Motion, or is 0,
// 0 without one.
SDL_Event Wheel(int y, bool flipped = false)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event WindowEvent(uint8_t event, int d1 = 0, int d2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

// One table row. All its events go to the same translator in order, but only what the last one
// produces is compared.
struct Case {
    const char *name;
    std::vector<SDL_Event> events;
    std::vector<WindowMessage> expected; // messages of the last event
};

} // namespace

namespace platform {
// Has to stand in the namespace of WindowMessage, where GoogleTest finds it by argument-dependent
// lookup; otherwise a failure would print raw bytes. std::dec undoes std::hex, which would stick
// to the stream.
std::ostream &operator<<(std::ostream &os, const WindowMessage &m)
{
    return os << "{" << m.message << ", " << m.wParam << ", 0x" << std::hex << m.lParam << std::dec << "}";
}
} // namespace platform

namespace {

// The lParam of a key message holds the repeat count in its low bits, 1 here. Bit 30 says the key
// was down before, and bit 31 that it is being released.
constexpr intptr_t kDownBits = 1;
constexpr intptr_t kRepeatBits = 0x40000001;
// Going through an unsigned value keeps a 64-bit intptr_t at 0xC0000001 instead of extending the
// sign into the upper half.
constexpr intptr_t kUpBits = static_cast<intptr_t>(0xC0000001u);

} // namespace

TEST(EventTranslator, TranslatesSdlEventsToWindowMessages)
{
    // Some expected values are derived. Ctrl with a letter gives its place in the alphabet: C is
    // 3, Z is 26. The UTF-8 bytes C3 A9 are U+00E9 and fit one character message, while E2 82 AC
    // is U+20AC and gives none. A wheel step is 120 in the high word of wParam; two steps back are
    // -240, cast to 16 bits (0xFF10) so that the sign does not spread over the bits above. The
    // restore event carries no size, so 1024 x 768 comes from the translator's settings.
    const std::vector<Case> cases = {
        {"letter key", {Key(SDL_KEYDOWN, SDLK_a)}, {{WM_KEYDOWN, 'A', kDownBits}}},
        {"letter key up", {Key(SDL_KEYUP, SDLK_a)}, {{WM_KEYUP, 'A', kUpBits}}},
        {"auto-repeat", {Key(SDL_KEYDOWN, SDLK_LEFT, 0, 1)}, {{WM_KEYDOWN, VK_LEFT, kRepeatBits}}},
        {"digit", {Key(SDL_KEYDOWN, SDLK_7)}, {{WM_KEYDOWN, '7', kDownBits}}},
        {"function key", {Key(SDL_KEYDOWN, SDLK_F5)}, {{WM_KEYDOWN, VK_F1 + 4, kDownBits}}},
        {"keypad", {Key(SDL_KEYDOWN, SDLK_KP_0)}, {{WM_KEYDOWN, VK_NUMPAD0, kDownBits}}},
        {"other layout letter", {Key(SDL_KEYDOWN, 0xE9, 0, 0, SDL_SCANCODE_Q)}, {{WM_KEYDOWN, 'Q', kDownBits}}},
        {"backspace gives a character",
         {Key(SDL_KEYDOWN, SDLK_BACKSPACE)},
         {{WM_KEYDOWN, VK_BACK, kDownBits}, {WM_CHAR, 8, kDownBits}}},
        {"tab gives a character",
         {Key(SDL_KEYDOWN, SDLK_TAB)},
         {{WM_KEYDOWN, VK_TAB, kDownBits}, {WM_CHAR, 9, kDownBits}}},
        {"enter gives a character",
         {Key(SDL_KEYDOWN, SDLK_RETURN)},
         {{WM_KEYDOWN, VK_RETURN, kDownBits}, {WM_CHAR, 13, kDownBits}}},
        {"keypad enter too",
         {Key(SDL_KEYDOWN, SDLK_KP_ENTER)},
         {{WM_KEYDOWN, VK_RETURN, kDownBits}, {WM_CHAR, 13, kDownBits}}},
        {"escape gives a character",
         {Key(SDL_KEYDOWN, SDLK_ESCAPE)},
         {{WM_KEYDOWN, VK_ESCAPE, kDownBits}, {WM_CHAR, 27, kDownBits}}},
        {"ctrl+C gives 3",
         {Key(SDL_KEYDOWN, SDLK_LCTRL), Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL)},
         {{WM_KEYDOWN, 'C', kDownBits}, {WM_CHAR, 3, kDownBits}}},
        {"ctrl+Z gives 26",
         {Key(SDL_KEYDOWN, SDLK_z, KMOD_RCTRL)},
         {{WM_KEYDOWN, 'Z', kDownBits}, {WM_CHAR, 26, kDownBits}}},
        {"ctrl key itself", {Key(SDL_KEYDOWN, SDLK_LCTRL)}, {{WM_KEYDOWN, VK_CONTROL, kDownBits}}},
        {"key up gives no character", {Key(SDL_KEYUP, SDLK_RETURN)}, {{WM_KEYUP, VK_RETURN, kUpBits}}},
        {"text", {Text("Ab")}, {{WM_CHAR, 'A', 1}, {WM_CHAR, 'b', 1}}},
        {"latin-1 text", {Text("\xC3\xA9")}, {{WM_CHAR, 0xE9, 1}}},
        {"text beyond 8 bits", {Text("\xE2\x82\xAC")}, {}},
        {"mouse move",
         {Motion(10, 20)},
         {{WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE)}, {WM_MOUSEMOVE, 0, MakeLParam(10, 20)}}},
        {"left down",
         {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6)},
         {{WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 6)}}},
        {"left up",
         {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 8)},
         {{WM_LBUTTONUP, 0, MakeLParam(7, 8)}}},
        {"right down",
         {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1023, 767)},
         {{WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(1023, 767)}}},
        {"right up", {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0)}, {{WM_RBUTTONUP, 0, 0}}},
        {"second click is no double-click",
         {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 5),
          Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5)},
         {{WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5)}}},
        {"drag carries the button",
         {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5), Motion(9, 9)},
         {{WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE)}, {WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(9, 9)}}},
        {"shift with the mouse",
         {Key(SDL_KEYDOWN, SDLK_LSHIFT), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2)},
         {{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MakeLParam(1, 2)}}},
        {"wheel away", {Motion(3, 4), Wheel(1)}, {{WM_MOUSEWHEEL, uintptr_t(120) << 16, MakeLParam(3, 4)}}},
        {"wheel towards",
         {Motion(3, 4), Wheel(-2)},
         {{WM_MOUSEWHEEL, uintptr_t(uint16_t(-240)) << 16, MakeLParam(3, 4)}}},
        {"flipped wheel", {Wheel(1, true)}, {{WM_MOUSEWHEEL, uintptr_t(uint16_t(-120)) << 16, 0}}},
        {"focus gained", {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {{WM_ACTIVATEAPP, 1, 0}}},
        {"focus lost", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {{WM_ACTIVATEAPP, 0, 0}}},
        {"minimised", {WindowEvent(SDL_WINDOWEVENT_MINIMIZED)}, {{WM_SIZE, SIZE_MINIMIZED, 0}}},
        {"restored", {WindowEvent(SDL_WINDOWEVENT_RESTORED)}, {{WM_SIZE, SIZE_RESTORED, MakeLParam(1024, 768)}}},
        {"close", {WindowEvent(SDL_WINDOWEVENT_CLOSE)}, {{WM_CLOSE, 0, 0}}},
    };
    for (const Case &c : cases) {
        // A new translator for each case, so that no held key, button or pointer position leaks
        // into the next.
        EventTranslator t;
        t.SetLogicalSize(1024, 768);
        // Same size as the logical one and at the screen's origin, so positions in the table pass
        // through unchanged, including the wheel's screen coordinates.
        t.SetWindowGeometry(0, 0, 1024, 768);
        std::vector<WindowMessage> out;
        for (const SDL_Event &e : c.events) {
            // Drops the messages of the events before, leaving those of the last one.
            out.clear();
            t.Translate(FromSdlEvent(e), out);
        }
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(EventTranslator, ScalesPositionsIntoTheLogicalClientArea)
{
    EventTranslator t;
    t.SetLogicalSize(1024, 768);
    // A 2048 x 1536 window shows the frame twice as large.
    t.SetWindowGeometry(0, 0, 2048, 1536);
    int x, y;
    // Halved: 2046 / 2 = 1023 and 1534 / 2 = 767, the last pixel of the frame.
    t.ToClient(2046, 1534, &x, &y);
    EXPECT_EQ(x, 1023);
    EXPECT_EQ(y, 767);
    // A wider screen puts bars left and right: 1280 x 768 has 128 on each side.
    t.SetWindowGeometry(0, 0, 1280, 768);
    // The bar is (1280 - 1024) / 2 = 128 wide, so window x 128 is the frame's first column.
    t.ToClient(128, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    std::vector<WindowMessage> out;
    t.Translate(FromSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 128 + 512, 384)), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].lParam, MakeLParam(512, 384));
    // Positions left of the frame are negative, as Windows reports outside
    // the client area during a capture.
    out.clear();
    t.Translate(FromSdlEvent(Motion(0, 0)), out);
    // lParam packs each coordinate into 16 bits, where -128 is 0xFF80; it has to be read back as
    // signed. The move is the last message, after WM_SETCURSOR.
    EXPECT_EQ(SignedLowWord(out.back().lParam), -128);
}

TEST(EventTranslator, WheelLandsAtTheClientPositionOfAClickThere)
{
    // The wheel reports the pointer in screen coordinates; converted back
    // it must hit the same control a click at that place hits, whether the
    // frame is shown 1:1, scaled into a resized window or letterboxed on a
    // full screen.
    struct Geometry {
        const char *name;
        int x, y, width, height; // the window on the screen
        int px, py;              // the pointer in window pixels
    } cases[] = {
        {"plain window", 50, 60, 1024, 768, 700, 20},
        {"full screen, bars left and right", 0, 0, 1920, 1080, 1500, 900},
        {"resized window", 200, 100, 1536, 1152, 37, 1100},
    };
    // On the full screen the scale is 1080 / 768 = 1.40625, the frame 1440 wide and each bar 240,
    // so the pointer lands at (1500 - 240) / 1.40625 = 896 and 900 / 1.40625 = 640. The resized
    // window scales by 1.5, where 37 and 1100 do not divide evenly, so rounding on the way to the
    // screen and back is tested too.
    for (const Geometry &g : cases) {
        SCOPED_TRACE(g.name);
        EventTranslator t;
        t.SetLogicalSize(1024, 768);
        t.SetWindowGeometry(g.x, g.y, g.width, g.height);
        std::vector<WindowMessage> out;
        t.Translate(FromSdlEvent(Motion(g.px, g.py)), out);
        t.Translate(FromSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, g.px, g.py)), out);
        t.Translate(FromSdlEvent(Wheel(1)), out);
        ASSERT_EQ(out.back().message, WM_MOUSEWHEEL);
        // out is not cleared between the events, and the wheel adds one message, so the click
        // stands just before it.
        const WindowMessage &click = out[out.size() - 2];
        int x = 0, y = 0;
        // Converts the wheel's position as a window procedure would before looking for the control
        // under it.
        t.ScreenToClient(SignedLowWord(out.back().lParam), SignedHighWord(out.back().lParam), &x, &y);
        EXPECT_EQ(MakeLParam(x, y), click.lParam);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 1024);
    }
}

TEST(EventTranslator, FocusLossCanBeIgnored)
{
    EventTranslator t;
    t.SetIgnoreFocusLoss(true);
    std::vector<WindowMessage> out;
    t.Translate(FromSdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)), out);
    EXPECT_TRUE(out.empty());
    t.Translate(FromSdlEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)), out);
    ASSERT_EQ(out.size(), 1u); // minimising still counts
    EXPECT_EQ(out[0].message, WM_SIZE);
}

// Sets no logical size. The window geometry differs from the event's 800 x 600, which shows that
// the size is taken from the event.
TEST(EventTranslator, ResizeReportsTheLogicalClientSize)
{
    EventTranslator t;
    t.SetWindowGeometry(0, 0, 1024, 768);
    std::vector<WindowMessage> out;
    t.Translate(FromSdlEvent(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_SIZE);
    EXPECT_EQ(out[0].lParam, MakeLParam(800, 600)); // no logical size: the real one
}
