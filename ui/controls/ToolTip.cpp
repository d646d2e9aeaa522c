/*
 * Shows a small framed text beside its owner pane, driven by a three-step state: idle, waiting,
 * shown. Mouse moves that the owner passes on start the wait, timer events end it and later hide
 * the tip, and both go through ShowTip, which picks the frame corner and position and adds or
 * removes the pane on the display. The text sits in a separate pane that SetText builds and that
 * is moved and drawn by hand along with the frame. A tip shown by a direct ShowTip call ignores
 * hover, clicks and the display time until ShowTip(0).
 */
#include "ui/controls/ToolTip.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/TextDX8.h"
#include "platform/Time.h"
#include "ui/RootPane.h"
#include "ui/TextPane.h"

#include <algorithm>

namespace {

constexpr int kTipAlpha = 204;
constexpr int kStyledTextX = 15;
constexpr int kStyledTextWidth = 300;

} // namespace

CToolTip::CToolTip(CDisplay *display, int left, int top, int right, int bottom, CPane *owner)
    : CFramePane(display, DisplayRect{left, top, right, bottom})
{
    SetType(kPaneToolTip);
    Show(0);
    // Parent() is how OnMouseMove and ShowTip later find the owner, for the hit test and for
    // placing the tip.
    SetParent(owner);
    m_layer = 1;
    SetFadeStep(64);
}

CToolTip::~CToolTip()
{
    delete m_textPane;
    m_textPane = nullptr;
    // A tip that is still on the display must be taken off before its memory goes, or the display
    // would keep a dangling pointer.
    if (m_topLevel && m_display)
        m_display->RemovePane(this);
}

CToolTip *CToolTip::CreateToolTip(CDisplay *display, const char *text, CPane *owner, const char *style)
{
    if (!text || !display)
        return nullptr;
    CIniFile *app = display->AppIni();
    std::string font = app ? app->GetString("TooltipText", "Font", "ButtonFont") : "ButtonFont";
    DisplayRect box{0, 0, 1024, 0};
    display->MeasureText(text, DT_SINGLELINE, app, font.c_str(), &box);
    // The measured text gets 2 pixels of margin on each side: a box of 60 by 14 gives the
    // rectangle -2, -2, 62, 16. With a style, SetText then resizes the frame again.
    auto *tip = new CToolTip(display, -2, -2, box.right + 2, box.bottom + 2, owner);
    tip->SetText(text, app, "TooltipText", style);
    tip->SetFadeTarget(kTipAlpha);
    tip->SetAlpha(kTipAlpha);
    return tip;
}

int CToolTip::TextOffsetFor(const std::string &section) const
{
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    return app ? app->GetInt(section.c_str(), "TextOffY", 10) : 10;
}

void CToolTip::SetText(const char *text, CIniFile *ini, const char *fontSection, const char *style)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    m_styled = style && *style;
    if (m_styled) {
        m_styleName = style;
        m_textOffY = 10;
        LoadFromIni((m_styleName + "BL").c_str());
        std::string font = ini ? ini->GetString(fontSection, "Font", "ButtonFont") : "ButtonFont";
        // The text on one line where it fits, else broken into lines no
        // wider than kStyledTextWidth.
        DisplayRect line{0, 0, 1024, 0};
        if (m_display)
            m_display->MeasureText(text, DT_SINGLELINE, ini, font.c_str(), &line);
        // The one-line width is the wrapping width, kept between 1 and 300: 120 stays 120, 420
        // becomes 300 and wraps, and an empty text still gets 1.
        DisplayRect box{0, 0, std::clamp(line.right - line.left, 1, kStyledTextWidth), 0};
        if (m_display)
            m_display->MeasureText(text, DT_WORDBREAK, ini, font.c_str(), &box);
        int textWidth = box.right - box.left, textHeight = box.bottom - box.top;
        // ResizeBy takes differences, so the current size is subtracted. Strips of 20 and 10
        // around a 120 pixel text need 150; from a width of 124 that is a change of 26.
        ResizeBy(m_leftWidth + textWidth + m_rightWidth - m_width,
                 m_titleHeight + textHeight + m_bottomHeight - m_height);
    }
    // Each call replaces the text pane, so a pointer taken from TextPane() before it is no longer
    // valid.
    delete m_textPane;
    int left = m_x + m_leftWidth, top = m_y + m_titleHeight;
    m_textPane =
        new CTextPane(m_display, left, top, m_x + m_width - m_rightWidth, m_y + m_height - m_bottomHeight, 1, 0);
    if (m_styled)
        m_textPane->MoveBy(kStyledTextX, m_textOffY);
    if (!m_textPane->LoadFromIni(text, ini, fontSection, 0))
        return; // only the frame is shown
    if (!m_styled)
        m_textPane->SetBackground(0xFFFFFF, 0x000000);
}

int CToolTip::MoveTo(int x, int y)
{
    m_anchorX = x;
    m_anchorY = y;
    CFramePane::MoveTo(x, y);
    if (m_textPane) {
        // Inside the bubble: past the frame's left strip, as SetText put it
        // (the strip holds the tail, not the bubble's body).
        if (m_styled)
            m_textPane->MoveTo(x + m_leftWidth + kStyledTextX, y + m_textOffY);
        else
            m_textPane->MoveTo(x, y);
    }
    return 1;
}

int CToolTip::MoveBy(int dx, int dy)
{
    CFramePane::MoveBy(dx, dy);
    if (m_textPane)
        m_textPane->MoveBy(dx, dy);
    return 1;
}

void CToolTip::LoadStyle(const char *base, const char *corner)
{
    std::string section = std::string(base ? base : "") + (corner ? corner : "");
    // The frame of another corner around the same rectangle.
    LoadFrame(section.c_str());
}

int CToolTip::OnMouseMove(PanePoint point)
{
    CPane *owner = Parent();
    if (!owner)
        return 0;
    if (owner->HitTest(point.x, point.y)) {
        m_pointerX = point.x;
        m_pointerY = point.y;
        // Only an idle tip starts the clock; further moves on the owner do not restart the delay.
        // After the tip has timed out, the next move on the owner starts a new wait.
        if (m_state == kIdle) {
            m_state = kWaiting;
            m_hoverStart = Now();
        }
    } else if (m_state == kWaiting) {
        m_state = kIdle; // the pointer left before the tip came
    } else if (m_shownByHover) {
        ShowTip(0);
    }
    return 1;
}

void CToolTip::OnTimer()
{
    uint32_t now = Now();
    if (m_state == kWaiting && platform::TicksBetween(m_hoverStart, now) >= uint32_t(m_hoverDelay)) {
        m_shownByHover = 1;
        ShowTip(1);
    } else if (m_state == kShown && m_shownByHover &&
               platform::TicksBetween(m_shownAt, now) >= uint32_t(std::max(m_displayTime, 0))) {
        m_shownByHover = 0;
        ShowTip(0);
    }
}

int CToolTip::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_TIMER: OnTimer(); break;
    case WM_MOUSEMOVE: OnMouseMove(EventPoint(event)); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (m_shownByHover) {
            m_shownByHover = 0;
            ShowTip(0);
        }
        break;
    default: break;
    }
    return 0;
}

void CToolTip::ShowTip(int show)
{
    if (!show) {
        if (m_state == kShown && m_display) {
            m_display->RemovePane(this);
            // Cleared so that the next show adds the pane again and the destructor does not remove
            // it twice.
            m_topLevel = false;
        }
        m_state = kIdle;
        m_shownByHover = 0;
        Show(0);
        return;
    }
    if (m_state == kShown)
        return;
    // Each show starts from the bottom-left frame, because the last one may have ended with
    // another corner loaded.
    m_corner = "BL";
    if (m_styled) {
        m_textOffY = TextOffsetFor(m_styleName + "BL");
        LoadStyle(m_styleName.c_str(), "BL");
        SetAlpha(kTipAlpha);
    }
    m_state = kShown;
    Show(1);
    m_shownAt = Now();
    if (!m_shownByHover) {
        m_pointerX = m_anchorX;
        m_pointerY = m_anchorY;
    }
    const int designWidth = m_display ? m_display->Width() : 1024;
    CPane *owner = Parent();
    int x = m_x, y = m_y;
    if (m_anchorMode == 0) {
        x = m_pointerX;
        y = m_pointerY - m_height;
    } else if (owner) {
        x = owner->X() + owner->Width() / 2;
        y = owner->Y() - m_height + 10;
    }
    if (x < 0)
        x = 0;
    bool hangsLeft = false;
    // With a width of 1024, a 100 pixel tip at x 1000 would end at 1100, so it moves to 900 and
    // hangs to the left.
    if (x + m_width > designWidth) {
        m_corner = "BR";
        x -= m_width;
        hangsLeft = true;
    }
    // No room above: an owner at y 5, 20 high, with a 30 pixel tip gives 5 - 30 + 10 = -15, so the
    // tip goes to 5 + 20 - 10 = 15, below the owner.
    if (y < 0) {
        if (m_anchorMode == 1 && owner)
            y = owner->Y() + owner->Height() - 10;
        else
            y += m_height;
        m_corner = hangsLeft ? "TR" : "TL";
    }
    if (m_corner != "BL" && m_styled) {
        LoadStyle(m_styleName.c_str(), m_corner.c_str());
        SetAlpha(kTipAlpha);
        m_textOffY = TextOffsetFor(m_styleName + m_corner);
    }
    MoveTo(x, y);
    if (Root())
        Root()->SetPaneLayer(this, kLayerTooltip);
    else
        SetLayer(kLayerTooltip);
    if (m_display && !m_topLevel) {
        m_display->AddPane(this);
        m_topLevel = true;
    }
}

void CToolTip::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    CFramePane::Draw(area);
    // The text pane is drawn from here, after the frame, so that the text lies on top of it.
    if (m_textPane)
        m_textPane->Draw(area);
}
