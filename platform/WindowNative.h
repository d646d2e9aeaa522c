#pragma once

// The SDL window behind a Window (platform-internal: only platform/ and
// tests include this).

#include "platform/Window.h"

#include <SDL.h>

#include <cstdint>

namespace platform {

struct Window::Native {
    SDL_Window *window = nullptr;
    uint32_t id = 0;
};

inline SDL_Window *SdlWindowOf(const Window &window) { return window.GetNative()->window; }

} // namespace platform
