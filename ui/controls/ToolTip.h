#pragma once

// The small framed text shown when the pointer rests on its owner.
//
// A tooltip appears after the pointer has rested on its owner (a button, a
// map location) for 750 ms and goes after 5 s, when the pointer leaves the
// owner (a tip still waiting is cancelled then too) or on a click. It hangs
// from a corner of its frame: above the owner by default ("BL"), below it
// at the top of the screen ("TL", "TR"), to the left at the right edge
// ("BR", "TR"), so it always stays on screen. A style names the frame
// sections: style "TooltipFrame" reads TooltipFrameBL, ...BR, ...TL and
// ...TR (their TextOffY places the text). The text's font and colour come
// from [TooltipText]. Without a style the tip is a white box with a black
// border.
//
// The owner keeps the tip as a child and passes its mouse events on; the
// tip is a top-level pane on layer 10000 only while shown.

#include "ui/FramePane.h"

#include <string>

class CTextPane;

class CToolTip : public CFramePane {
public:
    static constexpr int kHoverDelayMs = 750;
    static constexpr int kDisplayTimeMs = 5000;
    enum TipState { kIdle = 0, kWaiting = 1, kShown = 2 };

    CToolTip(CDisplay *display, int left, int top, int right, int bottom, CPane *owner);
    ~CToolTip() override;

    // A tip for the text (null text: none) measured on one line in the
    // TooltipText font, with the style's frame.
    static CToolTip *CreateToolTip(CDisplay *display, const char *text, CPane *owner, const char *style);

    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    // The owner's mouse moves: on the owner a resting tip starts waiting;
    // off it a tip is cancelled or hidden.
    int OnMouseMove(PanePoint point) override;

    virtual void OnTimer();
    // LoadFrame from the section base + corner ("BL", "BR", "TL", "TR").
    virtual void LoadStyle(const char *base, const char *corner);

    void SetText(const char *text, CIniFile *ini, const char *fontSection, const char *style);
    void ShowTip(int show);
    // 1: placed relative to the owner; 0: relative to the pointer.
    void SetAnchorMode(int mode) { m_anchorMode = mode; }
    void SetHoverDelay(int ms) { m_hoverDelay = ms; }
    void SetDisplayTime(int ms) { m_displayTime = ms; }
    int DisplayTime() const { return m_displayTime; }
    int State() const { return m_state; }
    bool IsShown() const { return m_state == kShown; }
    const std::string &Corner() const { return m_corner; }
    CTextPane *TextPane() const { return m_textPane; }

private:
    int TextOffsetFor(const std::string &section) const;

    int m_anchorMode = 1;
    int m_styled = 0;
    int m_pointerX = 0, m_pointerY = 0;
    int m_anchorX = 0, m_anchorY = 0;
    int m_state = kIdle;
    int m_textOffY = 0;
    uint32_t m_hoverStart = 0;
    uint32_t m_shownAt = 0;
    int m_hoverDelay = kHoverDelayMs;
    int m_displayTime = kDisplayTimeMs;
    int m_shownByHover = 0;
    CTextPane *m_textPane = nullptr; // owned
    std::string m_styleName;
    std::string m_corner = "BL";
    bool m_topLevel = false;
};
