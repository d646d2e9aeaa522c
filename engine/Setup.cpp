#include "engine/Setup.h"

#include "engine/Board.h"
#include "engine/Game.h"

#include <cstring>

namespace ostrel {

namespace {

struct HomeSquare {
    int Square;
    std::uint8_t Cell;
    int Keep;
};

// Castling rights kept when a home square does not hold its piece.
constexpr HomeSquare kHomeSquares[6] = {
    {0x00, 0x23, 0x7F}, // a8 black rook: drops black O-O-O
    {0x04, 0x25, 0x5F}, // e8 black king: drops both black rights
    {0x07, 0x23, 0xDF}, // h8 black rook: drops black O-O
    {0x70, 0x13, 0xBF}, // a1 white rook: drops white O-O-O
    {0x74, 0x15, 0xAF}, // e1 white king: drops both white rights
    {0x77, 0x13, 0xEF}, // h1 white rook: drops white O-O
};

const char *g_reason = nullptr;

bool IsPieceCell(std::uint8_t cell) { return (cell >= 0x10 && cell <= 0x15) || (cell >= 0x20 && cell <= 0x25); }

// Records a synthetic previous move: a double pawn step on `file` by the
// side not to move, so that en passant is possible. It is not a ply that
// "undo" may take back.
void RecordDoubleStep(engs &e, int file, bool whiteMoved)
{
    int from = whiteMoved ? 0x60 + file : 0x10 + file;
    int to = whiteMoved ? 0x40 + file : 0x30 + file;
    HistoryRecord &r = e.Game.History[0];
    r.Move = static_cast<std::uint16_t>(MoveWord(from, to));
    r.Moved = static_cast<std::uint8_t>(whiteMoved ? 0x10 : 0x20);
    r.Captured = 0;
    e.Game.History[1].State = static_cast<std::uint8_t>(e.CastleRights);
    e.GamePly = 1;
    e.Game.UndoablePlies = 0;
}

} // namespace

void CheckCastleRights(engs &e)
{
    for (const HomeSquare &h : kHomeSquares) {
        if (e.GameBoard[h.Square] != h.Cell)
            e.CastleRights &= h.Keep;
    }
}

const char *InvalidReason(const engs &) { return g_reason; }

const char *ValidateBoard(engs &e)
{
    e.GameFlags.fetch_and(~static_cast<std::uint32_t>(GfPositionInvalid));
    int count[3][6] = {};
    int total[3] = {};
    const char *why = nullptr;
    for (int sq = 0; sq < 128 && !why; ++sq) {
        if (!OnBoard(sq) || e.GameBoard[sq] == 0)
            continue;
        std::uint8_t cell = e.GameBoard[sq];
        if (!IsPieceCell(cell)) {
            why = "unknown piece";
            break;
        }
        int side = cell >> 4, type = cell & 7;
        if (type == Pawn && (Row(sq) == 0 || Row(sq) == 7))
            why = "pawn on the first or last rank";
        ++count[side][type];
        ++total[side];
    }
    static const char *const kNoKing[3] = {nullptr, "no single white king", "no single black king"};
    static const char *const kTooMany[3] = {nullptr, "too many white pieces", "too many black pieces"};
    if (!why && count[2][King] != 1)
        why = kNoKing[2];
    for (int side = 2; side >= 1 && !why; --side) {
        // Officers beyond the starting set must have come from pawns.
        int extra = 0;
        extra += count[side][Queen] > 1 ? count[side][Queen] - 1 : 0;
        for (int type : {Rook, Bishop, Knight})
            extra += count[side][type] > 2 ? count[side][type] - 2 : 0;
        if (count[side][Pawn] > 8 || total[side] > 16 || extra > 8 - count[side][Pawn])
            why = kTooMany[side];
    }
    if (!why && count[1][King] != 1)
        why = kNoKing[1];
    if (!why) {
        BuildPieceLists(e);
        if (Distance(e.PieceSquare[White], e.PieceSquare[Black]) <= 1) {
            why = "kings next to each other";
        } else {
            // The side not to move must not be in check.
            std::swap(e.SideToMove, e.OtherSide);
            bool attacked = SquareAttacked(e, e.PieceSquare[e.SideToMove]) != 0;
            std::swap(e.SideToMove, e.OtherSide);
            if (attacked)
                why = "the side not to move is in check";
        }
    }
    if (why)
        e.GameFlags.fetch_or(GfPositionInvalid);
    g_reason = why;
    return why;
}

void SetBoard(engs &e, const char *text)
{
    e.CastleRights = 0xF0;
    std::memset(e.GameBoard, 0, sizeof e.GameBoard);
    e.GameFlags.fetch_and(~static_cast<std::uint32_t>(GfEngineToMove));
    e.Game.BookOff = 1;
    e.Game.HintMove = 0;
    e.GamePly = 0;
    e.Game.UndoablePlies = 0;
    e.QuietPlies = 0;
    e.Game.History[0].State = static_cast<std::uint8_t>(e.CastleRights);

    static const char kPieces[] = "pnbrqk";
    const char *p = text ? text : "";
    int sq = 0;
    bool passed = false;
    for (;;) {
        char c = *p;
        if (c == '\0') {
            e.GameFlags.fetch_or(GfPositionInvalid);
            g_reason = "incomplete position";
            return;
        }
        if (c == '\n' || c == '\r' || c == ';') {
            if (passed) {
                CheckCastleRights(e);
                ValidateBoard(e);
            }
            return;
        }
        ++p;
        const char *lower = std::strchr(kPieces, c | 0x20);
        if (lower && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            int type = static_cast<int>(lower - kPieces);
            e.GameBoard[sq] = static_cast<std::uint8_t>((c >= 'a' ? 0x20 : 0x10) | type);
            ++sq;
        } else if (c >= '0' && c <= '8') {
            sq += c - '0';
        } else {
            continue;
        }
        passed = true;
        if (sq & 8) // stepped onto the off-board half: next rank
            sq = (sq & 0x70) + 16;
        if (sq > 0x77)
            break;
    }
    // Side to move.
    while (*p == ' ' || *p == '\t')
        ++p;
    bool black = *p == 'b' || *p == 'B';
    if (*p && *p != '\n' && *p != '\r')
        ++p;
    if (black)
        e.GameFlags.fetch_or(GfBlackToMove);
    else
        e.GameFlags.fetch_and(~static_cast<std::uint32_t>(GfBlackToMove));
    while (*p == ' ' || *p == '\t')
        ++p;
    // Castling rights: inferred from the pieces, narrowed by the field.
    CheckCastleRights(e);
    if (*p == '-') {
        e.CastleRights = 0;
        ++p;
    } else {
        int rights = 0;
        bool any = false;
        for (;; ++p) {
            if (*p == 'K')
                rights |= 0x10;
            else if (*p == 'k')
                rights |= 0x20;
            else if (*p == 'Q')
                rights |= 0x40;
            else if (*p == 'q')
                rights |= 0x80;
            else
                break;
            any = true;
        }
        if (any) {
            e.CastleRights = rights;
            CheckCastleRights(e);
        }
    }
    e.Game.History[0].State = static_cast<std::uint8_t>(e.CastleRights);
    // En-passant field: a synthetic double step by the side not to move.
    while (*p == ' ' || *p == '\t')
        ++p;
    char file = static_cast<char>(*p | 0x20);
    if (file >= 'a' && file <= 'h') {
        if (p[1] == '3' && black)
            RecordDoubleStep(e, file - 'a', true);
        else if (p[1] == '6' && !black)
            RecordDoubleStep(e, file - 'a', false);
    }
    ValidateBoard(e);
}

} // namespace ostrel
