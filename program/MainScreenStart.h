#pragma once

// Where the application meets the screens: the main screen (views/screens)
// is made, added to the pane tree and started here, and taken down here,
// so the application's own code needs none of the screens' headers.

#include <vector>

class CDisplay;
class CPane;

// The main screen on the display, showing the main menu, or the screen of
// `launchId` when that is not 0 and can be made (--launch); a launched game
// view is then sent the commands of its menu given (--menu). Null without
// a display.
CPane *StartMainScreen(CDisplay *display, int width, int height, int launchId,
                       const std::vector<int> &menuCommands = {});
// Removes the main screen from the display and deletes it with every
// screen it made.
void EndMainScreen(CDisplay *display, CPane *screen);
