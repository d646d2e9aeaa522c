#pragma once

// The message box: a text, a caption and OK, or Yes and No.
//
// Only the root pane makes one (CRootPane::ShowMessageBox), from the
// layout section "MessageBox" of the application INI: its static text with
// id 5201 shows the text (centred when it fits one line) and the buttons
// IDOK (1), IDYES (6) and IDNO (7) stand below it. When a button ends the
// box it posts UM_MSGBOX_CLOSED (5001, button) to the root, which deletes
// it, and the box's notification (5001, button) to its notify target.

#include "ui/dialogs/Dialog.h"

class CRootPane;

class CMessageBox : public CDialog {
public:
    // Buttons: 0 OK, 4 Yes and No, -1 none; other values keep the layout's.
    enum Buttons : int { kOk = 0, kYesNo = 4, kNone = -1 };
    // The notification of a box nobody is told of the answer.
    static constexpr int kNoNotify = -1;

    CMessageBox(CDisplay *display, CPane *parent, CRootPane *root, const char *text, const char *caption, int buttons);

    void OnControlsLoaded() override {}
    void EndDialog(int result) override;
    // The pane told of the answer and the message it is told with (-1: none).
    virtual void SetNotify(CPane *target, int event);

    int NotifyEvent() const { return m_notifyEvent; }
    // True once a button (or Escape) ended the box.
    bool HasEnded() const { return m_ended; }

private:
    CRootPane *m_root;
    int m_notifyEvent = -1;
    bool m_ended = false;
};
