#include "online/lobby/ChatScrollText.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"
#include "ui/IniValues.h"

#include <algorithm>

namespace {

constexpr uint32_t kDrawFormat = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;

} // namespace

CChatScrollText::CChatScrollText(CDisplay *display, int left, int top, int right, int bottom, int layer, int id)
    : CPane(display), m_measure(nullptr, ElementDeleter{display}), m_background(nullptr, ElementDeleter{display}),
      m_highlight(nullptr, ElementDeleter{display})
{
    SetType(kPaneChatScrollText);
    SetPosition(left, top);
    SetPaneSize(right - left, bottom - top);
    m_layer = layer;
    m_id = id;
}

CChatScrollText::~CChatScrollText() = default;

uint32_t CChatScrollText::StyleColor(int style)
{
    switch (style) {
    case kChatOwnLine: return 0xC8C8C8;
    case kChatToUser: return 0x33CCFF;
    default: return 0xC8C805;
    }
}

// ---- look ----------------------------------------------------------------------------------------------

int CChatScrollText::LoadFromIni(CIniFile *ini, const char *section)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    if (!ini)
        return 0;
    const uint32_t color = ReadIniColor(ini, section, "Color", {0, 0, 0, 255}).Value();
    const std::string font = ini->GetString(section, "Font", "ButtonFont");
    const std::string format = ini->GetString(section, "Format", "DT_LEFT");
    uint32_t flags = 0;
    if (format.find("DT_CENTER") != std::string::npos)
        flags |= DT_CENTER;
    if (format.find("DT_WORDBREAK") != std::string::npos)
        flags |= DT_WORDBREAK;
    if (ini->GetIntN(section, "BgColor", 0, -1) != -1) {
        const uint32_t fill = ReadIniColor(ini, section, "BgColor", {0, 0, 0, 255}).Value();
        const uint32_t border = ReadIniColor(ini, section, "BgBorder", {0, 0, 0, 255}).Value();
        SetBackground(fill, border);
    }
    m_highlightColor = ReadIniColor(ini, section, "HLColor", {125, 125, 125, 255}).Value();
    return SetFormat(color, flags, ini, font.c_str());
}

int CChatScrollText::SetFormat(uint32_t color, uint32_t format, CIniFile *fontIni, const char *fontName)
{
    if (!m_display)
        return 0;
    m_color = color;
    m_format = format;
    m_fontIni = fontIni ? fontIni : m_display->AppIni();
    m_fontName = fontName ? fontName : "ButtonFont";
    m_slots.clear();
    CTextDX8 *text = nullptr;
    if (!m_display->CreateText(&text, m_fontIni, {m_x, m_y}, {m_width, m_height}, "aBg", color, format,
                               m_fontName.c_str()) ||
        !text)
        return 0;
    m_measure.reset(text);
    m_lineHeight = std::max(1, text->MeasureText("Bg", DisplayRect{0, 0, m_width, m_height}));
    m_visibleLines = m_height / RowPitch();
    text->SetText("");
    return 1;
}

void CChatScrollText::SetBackground(uint32_t fillColor, uint32_t borderColor)
{
    m_background.reset();
    if (!m_display)
        return;
    CRectDX8 *box = nullptr;
    if (m_display->CreateRect(&box, {m_x - 2, m_y - 2}, {m_width, m_height}, fillColor, 1, borderColor, 255))
        m_background.reset(box);
}

CTextDX8 *CChatScrollText::MakeText()
{
    CTextDX8 *text = nullptr;
    if (!m_display || !m_display->CreateText(&text, m_fontIni, {m_x, m_y}, {m_width, RowPitch()}, "", m_color,
                                             kDrawFormat | (m_format & DT_CENTER), m_fontName.c_str()))
        return nullptr;
    if (text)
        text->SetAlpha(m_alpha);
    return text;
}

// ---- lines ---------------------------------------------------------------------------------------------

namespace {

// The longest start of the text (ending between two UTF-8 characters, one
// character at least) that fits.
template <class Fits> size_t WidestFit(const std::string &text, const Fits &fits)
{
    auto boundary = [&](size_t at) {
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
        return at;
    };
    size_t low = boundary(1), high = text.size(); // low always kept; the answer lies in [low, high)
    if (!fits(text.substr(0, low)))
        return low;
    while (low < high) {
        const size_t middle = boundary(low + (high - low + 1) / 2);
        if (middle >= high) {
            break;
        }
        if (fits(text.substr(0, middle)))
            low = middle;
        else
            high = middle;
    }
    return low;
}

} // namespace

int CChatScrollText::WrapLine(const std::string &name, const std::string &message,
                              std::vector<std::string> *lines) const
{
    const std::string full = name + ": " + message;
    std::vector<std::string> words;
    for (size_t at = 0;;) {
        const size_t space = full.find(' ', at);
        words.push_back(full.substr(at, space == std::string::npos ? std::string::npos : space - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    std::vector<std::string> out;
    std::string current = words[0] + " ";
    size_t lastWord = 0; // where the last word of the current line starts
    const bool wrap = (m_format & DT_WORDBREAK) && m_measure;
    const DisplayRect box{0, 0, m_width, m_height};
    auto fits = [&](const std::string &text) { return m_measure->MeasureText(text.c_str(), box) == m_lineHeight; };
    auto narrow = [&](const std::string &text) {
        const size_t end = text.find_last_not_of(' ');
        const std::string shown = end == std::string::npos ? std::string() : text.substr(0, end + 1);
        DisplayRect rect{0, 0, m_width * 4 + 1000, m_height};
        if (!m_display->MeasureText(shown.c_str(), kDrawFormat, m_fontIni, m_fontName.c_str(), &rect))
            return true;
        return rect.right - rect.left <= m_width;
    };
    for (size_t i = 1;; ++i) {
        // A word goes to the next line, unless it is too wide for any line.
        if (wrap && lastWord > 0 && !fits(current) && (!m_display || narrow(current.substr(lastWord)))) {
            out.push_back(current.substr(0, lastWord));
            current.erase(0, lastWord);
        }
        // A word wider than the line is cut where the line is full (its
        // height alone does not tell: one word is never broken by the font).
        while (wrap && m_display && !narrow(current)) {
            const size_t cut = WidestFit(current, narrow);
            if (cut == 0 || cut >= current.size())
                break;
            out.push_back(current.substr(0, cut));
            current.erase(0, cut);
        }
        if (i >= words.size())
            break;
        lastWord = current.size();
        current += words[i] + " ";
    }
    out.push_back(current);

    // The name and ": " begin the first display line; the record keeps the rest.
    size_t cut = name.size() + 2;
    for (std::string &line : out) {
        const size_t taken = std::min(cut, line.size());
        line.erase(0, taken);
        cut -= taken;
        if (cut == 0)
            break;
    }
    if (lines)
        *lines = std::move(out);
    return lines ? int(lines->size()) : 0;
}

int CChatScrollText::AddLine(const std::string &sender, const std::string &message, int style)
{
    ChatLine line;
    line.name = sender + ": ";
    line.style = style;
    line.color = StyleColor(style);
    std::vector<std::string> lines;
    WrapLine(sender, message, &lines);
    if (m_display) {
        DisplayRect rect{0, 0, m_width, m_height};
        if (m_display->MeasureText(line.name.c_str(), kDrawFormat, m_fontIni, m_fontName.c_str(), &rect))
            line.nameWidth = rect.right - rect.left;
    }
    // A message taller than the window goes in as one record a display
    // line: the window only ever shows whole records, and so it fills up
    // with as much of the message as fits.
    const size_t rows = int(lines.size()) > m_visibleLines ? 1 : std::max<size_t>(lines.size(), 1);
    for (size_t from = 0; from < std::max<size_t>(lines.size(), 1); from += rows) {
        ChatLine part = line;
        part.id = ++m_nextLineId;
        part.continued = from > 0;
        if (part.continued)
            part.nameWidth = 0;
        const size_t to = std::min(lines.size(), from + rows);
        part.lines.assign(std::make_move_iterator(lines.begin() + long(from)),
                          std::make_move_iterator(lines.begin() + long(to)));
        m_lines.push_back(std::move(part));
        if (int(m_lines.size()) > kMaxLines)
            DropOldest();
    }
    if (m_followEnd)
        FollowEnd();
    return m_lines.back().id;
}

void CChatScrollText::FollowEnd()
{
    const int last = LastTopLine();
    while (m_topLine < last) {
        ++m_topLine;
        NotifyScrolled();
    }
}

void CChatScrollText::DropOldest()
{
    if (m_lines.front().id == m_selectedLine)
        ClearSelection();
    m_lines.pop_front();
    if (m_topLine > 0) {
        --m_topLine;
        NotifyScrolled();
    }
}

bool CChatScrollText::IsAtEnd() const { return m_topLine >= LastTopLine(); }

int CChatScrollText::LastTopLine() const
{
    // From the end back, as many records as fit the rows; the last record
    // is the top line at most, even in a window too low for it.
    int first = int(m_lines.size()), rows = 0;
    while (first > 0 && rows + m_lines[size_t(first - 1)].DisplayLines() <= m_visibleLines)
        rows += m_lines[size_t(--first)].DisplayLines();
    return std::min(first, std::max(int(m_lines.size()) - 1, 0));
}

int CChatScrollText::ShownLines() const
{
    int shown = 0, rows = 0;
    for (size_t i = size_t(m_topLine); i < m_lines.size(); ++i) {
        rows += m_lines[i].DisplayLines();
        if (rows > m_visibleLines)
            break;
        ++shown;
    }
    return shown;
}

ScrollExtent CChatScrollText::Extent() const { return {m_topLine, LastTopLine(), LineCount(), ShownLines()}; }

void CChatScrollText::SetTopLine(int index)
{
    m_topLine = std::clamp(index, 0, LastTopLine());
    m_followEnd = IsAtEnd();
    NotifyScrolled();
}

void CChatScrollText::NotifyScrolled()
{
    if (m_parent)
        PostToParent(UM_SCROLLED, m_id, m_topLine);
}

bool CChatScrollText::GetSelectedName(std::string *name) const
{
    if (m_selectedLine == -1)
        return false;
    for (const ChatLine &line : m_lines)
        if (line.id == m_selectedLine) {
            if (name)
                *name = line.name;
            return true;
        }
    return false;
}

void CChatScrollText::ClearSelection()
{
    m_selectedLine = -1;
    m_highlight.reset();
}

// ---- input ---------------------------------------------------------------------------------------------

int CChatScrollText::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == WM_LBUTTONUP || event.message == WM_RBUTTONUP)
        OnLButtonUp(EventPoint(event));
    return 0;
}

int CChatScrollText::OnLButtonUp(PanePoint point)
{
    if (point.y < m_y)
        return 0;
    const int row = (point.y - m_y) / RowPitch() + 1;
    if (row > m_visibleLines)
        return 0;
    int used = 0;
    for (size_t i = size_t(m_topLine); i < m_lines.size(); ++i) {
        const ChatLine &line = m_lines[i];
        const int n = line.DisplayLines();
        if (used + n > m_visibleLines)
            break; // not shown
        if (row > used && row <= used + n) {
            m_selectedLine = line.id;
            m_highlight.reset();
            CRectDX8 *box = nullptr;
            m_highlightY = m_y + used * RowPitch();
            if (m_display && m_display->CreateRect(&box, {m_x, m_highlightY}, {m_width, RowPitch() * n},
                                                   m_highlightColor, 1, m_highlightColor, 255))
                m_highlight.reset(box);
            break;
        }
        used += n;
    }
    return 1;
}

// ---- placing and drawing ---------------------------------------------------------------------------------

int CChatScrollText::MoveTo(int x, int y) { return CChatScrollText::MoveBy(x - m_x, y - m_y); }

int CChatScrollText::MoveBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    MoveElementBy(m_measure.get(), dx, dy);
    MoveElementBy(m_background.get(), dx, dy);
    MoveElementBy(m_highlight.get(), dx, dy);
    m_highlightY += dy;
    return 1;
}

void CChatScrollText::SetAlpha(int alpha)
{
    CPane::SetAlpha(alpha);
    SetElementAlpha(m_measure.get(), alpha);
    SetElementAlpha(m_background.get(), alpha);
    for (Slot &slot : m_slots) {
        SetElementAlpha(slot.name.get(), alpha);
        SetElementAlpha(slot.text.get(), alpha);
    }
}

void CChatScrollText::Draw(const DisplayRect &)
{
    if (!m_visible)
        return;
    if (m_background)
        m_background->Draw(nullptr);
    int rows = 0;
    for (size_t i = size_t(m_topLine); i < m_lines.size(); ++i) {
        const ChatLine &line = m_lines[i];
        const int n = line.DisplayLines();
        if (rows + n > m_visibleLines)
            break;
        const int top = m_y + rows * RowPitch();
        if (line.id == m_selectedLine && m_highlight) {
            if (m_highlightY != top) {
                PlaceElementAt(m_highlight.get(), m_x, top);
                m_highlightY = top;
            }
            m_highlight->Draw(nullptr);
        }
        for (int k = 0; k < n; ++k) {
            const size_t s = size_t(rows + k);
            while (m_slots.size() <= s)
                m_slots.push_back(Slot{ElementPtr<CTextDX8>(nullptr, ElementDeleter{m_display}),
                                       ElementPtr<CTextDX8>(nullptr, ElementDeleter{m_display})});
            Slot &slot = m_slots[s];
            const int y = top + k * RowPitch();
            if (k == 0 && !line.continued) {
                if (!slot.name)
                    slot.name.reset(MakeText());
                if (CTextDX8 *name = slot.name.get()) {
                    name->SetText(line.name.c_str());
                    name->SetColor(line.color);
                    name->SetPos(m_x, y);
                    name->Draw(nullptr);
                }
            }
            if (!slot.text)
                slot.text.reset(MakeText());
            if (CTextDX8 *text = slot.text.get()) {
                const int x = k == 0 ? m_x + line.nameWidth : m_x;
                text->SetText(line.lines.empty() ? "" : line.lines[size_t(k)].c_str());
                text->SetColor(line.color);
                text->SetPos(x, y);
                text->SetBoxSize(m_width - (x - m_x), RowPitch());
                text->Draw(nullptr);
            }
        }
        rows += n;
    }
}
