#pragma once

// The windows the adventure screen and its parts own (dialogs, challenge
// views) stand on the display until their owner takes them down.

#include <memory>

class CDisplay;
class CPane;

// Takes `window` down: the mouse let go when it holds it, off the display,
// deleted. Nothing for null.
void DeleteOwnedWindow(CDisplay *display, CPane *window);

// An owning handle for such a window: reset or destroyed, it takes the
// window down as DeleteOwnedWindow does.
struct OwnedWindowDeleter {
    CDisplay *display = nullptr;
    void operator()(CPane *window) const { DeleteOwnedWindow(display, window); }
};
template <class T> using OwnedWindowPtr = std::unique_ptr<T, OwnedWindowDeleter>;
