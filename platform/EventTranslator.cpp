#include "platform/EventTranslator.h"

#include <algorithm>

namespace platform {

int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VK_F1 + 12 + (key - SDLK_F13);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_CLEAR: return VK_CLEAR;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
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

void EventTranslator::ToClient(int x, int y, int *cx, int *cy) const
{
    *cx = x;
    *cy = y;
    if (logicalWidth_ <= 0 || logicalHeight_ <= 0 || windowWidth_ <= 0 || windowHeight_ <= 0)
        return;
    if (windowWidth_ == logicalWidth_ && windowHeight_ == logicalHeight_)
        return;
    // The frame is scaled into the window keeping its shape, centred.
    double scale = std::min(double(windowWidth_) / logicalWidth_, double(windowHeight_) / logicalHeight_);
    double offX = (windowWidth_ - logicalWidth_ * scale) / 2;
    double offY = (windowHeight_ - logicalHeight_ * scale) / 2;
    *cx = static_cast<int>((x - offX) / scale);
    *cy = static_cast<int>((y - offY) / scale);
}

uintptr_t EventTranslator::MouseKeyFlags() const
{
    return buttons_ | (shift_ ? MK_SHIFT : 0) | (control_ ? MK_CONTROL : 0);
}

void EventTranslator::TranslateKey(const SDL_KeyboardEvent &key, std::vector<WindowMessage> &out)
{
    shift_ = (key.keysym.mod & KMOD_SHIFT) != 0;
    control_ = (key.keysym.mod & KMOD_CTRL) != 0;
    // The modifier state of the key event describes the moment before it.
    bool down = key.type == SDL_KEYDOWN;
    if (key.keysym.sym == SDLK_LSHIFT || key.keysym.sym == SDLK_RSHIFT)
        shift_ = down;
    if (key.keysym.sym == SDLK_LCTRL || key.keysym.sym == SDLK_RCTRL)
        control_ = down;

    int vk = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
    if (vk == 0)
        return;
    uint32_t bits = 1; // repeat count
    if (!down)
        bits |= 0xC0000000u; // previous state down, transition up
    else if (key.repeat)
        bits |= 0x40000000u; // previous state down
    out.push_back({down ? WM_KEYDOWN : WM_KEYUP, static_cast<uintptr_t>(vk), static_cast<intptr_t>(bits)});
    if (!down)
        return;

    // The characters SDL's text input does not produce.
    int ch = 0;
    switch (vk) {
    case VK_BACK: ch = 8; break;
    case VK_TAB: ch = 9; break;
    case VK_RETURN: ch = 13; break;
    case VK_ESCAPE: ch = 27; break;
    default:
        if (control_ && !(key.keysym.mod & KMOD_ALT) && vk >= 'A' && vk <= 'Z')
            ch = vk - 'A' + 1;
        break;
    }
    if (ch)
        out.push_back({WM_CHAR, static_cast<uintptr_t>(ch), static_cast<intptr_t>(bits)});
}

void EventTranslator::TranslateText(const char *utf8, std::vector<WindowMessage> &out)
{
    // UTF-8 into code points; the game's text is 8-bit, so code points above
    // 255 have no character message.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p) {
        uint32_t cp;
        int extra;
        if (*p < 0x80) {
            cp = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (ok && cp >= 32 && cp < 256 && cp != 127)
            out.push_back({WM_CHAR, cp, 1});
    }
}

void EventTranslator::TranslateWindow(const SDL_WindowEvent &w, std::vector<WindowMessage> &out)
{
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({WM_ACTIVATEAPP, 1, 0}); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        buttons_ = 0;
        if (!ignoreFocusLoss_)
            out.push_back({WM_ACTIVATEAPP, 0, 0});
        break;
    case SDL_WINDOWEVENT_MINIMIZED: out.push_back({WM_SIZE, SIZE_MINIMIZED, 0}); break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        out.push_back({WM_SIZE, SIZE_MAXIMIZED, MakeLParam(ClientWidth(), ClientHeight())});
        break;
    case SDL_WINDOWEVENT_RESTORED:
        out.push_back({WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight())});
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        windowWidth_ = w.data1;
        windowHeight_ = w.data2;
        out.push_back({WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight())});
        break;
    case SDL_WINDOWEVENT_MOVED:
        windowX_ = w.data1;
        windowY_ = w.data2;
        break;
    case SDL_WINDOWEVENT_ENTER: out.push_back({WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE)}); break;
    case SDL_WINDOWEVENT_CLOSE: out.push_back({WM_CLOSE, 0, 0}); break;
    default: break;
    }
}

void EventTranslator::Translate(const SDL_Event &event, std::vector<WindowMessage> &out)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key, out); break;
    case SDL_TEXTINPUT: TranslateText(event.text.text, out); break;
    case SDL_MOUSEMOTION: {
        int x, y;
        ToClient(event.motion.x, event.motion.y, &x, &y);
        lastX_ = event.motion.x;
        lastY_ = event.motion.y;
        out.push_back({WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE)});
        out.push_back({WM_MOUSEMOVE, MouseKeyFlags(), MakeLParam(x, y)});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t message;
        uintptr_t flag;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            flag = MK_LBUTTON;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            flag = MK_RBUTTON;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            flag = MK_MBUTTON;
            break;
        default: return;
        }
        if (down)
            buttons_ |= flag;
        else
            buttons_ &= ~flag;
        int x, y;
        ToClient(event.button.x, event.button.y, &x, &y);
        lastX_ = event.button.x;
        lastY_ = event.button.y;
        out.push_back({message, MouseKeyFlags(), MakeLParam(x, y)});
        break;
    }
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches == 0)
            break;
        uintptr_t w =
            (MouseKeyFlags() & 0xffff) | (static_cast<uintptr_t>(static_cast<uint16_t>(notches * WHEEL_DELTA)) << 16);
        // Like Windows, the wheel reports the pointer in screen coordinates.
        out.push_back({WM_MOUSEWHEEL, w, MakeLParam(windowX_ + lastX_, windowY_ + lastY_)});
        break;
    }
    case SDL_WINDOWEVENT: TranslateWindow(event.window, out); break;
    case SDL_QUIT: out.push_back({WM_CLOSE, 0, 0}); break;
    default: break;
    }
}

} // namespace platform
