#include "platform/Window.h"

#include "platform/RaiseSignal.h"
#include "platform/Trace.h"

#include <SDL.h>

namespace platform {

Window::Window(MessagePump &pump) : pump_(pump) {}

Window::~Window()
{
    raiseListener_.reset();
    if (window_) {
        pump_.Detach(this);
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Create(const std::string &title, int clientWidth, int clientHeight, bool windowed, Procedure procedure)
{
    if (window_)
        return !destroyed_;
    if (!videoStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            lastError_ = SDL_GetError();
            return false;
        }
        videoStarted_ = true;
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

    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    flags |= windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth, clientHeight,
                               flags);
    if (!window_) {
        lastError_ = SDL_GetError();
        return false;
    }
    windowId_ = SDL_GetWindowID(window_);
    SDL_SetWindowMinimumSize(window_, 100, 100);
    int x, y, w, h;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    translator_.SetLogicalSize(clientWidth, clientHeight);
    translator_.SetWindowGeometry(x, y, w, h);
    pump_.Attach(this);

    // Take the keyboard focus even where no window manager hands it out.
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    SDL_StartTextInput();

    Send(WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight()));
    Send(WM_ACTIVATEAPP, 1, 0);
    return true;
}

void Window::Destroy()
{
    if (!window_ || destroyed_)
        return;
    Send(WM_DESTROY);
    raiseListener_.reset();
    pump_.Detach(this);
    // The window disappears now; the SDL window itself stays until this
    // object goes, so that a GL context made on it can still be released.
    SDL_HideWindow(window_);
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

void Window::Translate(const SDL_Event &event, std::vector<WindowMessage> &out)
{
    // Events of other windows (the adapter probe's hidden window) are not ours.
    uint32_t id = 0;
    switch (event.type) {
    case SDL_WINDOWEVENT: id = event.window.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: id = event.key.windowID; break;
    case SDL_TEXTINPUT: id = event.text.windowID; break;
    case SDL_MOUSEMOTION: id = event.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: id = event.button.windowID; break;
    case SDL_MOUSEWHEEL: id = event.wheel.windowID; break;
    default: id = windowId_; break;
    }
    if (id != windowId_ && id != 0)
        return;
    // Where the window is now (SDL keeps it from the window system), so that
    // screen positions and client positions agree.
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    translator_.SetWindowPosition(x, y);
    translator_.Translate(event, out);
}

void Window::ShowMinimized()
{
    if (Exists())
        SDL_MinimizeWindow(window_);
}

void Window::RestoreAndRaise()
{
    if (!Exists())
        return;
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
}

void Window::SetFullScreenStyle()
{
    windowed_ = false;
    if (window_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP))
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::SetTitle(const std::string &title)
{
    if (window_)
        SDL_SetWindowTitle(window_, title.c_str());
}

void Window::GetDrawableSize(int *width, int *height) const
{
    *width = *height = 0;
    if (window_)
        SDL_GL_GetDrawableSize(window_, width, height);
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
    if (SDL_GetMouseFocus() == window_) {
        SDL_GetMouseState(&px, &py);
    } else {
        int wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&px, &py);
        SDL_GetWindowPosition(window_, &wx, &wy);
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
