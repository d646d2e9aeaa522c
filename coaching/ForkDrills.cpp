/*
 * Builds a royal-fork position step by step: each Generate call handles the level in m_state,
 * places at most one piece and passes the verdict of its tests to Hold, or to Finish at the last
 * level. Stage maps the level to a case of the full program, so both variants share one switch.
 * m_placed keeps the squares by level, and later levels test against those of the king, fork
 * square, target and start. A new piece may block a line, hence the repeated ForkStillThere.
 */
#include "coaching/ForkDrills.h"

#include "chess/MoveGenerator.h"

using namespace chess;

namespace {

constexpr int kKingLevel = 0, kForkLevel = 1, kTargetLevel = 2, kStartLevel = 3, kGuardLevel = 4;

} // namespace

void MakeForkDrillClass::Reset(unsigned char color, unsigned char piece)
{
    DrillClass::Reset(color, piece);
    if (m_piece < kQueen || m_piece > kKnight)
        m_piece = static_cast<unsigned char>(kQueen + m_random.Random(4));
    SetLimit(0, 0, 100);
    SetLimit(1, 1, 20);
    SetLimit(2, 3, 15);
    SetLimit(4, 4, 10);
    // Level 10 of the short program is stage 10 + 6 = 16, C's king, which comes last in both; the
    // ranges cover each level once.
    int last = m_withPawns ? 16 : 10;
    SetLimit(5, last - 1, 3);
    SetLimit(last, last, 4);
}

// The fork square is vacated after level 1, so X's attacks from it are asked with PieceInfluences,
// as if X stood there; the start piece and guard are really on the board.
int MakeForkDrillClass::ForkStillThere() const
{
    unsigned char c = m_color;
    return (m_placed[kGuardLevel] == kNoSquare || Influences(kGuardLevel, kForkLevel, 0)) &&
           Influences(kStartLevel, kForkLevel, 0) && PieceInfluences(m_piece, c, kForkLevel, kTargetLevel, 0) &&
           PieceInfluences(m_piece, c, kForkLevel, kKingLevel, 0);
}

// Leaves C to move and its moves in m_moves, which Generate reads again at the last level. A mate
// fails the position even when the key move gives it.
int MakeForkDrillClass::NoMateNorOtherForkingCheck(std::initializer_list<int> levels)
{
    unsigned char c = m_color;
    m_board.SetColorToMove(c);
    MoveGeneratorClass generator;
    generator.Generate(m_board, c, m_moves, 1, 1, 1, -1, 0);
    for (int i = 0; i < m_moves.GetNumMoves(); ++i) {
        ChessMoveClass &move = *m_moves.GetExistingMove(i);
        if (move.GetCheckmate())
            return 0;
        bool key = move.GetFromSquare() == m_placed[kStartLevel] && move.GetToSquare() == m_placed[kForkLevel];
        if (!move.GetCheck() || key)
            continue;
        m_board.MakeMove(move);
        int forks = 0;
        for (int level : levels)
            forks |= m_board.SquareInfluencesSquare(move.GetToSquare(), m_placed[level], 0);
        m_board.UnMakeMove(move);
        if (forks)
            return 0;
    }
    return 1;
}

int MakeForkDrillClass::OnOwnFile(int level, int firstOfGroup) const
{
    // For level 7 in the group from 5, the pawns at 5 and 6 are compared; the group's first pawn
    // passes without a test.
    for (int earlier = firstOfGroup; earlier < level; ++earlier)
        if (ColOf(m_placed[earlier]) == ColOf(m_placed[level]))
            return 0;
    return 1;
}

void MakeForkDrillClass::PlaceGuard()
{
    if (!Influences(kTargetLevel, kForkLevel, 0) && !Influences(kKingLevel, kForkLevel, 0))
        return Skip(); // nothing can take on the fork square
    unsigned char kind;
    for (;;) {
        kind = static_cast<unsigned char>(kQueen + m_random.Random(5));
        bool allowed = m_piece == kQueen    ? kind != kQueen
                       : m_piece == kRook   ? kind == kBishop || kind == kKnight || kind == kPawn
                       : m_piece == kBishop ? kind == kRook || kind == kKnight || kind == kPawn
                                            : kind != kKnight;
        if (allowed)
            break;
    }
    unsigned char square = kind == kPawn ? PlaceInRange(kPawn, m_color, 'a', 'h', 2, 7) : PlaceAnywhere(kind, m_color);
    // The guard may block X's path, so that is tested again. O may not be in check with C to move,
    // and the guard must not attack T already.
    Hold(Placed(square) && Influences(kGuardLevel, kForkLevel, 0) && Influences(kStartLevel, kForkLevel, 0) &&
         !InCheck(Other()) && !Influences(kGuardLevel, kTargetLevel, 0));
}

void MakeForkDrillClass::Generate()
{
    unsigned char c = m_color, o = Other();
    int level = m_state;
    int stage = Stage(level);
    int other1 = OtherPieceLevel(0), other2 = OtherPieceLevel(1);
    auto offFork = [&] { return m_placed[level] != m_placed[kForkLevel]; };
    switch (stage) {
    case 0: Hold(Placed(PlaceOnOwnSide(kKing, o, 'a', 'h', 1, 5))); break;
    case 1: {
        // Here X really stands on the fork square, so Influences can test the check before the
        // piece is lifted off again.
        int ok = Placed(PlaceAnywhere(m_piece, c)) && Influences(kForkLevel, kKingLevel, 0);
        if (ok)
            RemovePlaced(m_placed[kForkLevel]);
        Hold(ok);
        break;
    }
    case 2: {
        do
            m_targetKind = static_cast<unsigned char>(kQueen + m_random.Random(4));
        while (m_targetKind == m_piece);
        // The king test is repeated because T may stand in between. A king 3 steps from T is still
        // 2 away after one move, so it cannot step up to guard T. Only a queen X refuses a T that
        // attacks the fork square.
        Hold(Placed(PlaceAnywhere(m_targetKind, o)) && PieceInfluences(m_piece, c, kForkLevel, kTargetLevel, 0) &&
             PieceInfluences(m_piece, c, kForkLevel, kKingLevel, 0) &&
             KingDistance(m_placed[kKingLevel], m_placed[kTargetLevel]) > 2 &&
             (m_piece != kQueen || !Influences(kTargetLevel, kForkLevel, 0)));
        break;
    }
    case 3:
        // From its start X attacks neither the king nor T, so it gives no check yet and cannot
        // take T before the fork.
        Hold(Placed(PlaceAnywhere(m_piece, c)) && Influences(kStartLevel, kForkLevel, 0) &&
             !Influences(kStartLevel, kKingLevel, 0) && !Influences(kStartLevel, kTargetLevel, 0) &&
             NoMateNorOtherForkingCheck({kTargetLevel}));
        break;
    case 4: PlaceGuard(); break;
    case 5:
    case 6:
    case 7:
        Hold(Placed(PlaceOnOwnSide(kPawn, o, 'a', 'h', 2, 6)) && OnOwnFile(level, 5) &&
             !Influences(level, kForkLevel, 0) && !Influences(level, kTargetLevel, 0) && ForkStillThere());
        break;
    case 8:
    case 9:
    case 10:
        Hold(Placed(PlaceOnOwnSide(kPawn, c, 'a', 'h', 2, 6)) && OnOwnFile(level, 8) && offFork() && !InCheck(o) &&
             !Influences(level, kTargetLevel, 0) && ForkStillThere());
        break;
    case 11:
    case 12: {
        unsigned char kind =
            static_cast<unsigned char>(stage == 11 ? kQueen + m_random.Random(4) : kRook + m_random.Random(3));
        // An O piece reaching the fork square could take X, one reaching T would guard it, and one
        // that X already attacks would offer another capture.
        Hold(Placed(PlaceAnywhere(kind, o)) && offFork() && !Influences(level, kForkLevel, 0) &&
             !Influences(level, kTargetLevel, 0) && !Influences(kStartLevel, level, 0) && ForkStillThere());
        break;
    }
    case 13:
    case 14:
    case 15: {
        unsigned char kind;
        do
            kind = static_cast<unsigned char>(kQueen + m_random.Random(4));
        while (kind == m_piece);
        Hold(Placed(PlaceAnywhere(kind, c)) && offFork() && !InCheck(o) && !Influences(level, kTargetLevel, 0) &&
             !Influences(level, kForkLevel, 0) && !Influences(level, other1, 0) && !Influences(level, other2, 0) &&
             ForkStillThere() && NoMateNorOtherForkingCheck({kTargetLevel, other1, other2}));
        break;
    }
    default: {
        m_solutionFrom = m_placed[kStartLevel];
        m_solutionTo = m_placed[kForkLevel];
        int ok = Placed(PlaceOnOwnSide(kKing, c, 'a', 'h', 1, 5)) && offFork() && !Influences(level, kKingLevel, 0) &&
                 !Influences(level, kTargetLevel, 0) && !Influences(level, other1, 0) &&
                 !Influences(level, other2, 0) && ForkStillThere() && !InCheck(c) &&
                 NoMateNorOtherForkingCheck({kTargetLevel, other1, other2});
        if (ok) {
            // The key move must be legal with the king on the board.
            ok = 0;
            // Reads the list left by NoMateNorOtherForkingCheck. If X is pinned to its king, the
            // key move is not in it and ok stays 0.
            for (int i = 0; i < m_moves.GetNumMoves(); ++i) {
                ChessMoveClass const &move = *m_moves.GetExistingMove(i);
                ok |= move.GetFromSquare() == m_solutionFrom && move.GetToSquare() == m_solutionTo;
            }
        }
        Finish(ok);
        break;
    }
    }
}
