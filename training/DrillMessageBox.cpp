/*
 * Shows one string-table text in a small dialog and tells the parent when the box is pressed.
 * Create has to succeed before SetType or ShowStartedOver can change the text, since both work
 * through the text control it loads. Both also record the message type, which the view reads back
 * to see what is on screen. The box never deletes itself: BeginDrag posts its id and leaves the
 * rest to the receiver.
 */
#include "training/DrillMessageBox.h"

#include "coaching/Drill.h"
#include "coaching/DrillSession.h"
#include "display/Display.h"
#include "ui/DlgTextPane.h"

#include <string>

CDrillMessageBox::CDrillMessageBox(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

int CDrillMessageBox::Create(const char *section, int id)
{
    if (!LoadControls(section, id, nullptr, nullptr) || !GetControlAs<CDlgTextPane>(kText))
        return 0;
    return 1;
}

int CDrillMessageBox::StringEntry(int type, int drillKind)
{
    // The drill kind matters only for kDrillRight: with kAvertMate it gives kMateStoppedEntry,
    // with kMateIn1 the plain IDS_DRILL_RIGHT.
    switch (type) {
    case kDrillRight:
        return drillKind == drill::kAvertMate || drillKind == drill::kEasierAvertMate ||
                       drillKind == drill::kKQRRAvertMate
                   ? kMateStoppedEntry
                   : IDS_DRILL_RIGHT;
    case kDrillWrong: return IDS_DRILL_WRONG;
    case kDrillKeepGoing: return IDS_DRILL_KEEPGOING;
    case kDrillSetOver: return IDS_DRILL_SETDONE;
    case kDrillNewHighscore: return IDS_DRILL_NEWBEST;
    case kDrillWaiting: return IDS_DRILL_SETTINGUP;
    case kDrillStillWaiting: return IDS_DRILL_NOPOSITION;
    case kDrillPaused: return IDS_DRILL_PAUSED;
    case kDrillTimeUp: return IDS_DRILL_TIMEUP;
    default: return IDS_DRILL_SETTINGUP;
    }
}

void CDrillMessageBox::SetType(int type, int drillKind)
{
    auto *text = GetControlAs<CDlgTextPane>(kText);
    if (!text)
        return;
    m_type = type;
    const char *shown = CDisplay::GetString(StringEntry(type, drillKind));
    text->SetText(shown ? shown : "");
}

void CDrillMessageBox::ShowStartedOver(int seconds)
{
    auto *text = GetControlAs<CDlgTextPane>(kText);
    if (!text)
        return;
    m_type = kDrillWrong;
    std::string shown = CDisplay::GetString(kStartedOverEntry) ? CDisplay::GetString(kStartedOverEntry) : "";
    // With 15 seconds the first "%d" becomes "15"; a string without the placeholder is shown as it
    // stands.
    if (size_t at = shown.find("%d"); at != std::string::npos)
        shown.replace(at, 2, std::to_string(seconds));
    text->SetText(shown.c_str());
}

int CDrillMessageBox::BeginDrag(int x, int y)
{
    // A press on the box closes it, once: the view deletes the box when the
    // command arrives, so nothing may hold on to it.
    if (!m_closing && HitTest(x, y)) {
        // Nothing clears this flag again, so each new message needs a new box.
        m_closing = 1;
        PostToParent(UM_COMMAND, m_id, 0);
    }
    return 0;
}

int CDrillMessageBox::OnChar(int, intptr_t) { return 0; }
