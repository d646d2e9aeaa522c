/*
 * Keeps the game position on a 0x88 board together with the plies that led to it. InputMove
 * derives a move's special bits from its squares, MakeGameMove plays and records it, and TakeBack
 * reverses it from the record. Both leave one key for each position since the last irreversible
 * ply, with QuietPlies as the count, and CheckGameEnd reads repetition and the fifty-move rule
 * from that. History[n].State holds the castling rights before ply n. NewGame sets the board, the
 * rights and the first key.
 */
#include "engine/GameRecord.h"

#include "engine/Board.h"
#include "engine/Book.h"
#include "engine/Game.h"
#include "engine/Hash.h"
#include "engine/PreEval.h"
#include "engine/Search.h"

#include <cstring>

namespace ostrel {

namespace {

constexpr std::uint8_t kStartRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};

void FlipSide(engs &e) { e.GameFlags.fetch_xor(GfBlackToMove); }

// Drops the castling rights whose king or rook has left its home square.
void UpdateCastleRights(engs &e)
{
    // Looking at the squares instead of the move also covers a rook captured at home. Bits are
    // only cleared, so a rook that returns to its corner does not regain its right; 0x80 and 0x20
    // are Black's queen and king side, 0x40 and 0x10 White's.
    const std::uint8_t *b = e.GameBoard;
    if (b[0x00] != 0x23)
        e.CastleRights &= ~0x80;
    if (b[0x04] != 0x25)
        e.CastleRights &= ~0xA0;
    if (b[0x07] != 0x23)
        e.CastleRights &= ~0x20;
    if (b[0x70] != 0x13)
        e.CastleRights &= ~0x40;
    if (b[0x74] != 0x15)
        e.CastleRights &= ~0x50;
    if (b[0x77] != 0x13)
        e.CastleRights &= ~0x10;
}

// Castling counts as irreversible here because MakeGameMove restarts QuietPlies on it; the two
// must agree.
bool Reversible(const HistoryRecord &r) { return r.Captured == 0 && (r.Moved & 7) != Pawn && !(r.Move & GmSpecial); }

// Rebuilds the key history from the last irreversible ply: unmakes the
// reversible plies after it on the board, keys that position, and replays
// them forward keying each. The synthetic record of a set-up is never
// unmade.
void RebuildKeyHistory(engs &e)
{
    const int first = e.GamePly - e.Game.UndoablePlies;
    int j = e.GamePly;
    while (j > first && Reversible(e.Game.History[j - 1]))
        --j;
    for (int i = e.GamePly - 1; i >= j; --i) {
        const HistoryRecord &r = e.Game.History[i];
        e.GameBoard[(r.Move >> 8) & 0x77] = r.Moved;
        e.GameBoard[r.Move & 0x77] = 0;
        FlipSide(e);
    }
    // The base position takes slot 0 and each replayed ply the next, so three quiet plies end with
    // QuietPlies at 4, the count MakeGameMove would have reached.
    e.QuietPlies = 0;
    ComputeGameKey(e);
    e.QuietPlies = 1;
    for (int i = j; i < e.GamePly; ++i) {
        const HistoryRecord &r = e.Game.History[i];
        e.GameBoard[r.Move & 0x77] = r.Moved;
        e.GameBoard[(r.Move >> 8) & 0x77] = 0;
        FlipSide(e);
        if (e.QuietPlies < KeyHistorySize) {
            ComputeGameKey(e);
            ++e.QuietPlies;
        }
    }
}

} // namespace

int MakeGameMove(engs &e, int move)
{
    if (e.GamePly >= GameHistoryCapacity)
        return -1;
    const int to = move & 0x77, from = (move >> 8) & 0x77;
    std::uint8_t *b = e.GameBoard;
    const std::uint8_t moved = b[from];
    const std::uint8_t captured = b[to];
    b[to] = moved;
    b[from] = 0;
    if (move & GmSpecial) {
        // Promotions and en passant are pawn moves and restart the count further down anyway;
        // castling depends on this line.
        e.QuietPlies = 0;
        if (move & GmPromotion) {
            int type = (move & 0x88) == 0x88 ? Queen : (move & 0x80) ? Rook : (move & 0x08) ? Bishop : Knight;
            b[to] = static_cast<std::uint8_t>((moved & 0x30) | type);
        } else if (move & GmCastle) {
            // The king lands on file 6 or 2, so bit 2 tells the sides apart; the rook goes from
            // file 7 to 5 or from 0 to 3.
            if (to & 4) { // king side
                b[to - 1] = b[to + 1];
                b[to + 1] = 0;
            } else {
                b[to + 1] = b[to - 2];
                b[to - 2] = 0;
            }
        } else { // en passant
            b[(from & 0x70) | (to & 7)] = 0;
        }
    }
    if (captured || (moved & 7) == Pawn)
        e.QuietPlies = 0;
    UpdateCastleRights(e);
    HistoryRecord &r = e.Game.History[e.GamePly];
    r.Move = static_cast<std::uint16_t>(move);
    r.Moved = moved;
    r.Captured = captured;
    ++e.GamePly;
    ++e.Game.UndoablePlies;
    // GamePly has already grown, so these rights go into the next entry, where taking back the
    // next ply will find them.
    e.Game.History[e.GamePly].State = static_cast<std::uint8_t>(e.CastleRights);
    FlipSide(e);
    if (e.QuietPlies >= KeyHistorySize) // cannot happen within the record's capacity
        e.QuietPlies = KeyHistorySize - 1;
    // The key goes into the slot numbered QuietPlies, and only then does the count grow: after an
    // irreversible move it lands in slot 0 and 1 is returned.
    ComputeGameKey(e);
    return ++e.QuietPlies;
}

// Reads the board as it stands before the move: a king that shifts two files castles, and a pawn
// that changes file onto an empty square captures en passant.
int InputMove(engs &e, int move, char promotion)
{
    const int to = move & 0x77, from = (move >> 8) & 0x77;
    const std::uint8_t mover = e.GameBoard[from];
    const int type = mover & 7;
    if (mover != 0 && type == King && (from & 7) - (to & 7) != 0 &&
        ((from & 7) - (to & 7) == 2 || (to & 7) - (from & 7) == 2))
        move |= GmSpecial | GmCastle;
    if (mover != 0 && type == Pawn) {
        if (Row(to) != 0 && Row(to) != 7) {
            if (e.GameBoard[to] == 0 && (to & 7) != (from & 7))
                move |= GmSpecial;
        } else {
            move |= GmSpecial | GmPromotion;
            move |= promotion == 'n' ? 0 : promotion == 'r' ? 0x80 : promotion == 'b' ? 0x08 : 0x88;
        }
    }
    return MakeGameMove(e, move);
}

bool TakeBack(engs &e)
{
    // After a set-up GamePly can exceed UndoablePlies, and only plies that were really played may
    // be undone.
    if (e.Game.UndoablePlies <= 0 || e.GamePly <= 0)
        return false;
    --e.GamePly;
    --e.Game.UndoablePlies;
    FlipSide(e);
    const HistoryRecord &r = e.Game.History[e.GamePly];
    const int to = r.Move & 0x77, from = (r.Move >> 8) & 0x77;
    std::uint8_t *b = e.GameBoard;
    b[from] = r.Moved;
    b[to] = r.Captured;
    if ((r.Move & GmSpecial) && !(r.Move & GmPromotion)) {
        if (r.Move & GmCastle) {
            if (to & 4) {
                b[to + 1] = b[to - 1];
                b[to - 1] = 0;
            } else {
                b[to - 2] = b[to + 1];
                b[to + 1] = 0;
            }
        } else {
            // Pawn is type 0, so the opposite colour code alone is a whole pawn: 0x10 gives 0x20.
            b[(from & 0x70) | (to & 7)] = static_cast<std::uint8_t>((r.Moved & 0x30) ^ 0x30);
        }
    }
    e.CastleRights = r.State;
    // An irreversible ply has overwritten the key history from slot 0, so the keys are made again
    // from the record.
    RebuildKeyHistory(e);
    return true;
}

void NewGame(engs &e)
{
    GameState &g = e.Game;
    std::strcpy(g.ResultText, "*");
    g.GameLogged = false;
    e.QuietPlies = 0;
    g.LowScore = 10001;
    g.BookLowScore = 10001;
    g.HighScore = -9999;
    g.LowScoreMove = g.HighScoreMove = 0;
    e.MateDepth = 0;
    ResetBookLine();
    e.GamePly = 0;
    g.UndoablePlies = 0;
    g.HintMove = 0;
    g.BestScore = 0;
    g.NoLegalMove = false;
    g.BookHorizon = 80;
    e.GameFlags = GfIdle;
    e.ModeFlags &= (MdAnalyze | MdNoPonder);
    e.CastleRights = 0xF0;
    g.History[0].State = 0xF0;
    std::memset(e.GameBoard, 0, sizeof e.GameBoard);
    for (int f = 0; f < 8; ++f) {
        e.GameBoard[0x00 + f] = static_cast<std::uint8_t>(0x20 | kStartRank[f]);
        e.GameBoard[0x10 + f] = 0x20 | Pawn;
        e.GameBoard[0x60 + f] = 0x10 | Pawn;
        e.GameBoard[0x70 + f] = static_cast<std::uint8_t>(0x10 | kStartRank[f]);
    }
    // A new game learns afresh: killers, countermoves and history keys, which
    // otherwise carry over from one decision to the next, start empty.
    std::memset(e.CounterMoves, 0, sizeof e.CounterMoves);
    std::memset(g.MoverKeys, 0, sizeof g.MoverKeys);
    std::memset(g.VictimKeys, 0, sizeof g.VictimKeys);
    for (int ply = -2; ply < FrameCount; ++ply) {
        PlyFrame *f = FrameAt(e, ply);
        f->Killer1From = f->Killer1To = f->Killer2From = f->Killer2To = 0;
        f->CounterFrom = f->CounterTo = -1;
        f->HashFrom = f->HashTo = NoSquare;
        f->PvCount = 0;
        f->Best = NoScore;
    }
    // Nor does anything of the last game's table guide the first search.
    for (unsigned i = 0; i < e.HashEntries + 8; ++i)
        e.Table[i] = TableEntry{0, 0, NoSquare, NoSquare, DepthCleared, 0};
    ClearLeverCounts(e);
    // The start position must be in slot 0 before the count becomes 1, or returning to it would
    // not count as repetition.
    ComputeGameKey(e);
    e.QuietPlies = 1;
}

bool GameInCheck(engs &e)
{
    BuildPieceLists(e);
    // A side's king has the piece number equal to its colour code, so SideToMove indexes it
    // directly.
    return SquareAttacked(e, e.PieceSquare[e.SideToMove]) != 0;
}

int GameLegalMoves(engs &e, int *moves, int capacity)
{
    if (e.GameFlags & GfPositionInvalid)
        return 0;
    int count = BuildRootMoves(e, /*preEvaluate=*/false);
    int n = 0;
    for (int i = 0; i < count && n < capacity; ++i) {
        int special = e.Game.RootSpecials[i];
        int word = e.Game.RootMoves[i];
        if (IsPromotion(special)) {
            static const int kBits[4] = {0x88, 0x00, 0x80, 0x08}; // queen, knight, rook, bishop
            word |= GmSpecial | GmPromotion | kBits[(special >> 4) & 3];
        } else if (IsCastle(special)) {
            word |= GmSpecial | GmCastle;
        } else if (IsEnPassant(special)) {
            word |= GmSpecial;
        }
        moves[n++] = word;
    }
    return n;
}

// The order matters: the test for no legal moves comes before the draws, so a mate on the
// hundredth quiet ply is still a win.
GameEnd CheckGameEnd(engs &e)
{
    if (e.GameFlags & GfIdle)
        return {0, nullptr};
    const bool blackToMove = e.GameFlags & GfBlackToMove;
    int moves[RootCapacity];
    if (!(e.GameFlags & GfPositionInvalid) && GameLegalMoves(e, moves, RootCapacity) == 0) {
        if (GameInCheck(e)) {
            if (e.Game.BestScore >= 9999)
                return {2, blackToMove ? "1-0 {White mates}" : "0-1 {Black mates}"};
            return {2, blackToMove ? "1-0 {White wins}" : "0-1 {Black wins}"};
        }
        return {1, "1/2-1/2 {Stalemate}"};
    }
    // Material.
    static const int kWhiteCode[6] = {0x4000, 1, 1, 8, 0x20, 0};
    static const int kBlackCode[6] = {0x4000, 0x80, 0x80, 0x400, 0x1000, 0};
    // The sum of the codes names the material: 0x1020 is queen against queen, 0x401 a black rook
    // against a white minor piece. One pawn already lifts it above the tested values, so stopping
    // at the third loses nothing.
    int sum = 0;
    for (int sq = 0; sq < 128 && sum < 0xC000; ++sq) {
        std::uint8_t cell = e.GameBoard[sq];
        if (!OnBoard(sq) || cell == 0 || (cell & 7) > King)
            continue;
        sum += (cell & 0x20) ? kBlackCode[cell & 7] : kWhiteCode[cell & 7];
    }
    if (sum == 0 || sum == 1 || sum == 0x80 || sum == 0x81)
        return {1, "1/2-1/2 {Draw by insufficient material}"};
    // QuietPlies is one more than the number of quiet plies, so this waits for five of them, which
    // leaves time for an immediate capture.
    if (e.QuietPlies > 5 &&
        (sum == 0x1020 || sum == 0x408 || sum == 0x409 || sum == 0x488 || sum == 0x401 || sum == 0x88))
        return {4, "1/2-1/2 {Draw by pseudo insufficient material}"};
    if (e.QuietPlies - 1 >= 100)
        return {1, "1/2-1/2 {Draw by 50 moves}"};
    const int now = e.QuietPlies - 1;
    if (now >= 0) {
        int matches = 0;
        // Steps of two keep the side to move the same, and two earlier matches make this the third
        // occurrence.
        for (int i = now - 2; i >= 0; i -= 2) {
            if (e.KeyHistoryIndex[i] == e.KeyHistoryIndex[now] && e.KeyHistoryCheck[i] == e.KeyHistoryCheck[now] &&
                ++matches == 2)
                return {1, "1/2-1/2 {Draw by repetition}"};
        }
    }
    return {0, nullptr};
}

} // namespace ostrel
