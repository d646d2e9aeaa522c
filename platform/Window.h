#pragma once

// The main window.
//
// A Window is our stand-in for the game's one top-level window: a window of
// the windowing library with an OpenGL surface, a window procedure that receives Windows
// window messages, and the services the game asks of its window (show
// minimised, restore and bring to the front, timers, posting, the system
// cursor). Input reaches the procedure through the MessagePump the window is
// attached to; EventTranslator gives it its Windows form.
//
// Creating the window sends WM_SIZE and WM_ACTIVATEAPP (active) to the
// procedure before Create returns, as Windows does while it shows a new
// foreground window. That also makes the window active on an X server
// without a window manager, where no focus event would ever come.

#include "platform/EventTranslator.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RaiseListener;

class Window {
public:
    using Procedure = std::function<intptr_t(const WindowMessage &)>;

    explicit Window(MessagePump &pump);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // Opens the window with a client area of clientWidth x clientHeight:
    // captioned and resizable when windowed, else covering the screen (the
    // game's frame is then scaled into it and positions are reported in the
    // asked-for client size). Where no window manager grants full screen
    // (a bare X server, some kiosks) the window covers the screen itself,
    // without a frame. False when the video system or the window
    // cannot be made; the reason is in LastError.
    bool Create(const std::string &title, int clientWidth, int clientHeight, bool windowed, Procedure procedure);
    // Sends WM_DESTROY to the procedure, then closes the window (no more
    // input or messages reach the procedure).
    void Destroy();
    bool Exists() const;
    const std::string &LastError() const { return lastError_; }

    // Calls the procedure at once (window thread only); 0 without window.
    intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Any thread: queues a message for the procedure.
    bool Post(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        return pump_.Post(message, wParam, lParam);
    }
    MessagePump &Pump() { return pump_; }

    void ShowMinimized();
    // Restores a minimised window and brings it to the front with the focus.
    void RestoreAndRaise();
    // Makes a windowed window cover the screen without a frame.
    void SetFullScreenStyle();
    bool Windowed() const { return windowed_; }
    void SetTitle(const std::string &title);

    // The client size the game works in (the size asked for at creation,
    // also while the real window is larger).
    int ClientWidth() const { return translator_.ClientWidth(); }
    int ClientHeight() const { return translator_.ClientHeight(); }
    // The real size of the drawable area in pixels, as the window system
    // reports it: read back after creation and on every change of size
    // (never the size merely asked for).
    void GetDrawableSize(int *width, int *height) const;

    void SetSystemCursorVisible(bool visible);
    // Where the pointer is, in client coordinates (as mouse messages report
    // it, so in full screen and in a resized window it is scaled into the
    // asked-for client size). False when it is outside the client area or
    // there is no window; the position is still given then.
    bool GetCursorPos(int *x, int *y) const;
    // A screen position (the wheel's pointer) in client coordinates, scaled
    // as clicks are.
    void ScreenToClient(int *x, int *y) const;
    // See EventTranslator::SetIgnoreFocusLoss (test hooks).
    void SetIgnoreFocusLoss(bool ignore) { translator_.SetIgnoreFocusLoss(ignore); }

    // Starts listening for requests of a second start to bring this window
    // to the front (see RaiseSignal.h).
    void ListenForRaise(const std::string &signalPath);

    // Pump side: input translation and delivery. Events of other windows
    // are left out.
    void Translate(const InputEvent &event, std::vector<WindowMessage> &out);
    intptr_t Deliver(const WindowMessage &message);

    // What the windowing library made (platform-internal, see
    // platform/WindowNative.h); never null.
    struct Native;
    Native *GetNative() const { return native_.get(); }

private:
    // Full screen: granted by the window manager, or made by the window
    // itself where there is none.
    void CoverScreen();
    // Reads the real position and drawable size into the translator.
    void ReadGeometry();

    MessagePump &pump_;
    std::unique_ptr<Native> native_;
    bool destroyed_ = false;
    Procedure procedure_;
    EventTranslator translator_;
    bool windowed_ = true;
    bool coversScreenItself_ = false;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool videoStarted_ = false;
    std::string lastError_;
    std::unique_ptr<RaiseListener> raiseListener_;
};

} // namespace platform
