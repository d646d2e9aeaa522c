#pragma once

// A read-only text that wraps and scrolls: the dialog control of Type
// "Static", and the longer texts of views (tutorial texts, the engine's
// output, descriptions in the store).
//
// The whole text is kept; "<br>" (any case) becomes a line break. It is
// wrapped into lines that fit the pane's width (a word longer than a line
// is broken, so wrapping always advances), and the whole lines that fit the
// height are shown from a first line on, never further than the last line
// at the bottom. The wheel scrolls one line per notch and a drag scrolls by
// whole lines; every change of the first line
// is posted to the parent as UM_SCROLLED (id, first line). With follow end
// set, new text keeps the last lines in view (a log).
//
// Appending re-wraps only from the last line on, so a long log costs the
// same per line however long it grows.

#include "ui/TextPane.h"

#include <string>
#include <vector>

class CDlgTextPane : public CTextPane {
public:
    CDlgTextPane(CDisplay *display, int left, int top, int right, int bottom, int layer, int id);

    // Mouse and wheel scrolling; always 0.
    int ReceiveEvent(const PaneEvent &event) override;

    // LoadFromIni (the style section), then SetText when it worked.
    virtual CTextDX8 *LoadFromIniAndWrap(const char *text, CIniFile *ini, const char *section, int shadowMode);
    // CreateText, then SetText.
    virtual CTextDX8 *CreateTextAndWrap(const char *text, uint32_t color, uint32_t format, CIniFile *fontIni,
                                        const char *fontName, int shadowMode);

    // Replaces the text and shows it from line 0.
    void SetText(const char *text);
    void AppendText(const char *text);
    void AppendLineBreak();
    // Every "<br>" (any case) as "\r\n"; nothing else is markup.
    static std::string ConvertMarkup(const char *text);
    // The height the whole text needs wrapped to the pane's width.
    int MeasureText() const;
    // Rebuilds the line starts; the number of lines (0 without a text element).
    int WrapText();
    // Shows the lines from `firstLine`, kept within 0 .. LastFirstLine (),
    // and posts UM_SCROLLED.
    void SetScrollPos(int firstLine);
    // The highest first line: the one that shows the last line at the
    // bottom (0 while every line fits). Scrolling goes no further, and a
    // scroll bar's track ends there (CScrollLink).
    int LastFirstLine() const { return LineCount() > m_visibleLines ? LineCount() - m_visibleLines : 0; }

    const std::string &FullText() const { return m_fullText; }
    // Byte offsets where each line starts, and one last entry at the end.
    const std::vector<int> &LineStarts() const { return m_lineStarts; }
    int LineCount() const { return m_lineStarts.empty() ? 0 : int(m_lineStarts.size()) - 1; }
    std::string Line(int index) const;
    int FirstLine() const { return m_firstLine; }
    int LineHeight() const { return m_lineHeight; }
    int VisibleLines() const { return m_visibleLines; }
    void SetFollowEnd(int flag) { m_followEnd = flag; }
    int FollowsEnd() const { return m_followEnd; }

protected:
    // Wraps from line `fromLine` on, keeping the lines before it.
    int WrapFrom(int fromLine);
    // The elements draw the shown lines word-broken in the pane's box.
    void BreakWords();

    std::string m_fullText;
    std::vector<int> m_lineStarts;
    int m_firstLine = 0;
    int m_lineHeight = 1;
    int m_visibleLines = 0;
    int m_followEnd = 0;
    int m_dragging = 0;
    int m_lastX = 0, m_lastY = 0;
};
