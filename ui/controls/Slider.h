#pragma once

// A track with a thumb the user drags or pages (dialog Type "Slider").
//
// Drawn from three-slice pictures of its layout section: the track's two
// caps and repeated middle, and the thumb's two caps and middle. Dragging
// the thumb moves it; a click on the track moves it by a page (10). Every
// change made by the user is posted to the parent as UM_SET_POSITION
// (id, position); SetRange sets it silently.
//
//   [VolumeSlider]
//   X, Y, W, H        position and size
//   Vertical=1        0 lays the pieces out left to right
//   Opacity=102       most alpha of the pictures
//   BarTopV BarMidV BarBotV ThbTopV ThbMidV ThbBotV   (vertical pieces)
//   BarTopH BarMidH BarBotH ThbTopH ThbMidH ThbBotH   (horizontal: "Bot" is the left end)
//   ThbWidth, ThbHeight   size of the thumb middle's texture
//
// Scroll bars use one as their middle, and dialogs link one to a list or
// text (Dialog.h).

#include "ui/ElementPtr.h"
#include "ui/Pane.h"

class CPictureDX8;

class CSlider : public CPane {
public:
    explicit CSlider(CDisplay *display);
    ~CSlider() override;

    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    // At most the opacity, on all six pictures.
    void SetAlpha(int alpha) override;
    int OnLButtonUp(PanePoint point) override;
    int OnLButtonDown(PanePoint point) override;
    int OnMouseMove(PanePoint point) override;
    virtual void SetOpacity(int limit) { m_opacity = limit; }

    // Reads the section (null INI: the application INI) and lays the
    // pieces out; 0 without an INI.
    int LoadFromIni(CIniFile *ini, const char *section);
    // Stores and clamps the values and places the thumb; posts nothing.
    void SetRange(int min, int position, int max);
    // A new length along the axis (scroll bars size their slider).
    void SetSize(int width, int height);
    void SetPageStep(int step) { m_pageStep = step; }
    int PageStep() const { return m_pageStep; }

    int Min() const { return m_min; }
    int Position() const { return m_position; }
    int Max() const { return m_max; }
    int ThumbPos() const { return m_thumbPos; }
    int TrackStart() const { return m_trackStart; }
    int TrackLength() const { return m_trackLength; }
    int ThumbLength() const { return m_thumbLength; }
    int IsVertical() const { return m_vertical; }
    int IsDragging() const { return m_dragging; }
    CPictureDX8 *ThumbTop() const { return m_thumbTop.get(); }
    CPictureDX8 *ThumbBottom() const { return m_thumbBottom.get(); }

protected:
    // Places the thumb pieces from thumbPos.
    virtual void PlaceThumb();
    // Repeats a middle picture over a rectangle (the last copy drawn whole).
    static void Repeat(CPictureDX8 *picture, int left, int top, int right, int bottom);
    int Along(PanePoint point) const { return m_vertical ? point.y : point.x; }
    int Extent(const CPictureDX8 *p) const;
    void LayoutTrack();

    ElementPtr<CPictureDX8> m_barTop, m_barMid, m_barBottom;
    ElementPtr<CPictureDX8> m_thumbTop, m_thumbMid, m_thumbBottom;
    int m_min = 0, m_position = 0, m_max = 100;
    int m_range = 100;
    int m_trackStart = 0, m_thumbPos = 0, m_trackEnd = 100, m_trackLength = 100;
    int m_pageStep = 0;
    int m_vertical = 1;
    int m_opacity = 255;
    int m_thumbLength = 0;
    int m_grabOffset = 0;
    int m_buttonDown = 0;
    int m_dragging = 0;
};

// A slider the user cannot press: the thumb is the filled part of the bar,
// which grows with the position (a click still pages).
class CProgressBar : public CSlider {
public:
    explicit CProgressBar(CDisplay *display);

    void Draw(const DisplayRect &area) override;
    int OnLButtonDown(PanePoint point) override
    {
        (void)point;
        return 0;
    }
    void SetRange(int min, int position, int max);
    // The position shown (SetRange stores max - position in the slider).
    int Progress() const { return m_shown; }

protected:
    void PlaceThumb() override;

private:
    int m_shown = 0;
};
