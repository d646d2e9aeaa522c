/*
 * Keeps the display's size, or 1024 by 768 without a display, and has Init load the default cursor
 * when the display has a root pane.
 */
#include "app/program/MainScreen.h"

#include "display/Display.h"

CMainScreen::CMainScreen(CDisplay *display)
    : m_display(display), m_width(display ? display->Width() : 1024), m_height(display ? display->Height() : 768)
{}

int CMainScreen::Init(int clientWidth, int clientHeight)
{
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    if (m_display && m_display->RootPane())
        m_display->RootPane()->LoadCursor("DefaultCursor_1", "Interface\\Cursors\\Tactical_DefaultCursor.txt");
    return 1;
}
