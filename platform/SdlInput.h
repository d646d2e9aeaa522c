#pragma once

// SDL's input events in our own terms (platform-internal: only platform/
// and tests include this).

#include "platform/EventTranslator.h"

#include <SDL.h>

namespace platform {

// The Windows virtual-key code for an SDL key, 0 when it has none.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

// The InputEvent for an SDL event; kind None for events that are no input
// of a window (they are then ignored).
InputEvent FromSdlEvent(const SDL_Event &event);

} // namespace platform
