#pragma once

// The drill message: a small window with one text chosen by a message type
// (right, wrong, set over, new best time, waiting, time up). A mouse press
// anywhere on it closes it: the box tells its view UM_COMMAND (own id, 0)
// and the view deletes it; no drag starts and no capture is left on the
// box. Typed keys are not the box's: they reach the view, which closes the
// message itself.
//
// Layout: [DrillMessageBox] (res/Interface/Drills.ini), whose text control
// is 5201.

#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

class CDrillMessageBox : public CDialog {
public:
    static constexpr int kText = 5201;

    CDrillMessageBox(CDisplay *display, CPane *parent);

    // Builds the box from the layout; 1, or 0 without the text control.
    int Create(const char *section, int id);
    // Sets the text of the type for a drill of `drillKind`; nothing (the old
    // type kept) without the text control.
    void SetType(int type, int drillKind = 0);
    int Type() const { return m_type; }
    // The string-table entry of a message type (IDS_DRILL_SETTINGUP for
    // unknown types); the right answer of a drill that stops a mate in one
    // says what it stopped.
    static int StringEntry(int type, int drillKind = 0);
    static constexpr int kMateStoppedEntry = IDS_DRILL_MATESTOPPED;
    // The wrong-answer message (type 1) after "start over" in place of an
    // answer: the position is set up again, and it cost `seconds` on the
    // clock. The type stays 1.
    void ShowStartedOver(int seconds);
    static constexpr int kStartedOverEntry = IDS_DRILL_STARTEDOVER;

    int BeginDrag(int x, int y) override;
    int OnChar(int character, intptr_t lParam) override;

private:
    int m_type = -1;
    int m_closing = 0;
};
