#include "views/screens/SinglePlayerSSDlg.h"

#include "platform/Messages.h"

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
    if (event.message == WM_CHAR)
        PostToParent(UM_MSGBOX_CLOSED, m_id, event.wParam == platform::VK_ESCAPE ? kGoBack : kGoOn);
    else if (event.message == WM_LBUTTONUP)
        PostToParent(UM_MSGBOX_CLOSED, m_id, kGoOn);
    return 1;
}
