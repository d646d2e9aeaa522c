#include "views/screens/SinglePlayerSSDlg.h"

CSinglePlayerSSDlg::CSinglePlayerSSDlg(CDisplay *display, CPane *parent, const char *section, int id)
    : CDialog(display, parent, section, id, nullptr, nullptr)
{
    SetLayer(1);
    SetFadeStep(255);
    SetAlpha(255);
}

CSinglePlayerSSDlg::~CSinglePlayerSSDlg() = default;

int CSinglePlayerSSDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == WM_CHAR || event.message == WM_LBUTTONUP)
        PostToParent(UM_MSGBOX_CLOSED, m_id, 0);
    return 1;
}
