#pragma once

// The single-player page of the main menu: a full-screen picture page
// (layout "SinglePlayerSS") that the first key or mouse-button release
// dismisses; it then tells the main screen "closed" (UM_MSGBOX_CLOSED, own
// id). Every event is its own: the page's controls only show.

#include "ui/dialogs/Dialog.h"

class CSinglePlayerSSDlg : public CDialog {
public:
    static constexpr int kDialogId = 9003;

    CSinglePlayerSSDlg(CDisplay *display, CPane *parent, const char *section, int id);
    ~CSinglePlayerSSDlg() override;

    int ReceiveEvent(const PaneEvent &event) override;
};
