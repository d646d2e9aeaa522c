#include "training/DrillStatusControl.h"

#include "coaching/DrillTexts.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"

CDrillStatusControl::CDrillStatusControl(CDisplay *display, CPane *parent) : CDialog(display, parent)
{
    SetType(kPaneDrillStatusControl);
}

int CDrillStatusControl::Create(const char *section, int id)
{
    if (!LoadControls(section, id, nullptr, nullptr) || GetControlCount() == 0)
        return 0;
    return 1;
}

void CDrillStatusControl::SetLine(int id, int shown, const char *text)
{
    auto *line = GetControlAs<CDlgTextPane>(id);
    if (!line)
        return;
    if (!shown) {
        // Locked, so showing the panel again does not bring the line back.
        if (!line->IsLockedHidden())
            line->LockHidden(1);
        return;
    }
    line->SetText(text);
    if (line->IsLockedHidden()) {
        line->LockHidden(0);
        line->Show(IsVisible());
    }
}

void CDrillStatusControl::Update(int kind, int seconds, int total, int remaining)
{
    SetLine(kTimeText, 1, FormatDrillClock(seconds).c_str());
    SetLine(kProgressText, m_showCount, FormatDrillProgress(total, remaining).c_str());
    SetLine(kNameText, m_showName, GetDrillName(kind));
}

int CDrillStatusControl::ReceiveEvent(const PaneEvent &event)
{
    // A click of the button is its release over it (value 1); the press
    // before it (value 0) is not a second command.
    if (event.message == UM_COMMAND && event.wParam == kPenaltyCommand && event.lParam == CButton::kClickedNotice)
        PostToParent(UM_COMMAND, kPenaltyCommand, 0);
    return CDialog::ReceiveEvent(event);
}
