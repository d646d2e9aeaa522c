#include "platform/Window.h"

#include "platform/QuitSignal.h"
#include "platform/RaiseSignal.h"
#include "platform/Trace.h"
#include "platform/WindowNative.h"

namespace platform {

bool StartVideo(std::string *error)
{
    constexpr int kAttempts = 5, kRetryMs = 200;
    const char *display = SDL_getenv("DISPLAY");
    const char *wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    const bool x11 = display && *display && !chosen;
    // Without a display SDL would fall back to a driver that shows nothing
    // and the game would run unseen (as in a shell over ssh without X
    // forwarding): that is said, not worked around.
    if (!chosen && !x11 && !(wayland && *wayland)) {
        *error = "no X display: DISPLAY is not set";
        return false;
    }
    if (!chosen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt)
            SDL_Delay(kRetryMs);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        *error = x11 ? std::string("cannot open the X display ") + display + ": " + SDL_GetError() : SDL_GetError();
        Trace("Window: %s (try %d)\n", error->c_str(), attempt + 1);
    }
    return false;
}

Window::Window(MessagePump &pump) : pump_(pump), native_(std::make_unique<Native>()) {}

bool Window::Exists() const { return native_->window != nullptr && !destroyed_; }

Window::~Window()
{
    raiseListener_.reset();
    if (native_->window) {
        pump_.Detach(this);
        SDL_DestroyWindow(native_->window);
        native_->window = nullptr;
    }
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Create(const std::string &title, int clientWidth, int clientHeight, bool windowed, Procedure procedure)
{
    if (native_->window)
        return !destroyed_;
    if (!videoStarted_) {
        if (!StartVideo(&lastError_))
            return false;
        videoStarted_ = true;
        // SDL now turns SIGINT and SIGTERM into a quit; note who sends one.
        WatchQuitSignals();
    }
    procedure_ = std::move(procedure);
    windowed_ = windowed;

    // The device draws into its own frame buffer object; the window's
    // surface only receives the finished frame.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // Full screen is asked for once the window exists (CoverScreen), so
    // that where no window manager grants it the window can cover the screen
    // itself.
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (windowed)
        flags |= SDL_WINDOW_RESIZABLE;
    native_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth,
                                       clientHeight, flags);
    if (!native_->window) {
        // Mostly an X server without OpenGL (GLX) for the window.
        lastError_ = std::string("cannot make an OpenGL window: ") + SDL_GetError();
        return false;
    }
    native_->id = SDL_GetWindowID(native_->window);
    SDL_SetWindowMinimumSize(native_->window, 100, 100);
    translator_.SetLogicalSize(clientWidth, clientHeight);
    if (!windowed)
        CoverScreen();
    ReadGeometry();
    pump_.Attach(this);

    // Take the keyboard focus even where no window manager hands it out.
    SDL_RaiseWindow(native_->window);
    SDL_SetWindowInputFocus(native_->window);
    SDL_StartTextInput();

    Send(WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight()));
    Send(WM_ACTIVATEAPP, 1, 0);
    return true;
}

void Window::Destroy()
{
    if (!native_->window || destroyed_)
        return;
    Send(WM_DESTROY);
    raiseListener_.reset();
    pump_.Detach(this);
    // The window disappears now; the SDL window itself stays until this
    // object goes, so that a GL context made on it can still be released.
    SDL_HideWindow(native_->window);
    destroyed_ = true;
}

intptr_t Window::Send(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return Deliver({message, wParam, lParam});
}

intptr_t Window::Deliver(const WindowMessage &message)
{
    if (destroyed_)
        return 0;
    if (message.message == kRaiseRequestMessage) {
        RestoreAndRaise();
        return 0;
    }
    if (!procedure_)
        return 0;
    // Keep the procedure alive while it runs, even if it replaces itself.
    Procedure procedure = procedure_;
    return procedure(message);
}

void Window::Translate(const InputEvent &event, std::vector<WindowMessage> &out)
{
    // Events of other windows (the adapter probe's hidden window) are not ours.
    if (event.kind == InputEvent::None || (event.windowId != 0 && event.windowId != native_->id) || !native_->window)
        return;
    // Where the window is now (SDL keeps it from the window system), so that
    // screen positions and client positions agree.
    if (event.kind == InputEvent::WindowChange &&
        (event.change == InputEvent::Resized || event.change == InputEvent::Maximized ||
         event.change == InputEvent::Restored || event.change == InputEvent::Moved)) {
        // The geometry the window really has now; the event carries SDL's
        // idea of it.
        ReadGeometry();
        if (event.change == InputEvent::Moved)
            return;
        InputEvent real = event;
        if (event.change == InputEvent::Resized) {
            real.x = drawableWidth_;
            real.y = drawableHeight_;
        }
        translator_.Translate(real, out);
        return;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(native_->window, &x, &y);
    translator_.SetWindowPosition(x, y);
    translator_.Translate(event, out);
}

void Window::ShowMinimized()
{
    if (Exists())
        SDL_MinimizeWindow(native_->window);
}

void Window::RestoreAndRaise()
{
    if (!Exists())
        return;
    SDL_RestoreWindow(native_->window);
    SDL_RaiseWindow(native_->window);
    SDL_SetWindowInputFocus(native_->window);
}

void Window::SetFullScreenStyle()
{
    windowed_ = false;
    if (native_->window) {
        CoverScreen();
        ReadGeometry();
    }
}

void Window::CoverScreen()
{
    SDL_Window *window = native_->window;
    if (coversScreenItself_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP))
        return;
    if (HasWindowManager(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Nobody would grant full screen: the window takes the whole screen as a
    // window without a frame (the X server places it as asked).
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0)
        return;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    coversScreenItself_ = true;
}

void Window::ReadGeometry()
{
    const RealGeometry g = ReadRealGeometry(native_->window);
    drawableWidth_ = g.width;
    drawableHeight_ = g.height;
    translator_.SetWindowGeometry(g.x, g.y, g.width, g.height);
}

void Window::SetTitle(const std::string &title)
{
    if (native_->window)
        SDL_SetWindowTitle(native_->window, title.c_str());
}

void Window::GetDrawableSize(int *width, int *height) const
{
    *width = native_->window ? drawableWidth_ : 0;
    *height = native_->window ? drawableHeight_ : 0;
}

void Window::SetSystemCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool Window::GetCursorPos(int *x, int *y) const
{
    *x = *y = 0;
    if (!Exists())
        return false;
    // While the pointer is over the window SDL knows its place exactly
    // (also right after a warp); elsewhere only the screen position tells.
    int px = 0, py = 0;
    if (SDL_GetMouseFocus() == native_->window) {
        SDL_GetMouseState(&px, &py);
    } else {
        int wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&px, &py);
        SDL_GetWindowPosition(native_->window, &wx, &wy);
        px -= wx;
        py -= wy;
    }
    translator_.ToClient(px, py, x, y);
    return *x >= 0 && *y >= 0 && *x < ClientWidth() && *y < ClientHeight();
}

void Window::ScreenToClient(int *x, int *y) const
{
    int cx = *x, cy = *y;
    translator_.ScreenToClient(*x, *y, &cx, &cy);
    *x = cx;
    *y = cy;
}

void Window::ListenForRaise(const std::string &signalPath)
{
    raiseListener_ = std::make_unique<RaiseListener>();
    MessagePump *pump = &pump_;
    if (!raiseListener_->Start(signalPath, [pump] { pump->Post(kRaiseRequestMessage); })) {
        Trace("Window: cannot listen for raise requests at %s\n", signalPath.c_str());
        raiseListener_.reset();
    }
}

} // namespace platform
