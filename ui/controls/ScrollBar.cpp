/*
 * Builds a bar from two buttons and a slider and keeps the three moving, showing, layering and
 * drawing as one pane. Create makes the parts; the other methods skip those that are still null.
 * Mouse events go down to the part under the pointer, and the parts, whose parent is the bar, send
 * their notices back to ReceiveEvent, which forwards clicks and slider positions to the bar's own
 * parent. The bar itself keeps no scroll position.
 */
#include "ui/controls/ScrollBar.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "ui/controls/Button.h"
#include "ui/controls/Slider.h"

#include <string>

CScrollBar::CScrollBar(CDisplay *display) : CPane(display) { SetType(kPaneScrollBar); }

CScrollBar::~CScrollBar()
{
    delete m_slider;
    delete m_up;
    delete m_down;
}

int CScrollBar::Create(CIniFile *ini, const char *section)
{
    if (!ini) {
        VC_LOG_ERROR(" CScrollBar::Create() - failed to get app ini object");
        return 0;
    }
    const int x = ini->GetInt(section, "X", 0), y = ini->GetInt(section, "Y", 0);
    std::string up = ini->GetString(section, "BtnUp", "AccScrollUp");
    std::string down = ini->GetString(section, "BtnDn", "AccScrollDn");
    std::string slider = ini->GetString(section, "Slider", "AccSlider");

    m_up = new CButton(m_display, ini, up.c_str());
    // The button's up picture serves as the test that its section loaded; Create stops at the
    // first part that fails, and the destructor frees what was made.
    if (!m_up->StatePicture(CButton::kUp)) {
        VC_LOG_ERROR(" CScrollBar::Create() - failed to load scroll up button object");
        return 0;
    }
    m_up->SetId(kUpId);
    m_up->SetParent(this);
    m_up->MoveTo(x, y);

    m_slider = new CSlider(m_display);
    if (!m_slider->LoadFromIni(m_display ? m_display->AppIni() : nullptr, slider.c_str())) {
        VC_LOG_ERROR(" CScrollBar::Create() - failed to load slider object");
        return 0;
    }
    m_slider->SetId(kSliderId);
    m_slider->SetParent(this);
    // The parts stack downwards: at y 10, with heights of 16, 100 and 16, they stand at 10, 26 and
    // 126.
    m_slider->MoveTo(x, y + m_up->Height());

    m_down = new CButton(m_display, ini, down.c_str());
    if (!m_down->StatePicture(CButton::kUp)) {
        VC_LOG_ERROR(" CScrollBar::Create() - failed to load scroll down button object");
        return 0;
    }
    m_down->SetId(kDownId);
    m_down->SetParent(this);
    m_down->MoveTo(x, y + m_up->Height() + m_slider->Height());

    // The parts already stand at their places, so the bar sets its position without its own
    // MoveTo, which would shift them again.
    SetPosition(x, y);
    SetPaneSize(m_slider->Width(), m_up->Height() + m_slider->Height() + m_down->Height());
    return 1;
}

void CScrollBar::SetRange(int min, int position, int max)
{
    if (m_slider)
        m_slider->SetRange(min, position, max);
}

void CScrollBar::SetSize(int width, int height)
{
    SetPaneSize(width, height);
    if (!m_up || !m_down || !m_slider)
        return;
    m_up->MoveTo(m_x, m_y);
    m_slider->MoveTo(m_x, m_y + m_up->Height());
    // Height 200 with two buttons of 16 leaves the slider 168 and puts the down button at m_y +
    // 184.
    m_slider->SetSize(width, height - m_up->Height() - m_down->Height());
    m_down->MoveTo(m_x, m_y + height - m_down->Height());
}

void CScrollBar::SetLayer(int layer)
{
    CPane::SetLayer(layer);
    for (CPane *part : {static_cast<CPane *>(m_slider), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
        if (part)
            part->SetLayer(layer + 1);
}

void CScrollBar::Show(int flag)
{
    CPane::Show(flag);
    for (CPane *part : {static_cast<CPane *>(m_slider), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
        if (part)
            part->Show(flag);
}

// Turns the target into an offset, so that MoveBy alone carries the parts along.
int CScrollBar::MoveTo(int x, int y) { return CScrollBar::MoveBy(x - m_x, y - m_y); }

int CScrollBar::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    for (CPane *part : {static_cast<CPane *>(m_slider), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
        if (part)
            part->MoveBy(dx, dy);
    return 1;
}

void CScrollBar::SetAlpha(int alpha)
{
    if (m_slider)
        m_slider->SetAlpha(alpha);
    for (CButton *button : {m_up, m_down})
        if (button)
            button->ApplyAlpha(alpha);
}

int CScrollBar::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        const int x = EventX(event), y = EventY(event);
        // The first part hit takes the event, and 1 is returned whatever it answers, since the
        // slider answers 0 even for events it used.
        for (CPane *part : {static_cast<CPane *>(m_slider), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
            if (part && part->HitTest(x, y)) {
                part->ReceiveEvent(event);
                return 1;
            }
        return 0;
    }
    case UM_COMMAND:
        // Only the clicked notice of the two buttons goes up; other commands stop here, still
        // reported as handled.
        if (event.lParam == CButton::kClickedNotice && (event.wParam == kUpId || event.wParam == kDownId))
            PostToParent(UM_COMMAND, event.wParam, event.lParam);
        return 1;
    case UM_SET_POSITION: PostToParent(UM_SET_POSITION, event.wParam, event.lParam); return 1;
    case WM_TIMER:
        // The buttons repeat while held.
        for (CButton *button : {m_up, m_down})
            if (button)
                button->ReceiveEvent(event);
        return 1;
    default: return 1;
    }
}

void CScrollBar::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    for (CPane *part : {static_cast<CPane *>(m_slider), static_cast<CPane *>(m_up), static_cast<CPane *>(m_down)})
        if (part && part->IsVisible())
            part->Draw(area);
}
