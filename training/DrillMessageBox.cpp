#include "training/DrillMessageBox.h"

#include "display/Display.h"
#include "ui/DlgTextPane.h"

CDrillMessageBox::CDrillMessageBox(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

int CDrillMessageBox::Create(const char *section, int id)
{
    if (!LoadControls(section, id, nullptr, nullptr) || !GetControlAs<CDlgTextPane>(kText))
        return 0;
    return 1;
}

int CDrillMessageBox::StringEntry(int type, int drillKind)
{
    switch (type) {
    case 0: return drillKind == 4 || drillKind == 8 || drillKind == 15 ? kMateStoppedEntry : 108;
    case 1: return 109;
    case 2: return 110;
    case 3: return 111;
    case 4: return 220;
    case 5: return 112;
    case 6: return 113;
    case 7: return 147;
    case 8: return 148;
    default: return 112;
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

int CDrillMessageBox::BeginDrag(int x, int y)
{
    // A press on the box closes it, once: the view deletes the box when the
    // command arrives, so nothing may hold on to it.
    if (!m_closing && HitTest(x, y)) {
        m_closing = 1;
        PostToParent(UM_COMMAND, m_id, 0);
    }
    return 0;
}

int CDrillMessageBox::OnChar(int, intptr_t) { return 0; }
