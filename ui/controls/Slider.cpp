/*
 * Draws a slider from three bar and three thumb pictures and turns mouse input into positions,
 * with a progress bar built on the same pieces. LayoutTrack derives the track from the pane's
 * place, its size and the thumb length, and PlaceThumb derives the thumb's place from the track
 * and the range, so the first must run before the second whenever the size changes. Drags and
 * clicks beside the thumb go through SetRange and then post UM_SET_POSITION to the parent. The
 * progress bar stores its position reversed and fills from one fixed end.
 */
#include "ui/controls/Slider.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/PictureDX8.h"

#include <algorithm>

CSlider::CSlider(CDisplay *display)
    : CPane(display), m_barTop(nullptr, {display}), m_barMid(nullptr, {display}), m_barBottom(nullptr, {display}),
      m_thumbTop(nullptr, {display}), m_thumbMid(nullptr, {display}), m_thumbBottom(nullptr, {display})
{
    SetType(kPaneSlider);
}

CSlider::~CSlider()
{
    // A slider deleted in mid-drag still holds the capture and must give it up, or the display
    // would keep pointing at a dead pane.
    if (m_display && m_display->GetCapturePane() == this)
        m_display->ReleaseCapture();
}

// Length along the slider's axis; a missing piece counts as 0, so the layout closes up over it.
int CSlider::Extent(const CPictureDX8 *p) const
{
    if (!p)
        return 0;
    return m_vertical ? p->GetHeight() : p->GetWidth();
}

int CSlider::LoadFromIni(CIniFile *ini, const char *section)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    if (!ini || !m_display)
        return 0;
    const int x = ini->GetInt(section, "X", 0), y = ini->GetInt(section, "Y", 0);
    SetPosition(x, y);
    SetPaneSize(ini->GetInt(section, "W", 0), ini->GetInt(section, "H", 0));
    m_vertical = ini->GetInt(section, "Vertical", 1);
    m_opacity = ini->GetInt(section, "Opacity", 102);
    // The suffix joins each key, so a vertical slider reads BarTopV and a horizontal one BarTopH.
    const char *suffix = m_vertical ? "V" : "H";
    auto make = [&](const char *name, int width, int height, int direct) {
        ElementPtr<CPictureDX8> picture(nullptr, {m_display});
        std::string key = std::string(name) + suffix;
        CPictureDX8 *p = nullptr;
        if (ini->GetValue(section, key.c_str()))
            m_display->CreatePicture(&p, ini, section, key.c_str(), {x, y}, width, height, direct);
        picture.reset(p);
        return picture;
    };
    m_barTop = make("BarTop", 0, 0, 3);
    m_barMid = make("BarMid", 0, 0, 3);
    m_barBottom = make("BarBot", 0, 0, 3);
    m_thumbTop = make("ThbTop", 0, 0, 3);
    // The thumb middle gets a texture of its own, tiled to the length along
    // the axis (the other size is the picture's own).
    int thumbWidth = ini->GetInt(section, "ThbWidth", 0), thumbHeight = ini->GetInt(section, "ThbHeight", 0);
    m_thumbMid = m_vertical ? make("ThbMid", 0, thumbHeight, 0) : make("ThbMid", thumbWidth, 0, 0);
    m_thumbBottom = make("ThbBot", 0, 0, 3);
    LayoutTrack();
    m_min = 0, m_max = 100, m_range = 100, m_position = 0;
    m_pageStep = 10;
    PlaceThumb();
    return 1;
}

void CSlider::LayoutTrack()
{
    const int x = m_x, y = m_y;
    if (m_vertical) {
        if (m_barTop)
            m_barTop->SetPos(x, y);
        if (m_barMid)
            m_barMid->SetPos(x, y + Extent(m_barTop.get()));
        if (m_barBottom)
            m_barBottom->SetPos(x, y + m_height - Extent(m_barBottom.get()));
    } else {
        // Lying down, the bottom piece is the left end and the top piece the right end.
        if (m_barBottom)
            m_barBottom->SetPos(x, y);
        if (m_barMid)
            m_barMid->SetPos(x + Extent(m_barBottom.get()), y);
        if (m_barTop)
            m_barTop->SetPos(x + m_width - Extent(m_barTop.get()), y);
    }
    m_thumbLength = m_thumbTop && m_thumbMid && m_thumbBottom
                        ? Extent(m_thumbTop.get()) + Extent(m_thumbMid.get()) + Extent(m_thumbBottom.get())
                        : 0;
    m_trackStart = m_vertical ? y : x;
    // The track is the range of the thumb's leading edge, so the thumb length comes off: y 50,
    // height 200 and a thumb of 30 give 50 to 220, length 170.
    m_trackEnd = m_trackStart + (m_vertical ? m_height : m_width) - m_thumbLength;
    m_trackLength = m_trackEnd - m_trackStart;
}

void CSlider::SetSize(int width, int height)
{
    SetPaneSize(width, height);
    LayoutTrack();
    PlaceThumb();
}

void CSlider::SetRange(int min, int position, int max)
{
    // A max below min becomes min, which keeps m_range from going negative and the clamp below
    // valid.
    if (max < min)
        max = min;
    m_min = min;
    m_max = max;
    m_range = max - min;
    m_position = std::clamp(position, min, max);
    PlaceThumb();
}

void CSlider::PlaceThumb()
{
    // Position 25 of 0 to 100 on a track of 170 from 50 gives 50 + 25 * 170 / 100 = 92; an empty
    // range skips the division and puts the thumb at the start.
    m_thumbPos = m_range == 0 ? m_trackStart : m_trackStart + (m_position - m_min) * m_trackLength / m_range;
    if (m_vertical) {
        int y = m_thumbPos;
        for (CPictureDX8 *piece : {m_thumbTop.get(), m_thumbMid.get(), m_thumbBottom.get()})
            if (piece) {
                piece->SetPos(m_x, y);
                y += piece->GetHeight();
            }
    } else {
        int x = m_thumbPos;
        for (CPictureDX8 *piece : {m_thumbBottom.get(), m_thumbMid.get(), m_thumbTop.get()})
            if (piece) {
                piece->SetPos(x, m_y);
                x += piece->GetWidth();
            }
    }
}

int CSlider::MoveTo(int x, int y) { return CSlider::MoveBy(x - m_x, y - m_y); }

int CSlider::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    for (auto *piece : {&m_barTop, &m_barMid, &m_barBottom, &m_thumbTop, &m_thumbMid, &m_thumbBottom})
        MoveElementBy(piece->get(), dx, dy);
    int along = m_vertical ? dy : dx;
    m_trackStart += along;
    m_trackEnd += along;
    m_thumbPos += along;
    return 1;
}

void CSlider::SetAlpha(int alpha)
{
    // m_opacity is a ceiling: with 102, an alpha of 255 becomes 102 and one of 50 stays.
    alpha = std::min(alpha, m_opacity);
    for (auto *piece : {&m_barTop, &m_barMid, &m_barBottom, &m_thumbTop, &m_thumbMid, &m_thumbBottom})
        SetElementAlpha(piece->get(), alpha);
}

int CSlider::ReceiveEvent(const PaneEvent &event)
{
    const int message = event.message;
    if (!IsMouseMessage(message) && message != UM_MOUSE_LIKE_1 && message != UM_MOUSE_LIKE_2)
        return 0;
    // Refreshed from each mouse event's own flags, so a drag stops following the pointer if the
    // button went up unnoticed.
    m_buttonDown = int(event.wParam & platform::MK_LBUTTON);
    const PanePoint point = EventPoint(event);
    switch (message) {
    case WM_MOUSEMOVE: OnMouseMove(point); break;
    case WM_LBUTTONDOWN: OnLButtonDown(point); break;
    case WM_LBUTTONUP: OnLButtonUp(point); break;
    default: break;
    }
    return 0;
}

int CSlider::OnLButtonDown(PanePoint point)
{
    int a = Along(point);
    int top = m_vertical ? (m_thumbTop ? m_thumbTop->GetY() : m_thumbPos) : m_thumbPos;
    int end = top + m_thumbLength;
    if (m_thumbLength > 0 && a >= top && a < end) {
        m_dragging = 1;
        // Remembers where within the thumb the press fell; without it the thumb's edge would jump
        // to the pointer.
        m_grabOffset = a - top;
        if (m_display)
            m_display->SetCapture(this);
        return 1;
    }
    m_dragging = 0;
    return 0;
}

int CSlider::OnMouseMove(PanePoint point)
{
    if (!m_buttonDown || !m_dragging)
        return 0;
    // The inverse of PlaceThumb: a thumb at 92 grabbed at 100 has offset 8, and a move to 134 on a
    // track of 170 from 50 gives (134 - 8 - 50) * 100 / 170 = 44 in a range of 0 to 100. The
    // division needs a track longer than 0.
    int value =
        m_trackLength > 0 ? m_min + (Along(point) - m_grabOffset - m_trackStart) * m_range / m_trackLength : m_min;
    value = std::clamp(value, m_min, m_max);
    SetRange(m_min, value, m_max);
    PostToParent(UM_SET_POSITION, m_id, value);
    return 1;
}

int CSlider::OnLButtonUp(PanePoint point)
{
    // A release without a drag pages by m_pageStep, back when the pointer is before the thumb and
    // forward otherwise. The clamped m_position is posted, so 95 plus 10 reports 100 when that is
    // the maximum.
    if (!m_dragging) {
        int position = Along(point) < m_thumbPos ? m_position - m_pageStep : m_position + m_pageStep;
        SetRange(m_min, position, m_max);
        PostToParent(UM_SET_POSITION, m_id, m_position);
    }
    m_dragging = 0;
    if (m_display && m_display->GetCapturePane() == this) {
        m_display->ReleaseCapture();
        return 1;
    }
    return 0;
}

// Fills an area with whole tiles: a span of 50 with tiles of 20 draws at 0, 20 and 40, the last
// reaching past the end. Callers pass a far edge one past the near one to get a single row or
// column.
void CSlider::Repeat(CPictureDX8 *picture, int left, int top, int right, int bottom)
{
    if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        return;
    for (int y = top; y < bottom; y += picture->GetHeight())
        for (int x = left; x < right; x += picture->GetWidth()) {
            picture->SetPos(x, y);
            picture->Draw(nullptr);
        }
}

void CSlider::Draw(const DisplayRect &)
{
    if (!m_visible)
        return;
    if (m_vertical) {
        int top = m_y + Extent(m_barTop.get()), bottom = m_y + m_height - Extent(m_barBottom.get());
        if (m_barTop)
            m_barTop->Draw(nullptr);
        Repeat(m_barMid.get(), m_x, top, m_x + 1, bottom);
        if (m_barBottom)
            m_barBottom->Draw(nullptr);
    } else {
        int left = m_x + Extent(m_barBottom.get()), right = m_x + m_width - Extent(m_barTop.get());
        if (m_barBottom)
            m_barBottom->Draw(nullptr);
        Repeat(m_barMid.get(), left, m_y, right, m_y + 1);
        if (m_barTop)
            m_barTop->Draw(nullptr);
    }
    for (CPictureDX8 *piece : {m_thumbTop.get(), m_thumbMid.get(), m_thumbBottom.get()})
        if (piece)
            piece->Draw(nullptr);
}

// ---- progress bar --------------------------------------------------------------------------

CProgressBar::CProgressBar(CDisplay *display) : CSlider(display) { SetType(kPaneProgressBar); }

void CProgressBar::SetRange(int min, int position, int max)
{
    m_shown = std::clamp(position, min, std::max(min, max));
    // The base gets the unfilled share: 30 of 0 to 100 is stored as 70, while m_shown keeps 30.
    CSlider::SetRange(min, max - position, max);
}

void CProgressBar::PlaceThumb()
{
    // thumbPos is where the unfilled part ends: the fill grows from the bottom
    // (vertical) or from the left (horizontal) as the position grows.
    m_thumbPos = m_range == 0 ? m_trackStart : m_trackStart + (m_position - m_min) * m_trackLength / m_range;
    // Standing, the bottom piece stays at the pane's lower edge and the top piece moves up as the
    // fill grows.
    if (m_vertical) {
        if (m_thumbTop)
            m_thumbTop->SetPos(m_x, m_thumbPos);
        if (m_thumbMid)
            m_thumbMid->SetPos(m_x, m_thumbPos + Extent(m_thumbTop.get()));
        if (m_thumbBottom)
            m_thumbBottom->SetPos(m_x, m_y + m_height - m_thumbBottom->GetHeight());
    } else {
        int left = Extent(m_thumbBottom.get());
        if (m_thumbBottom)
            m_thumbBottom->SetPos(m_x, m_y);
        if (m_thumbMid)
            m_thumbMid->SetPos(m_x + left, m_y);
        // Undoes the reversal: a stored 70 of 0 to 100 on a track of 170 gives (100 - 70 - 0) *
        // 170 / 100 = 51 filled.
        int filled = m_range == 0 ? 0 : (m_max - m_position - m_min) * m_trackLength / m_range;
        if (m_thumbTop)
            m_thumbTop->SetPos(m_x + left + filled, m_y);
    }
}

void CProgressBar::Draw(const DisplayRect &)
{
    // Both fill ends are needed, as the middle is tiled between their edges; the bar behind is
    // drawn only when all three of its pieces exist.
    if (!m_visible || !m_thumbTop || !m_thumbBottom)
        return;
    if (m_barTop && m_barMid && m_barBottom) {
        if (m_vertical) {
            m_barTop->Draw(nullptr);
            Repeat(m_barMid.get(), m_x, m_y + m_barTop->GetHeight(), m_x + 1,
                   m_y + m_height - m_barBottom->GetHeight());
            m_barBottom->Draw(nullptr);
        } else {
            m_barBottom->Draw(nullptr);
            Repeat(m_barMid.get(), m_x + m_barBottom->GetWidth(), m_y, m_x + m_width - m_barTop->GetWidth(), m_y + 1);
            m_barTop->Draw(nullptr);
        }
    }
    if (m_vertical) {
        m_thumbTop->Draw(nullptr);
        Repeat(m_thumbMid.get(), m_x, m_thumbTop->GetY() + m_thumbTop->GetHeight(), m_x + 1, m_thumbBottom->GetY());
        m_thumbBottom->Draw(nullptr);
    } else {
        m_thumbBottom->Draw(nullptr);
        Repeat(m_thumbMid.get(), m_thumbBottom->GetX() + m_thumbBottom->GetWidth(), m_y, m_thumbTop->GetX(), m_y + 1);
        m_thumbTop->Draw(nullptr);
    }
}
