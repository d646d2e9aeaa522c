// Windows the adventure screen owns (OwnedWindow.h).

#include "adventure/screen/OwnedWindow.h"

#include "display/Display.h"
#include "ui/Pane.h"

void DeleteOwnedWindow(CDisplay *display, CPane *window)
{
    if (!window)
        return;
    // Capture and display entry are given up before the delete, so the display keeps no pointer to
    // a freed pane.
    if (display) {
        if (display->GetCapturePane() == window)
            display->ReleaseCapture();
        display->RemovePane(window);
    }
    delete window;
}
