/*
 * Splits a text into lines, makes a text element for each and creeps them upwards on WM_TIMER.
 * LoadFromIni must set the line height before SetText, which spaces the lines by it from m_y.
 * OnTimer moves the pane and its lines up together until a line height is nearly used up, then
 * puts the pane back and lets SetTopLine advance by one line. Draw starts at m_topLine, so the
 * lines above it still exist but are not shown.
 */
#include "ui/controls/SmoothScroll.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/TextDX8.h"
#include "platform/Time.h"
#include "ui/ElementPtr.h"
#include "ui/IniValues.h"
#include "ui/RootPane.h"

#include <algorithm>

namespace {

constexpr int kHeadingAlpha = 128;
// Doubles as a tag: MoveBy recognises the lines with the player's name by this exact alpha, so no
// other line may be given it.
constexpr int kMarkAlpha = 254;
constexpr uint32_t kMarkColour = 0xFFDD77;

} // namespace

CSmoothScroll::CSmoothScroll(CDisplay *display, int left, int top, int right, int bottom, int, int) : CPane(display)
{
    SetPosition(left, top);
    SetPaneSize(right - left, bottom - top);
    m_lastStep = Now();
}

CSmoothScroll::~CSmoothScroll() { DeleteLines(); }

void CSmoothScroll::DeleteLines()
{
    for (CTextDX8 *line : m_lines)
        ElementDeleter{m_display}(line);
    m_lines.clear();
}

CTextDX8 *CSmoothScroll::LineElement(int index) const
{
    return index >= 0 && index < int(m_lines.size()) ? m_lines[size_t(index)] : nullptr;
}

int CSmoothScroll::LoadFromIni(const char *text, CIniFile *ini, const char *style)
{
    if (!ini && m_display)
        ini = m_display->AppIni();
    m_lineHeight = (ini ? ini->GetInt(style, "Height", 14) : 14) + 1;
    SetText(ini, text);
    return 1;
}

// The old lines go first, so a null text leaves the pane empty. A newline at the very end of the
// text adds no empty line.
void CSmoothScroll::SetText(CIniFile *ini, const char *text)
{
    DeleteLines();
    if (!ini || !text || !m_display)
        return;
    std::vector<std::string> lines;
    std::string rest = text;
    for (size_t nl; (nl = rest.find('\n')) != std::string::npos; rest.erase(0, nl + 1))
        lines.push_back(rest.substr(0, nl));
    if (!rest.empty())
        lines.push_back(rest);

    // The credits' own section lives in the application INI when the
    // layout's INI has none.
    CIniFile *credits =
        ini->GetValue("CreditsText", "Color") || ini->GetValue("CreditsText", "W") ? ini : m_display->AppIni();
    const int width = credits->GetInt("CreditsText", "W", 0);
    const uint32_t colour = ReadIniColor(credits, "CreditsText", "Color", {0, 0, 0, 255}).Value();
    CIniFile *user = m_display->GetUserIni();
    std::string player = user ? user->GetString("User", "MultiName", "Player") : "Player";
    int y = m_y;
    bool afterEmpty = true;
    for (const std::string &line : lines) {
        std::string shown = line;
        if (!shown.empty() && shown.back() == '\r')
            shown.pop_back();
        CTextDX8 *element = nullptr;
        if (m_display->CreateText(&element, credits, {m_x, y}, {width, m_lineHeight}, shown.c_str(), colour,
                                  DT_CENTER | DT_WORDBREAK, "CreditsText")) {
            // Headings are tested first, so a heading that holds the player's name is not marked.
            // An empty name is ruled out because find would match it in every line.
            if (afterEmpty)
                element->SetAlpha(kHeadingAlpha);
            else if (!player.empty() && shown.find(player) != std::string::npos)
                element->SetAlpha(kMarkAlpha);
        }
        // A line that could not be made is kept as null, so indexes and spacing still match the
        // text.
        m_lines.push_back(element);
        afterEmpty = shown.empty();
        y += m_lineHeight;
    }
    m_topLine = 0;
    SetTopLine(0);
}

void CSmoothScroll::PlaceLinesFrom(int line)
{
    int y = m_y;
    for (int i = line; i < int(m_lines.size()); ++i, y += m_lineHeight)
        if (m_lines[size_t(i)])
            m_lines[size_t(i)]->SetPos(m_x, y);
}

// Going forward shifts only the lines from the new top on: from 2 to 5 at height 15 they rise 45
// pixels, while the skipped lines stay behind undrawn. Those positions are then stale, so going
// back places the lines anew from m_y. The clamp stops the wheel at both ends; only OnTimer wraps.
void CSmoothScroll::SetTopLine(int line)
{
    const int count = int(m_lines.size());
    line = count == 0 ? 0 : std::clamp(line, 0, count - 1);
    if (line < m_topLine) {
        PlaceLinesFrom(line);
    } else {
        for (int i = line; i < count; ++i)
            if (m_lines[size_t(i)])
                m_lines[size_t(i)]->MoveBy(0, -(line - m_topLine) * m_lineHeight);
    }
    m_topLine = line;
}

int CSmoothScroll::MoveTo(int x, int y)
{
    CPane::MoveTo(x, y);
    PlaceLinesFrom(m_topLine);
    return 1;
}

int CSmoothScroll::MoveBy(int dx, int dy)
{
    CPane::MoveBy(dx, dy);
    const bool ctrl = Root() && Root()->IsKeyDown(platform::VK_CONTROL);
    for (CTextDX8 *line : m_lines) {
        if (!line)
            continue;
        line->MoveBy(dx, dy);
        if (line->GetAlpha() == kMarkAlpha)
            line->SetColor(ctrl ? kMarkColour : 0xFFFFFF);
    }
    return 1;
}

void CSmoothScroll::OnTimer()
{
    if (!m_visible)
        return;
    uint32_t now = Now();
    if (platform::TicksBetween(m_lastStep, now) < uint32_t(m_stepInterval))
        return;
    m_lastStep = now;
    if (++m_pixels < m_lineHeight) {
        MoveBy(0, -1);
        return;
    }
    m_pixels = 0;
    MoveBy(0, m_lineHeight - 1);
    const int count = int(m_lines.size());
    SetTopLine(m_topLine + 1 < count ? m_topLine + 1 : 0);
}

int CSmoothScroll::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_TIMER: OnTimer(); return 1;
    case WM_RBUTTONUP: PostToParent(UM_COMMAND, m_id, 1); return 1;
    case WM_MOUSEWHEEL: SetTopLine(m_topLine + WheelLines(event)); return 1;
    default: return CPane::ReceiveEvent(event);
    }
}

void CSmoothScroll::Draw(const DisplayRect &)
{
    if (!m_visible)
        return;
    for (int i = m_topLine; i < int(m_lines.size()); ++i) {
        CTextDX8 *line = m_lines[size_t(i)];
        if (!line)
            continue;
        // Lines are drawn whole or not at all: the first one that would cross the bottom edge ends
        // the loop.
        if (line->GetY() + line->GetHeight() > m_y + m_height)
            break;
        line->Draw(nullptr);
    }
}
