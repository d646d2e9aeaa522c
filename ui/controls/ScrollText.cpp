/*
 * Breaks a text into lines that fit the pane, shows a window of them and scrolls it by whole
 * lines. SetText and AddText only store the text and mark the layout dirty; the line getters, the
 * scroll methods, ReceiveEvent and Draw call EnsureLayout before they use the lines. Layout
 * measures the line height and wraps the text, and SetRange then derives the last line shown from
 * the first. Button clicks come back as UM_COMMAND and end in ScrollUp or ScrollDown.
 */
#include "ui/controls/ScrollText.h"

#include "app/AppLog.h"
#include "display/Display.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "ui/controls/Button.h"

#include <algorithm>

CScrollText::CScrollText(CDisplay *display, const DisplayRect &rect, int layer)
    : CTextPane(display, rect.left, rect.top, rect.right, rect.bottom, layer, 0)
{}

CScrollText::~CScrollText()
{
    delete m_up;
    delete m_down;
}

int CScrollText::Create(const char *text, CIniFile *ini, const char *section)
{
    if (!LoadFromIni(text, ini, section, 0)) {
        VC_LOG_ERROR(" CScrollText::Create() - failed to create text pane object");
        return 0;
    }
    // Line breaks are made here, so the text element must draw each piece as a single line and not
    // break it again.
    if (m_text)
        m_text->SetFormat(m_text->Format() | DT_SINGLELINE);
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    m_up = new CButton(m_display, app, "AccScrollUp");
    m_down = new CButton(m_display, app, "AccScrollDn");
    if (!m_up->StatePicture(CButton::kUp) || !m_down->StatePicture(CButton::kUp)) {
        VC_LOG_ERROR(" CScrollText::Create() - failed to create button object");
        return 0;
    }
    m_up->MoveTo(m_x + m_width - m_up->Width(), m_y);
    m_up->SetId(kUpId);
    m_up->SetParent(this);
    m_up->SetLayer(kLayerFrontWindow);
    m_down->MoveTo(m_x + m_width - m_up->Width(), m_y + m_height - m_down->Height());
    m_down->SetId(kDownId);
    m_down->SetParent(this);
    m_down->SetLayer(kLayerFrontWindow);
    m_fullText = text ? text : "";
    Layout();
    return 1;
}

void CScrollText::SetText(const char *text)
{
    m_fullText = text ? text : "";
    // A new text starts at the top; AddText leaves m_firstLine alone, so added text keeps the
    // reader's place.
    m_firstLine = m_lastLine = 0;
    m_dirty = true;
}

void CScrollText::AddText(const char *text)
{
    m_fullText += text ? text : "";
    m_dirty = true;
}

// The blanks around the tag make it a word of its own for Wrap, apart from the text before and
// after it.
void CScrollText::AddLineBreak() { AddText(" <br> "); }

void CScrollText::EnsureLayout()
{
    if (m_dirty)
        Layout();
}

void CScrollText::Layout()
{
    m_dirty = false;
    m_buttonsShown = false;
    int unused = 0, height = 0;
    // The height of a sample string stands for every line and is kept at 1 or more. With the gap
    // of 2 between lines, a pane height of 100 and lines of 14 give 100 / 16 = 6 visible lines.
    MeasureBox("bg", m_width, &unused, &height);
    m_lineHeight = std::max(height, 1);
    m_lines.clear();
    if (m_fullText.empty()) {
        m_visibleLines = m_height / (m_lineHeight + 2);
        SetRange();
        return;
    }
    Wrap(m_width);
    // The first pass uses the full width; only when the lines outnumber the visible ones are the
    // buttons shown and the text wrapped again in the width they leave.
    if (m_visibleLines < int(m_lines.size()) && m_up) {
        m_buttonsShown = true;
        Wrap(m_width - m_up->Width());
    }
    SetRange();
}

void CScrollText::Wrap(int width)
{
    m_visibleLines = m_height / (m_lineHeight + 2);
    m_lines.clear();
    auto fits = [&](const std::string &line) {
        int w = 0, h = 0;
        MeasureBox(line, width, &w, &h);
        return h <= m_lineHeight && w <= width;
    };
    std::string line;
    auto close = [&]() {
        m_lines.push_back(line);
        line.clear();
    };
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < m_fullText.size()) {
        size_t blank = m_fullText.find(' ', pos);
        size_t end = blank == std::string::npos ? m_fullText.size() : blank;
        if (end > pos)
            words.push_back(m_fullText.substr(pos, end - pos));
        pos = end + 1;
    }
    for (std::string word : words) {
        while (true) {
            // Splits at each break tag inside a word: a, tag, b closes the line after a and goes
            // on with b. Two tags in a row give an empty line, as close also pushes an empty one.
            size_t br = word.find("<br>");
            if (br == std::string::npos)
                break;
            std::string before = word.substr(0, br);
            if (!before.empty()) {
                if (!line.empty() && !fits(line + before))
                    close();
                line += before;
            }
            close();
            word = word.substr(br + 4);
        }
        if (word.empty())
            continue;
        std::string candidate = line + word;
        // A word wider than the pane gets a line of its own, uncut, since the test applies only to
        // a line that already has words.
        if (!line.empty() && !fits(candidate)) {
            close();
            candidate = word;
        }
        line = candidate + " ";
    }
    if (!line.empty())
        close();
}

void CScrollText::SetRange()
{
    const int count = int(m_lines.size());
    m_firstLine = std::clamp(m_firstLine, 0, std::max(count - 1, 0));
    // The lines shown end at the last line there is.
    m_lastLine = std::min(m_firstLine + m_visibleLines, count) - 1;
}

int CScrollText::LineCount()
{
    EnsureLayout();
    return int(m_lines.size());
}

int CScrollText::FirstLine()
{
    EnsureLayout();
    return m_firstLine;
}

int CScrollText::LastLine()
{
    EnsureLayout();
    return m_lastLine;
}

int CScrollText::VisibleLines()
{
    EnsureLayout();
    return m_visibleLines;
}

bool CScrollText::ButtonsShown()
{
    EnsureLayout();
    return m_buttonsShown;
}

std::string CScrollText::Line(int index)
{
    EnsureLayout();
    return index >= 0 && index < int(m_lines.size()) ? m_lines[size_t(index)] : std::string();
}

void CScrollText::ScrollUp()
{
    EnsureLayout();
    if (m_firstLine > 0) {
        --m_firstLine;
        SetRange();
    }
}

void CScrollText::ScrollDown()
{
    EnsureLayout();
    // With 10 lines and 6 visible, 4 is the furthest first line this reaches.
    if (m_firstLine + m_visibleLines < int(m_lines.size())) {
        ++m_firstLine;
        SetRange();
    }
}

int CScrollText::MoveTo(int x, int y)
{
    // Taken before the base call changes m_x and m_y, otherwise the offset for the buttons would
    // be lost.
    const int dx = x - m_x, dy = y - m_y;
    CTextPane::MoveTo(x, y);
    for (CButton *b : {m_up, m_down})
        if (b)
            b->MoveBy(dx, dy);
    return 1;
}

int CScrollText::MoveBy(int dx, int dy)
{
    CTextPane::MoveBy(dx, dy);
    for (CButton *b : {m_up, m_down})
        if (b)
            b->MoveBy(dx, dy);
    return 1;
}

int CScrollText::ReceiveEvent(const PaneEvent &event)
{
    EnsureLayout();
    switch (event.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (m_buttonsShown)
            for (CButton *b : {m_up, m_down})
                if (b && b->HitTest(EventX(event), EventY(event)))
                    b->ReceiveEvent(event);
        return 1;
    case WM_TIMER:
        for (CButton *b : {m_up, m_down})
            if (b)
                b->ReceiveEvent(event);
        return 1;
    case UM_COMMAND:
        if (event.lParam != 0 && event.wParam == kUpId)
            ScrollUp();
        else if (event.lParam != 0 && event.wParam == kDownId)
            ScrollDown();
        return 1;
    case WM_MOUSEWHEEL:
        for (int n = WheelLines(event); n != 0; n += n > 0 ? -1 : 1)
            n > 0 ? ScrollDown() : ScrollUp();
        return 1;
    default: return 1;
    }
}

void CScrollText::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    EnsureLayout();
    if (m_box && m_showBackground)
        m_box->Draw(nullptr);
    if (m_text) {
        if (m_lines.empty()) {
            m_text->Draw(nullptr);
        } else {
            // One text element draws all the lines in turn, so its position is saved and put back
            // after the loop.
            const int x = m_text->GetX(), y = m_text->GetY();
            for (int k = 0, i = m_firstLine; i <= m_lastLine; ++i, ++k) {
                m_text->SetText(m_lines[size_t(i)].c_str());
                m_text->SetPos(x, m_y + k * (m_lineHeight + 2));
                m_text->Draw(nullptr);
            }
            m_text->SetPos(x, y);
        }
    }
    if (m_buttonsShown)
        for (CButton *b : {m_up, m_down})
            if (b)
                b->Draw(area);
}
