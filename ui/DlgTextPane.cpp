/*
 * Keeps a text as one string with a table of line offsets, and hands its text element just the
 * slice in view. New text is converted, then WrapFrom extends the offset table, then SetScrollPos
 * cuts the slice between two offsets and tells the parent. Mouse drags and the wheel end in
 * SetScrollPos too. WrapFrom alone does not refresh the slice unless the pane follows its end, so
 * whoever changes the text calls SetScrollPos after it.
 */
#include "ui/DlgTextPane.h"

#include "display/Display.h"
#include "display/TextDX8.h"
#include "ui/TextWrap.h"

#include <algorithm>
#include <cctype>

CDlgTextPane::CDlgTextPane(CDisplay *display, int left, int top, int right, int bottom, int layer, int id)
    : CTextPane(display, left, top, right, bottom, layer, id)
{
    SetType(kPaneDlgTextPane);
}

CTextDX8 *CDlgTextPane::LoadFromIniAndWrap(const char *text, CIniFile *ini, const char *section, int shadowMode)
{
    CTextDX8 *element = LoadFromIni(text, ini, section, shadowMode);
    if (element) {
        BreakWords();
        // LoadFromIni got the raw text, so this replaces it with the converted and wrapped lines.
        SetText(text);
    }
    return element;
}

void CDlgTextPane::BreakWords()
{
    // The shown part holds several wrapped lines: the element breaks them.
    for (CTextDX8 *e : {m_text.get(), m_shadow.get()})
        if (e)
            e->SetFormat(e->Format() | DT_WORDBREAK);
}

// The text is stored even if there is no element; WrapFrom and SetScrollPos then display nothing.
CTextDX8 *CDlgTextPane::CreateTextAndWrap(const char *text, uint32_t color, uint32_t format, CIniFile *fontIni,
                                          const char *fontName, int shadowMode)
{
    CTextDX8 *element = CreateText(text, color, format, fontIni, fontName, shadowMode);
    BreakWords();
    SetText(text);
    return element;
}

std::string CDlgTextPane::ConvertMarkup(const char *text)
{
    std::string out;
    if (!text)
        return out;
    for (const char *p = text; *p; ++p) {
        // The tests run left to right and stop at the first mismatch, so a tag cut off by the end
        // of the string never reads past the terminator.
        if (p[0] == '<' && std::tolower(static_cast<unsigned char>(p[1])) == 'b' &&
            std::tolower(static_cast<unsigned char>(p[2])) == 'r' && p[3] == '>') {
            out += "\r\n";
            p += 3;
            continue;
        }
        out += *p;
    }
    return out;
}

void CDlgTextPane::SetText(const char *text)
{
    m_fullText = ConvertMarkup(text);
    WrapText();
    // In follow mode WrapText may have scrolled to the end; this brings the view back to the top.
    SetScrollPos(0);
}

void CDlgTextPane::AppendText(const char *text)
{
    if (!text)
        return;
    m_fullText += ConvertMarkup(text);
    // Lines before the last one cannot change when text is added at the end.
    WrapFrom(std::max(LineCount() - 1, 0));
    // WrapFrom may have moved m_firstLine to follow the end; otherwise the same line stays on top
    // and the slice is cut again with the new text.
    SetScrollPos(m_firstLine);
}

void CDlgTextPane::AppendLineBreak()
{
    m_fullText += "\r\n";
    WrapFrom(std::max(LineCount() - 1, 0));
    SetScrollPos(m_firstLine);
}

int CDlgTextPane::MeasureText() const
{
    if (!m_text)
        return 0;
    return m_text->MeasureText(m_fullText.c_str(), DisplayRect{m_x, m_y, m_x + m_width, m_y + m_height});
}

std::string CDlgTextPane::Line(int index) const
{
    if (index < 0 || index >= LineCount())
        return {};
    return m_fullText.substr(size_t(m_lineStarts[index]), size_t(m_lineStarts[index + 1] - m_lineStarts[index]));
}

int CDlgTextPane::WrapText() { return WrapFrom(0); }

int CDlgTextPane::WrapFrom(int fromLine)
{
    if (!m_text)
        return 0;
    int unused = 0, height = 0;
    MeasureBox("Yy", m_width, &unused, &height);
    // A font that measures nothing must not stop the arithmetic below.
    m_lineHeight = std::max(height, 1);
    // A pane a little shorter than its font still shows its first line.
    m_visibleLines = std::max(m_height / m_lineHeight, m_height > 0 ? 1 : 0);

    size_t pos = 0;
    if (fromLine > 0 && fromLine < int(m_lineStarts.size())) {
        // With starts 0, 10, 25, 30 and fromLine 2, wrapping resumes at byte 25 and the table
        // shrinks to 0, 10; the old end entry goes too.
        pos = size_t(m_lineStarts[fromLine]);
        m_lineStarts.resize(size_t(fromLine));
    } else {
        m_lineStarts.clear();
    }
    auto fits = [this](const std::string &line) {
        int w = 0, h = 0;
        MeasureBox(line, m_width, &w, &h);
        return h <= m_lineHeight && w <= m_width;
    };
    WrapLinesFrom(m_fullText, pos, fits, m_lineStarts);
    int lines = LineCount();
    if (m_followEnd && lines > m_visibleLines)
        SetScrollPos(lines - m_visibleLines);
    return lines;
}

void CDlgTextPane::SetScrollPos(int firstLine)
{
    int lines = LineCount();
    if (!m_text || lines == 0) {
        m_firstLine = 0;
        return;
    }
    // Never past the end: the last line stays at the bottom.
    m_firstLine = std::clamp(firstLine, 0, LastFirstLine());
    int last = std::min(m_firstLine + m_visibleLines, lines);
    std::string shown =
        m_fullText.substr(size_t(m_lineStarts[m_firstLine]), size_t(m_lineStarts[last] - m_lineStarts[m_firstLine]));
    SetDisplayedText(shown.c_str());
    PostToParent(UM_SCROLLED, m_id, m_firstLine);
}

int CDlgTextPane::ReceiveEvent(const PaneEvent &event)
{
    const int message = event.message;
    if (!IsMouseMessage(message) && message != UM_MOUSE_LIKE_1 && message != UM_MOUSE_LIKE_2)
        return 0;
    const int x = EventX(event), y = EventY(event);
    switch (message) {
    case WM_LBUTTONDOWN:
        m_dragging = 1;
        if (m_display)
            m_display->SetCapture(this);
        m_lastX = x;
        m_lastY = y;
        break;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            // Moves shorter than a line add up, since m_lastY stays put while step is 0: with 20
            // pixel lines, moves of 8 scroll on the third, at 24. Dragging down shows earlier
            // lines.
            int step = (y - m_lastY) / m_lineHeight;
            if (step == 0)
                break;
            if (m_visibleLines < LineCount())
                SetScrollPos(m_firstLine - step);
            m_lastX = x;
            m_lastY = y;
        }
        break;
    case WM_LBUTTONUP:
        m_dragging = 0;
        CPane::ReleaseCapture();
        break;
    case WM_MOUSEWHEEL:
        if (m_visibleLines < LineCount())
            SetScrollPos(m_firstLine + WheelLines(event));
        break;
    default: break;
    }
    return 0;
}
