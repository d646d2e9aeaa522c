/*
 * Translates SDL events into the platform's own InputEvent, with keys given as Windows virtual-key
 * codes. FromSdlEvent picks the event kind and copies the fields that belong to it, calling
 * VirtualKeyFromSdl for key presses and releases. Neither function keeps state, so each event is
 * translated on its own.
 */
#include "platform/SdlInput.h"

#include <cstring>

namespace platform {

// Tries the runs of consecutive codes first, then the single keys, and last the scancode. The
// layout's own letter therefore wins over the key's place: a key that types Q gives 'Q' wherever
// it sits, while a Cyrillic letter on the key that is A on a US keyboard gives 'A'.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL's codes for F13 to F24 do not follow on from F12, though the virtual keys do, so they
    // need a range of their own. F15 gives VK_F1 + 12 + 2.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VK_F1 + 12 + (key - SDLK_F13);
    // SDL places keypad 0 after keypad 9, so it cannot join this range and is handled in the
    // switch.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_CLEAR: return VK_CLEAR;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    // Left and right modifiers share one virtual key here, so the result cannot tell them apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: break;
    }
    // Keys of other layouts: fall back to the key's place on the keyboard.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    return 0;
}

InputEvent FromSdlEvent(const SDL_Event &event)
{
    InputEvent e;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        e.kind = event.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
        e.windowId = event.key.windowID;
        e.virtualKey = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
        e.repeat = event.key.repeat != 0;
        e.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        e.control = (event.key.keysym.mod & KMOD_CTRL) != 0;
        e.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        break;
    case SDL_TEXTINPUT:
        e.kind = InputEvent::Text;
        e.windowId = event.text.windowID;
        // The copy below takes SDL's whole text array, so the build must fail if ours is ever
        // smaller.
        static_assert(sizeof e.text >= sizeof event.text.text);
        std::memcpy(e.text, event.text.text, sizeof event.text.text);
        e.text[sizeof e.text - 1] = 0;
        break;
    case SDL_MOUSEMOTION:
        e.kind = InputEvent::MouseMove;
        e.windowId = event.motion.windowID;
        e.x = event.motion.x;
        e.y = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp;
        e.windowId = event.button.windowID;
        e.x = event.button.x;
        e.y = event.button.y;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: e.button = InputEvent::Left; break;
        case SDL_BUTTON_MIDDLE: e.button = InputEvent::Middle; break;
        case SDL_BUTTON_RIGHT: e.button = InputEvent::Right; break;
        // Further mouse buttons still produce an event with its position, but with no button
        // named.
        default: e.button = InputEvent::NoButton; break;
        }
        break;
    case SDL_MOUSEWHEEL:
        e.kind = InputEvent::Wheel;
        e.windowId = event.wheel.windowID;
        // With flipped (natural) scrolling SDL reports the opposite sign, so it is turned back: a
        // flipped -1 becomes 1.
        e.wheel = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        break;
    case SDL_WINDOWEVENT:
        e.kind = InputEvent::WindowChange;
        e.windowId = event.window.windowID;
        // What these hold depends on the change: the new width and height for Resized, the new
        // position for Moved.
        e.x = event.window.data1;
        e.y = event.window.data2;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: e.change = InputEvent::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: e.change = InputEvent::FocusLost; break;
        case SDL_WINDOWEVENT_MINIMIZED: e.change = InputEvent::Minimized; break;
        case SDL_WINDOWEVENT_MAXIMIZED: e.change = InputEvent::Maximized; break;
        case SDL_WINDOWEVENT_RESTORED: e.change = InputEvent::Restored; break;
        // SDL sends this for every size change, whether made by the user or by the program.
        // SDL_WINDOWEVENT_RESIZED only accompanies it and falls to the default, so one resize is
        // not reported twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED: e.change = InputEvent::Resized; break;
        case SDL_WINDOWEVENT_MOVED: e.change = InputEvent::Moved; break;
        case SDL_WINDOWEVENT_ENTER: e.change = InputEvent::Entered; break;
        case SDL_WINDOWEVENT_CLOSE: e.change = InputEvent::Closed; break;
        // Takes back the WindowChange kind set above, so other window events are ignored although
        // their window id and data are already filled in.
        default: e.kind = InputEvent::None; break;
        }
        break;
    case SDL_QUIT: e.kind = InputEvent::Quit; break;
    default: break;
    }
    return e;
}

} // namespace platform
