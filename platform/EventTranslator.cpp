/*
 * Each input event enters through Translate, which switches on its kind and appends zero or more
 * messages to the caller's vector, never clearing it. Keys, text and window changes go to helpers,
 * while mouse events are handled in place. Events must arrive in order, because held buttons,
 * Shift, Control, the last pointer position and the window geometry persist between calls and
 * shape later messages. Mouse moves and clicks pass through ToClient to undo the window scaling.
 */
#include "platform/EventTranslator.h"

#include <algorithm>

namespace platform {

// With an 800x600 client in a 1920x1080 window, the scale is min(2.4, 1.8) = 1.8 and the side bars
// are 240 wide, so x = 960 gives (960 - 240) / 1.8 = 400. Positions over the bars are not clamped:
// x = 0 gives -133.
void EventTranslator::ToClient(int x, int y, int *cx, int *cy) const
{
    *cx = x;
    *cy = y;
    // An unset size would lead to a division by zero below, so the position passes through
    // unscaled.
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

// Updates the modifier state first, then appends the key message and, for a press, the control
// character that belongs to it.
void EventTranslator::TranslateKey(const InputEvent &key, std::vector<WindowMessage> &out)
{
    shift_ = key.shift;
    control_ = key.control;
    // The modifier state of the key event describes the moment before it.
    bool down = key.kind == InputEvent::KeyDown;
    int vk = key.virtualKey;
    // The modifier's own press or release overrides the reported state, so a click right after
    // Shift goes down already carries MK_SHIFT.
    if (vk == VK_SHIFT)
        shift_ = down;
    if (vk == VK_CONTROL)
        control_ = down;
    // A key without a virtual code still updates the modifiers above, but sends nothing.
    if (vk == 0)
        return;
    // A first press gives 1, an auto-repeat 0x40000001 and a release 0xC0000001.
    uint32_t bits = 1; // repeat count
    if (!down)
        bits |= 0xC0000000u; // previous state down, transition up
    else if (key.repeat)
        bits |= 0x40000000u; // previous state down
    out.push_back({down ? WM_KEYDOWN : WM_KEYUP, static_cast<uintptr_t>(vk), static_cast<intptr_t>(bits)});
    if (!down)
        return;

    // The characters text input does not produce.
    int ch = 0;
    switch (vk) {
    case VK_BACK: ch = 8; break;
    case VK_TAB: ch = 9; break;
    case VK_RETURN: ch = 13; break;
    case VK_ESCAPE: ch = 27; break;
    default:
        // Ctrl+C gives 'C' - 'A' + 1 = 3. Alt is excluded because Ctrl+Alt is how many keyboard
        // layouts type ordinary characters.
        if (control_ && !key.alt && vk >= 'A' && vk <= 'Z')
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
    // The lead byte tells how many continuation bytes follow, and each adds six bits: C3 A9 starts
    // as 3 and becomes (3 << 6) | 0x29 = 233.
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
            // A stray continuation byte or an invalid lead byte is skipped alone, and decoding
            // resumes at the next byte.
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // The terminating zero fails this test too, so a cut-off sequence cannot run past the
            // end of the text. The offending byte is not consumed; the outer loop reads it again
            // as a possible lead byte.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        // Control codes are dropped here, since TranslateKey sends those that the game needs.
        if (ok && cp >= 32 && cp < 256 && cp != 127)
            out.push_back({WM_CHAR, cp, 1});
    }
}

void EventTranslator::TranslateWindow(const InputEvent &w, std::vector<WindowMessage> &out)
{
    switch (w.change) {
    case InputEvent::FocusGained: out.push_back({WM_ACTIVATEAPP, 1, 0}); break;
    case InputEvent::FocusLost:
        // Releases may go to another window once focus is gone, so held buttons are forgotten even
        // when the message is suppressed.
        buttons_ = 0;
        if (!ignoreFocusLoss_)
            out.push_back({WM_ACTIVATEAPP, 0, 0});
        break;
    case InputEvent::Minimized: out.push_back({WM_SIZE, SIZE_MINIMIZED, 0}); break;
    case InputEvent::Maximized:
        out.push_back({WM_SIZE, SIZE_MAXIMIZED, MakeLParam(ClientWidth(), ClientHeight())});
        break;
    case InputEvent::Restored:
        out.push_back({WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight())});
        break;
    case InputEvent::Resized:
        // Stored before the message is built, because ClientWidth and ClientHeight fall back to
        // the window size when no logical size is set.
        windowWidth_ = w.x;
        windowHeight_ = w.y;
        out.push_back({WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight())});
        break;
    case InputEvent::Moved:
        // No message is sent; the origin only serves to convert between window and screen
        // positions.
        windowX_ = w.x;
        windowY_ = w.y;
        break;
    case InputEvent::Entered: out.push_back({WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE)}); break;
    case InputEvent::Closed: out.push_back({WM_CLOSE, 0, 0}); break;
    }
}

void EventTranslator::Translate(const InputEvent &event, std::vector<WindowMessage> &out)
{
    switch (event.kind) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: TranslateKey(event, out); break;
    case InputEvent::Text: TranslateText(event.text, out); break;
    case InputEvent::MouseMove: {
        int x, y;
        ToClient(event.x, event.y, &x, &y);
        // Kept in raw window pixels, because the wheel message adds the window origin to it.
        lastX_ = event.x;
        lastY_ = event.y;
        out.push_back({WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE)});
        out.push_back({WM_MOUSEMOVE, MouseKeyFlags(), MakeLParam(x, y)});
        break;
    }
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp: {
        bool down = event.kind == InputEvent::ButtonDown;
        uint32_t message;
        uintptr_t flag;
        switch (event.button) {
        case InputEvent::Left:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            flag = MK_LBUTTON;
            break;
        case InputEvent::Right:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            flag = MK_RBUTTON;
            break;
        case InputEvent::Middle:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            flag = MK_MBUTTON;
            break;
        // Other buttons leave before any state changes, so they affect neither the flags nor the
        // last position.
        default: return;
        }
        // Changed before the message is built: a press includes its own flag, a release no longer
        // does.
        if (down)
            buttons_ |= flag;
        else
            buttons_ &= ~flag;
        int x, y;
        ToClient(event.x, event.y, &x, &y);
        lastX_ = event.x;
        lastY_ = event.y;
        out.push_back({message, MouseKeyFlags(), MakeLParam(x, y)});
        break;
    }
    case InputEvent::Wheel: {
        if (event.wheel == 0)
            break;
        // The cast to 16 bits keeps the sign as two's complement: one notch towards the user is
        // -120, stored as 0xFF88 in the high half.
        uintptr_t w = (MouseKeyFlags() & 0xffff) |
                      (static_cast<uintptr_t>(static_cast<uint16_t>(event.wheel * WHEEL_DELTA)) << 16);
        // Like Windows, the wheel reports the pointer in screen coordinates.
        out.push_back({WM_MOUSEWHEEL, w, MakeLParam(windowX_ + lastX_, windowY_ + lastY_)});
        break;
    }
    case InputEvent::WindowChange: TranslateWindow(event, out); break;
    case InputEvent::Quit: out.push_back({WM_CLOSE, 0, 0}); break;
    case InputEvent::None: break;
    }
}

} // namespace platform
