// The window's real geometry, asked of the window system.
//
// SDL keeps its own record of a window's size: after a request for full
// screen it records the desktop's size whether or not the request was
// granted. On an X server without a window manager nothing grants it, so
// the window keeps the size it was made with while SDL reports the
// desktop's. Drawing for that size scales and crops the picture and puts the
// pointer far from what it points at; so the window asks X itself.
//
// Kept apart from Window.cpp: the X headers define names (None, Window)
// that the rest of the platform uses for its own.

#include "platform/WindowNative.h"

#include <SDL_syswm.h>

namespace platform {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VC_HAVE_X11)
bool X11Of(SDL_Window *window, Display **display, ::Window *xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return *display != nullptr;
}
#endif

RealGeometry SdlGeometry(SDL_Window *window)
{
    RealGeometry g;
    if (!window)
        return g;
    SDL_GetWindowPosition(window, &g.x, &g.y);
    SDL_GL_GetDrawableSize(window, &g.width, &g.height);
    return g;
}

} // namespace

RealGeometry ReadRealGeometry(SDL_Window *window)
{
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VC_HAVE_X11)
    Display *display = nullptr;
    ::Window xwindow = 0;
    if (X11Of(window, &display, &xwindow)) {
        // Whatever SDL asked of the server has been carried out before the
        // answer comes.
        XSync(display, False);
        XWindowAttributes attributes;
        ::Window child = 0;
        RealGeometry g;
        if (XGetWindowAttributes(display, xwindow, &attributes) &&
            XTranslateCoordinates(display, xwindow, attributes.root, 0, 0, &g.x, &g.y, &child)) {
            g.width = attributes.width;
            g.height = attributes.height;
            return g;
        }
    }
#endif
    return SdlGeometry(window);
}

bool HasWindowManager(SDL_Window *window)
{
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VC_HAVE_X11)
    Display *display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow))
        return true;
    // An EWMH window manager names its check window on the root window (and
    // on the check window itself, so a stale property is not taken for one).
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    auto checkWindowOf = [&](::Window on) -> ::Window {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        ::Window found = 0;
        if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
                Success &&
            data) {
            if (type == XA_WINDOW && format == 32 && count == 1)
                found = *reinterpret_cast<::Window *>(data);
            XFree(data);
        }
        return found;
    };
    const ::Window managerWindow = checkWindowOf(DefaultRootWindow(display));
    if (!managerWindow)
        return false;
    // A stale property names a window that has gone: asking it raises an X
    // error, which must not reach Xlib's default handler (it ends the
    // program). The answer is then "none".
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const bool alive = checkWindowOf(managerWindow) == managerWindow;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
#else
    (void)window;
    return true;
#endif
}

} // namespace platform
