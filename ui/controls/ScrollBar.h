#pragma once

// A vertical bar of an up button, a slider and a down button.
//
// It does no arithmetic of its own: it passes its buttons' clicks
// (UM_COMMAND (14801 up or 14800 down, 1)) and its slider's moves
// (UM_SET_POSITION (14802, position)) on to its parent, which moves its
// content and shows the content's place on the bar through CScrollLink
// (ScrollLink.h), the one tie of a bar to a list or text.
// Its layout section names the parts:
//   X, Y        its corner
//   BtnUp=AccScrollUp, BtnDn=AccScrollDn   button sections (same INI)
//   Slider=AccSlider                       slider section (application INI)
// The wheel over the bar is swallowed.

#include "ui/Pane.h"

class CButton;
class CSlider;

class CScrollBar : public CPane {
public:
    static constexpr int kUpId = 14801;
    static constexpr int kDownId = 14800;
    static constexpr int kSliderId = 14802;

    explicit CScrollBar(CDisplay *display);
    ~CScrollBar() override;

    void SetLayer(int layer) override;
    void Show(int flag) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SetAlpha(int alpha) override;

    // 1, or 0 after an error block in the log (the parts made stay).
    int Create(CIniFile *ini, const char *section);
    void SetRange(int min, int position, int max);
    // The slider takes the height left between the buttons.
    void SetSize(int width, int height);

    CSlider *Slider() const { return m_slider; }
    CButton *UpButton() const { return m_up; }
    CButton *DownButton() const { return m_down; }

private:
    CSlider *m_slider = nullptr; // owned
    CButton *m_up = nullptr;     // owned
    CButton *m_down = nullptr;   // owned
};
