/*
 * Builds a window frame from up to eight edge pictures, a filled middle and a caption, and lets
 * the mouse drag or resize it. LoadFrame takes the title height, side width and bottom height from
 * the loaded pictures, and BeginDrag later uses the title height to tell a move from a resize. The
 * parts hold screen positions of their own, so MoveBy shifts them all along with the pane.
 * BeginDrag, DragTo and EndDrag share the drag flags and the last pointer position, timer messages
 * advance a slide, and Draw advances the fade-in.
 */
#include "ui/FramePane.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "platform/Time.h"
#include "ui/IniValues.h"
#include "ui/RootPane.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Stands for a missing number in ReadPosition, so a frame really saved at -9999 counts as not
// saved.
constexpr int kNotSaved = -9999;
constexpr int kCaptionAlpha = 150;
constexpr int kCaptionRightMargin = 40;
constexpr int kCaptionTop = 9;

int PictureWidth(const CPictureDX8 *p) { return p ? p->GetWidth() : 0; }
int PictureHeight(const CPictureDX8 *p) { return p ? p->GetHeight() : 0; }

// Stretches a one-piece edge picture to a size.
void Stretch(CPictureDX8 *picture, int width, int height)
{
    if (!picture)
        return;
    picture->SetDrawMode(1);
    // A frame narrower than its two corners gives a negative width, which is cut to 0.
    picture->SetSize(std::max(width, 0), std::max(height, 0));
}

} // namespace

// The handles get their deleter here once; later resets change the element and keep the display it
// goes back to.
CFramePane::CFramePane(CDisplay *display)
    : CPane(display), m_imgTL(nullptr, {display}), m_imgTC(nullptr, {display}), m_imgTR(nullptr, {display}),
      m_imgML(nullptr, {display}), m_imgMR(nullptr, {display}), m_imgBL(nullptr, {display}),
      m_imgBC(nullptr, {display}), m_imgBR(nullptr, {display}), m_background(nullptr, {display}),
      m_caption(nullptr, {display})
{
    CFramePane::ResetFields();
}

CFramePane::CFramePane(CDisplay *display, const DisplayRect &rect) : CFramePane(display)
{
    SetPosition(rect.left, rect.top);
    SetPaneSize(rect.right - rect.left, rect.bottom - rect.top);
}

CFramePane::~CFramePane()
{
    CPane::ReleaseCapture();
    DeleteFrameParts();
    m_caption.reset();
}

void CFramePane::ResetFields()
{
    m_titleDrag = 0;
    m_frameOpacity = 255;
    m_titleHeight = m_leftWidth = m_rightWidth = m_bottomHeight = 0;
    DeleteFrameParts();
    m_leftStrip = m_rightStrip = DisplayRect{};
    m_dragX = m_dragY = 0;
    m_dragging = m_moving = m_resizing = 0;
    m_frameShown = 1;
    // Draw fades in from here: with the default step of 10 the alpha reaches 250 after 25 frames
    // and 255 on the 26th.
    m_fadeAlpha = 0;
    m_fadeStep = 10;
    m_fadeTarget = 255;
    m_slideStepX = m_slideStepY = 0;
    m_slideTargetX = m_slideTargetY = 0;
    m_slideInterval = 0;
    m_slideLastTick = 0;
    m_caption.reset();
    m_resizable = 0;
    SetType(kPaneFramePane);
    m_id = 0;
    SetPosition(0, 0);
    SetPaneSize(0, 0);
}

void CFramePane::DeleteFrameParts()
{
    for (auto *part : {&m_imgTL, &m_imgTC, &m_imgTR, &m_imgML, &m_imgMR, &m_imgBL, &m_imgBC, &m_imgBR})
        part->reset();
    m_background.reset();
}

// The two arrays must stay in the same order, as a key shares its index with its picture. Null for
// an unknown key or a picture that was not loaded.
CPictureDX8 *CFramePane::Part(const char *key) const
{
    static const char *const keys[] = {"ImgTL", "ImgTC", "ImgTR", "ImgML", "ImgMR", "ImgBL", "ImgBC", "ImgBR"};
    const ElementPtr<CPictureDX8> *parts[] = {&m_imgTL, &m_imgTC, &m_imgTR, &m_imgML,
                                              &m_imgMR, &m_imgBL, &m_imgBC, &m_imgBR};
    for (int i = 0; i < 8; ++i)
        if (key && std::strcmp(key, keys[i]) == 0)
            return parts[i]->get();
    return nullptr;
}

// ---- loading -------------------------------------------------------------------------

void CFramePane::LoadFromIni(const char *section, CIniFile *ini)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    m_titleDrag = 1;
    if (ini) {
        SetPosition(ini->GetInt(section, "X", -1), ini->GetInt(section, "Y", -1));
        SetPaneSize(ini->GetInt(section, "W", -1), ini->GetInt(section, "H", -1));
    }
    // Comes after the position and size, because LoadFrame lays the parts out from them.
    LoadFrame(section, ini);
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    if (user)
        m_fadeStep = user->GetInt("App", "FadeIn", m_fadeStep);
}

ElementPtr<CPictureDX8> CFramePane::MakePart(CIniFile *ini, const char *section, const char *key, DisplayPoint at)
{
    ElementPtr<CPictureDX8> part(nullptr, {m_display});
    if (!m_display || !ini || !ini->GetValue(section, key))
        return part;
    CPictureDX8 *picture = nullptr;
    m_display->CreatePicture(&picture, ini, section, key, at);
    part.reset(picture);
    return part;
}

void CFramePane::LoadFrame(const char *section, CIniFile *ini)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    DeleteFrameParts();
    const int x = m_x, y = m_y, width = m_width, height = m_height;

    // The top left picture sets the title height and the middle left one the width of both sides,
    // so they load before the parts placed by them.
    m_imgTL = MakePart(ini, section, "ImgTL", {x, y});
    m_titleHeight = PictureHeight(m_imgTL.get());
    m_imgML = MakePart(ini, section, "ImgML", {x, y + m_titleHeight});
    m_leftWidth = m_rightWidth = PictureWidth(m_imgML.get());
    m_imgBL = MakePart(ini, section, "ImgBL", {x, y});
    m_bottomHeight = PictureHeight(m_imgBL.get());
    if (m_imgBL)
        m_imgBL->SetPos(x, y + height - m_bottomHeight);
    // For a 400 by 300 frame with sides of 10, a title of 30 and a bottom of 20, the middle is 380
    // by 250.
    const int middleWidth = width - 2 * m_leftWidth;
    const int middleHeight = height - m_titleHeight - m_bottomHeight;

    m_imgTR = MakePart(ini, section, "ImgTR", {x, y});
    if (m_imgTR)
        m_imgTR->SetPos(x + width - m_imgTR->GetWidth(), y);
    m_imgBR = MakePart(ini, section, "ImgBR", {x, y});
    if (m_imgBR)
        m_imgBR->SetPos(x + width - m_imgBR->GetWidth(), y + height - m_imgBR->GetHeight());
    m_imgTC = MakePart(ini, section, "ImgTC", {x + PictureWidth(m_imgTL.get()), y});
    // Fills the gap between the corners: 400 wide with corners of 40 and 60 leaves 300. Both
    // corners must be loaded by now.
    Stretch(m_imgTC.get(), width - PictureWidth(m_imgTR.get()) - PictureWidth(m_imgTL.get()),
            PictureHeight(m_imgTL.get()));
    m_imgBC = MakePart(ini, section, "ImgBC", {x + PictureWidth(m_imgBL.get()), y});
    if (m_imgBC) {
        Stretch(m_imgBC.get(), width - PictureWidth(m_imgBR.get()) - PictureWidth(m_imgBL.get()),
                PictureHeight(m_imgBL.get()));
        // Placed after stretching, since the stretch changes the height it is aligned by.
        m_imgBC->SetPos(m_imgBC->GetX(), y + height - m_imgBC->GetHeight());
    }
    m_imgMR = MakePart(ini, section, "ImgMR", {x + width - m_leftWidth, y + m_titleHeight});

    m_leftStrip = {x, y + m_titleHeight, x + m_leftWidth, y + m_titleHeight + middleHeight};
    m_rightStrip = {x + m_leftWidth + middleWidth, y + m_titleHeight, x + 2 * m_leftWidth + middleWidth,
                    y + m_titleHeight + middleHeight};

    IniColor bg = ReadIniColor(ini, section, "BgColor", {0, 0, 0, 255});
    // The alpha of BgColor dims the whole frame, not just the fill; see SetAlpha.
    m_frameOpacity = bg.alpha;
    const char *middle = ini ? ini->GetString(section, "ImgMC", "show") : "show";
    if (m_display && (!middle || strcasecmp(middle, "none") != 0)) {
        // The fill is a rectangle element: it moves and grows with the frame.
        CRectDX8 *fill = nullptr;
        if (m_display->CreateRect(&fill, {x + m_leftWidth, y + m_titleHeight}, {middleWidth, middleHeight}, bg.Value(),
                                  0, 0, 255))
            m_background.reset(fill);
    }
}

// ---- position ---------------------------------------------------------------------------

int CFramePane::MoveTo(int x, int y) { return CFramePane::MoveBy(x - m_x, y - m_y); }

// Everything with screen coordinates moves here. The side pictures are also placed from the strips
// at each draw, so a strip left behind would leave its edge behind.
int CFramePane::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    for (DisplayRect *strip : {&m_leftStrip, &m_rightStrip}) {
        strip->left += dx, strip->right += dx;
        strip->top += dy, strip->bottom += dy;
    }
    MoveElementBy(m_caption.get(), dx, dy);
    for (auto *part : {&m_imgTL, &m_imgTC, &m_imgTR, &m_imgML, &m_imgMR, &m_imgBL, &m_imgBC, &m_imgBR})
        MoveElementBy(part->get(), dx, dy);
    MoveElementBy(m_background.get(), dx, dy);
    return 1;
}

// Steps are signed and are taken on timer messages. An axis with step 0 must already be at its
// target, or the slide never ends.
void CFramePane::StartSlide(int targetX, int targetY, int stepX, int stepY, int intervalMs)
{
    m_slideTargetX = targetX;
    m_slideTargetY = targetY;
    m_slideStepX = stepX;
    m_slideStepY = stepY;
    m_slideInterval = intervalMs;
    m_slideLastTick = Now();
}

void CFramePane::AdvanceSlide()
{
    if (m_slideStepX == 0 && m_slideStepY == 0)
        return;
    uint32_t now = Now();
    // A negative interval counts as 0; cast directly it would become a huge unsigned wait.
    if (platform::TicksBetween(m_slideLastTick, now) <= uint32_t(std::max(m_slideInterval, 0)))
        return;
    m_slideLastTick = now;
    // Shortens the last step: at 95 with target 100, a step of 10 becomes 5. An axis that has
    // arrived gets 0 while the other goes on.
    auto cut = [](int step, int remaining) {
        if (step > 0 && step > remaining)
            return remaining;
        if (step < 0 && step < remaining)
            return remaining;
        return step;
    };
    int stepX = cut(m_slideStepX, m_slideTargetX - m_x);
    int stepY = cut(m_slideStepY, m_slideTargetY - m_y);
    MoveBy(stepX, stepY);
    if (m_x == m_slideTargetX && m_y == m_slideTargetY)
        m_slideStepX = m_slideStepY = 0;
}

void CFramePane::ClampOnScreen(int *x, int *y) const
{
    int designWidth = m_display ? m_display->Width() : 1024;
    int designHeight = m_display ? m_display->Height() : 768;
    // The lower bound first, then the upper: a frame wider than the screen
    // is held at the right limit.
    *x = std::min(std::max(*x, -kScreenMargin), designWidth - m_width + kScreenMargin);
    *y = std::min(std::max(*y, -kScreenMargin), designHeight - m_height + kScreenMargin);
}

// ---- settings ---------------------------------------------------------------------------

void CFramePane::SaveSettings(const char *section, const char *key, CIniFile *ini)
{
    if (!section || !key)
        return;
    if (!ini && m_display)
        ini = m_display->GetUserIni();
    if (!ini)
        return;
    char value[64];
    // Written as x, y, visible, for example 120,80,1; ReadPosition takes the numbers by that
    // order.
    std::snprintf(value, sizeof value, "%d,%d,%d", m_x, m_y, m_visible);
    ini->SetValue(section, key, value);
    ini->Save();
}

// The position is all or nothing: x and y are written only if both were saved. visible is filled
// in on its own, even when the result is 0, and its incoming value serves as the default.
int CFramePane::ReadPosition(const char *section, const char *key, int *x, int *y, int *visible, CIniFile *ini)
{
    if (!ini && m_display)
        ini = m_display->GetUserIni();
    if (!ini || !section || !key)
        return 0;
    int savedX = ini->GetIntN(section, key, 0, kNotSaved);
    int savedY = ini->GetIntN(section, key, 1, kNotSaved);
    if (visible)
        *visible = ini->GetIntN(section, key, 2, *visible);
    if (savedX == kNotSaved || savedY == kNotSaved)
        return 0;
    if (x)
        *x = savedX;
    if (y)
        *y = savedY;
    return 1;
}

int CFramePane::RestorePosition(const char *section, const char *key, CIniFile *ini, int applyVisible,
                                int defaultVisible)
{
    if (!section || !key)
        return 0;
    int x = m_x, y = m_y, visible = defaultVisible;
    int found = ReadPosition(section, key, &x, &y, &visible, ini);
    // Visibility is applied even when no position was saved.
    if (applyVisible)
        Show(visible);
    if (!found)
        return 0;
    // A position saved on a larger screen, or edited by hand, must not put
    // the window where it cannot be reached.
    ClampOnScreen(&x, &y);
    MoveTo(x, y);
    return 1;
}

// ---- dragging -----------------------------------------------------------------------------

void CFramePane::Activate()
{
    if (Root())
        Root()->Activate(this);
}

int CFramePane::BeginDrag(int x, int y)
{
    if (!m_frameShown)
        return 0;
    // A press that hits the frame activates it, whether or not a drag follows.
    if (HitTest(x, y))
        Activate();
    m_moving = y >= m_y && y < m_y + m_titleHeight;
    // The resize band runs from the top of the bottom left picture to the lower edge, so a frame
    // without that picture cannot be resized by mouse.
    m_resizing = m_resizable && m_imgBL && y >= m_imgBL->GetY() && y < m_y + m_height;
    if (m_moving ? !m_titleDrag : !m_resizing) {
        m_moving = m_resizing = 0;
        return 0;
    }
    m_dragX = x;
    m_dragY = y;
    m_dragging = 1;
    // EndDrag only acts for the pane that holds the capture, so without this the drag flags would
    // stay set.
    if (m_display)
        m_display->SetCapture(this);
    return 1;
}

int CFramePane::DragTo(int x, int y)
{
    if (!m_dragging)
        return 0;
    int dy = y - m_dragY;
    if (m_moving) {
        int newX = m_x + (x - m_dragX), newY = m_y + dy;
        ClampOnScreen(&newX, &newY);
        MoveTo(newX, newY);
    }
    if (m_resizing && m_resizable)
        ResizeBy(0, dy);
    // The next move counts from here, so each call applies only the distance since the last one.
    m_dragX = x;
    m_dragY = y;
    return 1;
}

int CFramePane::EndDrag(int, int)
{
    if (!m_display || m_display->GetCapturePane() != this)
        return 0;
    m_display->ReleaseCapture();
    m_dragging = m_moving = m_resizing = 0;
    return 1;
}

int CFramePane::ResizeBy(int dw, int dh)
{
    int adjusted = 0;
    // The bottom left picture tells whether a frame is loaded; without it only the pane's size
    // changes and the result is 0.
    if (m_imgBL) {
        // The side pictures are tiled over the strips, so longer strips are enough and nothing is
        // stretched for height.
        m_leftStrip.bottom += dh;
        m_rightStrip.left += dw, m_rightStrip.right += dw;
        m_rightStrip.bottom += dh;
        if (dw != 0) {
            int middle = m_width + dw - m_leftWidth - m_rightWidth;
            Stretch(m_imgTC.get(), middle, PictureHeight(m_imgTC.get()));
            Stretch(m_imgBC.get(), middle, PictureHeight(m_imgBC.get()));
        }
        MoveElementBy(m_imgTR.get(), dw, 0);
        MoveElementBy(m_imgMR.get(), dw, 0);
        MoveElementBy(m_imgBL.get(), 0, dh);
        MoveElementBy(m_imgBC.get(), 0, dh);
        MoveElementBy(m_imgBR.get(), dw, dh);
        if (m_background)
            m_background->SetSize({m_background->GetWidth() + dw, m_background->GetHeight() + dh}, 1);
        adjusted = 1;
    }
    // Changed last, because the middle width above adds dw to the old width.
    m_width += dw;
    m_height += dh;
    return adjusted;
}

// ---- events and drawing -----------------------------------------------------------------------

int CFramePane::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_TIMER: AdvanceSlide(); break;
    case WM_MOUSEMOVE: DragTo(EventX(event), EventY(event)); break;
    case WM_LBUTTONDOWN: BeginDrag(EventX(event), EventY(event)); break;
    case WM_LBUTTONUP: EndDrag(EventX(event), EventY(event)); break;
    default: break;
    }
    return 0;
}

void CFramePane::SetAlpha(int alpha)
{
    m_fadeAlpha = alpha;
    m_alpha = alpha;
    SetElementAlpha(m_caption.get(), kCaptionAlpha);
    // Scales by the frame's own opacity: alpha 128 with opacity 200 gives 100. The caption above
    // keeps its fixed alpha.
    int partAlpha = alpha * m_frameOpacity / 255;
    for (auto *part : {&m_imgTL, &m_imgTC, &m_imgTR, &m_imgML, &m_imgMR, &m_imgBL, &m_imgBC, &m_imgBR})
        SetElementAlpha(part->get(), partAlpha);
    SetElementAlpha(m_background.get(), partAlpha);
}

void CFramePane::TilePicture(CPictureDX8 *picture, const DisplayRect &, const DisplayRect &rect)
{
    // A picture without a size would never advance the loops.
    if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        return;
    const int w = picture->GetWidth(), h = picture->GetHeight();
    // Tiles are not cut: 100 high pictures in a 250 high strip end 50 below it, and Draw paints
    // the bottom pictures afterwards, over the overhang.
    for (int y = rect.top; y < rect.bottom; y += h)
        for (int x = rect.left; x < rect.right; x += w) {
            picture->SetPos(x, y);
            picture->Draw(nullptr);
        }
}

void CFramePane::Draw(const DisplayRect &area)
{
    // The fade step comes before the visibility test, so calls made while the frame is hidden
    // count too.
    if (m_fadeAlpha < m_fadeTarget) {
        int faded = std::min(m_fadeAlpha + m_fadeStep, m_fadeTarget);
        if (faded != m_fadeAlpha)
            SetAlpha(faded);
    }
    if (!m_frameShown || !m_visible)
        return;
    if (m_titleShown) {
        for (CPictureDX8 *part : {m_imgTL.get(), m_imgTC.get(), m_imgTR.get()})
            if (part)
                part->Draw(nullptr);
    }
    if (m_background)
        m_background->Draw(nullptr);
    TilePicture(m_imgML.get(), area, m_leftStrip);
    TilePicture(m_imgMR.get(), area, m_rightStrip);
    for (CPictureDX8 *part : {m_imgBL.get(), m_imgBC.get(), m_imgBR.get()})
        if (part)
            part->Draw(nullptr);
    if (m_titleShown && m_caption)
        m_caption->Draw(nullptr);
}

void CFramePane::SetCaption(const char *text)
{
    if (!text || !m_display)
        return;
    m_caption.reset();
    CIniFile *app = m_display->AppIni();
    auto measure = [&](const char *font, DisplayRect *box) {
        *box = {0, 0, m_width > 0 ? m_width : 1024, 0};
        if (!m_display->MeasureText(text, DT_SINGLELINE, app, font, box))
            return false;
        return true;
    };
    const char *font = "CaptionFont";
    DisplayRect box;
    measure(font, &box);
    int textWidth = box.right - box.left;
    // Right-aligned: at x 100 with width 400, a text of 250 starts at 210. A text of 370 would
    // start at 90, left of the frame, and takes the small font.
    int captionX = m_x + m_width - textWidth - kCaptionRightMargin;
    if (m_x >= captionX) {
        // Too long for the caption font: the small font.
        font = "Font1";
        measure(font, &box);
        textWidth = box.right - box.left;
        captionX = m_x + m_width - textWidth - kCaptionRightMargin;
    }
    CTextDX8 *caption = nullptr;
    if (m_display->CreateText(&caption, app, {captionX, m_y + kCaptionTop}, {textWidth, box.bottom - box.top}, text,
                              0xFFFFFF, DT_SINGLELINE, font)) {
        m_caption.reset(caption);
        // Set here too, because Draw stops calling SetAlpha once the fade is done.
        SetElementAlpha(caption, kCaptionAlpha);
    }
}
