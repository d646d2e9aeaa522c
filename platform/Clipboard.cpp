/*
 * Reads and writes clipboard text through SDL when its video subsystem is up, otherwise through a
 * string in the process; each call chooses anew, so text stored on one side does not appear on the
 * other.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace platform {

namespace {

std::string &ProcessClipboard()
{
    static std::string text;
    return text;
}

bool HasDesktopClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

bool GetClipboardText(std::string *out)
{
    if (!out)
        return false;
    if (!HasDesktopClipboard()) {
        *out = ProcessClipboard();
        return !out->empty();
    }
    if (!SDL_HasClipboardText())
        return false;
    char *text = SDL_GetClipboardText();
    if (!text)
        return false;
    *out = text;
    SDL_free(text);
    // SDL returns an empty string on failure, so empty text counts as none.
    return !out->empty();
}

bool SetClipboardText(const std::string &text)
{
    if (!HasDesktopClipboard()) {
        ProcessClipboard() = text;
        return true;
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace platform
