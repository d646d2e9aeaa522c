#pragma once

// The drill status panel: a small floating window beside the board with the
// drill clock, the progress through a set ("1 of 6") and the drill's name,
// and one button, the penalty command, which it hands to its view as
// UM_COMMAND (5250, 0). The view sets the caption and whether the progress
// and name lines show; Update fills them.
//
// Layouts: [SPDrillStatusControl] for the single-player trainer,
// [DrillStatusControl] for the adventure (res/Interface/Drills.ini). A
// control the layout lacks is skipped.

#include "ui/dialogs/Dialog.h"

class CDrillStatusControl : public CDialog {
public:
    enum ControlId : int {
        kTimeText = 5201,
        kProgressText = 5202,
        kNameText = 5203,
        kPenaltyCommand = 5250,
    };

    CDrillStatusControl(CDisplay *display, CPane *parent);

    // Builds the panel from the layout (the application INI); 1, or 0 when
    // the layout holds no control.
    int Create(const char *section, int id);
    // The clock ("%02d:%02d", below 0 as 0), "taken of total" when the
    // progress line shows, and the drill's name when the name line shows.
    void Update(int kind, int seconds, int total, int remaining);
    int ReceiveEvent(const PaneEvent &event) override;

    void SetShowCount(int flag) { m_showCount = flag; }
    void SetShowName(int flag) { m_showName = flag; }
    int ShowCount() const { return m_showCount; }
    int ShowName() const { return m_showName; }

private:
    void SetLine(int id, int shown, const char *text);

    int m_showCount = 1;
    int m_showName = 0;
};
