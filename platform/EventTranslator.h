#pragma once

// Input events into window messages.
//
// The game reads keyboard, mouse and window input as Windows window messages.
// EventTranslator turns one input event (an InputEvent, which the window
// makes from what the windowing library delivered: platform/SdlInput.h)
// into the messages Windows would have delivered for it, with the same
// numbers and parameters:
//
//  - keys: WM_KEYDOWN / WM_KEYUP with the virtual-key code in the first
//    parameter and the repeat count, previous state and transition bits in the
//    second;
//  - characters: WM_CHAR with the character code, from text input and,
//    because text input leaves them out, also for Backspace (8), Tab (9),
//    Enter (13), Escape (27) and Ctrl+letter (1..26), right after the key;
//  - mouse: WM_MOUSEMOVE and the button messages 513/514, 516/517 and
//    519/520 with the MK_ flags in the first parameter and the client
//    position (x low, y high) in the second; there are no double-click
//    messages. WM_SETCURSOR comes before each move;
//  - wheel: WM_MOUSEWHEEL with the distance (multiples of 120, positive away
//    from the user) in the high half of the first parameter, the MK_ flags in
//    the low half, and the screen position of the pointer in the second;
//  - window: WM_ACTIVATEAPP on focus changes, WM_SIZE on minimise, restore,
//    maximise and resize, WM_CLOSE when the window is closed or the program
//    is asked to quit.
//
// Positions are client coordinates of the size the game asked for: when the
// window's real size differs (full screen), positions are scaled into it.

#include "platform/Messages.h"

#include <cstdint>
#include <vector>

namespace platform {

// One input event, in terms of our own.
struct InputEvent {
    enum Kind : uint8_t { None, KeyDown, KeyUp, Text, MouseMove, ButtonDown, ButtonUp, Wheel, WindowChange, Quit };
    enum Change : uint8_t { FocusGained, FocusLost, Minimized, Maximized, Restored, Resized, Moved, Entered, Closed };
    enum Button : uint8_t { NoButton, Left, Middle, Right };

    Kind kind = None;
    uint32_t windowId = 0; // 0: not tied to a window
    // Keys: the virtual-key code (0 when the key has none), auto-repeat, and
    // the modifier keys held as the event reports them.
    int virtualKey = 0;
    bool repeat = false;
    bool shift = false, control = false, alt = false;
    // Text input, UTF-8.
    char text[32] = {};
    // Mouse: the position in window pixels. Window changes: the new size
    // (Resized) or position (Moved).
    int x = 0, y = 0;
    Button button = NoButton;
    // Wheel: notches, positive away from the user.
    int wheel = 0;
    Change change = FocusGained;
};

class EventTranslator {
public:
    // logicalWidth x logicalHeight is the client size the game works in;
    // 0 means "the window's real size".
    void SetLogicalSize(int width, int height)
    {
        logicalWidth_ = width;
        logicalHeight_ = height;
    }
    // The window's current pixel size and its position on the screen.
    void SetWindowGeometry(int x, int y, int width, int height)
    {
        windowX_ = x;
        windowY_ = y;
        windowWidth_ = width;
        windowHeight_ = height;
    }
    void SetWindowPosition(int x, int y)
    {
        windowX_ = x;
        windowY_ = y;
    }
    // Headless runs on a shared X server: focus moving to another program's
    // window does not make ours inactive.
    void SetIgnoreFocusLoss(bool ignore) { ignoreFocusLoss_ = ignore; }

    // Appends the messages for one event to `out`.
    void Translate(const InputEvent &event, std::vector<WindowMessage> &out);

    // The client position for a window pixel position.
    void ToClient(int x, int y, int *cx, int *cy) const;
    // The client position for a screen position (as the wheel reports the
    // pointer), scaled exactly as clicks are.
    void ScreenToClient(int sx, int sy, int *cx, int *cy) const { ToClient(sx - windowX_, sy - windowY_, cx, cy); }
    // The client size reported in WM_SIZE.
    int ClientWidth() const { return logicalWidth_ > 0 ? logicalWidth_ : windowWidth_; }
    int ClientHeight() const { return logicalHeight_ > 0 ? logicalHeight_ : windowHeight_; }

private:
    uintptr_t MouseKeyFlags() const;
    void TranslateKey(const InputEvent &key, std::vector<WindowMessage> &out);
    void TranslateText(const char *utf8, std::vector<WindowMessage> &out);
    void TranslateWindow(const InputEvent &w, std::vector<WindowMessage> &out);

    int logicalWidth_ = 0, logicalHeight_ = 0;
    int windowX_ = 0, windowY_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    uint32_t buttons_ = 0; // MK_ flags of the mouse buttons held
    bool shift_ = false, control_ = false;
    bool ignoreFocusLoss_ = false;
    int lastX_ = 0, lastY_ = 0;
};

} // namespace platform
