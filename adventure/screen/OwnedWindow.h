#pragma once

// The windows the adventure screen and its parts own (dialogs, challenge
// views) stand on the display until their owner takes them down.

class CDisplay;
class CPane;

// Takes `window` down: the mouse let go when it holds it, off the display,
// deleted. Nothing for null.
void DeleteOwnedWindow(CDisplay *display, CPane *window);
