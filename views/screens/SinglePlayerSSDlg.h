#pragma once

// The lessons-and-drills page of the main menu: a full-screen picture page
// (layout "SinglePlayerSS") that the first key or mouse-button release
// dismisses; it then tells the main screen "closed" (UM_MSGBOX_CLOSED, own
// id) with kGoOn, which opens the lessons, or with kGoBack after Escape,
// which shows the main menu again. Every event is its own: the page's
// controls only show.

#include "ui/dialogs/Dialog.h"

class CSinglePlayerSSDlg : public CDialog {
public:
    static constexpr int kDialogId = 9003;
    // The value of the "closed" notification.
    enum Outcome : int { kGoBack = 0, kGoOn = 1 };

    CSinglePlayerSSDlg(CDisplay *display, CPane *parent, const char *section, int id);
    ~CSinglePlayerSSDlg() override;

    int ReceiveEvent(const PaneEvent &event) override;
};
