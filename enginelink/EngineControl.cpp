/*
 * Collects the engine's lines for the view and shows the recent ones in a small draggable frame. A
 * line goes from the link through GetLine to the caller and also into m_text; SyncText later
 * carries the change to the text pane, when the frame is shown, cut or drawn. The two flags
 * m_textDirty and m_resync decide whether anything is handed over and whether it is the whole text
 * or just m_pending. Text, slider and close button may each be absent, so moving, fading, showing
 * and drawing are passed on to those that exist.
 */
#include "enginelink/EngineControl.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ScrollLink.h"
#include "ui/controls/Slider.h"

#include <cstring>

namespace {

constexpr int kCaptionEntry = IDS_ENGINE_OUTPUTCAPTION;
constexpr int kChildLayer = 9981;
// Where the children stand in the frame.
constexpr int kTextRight = 160;
// Counted from the frame's right edge, while the text's right end and the close button are counted
// from its left.
constexpr int kSliderInset = 18;
constexpr int kCloseButtonX = 156;
constexpr int kSliderId = 11201;

} // namespace

CEngineControl::CEngineControl(CDisplay *display, const char *layoutName)
    : CFramePane(display), m_layoutName(layoutName ? layoutName : "")
{
    // Starts hidden, so lines gather in m_text without any being queued for the text pane.
    CFramePane::Show(0);
}

CEngineControl::~CEngineControl()
{
    // The children first; the link (declared first, destroyed last of the
    // members) then stops the engine and joins its reading thread before
    // the pane itself goes.
    m_textPane.reset();
    m_slider.reset();
    m_closeButton.reset();
}

// Returns the engine start's result alone: a child that cannot be built stays null and does not
// fail the call. The parent must be set beforehand, because the link is given Parent() as it
// stands here.
int CEngineControl::Create(const char *programPath, int id)
{
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    LoadFromIni(m_layoutName.c_str(), app);
    if (const char *caption = CDisplay::GetString(kCaptionEntry); caption && *caption)
        SetCaption(caption);

    // The text from the left border to 160 pixels in, below the title row.
    int left = X() + LeftWidth();
    int top = Y() + TitleHeight();
    int right = X() + kTextRight;
    int bottom = Bottom() - BottomHeight();
    // A frame too small for its borders gets no text pane; SyncText then returns early and lines
    // still reach the caller.
    if (right > left && bottom > top) {
        m_textPane = std::make_unique<CDlgTextPane>(display, left, top, right, bottom, kChildLayer, 0);
        m_textPane->LoadFromIniAndWrap("", app, "EditText", 0);
        m_textPane->SetParent(this);
    }

    auto slider = std::make_unique<CSlider>(display);
    if (app && app->FindSection("EngineSlider") && slider->LoadFromIni(app, "EngineSlider")) {
        slider->MoveTo(Right() - kSliderInset, Y() + TitleHeight());
        slider->SetParent(this);
        slider->SetId(kSliderId);
        slider->SetLayer(kChildLayer);
        m_slider = std::move(slider);
    }

    auto button = std::make_unique<CButton>(display, app, "BtnClose");
    if (button->CurrentPicture()) {
        button->SetParent(this);
        button->SetId(kCloseButtonId);
        button->SetLayer(kChildLayer);
        button->MoveTo(X() + kCloseButtonX, Y());
        m_closeButton = std::move(button);
    }

    // The children are built after the frame may have been shown or hidden, so they take over its
    // present state.
    SetChildrenShown(IsVisible());
    SetId(id);
    return m_winboard.Start(display, Parent(), id, programPath);
}

int CEngineControl::GetLine(const char **line)
{
    if (!m_winboard.GetLine(line))
        return 0;
    // A line the text does not take still counts as read and goes to the caller.
    if (m_text.AppendLine(*line)) {
        m_textDirty = true;
        if (!IsVisible())
            m_resync = true; // given whole when shown again
        if (!m_resync) {
            m_pending.append(*line);
            m_pending += '\n';
        }
    }
    return 1;
}

// Cutting lines from the front cannot be done by appending, so the whole text is marked for
// handing over. On a hidden pane the marks wait for the next Show.
void CEngineControl::ShowFromLine(int n)
{
    m_text.ShowFromLine(n);
    m_textDirty = true;
    m_resync = true;
    SyncText();
}

void CEngineControl::SyncText()
{
    // Returning here leaves m_textDirty set, so the change is not lost but delivered by a later
    // call.
    if (!m_textDirty || !IsVisible() || !m_textPane)
        return;
    m_textDirty = false;
    // New lines are appended (the pane wraps only from its last line on);
    // the whole text is given again only when the pane holds twice what the
    // engine text keeps, so a long session costs the same per line.
    const int first = m_textPane->FirstLine();
    // With a limit of N lines, a pane holding 2N - 1 is still appended to; at 2N the sum is 2N + 1
    // and the whole text replaces it.
    if (m_resync || m_textPane->LineCount() + 1 > int(2 * CEngineText::kMaxLines)) {
        m_textPane->SetText(m_text.Text().c_str());
        // Puts back the first line read before the text was replaced, so the reader's place is
        // kept as a line number.
        m_textPane->SetScrollPos(first);
    } else {
        m_textPane->AppendText(m_pending.c_str());
    }
    m_resync = false;
    // Cleared on both paths: the whole text already contains these lines, and keeping them would
    // show them twice.
    m_pending.clear();
    CScrollLink::Show(m_textPane.get(), m_slider.get());
}

void CEngineControl::SetChildrenShown(int flag)
{
    if (m_textPane)
        m_textPane->Show(flag);
    if (m_slider)
        m_slider->Show(flag);
    if (m_closeButton)
        m_closeButton->Show(flag);
}

void CEngineControl::Show(int flag)
{
    if (flag && !IsVisible())
        m_resync = true; // lines came while hidden
    if (IsLockedHidden())
        flag = 0;
    CFramePane::Show(flag);
    // Follows the frame's real state rather than the flag, which a locked pane has just had turned
    // to 0.
    SetChildrenShown(IsVisible());
    SyncText();
}

// Goes through MoveBy so the children keep their places: from (100, 50) to (0, 0) all shift by
// (-100, -50).
int CEngineControl::MoveTo(int x, int y) { return MoveBy(x - X(), y - Y()); }

int CEngineControl::MoveBy(int dx, int dy)
{
    int r = CFramePane::MoveBy(dx, dy);
    if (m_textPane)
        m_textPane->MoveBy(dx, dy);
    if (m_slider)
        m_slider->MoveBy(dx, dy);
    if (m_closeButton)
        m_closeButton->MoveBy(dx, dy);
    return r;
}

void CEngineControl::SetAlpha(int alpha)
{
    CFramePane::SetAlpha(alpha);
    if (m_textPane)
        m_textPane->SetAlpha(alpha);
    if (m_slider)
        m_slider->SetAlpha(alpha);
    if (m_closeButton)
        m_closeButton->SetAlpha(alpha);
}

void CEngineControl::Draw(const DisplayRect &area)
{
    if (!IsVisible())
        return;
    // GetLine only marks the text as changed, so lines taken since the last drawing reach the pane
    // here.
    SyncText();
    CFramePane::Draw(area);
    if (m_textPane)
        m_textPane->Draw(area);
    if (m_slider)
        m_slider->Draw(area);
    if (m_closeButton)
        m_closeButton->Draw(area);
}

int CEngineControl::ReceiveEvent(const PaneEvent &event)
{
    const int message = event.message;
    if (IsMouseMessage(message) || message == UM_MOUSE_LIKE_1 || message == UM_MOUSE_LIKE_2) {
        const int x = EventX(event), y = EventY(event);
        // The close button and the slider take their own presses; the rest
        // of the frame drags.
        CPane *target = nullptr;
        if (m_closeButton && m_closeButton->HitTest(x, y))
            target = m_closeButton.get();
        else if (m_textPane && m_textPane->HitTest(x, y))
            target = m_textPane.get();
        else if (m_slider && m_slider->HitTest(x, y))
            target = m_slider.get();
        if (target) {
            target->ReceiveEvent(event);
            return 0;
        }
        switch (message) {
        case WM_MOUSEMOVE: DragTo(x, y); break;
        case WM_LBUTTONDOWN: BeginDrag(x, y); break;
        case WM_LBUTTONUP: EndDrag(x, y); break;
        default: break;
        }
        return 0;
    }
    if (message == UM_COMMAND && event.wParam == kCloseButtonId && event.lParam == CButton::kClickedNotice) {
        PostToParent(UM_DIALOG_CLOSED, Id(), 0);
        return 0;
    }
    // Slider and text pane follow each other: the slider's new position scrolls the text, and the
    // text's own scrolling, below, updates the slider.
    if (message == UM_SET_POSITION && m_slider && event.wParam == m_slider->Id()) {
        CScrollLink::ScrollTo(m_textPane.get(), int(event.lParam));
        return 0;
    }
    if (message == UM_SCROLLED && m_textPane) {
        CScrollLink::Show(m_textPane.get(), m_slider.get());
        return 0;
    }
    if (message == WM_TIMER) {
        CFramePane::ReceiveEvent(event);
        if (m_closeButton)
            m_closeButton->ReceiveEvent(event);
    }
    return 0;
}
