#pragma once

// A text pane that breaks its text into lines itself ("<br>" forces a
// break) and shows an up and a down button at its right edge when the
// lines do not fit, one line per click. The shown range never reaches past
// the last line, and scrolling down stops when the last line is in view.
// Text added piece by piece is laid out once, before the next draw.

#include "ui/TextPane.h"

#include <string>
#include <vector>

class CButton;

class CScrollText : public CTextPane {
public:
    static constexpr int kUpId = 3000;
    static constexpr int kDownId = 2000;

    CScrollText(CDisplay *display, const DisplayRect &rect, int layer);
    ~CScrollText() override;

    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    // Buttons and their clicks; always handled.
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;

    // The text (style section of `ini`) and the buttons AccScrollUp and
    // AccScrollDn of the application INI; 0 after an error block.
    int Create(const char *text, CIniFile *ini, const char *section);
    void SetText(const char *text);
    void AddText(const char *text);
    void AddLineBreak();
    void Layout();
    void ScrollUp();
    void ScrollDown();

    int LineCount();
    int FirstLine();
    // The last line shown (inclusive), never past the last line.
    int LastLine();
    int VisibleLines();
    bool ButtonsShown();
    std::string Line(int index);
    const std::string &FullText() const { return m_fullText; }
    CButton *UpButton() const { return m_up; }
    CButton *DownButton() const { return m_down; }

private:
    void EnsureLayout();
    void Wrap(int width);
    void SetRange();

    std::vector<std::string> m_lines;
    CButton *m_up = nullptr;   // owned
    CButton *m_down = nullptr; // owned
    std::string m_fullText;
    int m_visibleLines = 0;
    bool m_buttonsShown = false;
    int m_firstLine = 0, m_lastLine = 0;
    int m_lineHeight = 1;
    bool m_dirty = true;
};
