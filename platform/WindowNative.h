#pragma once

// The SDL window behind a Window (platform-internal: only platform/ and
// tests include this).

#include "platform/Window.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace platform {

struct Window::Native {
    SDL_Window *window = nullptr;
    uint32_t id = 0;
};

inline SDL_Window *SdlWindowOf(const Window &window) { return window.GetNative()->window; }

// What the window system itself says, which may differ from what SDL was
// asked for: without a window manager a request for full screen is never
// granted, and SDL still reports the size it asked for (WindowGeometry.cpp).
struct RealGeometry {
    int x = 0, y = 0;          // position on the screen
    int width = 0, height = 0; // drawable size in pixels
};
// The window's real geometry; SDL's own idea of it where the window system
// cannot be asked.
RealGeometry ReadRealGeometry(SDL_Window *window);
// True unless the window system is known to run without a window manager
// (X without an EWMH manager); full screen is then only what the program
// makes of its own window.
bool HasWindowManager(SDL_Window *window);

// Starts SDL's video (counted, as SDL_InitSubSystem is). Where an X display
// is named and no driver is asked for, SDL is held to X: it would otherwise
// fall back without a word to a driver that shows nothing when the display
// cannot be reached, and the program would run unseen (GL contexts then
// failed in odd ways). A busy X server can refuse a connection for a
// moment, so it is tried a few times. On failure *error says why.
bool StartVideo(std::string *error);

} // namespace platform
