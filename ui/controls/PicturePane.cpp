/*
 * Shows one picture in a pane and draws light and dark line pairs as separators. The picture pane
 * keeps its own position and size in step with the picture it owns, since hit tests subtract the
 * pane's position to find a picture pixel. While dragging is enabled, a press captures the mouse,
 * each move shifts the pane by the distance since the previous event, and the release ends the
 * capture. The separator keeps its lines as elements in absolute coordinates, so a move has to
 * shift each of them along with the pane.
 */
#include "ui/controls/PicturePane.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/LineDX8.h"
#include "display/PictureDX8.h"

CPicturePane::CPicturePane(CDisplay *display, int left, int top, int right, int bottom, int layer, int id)
    : CPane(display), m_picture(nullptr, {display})
{
    SetType(kPanePicturePane);
    SetPosition(left, top);
    // The right and bottom edges are exclusive: left 10 and right 30 give a width of 20.
    SetPaneSize(right - left, bottom - top);
    m_layer = layer;
    m_id = id;
}

CPicturePane::~CPicturePane()
{
    // The display must not keep a pointer to a destroyed pane as its capture target; a capture
    // held by another pane is left alone.
    if (m_display && m_display->GetCapturePane() == this)
        m_display->ReleaseCapture();
}

int CPicturePane::HitTest(int x, int y)
{
    if (!CPane::HitTest(x, y))
        return 0;
    // Without a picture, the whole area accepted by the base test counts as a hit.
    if (!m_picture)
        return 1;
    // The point is made relative to the pane: with the pane at (100, 50), a hit at (110, 55) tests
    // picture pixel (10, 5).
    return m_picture->IsPixelTransparent({x - m_x, y - m_y}, 1) ? 0 : 1;
}

int CPicturePane::MoveTo(int x, int y)
{
    CPane::MoveTo(x, y);
    if (m_picture)
        m_picture->SetPos(x, y);
    return 1;
}

int CPicturePane::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    if (m_picture)
        m_picture->MoveBy(dx, dy);
    return 1;
}

int CPicturePane::ReceiveEvent(const PaneEvent &event)
{
    if (!m_draggable)
        return 0;
    switch (event.message) {
    case WM_LBUTTONDOWN: BeginDrag(EventX(event), EventY(event)); break;
    case WM_MOUSEMOVE: DragTo(EventX(event), EventY(event)); break;
    case WM_LBUTTONUP: EndDrag(EventX(event), EventY(event)); break;
    default: break;
    }
    return 0;
}

void CPicturePane::Draw(const DisplayRect &)
{
    if (m_visible && m_picture)
        m_picture->Draw(nullptr);
}

void CPicturePane::SetAlpha(int alpha)
{
    if (m_picture)
        m_picture->SetAlpha(alpha);
}

int CPicturePane::GetAlpha() const { return m_picture ? m_picture->GetAlpha() : 0; }

int CPicturePane::LoadFromIni(CIniFile *ini, const char *section, const char *key)
{
    // The old picture goes first, so a failed load leaves the pane empty but with its former size
    // and name.
    m_picture.reset();
    if (!m_display)
        return 0;
    CPictureDX8 *picture = nullptr;
    if (!m_display->CreatePicture(&picture, ini, section, key, {m_x, m_y}) || !picture)
        return 0;
    // Ownership is taken before the sizing call, which resizes the picture held in m_picture as
    // well as the pane.
    m_picture.reset(picture);
    SetPictureSize(picture->GetWidth(), picture->GetHeight());
    SetName(key);
    return 1;
}

int CPicturePane::SetPicture(const char *sheetIni, const char *baseName)
{
    m_picture.reset();
    if (!m_display)
        return 0;
    CPictureDX8 *picture = nullptr;
    if (!m_display->CreatePictureFromIni(&picture, {m_x, m_y}, sheetIni, baseName) || !picture)
        return 0;
    m_picture.reset(picture);
    SetPictureSize(picture->GetWidth(), picture->GetHeight());
    SetName(baseName);
    return 1;
}

int CPicturePane::BeginDrag(int x, int y)
{
    m_lastX = x;
    m_lastY = y;
    m_dragging = m_captured = 1;
    if (m_display)
        m_display->SetCapture(this);
    return 1;
}

int CPicturePane::DragTo(int x, int y)
{
    if (!m_dragging)
        return 0;
    // Only the movement since the last event is added, so the grabbed point stays under the mouse:
    // pane x 100, last x 110 and new x 115 give 105.
    if (m_captured)
        MoveTo(m_x + x - m_lastX, m_y + y - m_lastY);
    m_lastX = x;
    m_lastY = y;
    return 1;
}

int CPicturePane::EndDrag(int, int)
{
    // A release counts only while this pane holds the capture; otherwise the drag flags stay as
    // they are.
    if (!m_display || m_display->GetCapturePane() != this)
        return 0;
    m_display->ReleaseCapture();
    m_dragging = m_captured = 0;
    return 1;
}

void CPicturePane::SetDrawMode(int mode)
{
    if (m_picture)
        m_picture->SetDrawMode(mode);
}

void CPicturePane::SetPictureSize(int width, int height)
{
    SetPaneSize(width, height);
    if (m_picture)
        m_picture->SetSize(width, height);
}

// ---- separator ---------------------------------------------------------------------------

CSeparator::CSeparator(CDisplay *display) : CPane(display) { SetType(kPaneSeparator); }

int CSeparator::FlagsOf(const char *light)
{
    int flags = 0;
    // A null text gives 0, other letters are ignored, and "nw" gives 3, both flags.
    for (const char *p = light; p && *p; ++p) {
        if (*p == 'n' || *p == 'N')
            flags |= kLightTop;
        if (*p == 'w' || *p == 'W')
            flags |= kLightLeft;
    }
    return flags;
}

int CSeparator::Setup(int x, int y, int width, int height, uint32_t light, uint32_t dark, int flags)
{
    SetPosition(x, y);
    SetPaneSize(width, height);
    // Lines from an earlier call are removed, so a repeated setup replaces them.
    DeleteAllElements();
    if (!m_display)
        return 0;
    int result = 1;
    auto line = [&](int x1, int y1, int x2, int y2, uint32_t colour) {
        CLineDX8 *element = nullptr;
        result = m_display->CreateLine(&element, {x1, y1}, {x2, y2}, colour, 1, 255);
        AddElement(element);
    };
    // A vertical pair from (px, top) to (px, bottom) and a horizontal one.
    auto vertical = [&](int px, int top, int bottom) {
        // The pair covers columns px and px + 1; at px 10 with kLightLeft the light line is at 10
        // and the dark at 11, without it they swap.
        line(px + (flags & kLightLeft ? 0 : 1), top, px + (flags & kLightLeft ? 0 : 1), bottom, light);
        line(px + (flags & kLightLeft ? 1 : 0), top, px + (flags & kLightLeft ? 1 : 0), bottom, dark);
    };
    auto horizontal = [&](int py, int left, int right) {
        line(left, py + (flags & kLightTop ? 0 : 1), right, py + (flags & kLightTop ? 0 : 1), light);
        line(left, py + (flags & kLightTop ? 1 : 0), right, py + (flags & kLightTop ? 1 : 0), dark);
    };
    if (width == 1) {
        vertical(x, y, y + height - 1);
    } else if (height == 1) {
        horizontal(y, x, x + width - 1);
    } else {
        horizontal(y, x, x + width - 1);
        horizontal(y + height - 1, x, x + width - 1);
        vertical(x, y, y + height + 1);
        vertical(x + width - 1, y, y + height + 1);
    }
    return result;
}

// The offset is taken from the old position, before MoveBy changes it.
int CSeparator::MoveTo(int x, int y) { return CSeparator::MoveBy(x - m_x, y - m_y); }

int CSeparator::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    for (CDisplayElement *element : m_elements)
        element->MoveBy(dx, dy);
    return 1;
}

void CSeparator::Draw(const DisplayRect &)
{
    for (CDisplayElement *element : m_elements)
        element->Draw(nullptr);
}

void CSeparator::SetAlpha(int alpha)
{
    for (CDisplayElement *element : m_elements)
        element->SetAlpha(alpha);
}
