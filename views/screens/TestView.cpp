/*
 * Escape is taken from the typed-character message and posted to the parent, and every event,
 * Escape included, is answered with 0.
 */
#include "views/screens/TestView.h"

#include "app/AppLog.h"
#include "platform/Messages.h"

CTestView::CTestView(CDisplay *display) : CPane(display) {}

CTestView::~CTestView() = default;

int CTestView::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == WM_CHAR && event.wParam == platform::VK_ESCAPE) {
        DebugTrace("CTestView::ReceiveEvent - rcv enter key\n");
        PostToParent(m_id, 0, 0);
    }
    return 0;
}
