#pragma once

// The "Thinking" page of a game view's information tabs: one table row per
// thinking line of the engine.
//
// A thinking line is the WinBoard "post" form:
//     depth score time nodes principal-variation
// e.g. "9 -34 120 15678 e2e4 e7e5 g1f3". Each row shows the depth, the
// score in pawns from White's point of view (mates as "+M3" for White,
// "-M2" for Black), the node count shortened ("15k", "2m") and the
// variation, preceded by the move the engine expects from the person while
// it thinks on the person's time. A line posted again (the same depth and
// moves) takes its last row's place, and a variation longer than its column
// is cut after a whole move and marked " ...".
//
// A line that does not read as depth, score, time and node count (text the
// engine prints for other reasons, or a line cut short) adds no row; it is
// logged, and nothing is read past its end.

#include "ui/dialogs/Dialog.h"

#include <array>
#include <functional>
#include <string>

class ChessBoardClass;
class ChessMoveClass;
class PGNHeaderClass;
class CTableControl;
class CTextDX8;

struct ThinkingRow {
    int depth = 0;
    int score = 0; // centipawns, from White's point of view
    long long nodes = 0;
    int hasMove = 0;
    std::string moveText; // the move expected from the person (short algebraic)
    std::string variation;
};

class CThinkingDlg : public CDialog {
public:
    static constexpr int kPageId = 7202;
    static constexpr int kTableId = 14444;
    static constexpr int kColumns = 5;

    CThinkingDlg(CDisplay *display, CPane *parent);
    ~CThinkingDlg() override;

    // Builds the page from its layout; 0 without the layout or its table.
    int Create(const char *section, int id, CIniFile *ini);
    // Parses the line and appends its row. `expected` is the engine's last
    // hint move (null: none).
    void AddEngineLine(const ChessBoardClass &position, const PGNHeaderClass &header, const ChessMoveClass *expected,
                       const char *line);
    void FormatThinkingLine(const ThinkingRow &row);
    // A row of text in place of thinking lines (the engine posted none for
    // its move); not repeated while it is the last row.
    void ShowNote(const char *note);
    // Empties the table.
    void Clear();

    CTableControl *Table() const { return m_table; }
    int RowCount() const;

    // True for a line that is a thinking line at all (not "Hint", "feature"
    // or a QUORLIX line), and its numbers when it reads as one; the score
    // is the engine's own.
    enum class Parse { kRow, kIgnored, kMalformed };
    static Parse ParseLine(const char *line, ThinkingRow *row);
    // The five cell texts of a row.
    static std::array<std::string, kColumns> Cells(const ThinkingRow &row);
    // The line cut after whole moves until it fits (the mark " ..." then
    // follows it).
    static std::string FitLine(const std::string &line, const std::function<bool(const std::string &)> &fits);

private:
    void FitToColumn(CTextDX8 *text, int width);
    void PutRow(const std::array<std::string, kColumns> &cells);

    CTableControl *m_table = nullptr; // a control of the page
    std::array<std::string, kColumns> m_lastCells;
};
