#include "views/ThinkingDlg.h"

#include "app/AppLog.h"
#include "chess/ChessBoard.h"
#include "chess/ChessNotate.h"
#include "chess/PGNHeader.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "platform/TextLayout.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kCaptionEntry = IDS_THINKING_CAPTION;
constexpr int kDefaultLineHeight = 15;
constexpr int kMaxMoveText = 31;
// A mate in n moves scores kMateBase - 2n (negative: a mate against White);
// a score from kMateScores on is a mate, not pawns.
constexpr int kMateBase = 10002;
constexpr int kMateScores = 9900;

const char *SkipBlanks(const char *p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

const char *SkipToken(const char *p)
{
    while (*p && *p != ' ' && *p != '\t')
        ++p;
    return SkipBlanks(p);
}

// A whole decimal token at p (an optional sign, then digits up to a blank
// or the end); false for anything else, or a number out of range.
bool ReadNumber(const char *p, long long low, long long high, long long *out)
{
    const char *end = p;
    if (*end == '-' || *end == '+')
        ++end;
    if (!std::isdigit(static_cast<unsigned char>(*end)))
        return false;
    errno = 0;
    char *stop = nullptr;
    long long value = std::strtoll(p, &stop, 10);
    if (errno != 0 || value < low || value > high)
        return false;
    if (*stop && *stop != ' ' && *stop != '\t' && *stop != '\r' && *stop != '\n')
        return false;
    *out = value;
    return true;
}

} // namespace

CThinkingDlg::CThinkingDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CThinkingDlg::~CThinkingDlg() = default;

int CThinkingDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!ini && Display())
        ini = Display()->AppIni();
    if (!ini || !section || !ini->FindSection(section) || !LoadControls(section, id, nullptr, ini))
        return 0;
    m_table = GetControlAs<CTableControl>(kTableId);
    if (!m_table)
        return 0;
    for (CListControl *list : {m_table->Header(), m_table->Body()})
        if (list) {
            list->SetHighlightEnabled(0);
            list->SetMouseSelectionDisabled(1);
        }
    if (m_table->Body())
        m_table->Body()->SetLineHeight(ini->GetInt("ThinkingTable", "LineHeight", kDefaultLineHeight));
    if (const char *caption = CDisplay::GetString(kCaptionEntry); caption && *caption)
        SetCaption(caption);
    return 1;
}

int CThinkingDlg::RowCount() const { return m_table && m_table->Body() ? m_table->Body()->RowCount() : 0; }

void CThinkingDlg::Clear()
{
    if (m_table)
        m_table->Clear();
    m_lastCells = {};
}

CThinkingDlg::Parse CThinkingDlg::ParseLine(const char *line, ThinkingRow *row)
{
    if (!line || !row)
        return Parse::kIgnored;
    const char *p = SkipBlanks(line);
    if (strncasecmp(p, "Hint", 4) == 0 || strncasecmp(p, "Feature", 7) == 0 || strncasecmp(p, "Quorlix", 7) == 0)
        return Parse::kIgnored;
    long long depth = 0, score = 0, time = 0, nodes = 0;
    // The depth may carry the engine's mark of the line ("9." or "9+").
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return Parse::kMalformed;
    for (; std::isdigit(static_cast<unsigned char>(*p)) && depth < 1000; ++p)
        depth = depth * 10 + (*p - '0');
    if (depth >= 1000)
        return Parse::kMalformed;
    p = SkipToken(p);
    if (!ReadNumber(p, -1000000, 1000000, &score))
        return Parse::kMalformed;
    p = SkipToken(p);
    if (!ReadNumber(p, 0, (1LL << 62), &time))
        return Parse::kMalformed;
    p = SkipToken(p);
    if (!ReadNumber(p, 0, (1LL << 62), &nodes))
        return Parse::kMalformed;
    p = SkipToken(p);
    row->depth = int(depth);
    row->score = int(score);
    row->nodes = nodes;
    row->variation = p;
    while (!row->variation.empty() && (row->variation.back() == '\r' || row->variation.back() == '\n'))
        row->variation.pop_back();
    return Parse::kRow;
}

void CThinkingDlg::AddEngineLine(const ChessBoardClass &position, const PGNHeaderClass &header,
                                 const ChessMoveClass *expected, const char *line)
{
    ThinkingRow row;
    switch (ParseLine(line, &row)) {
    case Parse::kIgnored: return;
    case Parse::kMalformed:
        LogPrintf(kLogError, "CThinkingDlg::AddEngineLine, not a thinking line: %.80s\n", line ? line : "");
        return;
    case Parse::kRow: break;
    }
    const bool whiteToMove = position.IsWhiteTurn() != 0;
    const bool whiteEngine = header.white.isComputer != 0, blackEngine = header.black.isComputer != 0;
    if (whiteEngine == blackEngine) {
        if (!whiteToMove)
            row.score = -row.score;
    } else if (blackEngine) {
        row.score = -row.score;
    }

    const bool personToMove = whiteToMove ? !whiteEngine : !blackEngine;
    if (expected && personToMove) {
        char text[kMaxMoveText + 1] = "";
        expected->GetMoveString(text, sizeof text, ShortAlgebraicNotation, 0);
        if (!text[0]) {
            ChessBoardClass copy = position;
            ChessMoveClass move = *expected;
            ChessNotateClass::Notate(ShortAlgebraicNotation, move, copy);
            move.GetMoveString(text, sizeof text, ShortAlgebraicNotation, 0);
        }
        if (text[0]) {
            row.moveText = text;
            row.hasMove = 1;
        }
    }
    FormatThinkingLine(row);
}

std::array<std::string, CThinkingDlg::kColumns> CThinkingDlg::Cells(const ThinkingRow &row)
{
    std::array<std::string, kColumns> cells;
    char text[64];
    std::snprintf(text, sizeof text, "%2d", row.depth);
    cells[0] = text;
    // A mate carries its side's sign, as the scores do: "+M2" for White.
    if (row.score <= -kMateScores)
        std::snprintf(text, sizeof text, "-M%d", (row.score + kMateBase) / 2);
    else if (row.score >= kMateScores)
        std::snprintf(text, sizeof text, "+M%d", (kMateBase - row.score) / 2);
    else
        std::snprintf(text, sizeof text, "%3.02f", row.score * 0.01);
    cells[1] = text;
    if (row.nodes < 1000)
        std::snprintf(text, sizeof text, "%4lld", row.nodes);
    else if (row.nodes < 1000000)
        std::snprintf(text, sizeof text, "%3lldk", row.nodes / 1000);
    else
        std::snprintf(text, sizeof text, "%3lldm", row.nodes / 1000000);
    cells[2] = text;
    cells[3] = " ";
    cells[4] = "  " + (row.hasMove ? row.moveText + " " : std::string()) + row.variation;
    return cells;
}

std::string CThinkingDlg::FitLine(const std::string &line, const std::function<bool(const std::string &)> &fits)
{
    if (fits(line))
        return line;
    // Whole moves only, then a mark that the line goes on.
    std::string cut = line;
    while (!cut.empty()) {
        const size_t blank = cut.find_last_of(' ');
        if (blank == std::string::npos || cut.find_first_not_of(' ') >= blank)
            break;
        cut.erase(blank);
        if (fits(cut + " ..."))
            return cut + " ...";
    }
    return cut;
}

void CThinkingDlg::FitToColumn(CTextDX8 *text, int width)
{
    // One line of the column's width: a text that wraps to a second line is
    // taller than one line.
    const DisplayRect column{0, 0, width, 1000};
    const int oneLine = text->MeasureText("Ag", column);
    const std::string fitted = FitLine(text->Text(), [&](const std::string &candidate) {
        return text->MeasureText(candidate.c_str(), column) <= oneLine;
    });
    if (fitted != text->Text())
        text->SetText(fitted.c_str());
}

void CThinkingDlg::FormatThinkingLine(const ThinkingRow &row) { PutRow(Cells(row)); }

void CThinkingDlg::ShowNote(const char *note)
{
    if (!note || !*note)
        return;
    // Said once, however many moves in a row come without a line.
    std::array<std::string, kColumns> cells = {"", "", "", "", std::string("  ") + note};
    if (RowCount() > 0 && cells == m_lastCells)
        return;
    PutRow(cells);
}

void CThinkingDlg::PutRow(const std::array<std::string, kColumns> &cells)
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    CDisplay *display = Display();
    if (!body || !display)
        return;
    // The engine posts its last line again when it moves (and a line again
    // with new counts): the same depth and line take the last row's place.
    const bool again = body->RowCount() > 0 && cells[0] == m_lastCells[0] && cells[4] == m_lastCells[4];
    m_lastCells = cells;
    CListRow *r = body->GetRow(again ? body->RowCount() - 1 : body->RowCount(), 1);
    for (int c = 0; c < kColumns; ++c) {
        CTextDX8 *text = nullptr;
        if (!display->CreateButtonText(&text, cells[size_t(c)].c_str(), {body->ColumnWidth(c), body->RowHeight()}))
            continue;
        text->SetColor(0xFFFFFF);
        text->SetFormat(DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        if (c == kColumns - 1)
            FitToColumn(text, body->ColumnWidth(c));
        r->SetCellText(c, text);
    }
    const int visible = body->RowsThatFit();
    if (body->RowCount() > visible)
        body->SetTopRow(body->RowCount() - visible);
}
