// The owning handle of a pane on the display (PanePtr.h).

#include "ui/PanePtr.h"

#include "display/Display.h"
#include "ui/Pane.h"

void PaneDeleter::operator()(CPane *pane) const
{
    if (!pane)
        return;
    if (CDisplay *display = pane->Display()) {
        if (display->GetCapturePane() == pane)
            display->ReleaseCapture();
        display->RemovePane(pane);
    }
    delete pane;
}
