#include "coaching/PositionAnalysis.h"
#include "coaching/MoveEffects.h"

#include "AdviceTestUtil.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using advice_test::Board;
using advice_test::Sq;

std::unique_ptr<PositionAnalysisClass> Analyse(std::string const &fen)
{
    auto analysis = std::make_unique<PositionAnalysisClass>();
    analysis->SetPosition(Board(fen));
    analysis->Analyse();
    return analysis;
}

struct FlagCase {
    char const *what;
    char const *fen;
    char const *square;
    int flags;          // the square's exact flags
    char const *winner; // winningAttacker, or "" for none
};

const FlagCase kFlagCases[] = {
    {"a bishop attacked by a knight and guarded is not en prise", "4k3/8/2p5/3b4/8/4N3/8/4K3 w - - 0 1", "d5",
     SquareAttacked | SquareDefended, ""},
    {"attacked by a pawn it is", "4k3/8/2p5/3b4/4P3/8/8/4K3 w - - 0 1", "d5",
     SquareAttacked | SquareDefended | SquareEnPrise, "e4"},
    {"an unguarded piece is en prise to anything", "4k3/8/8/3b4/8/8/8/3QK3 w - - 0 1", "d5",
     SquareAttacked | SquareEnPrise, "d1"},
    {"a king in check is en prise", "k3r3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", SquareAttacked | SquareEnPrise, "e8"},
    {"a guarded piece nobody attacks", "4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1", "e2", SquareDefended | PassedPawn, ""},
    {"an empty square has no flags", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e4", 0, ""},
    {"a pawn with an own pawn ahead is passed", "7k/p5p1/3P4/3P4/7P/8/1P6/7K w - - 0 1", "d5",
     PassedPawn | IsolatedPawn, ""},
    {"an enemy pawn on a neighbouring file ahead stops it", "7k/p5p1/3P4/3P4/7P/8/1P6/7K w - - 0 1", "b2", IsolatedPawn,
     ""},
    {"black pawns look south", "7k/p5p1/3P4/3P4/7P/8/1P6/7K w - - 0 1", "g7", IsolatedPawn | SquareDefended, ""},
    {"a knight pinned to its king does not win the pawn it attacks", "4k3/8/8/1p6/1b6/2N5/8/4K3 w - - 0 1", "b5",
     SquareAttacked | PassedPawn | IsolatedPawn, ""},
    {"the same knight unpinned does", "4k3/8/8/1p6/6b1/2N5/8/4K3 w - - 0 1", "b5",
     SquareAttacked | SquareEnPrise | PassedPawn | IsolatedPawn, "c3"},
};

TEST(PositionAnalysis, FlagsEachSquaresPiece)
{
    for (FlagCase const &c : kFlagCases) {
        auto analysis = Analyse(c.fen);
        unsigned char square = Sq(c.square);
        EXPECT_EQ(analysis->Flags(square), c.flags) << c.what;
        EXPECT_EQ(analysis->WinningAttacker(square), c.winner[0] ? Sq(c.winner) : 255) << c.what;
    }
}

TEST(PositionAnalysis, APieceBetweenItsKingAndAnAttackerIsPinned)
{
    auto analysis = Analyse("k3q3/8/8/8/8/8/4R3/4K3 w - - 0 1");
    EXPECT_EQ(analysis->PinAttacker(Sq("e2")), Sq("e8"));
    EXPECT_EQ(analysis->PinnedTo(Sq("e2")), Sq("e1"));
    EXPECT_EQ(analysis->SkewerAttacker(Sq("e2")), 255);
    // The pinned rook still has its moves, the illegal ones counted too.
    EXPECT_EQ(analysis->Mobility(Sq("e2")), 13);
}

TEST(PositionAnalysis, AValuablePieceInFrontOfALesserOneIsSkewered)
{
    auto analysis = Analyse("3r3k/8/8/8/3Q4/8/7K/3R4 w - - 0 1");
    EXPECT_EQ(analysis->SkewerAttacker(Sq("d4")), Sq("d8"));
    EXPECT_EQ(analysis->SkewerTarget(Sq("d4")), Sq("d1"));
    EXPECT_EQ(analysis->PinAttacker(Sq("d4")), 255);
    EXPECT_EQ(analysis->PinAttacker(Sq("d1")), 255);
}

// Two loose pawns on a queen's rank are neither pinned nor skewered: the
// queen gains as much by taking the front one.
TEST(PositionAnalysis, TwoPiecesOfOneValueOnALineAreNeitherPinnedNorSkewered)
{
    auto analysis = Analyse("6k1/8/8/8/8/8/5PPq/1K6 w - - 0 1");
    EXPECT_EQ(analysis->SkewerAttacker(Sq("g2")), 255);
    EXPECT_EQ(analysis->PinAttacker(Sq("g2")), 255);
}

// A pin read off the board as it stands, whoever is to move and whatever
// check is on.
TEST(PositionAnalysis, APinStandsOnTheBoardWhateverCheckIsOn)
{
    struct Case {
        char const *what;
        char const *fen;
        char const *square;
        bool pinned;
    } const cases[] = {
        {"a pawn between its king and a bishop", "6k1/b7/8/8/8/8/5PPP/6K1 w - - 0 1", "f2", true},
        {"the same while the bishop's king is in check", "6k1/b4B2/8/8/8/8/5PPP/6K1 b - - 0 1", "f2", true},
        {"a knight stepping in between frees the pawn", "6k1/b7/8/8/8/4N3/5PPP/6K1 w - - 0 1", "f2", false},
        {"and stands in front of a pawn, not its king", "6k1/b7/8/8/8/4N3/5PPP/6K1 w - - 0 1", "e3", false},
        {"in front of its king it is pinned", "6k1/b7/8/8/8/4N3/6PP/6K1 w - - 0 1", "e3", true},
        {"a king off the line", "7k/b7/8/8/8/8/5PPP/7K w - - 0 1", "f2", false},
        {"a knight moves along no line", "6k1/8/8/8/8/8/5PPP/2n3K1 w - - 0 1", "f2", false},
        {"a rook does not pin along a diagonal", "6k1/r7/8/8/8/8/5PPP/6K1 w - - 0 1", "f2", false},
        {"a bishop in front of an unguarded rook, a queen behind it", "q3k3/8/2B5/8/8/5R2/8/6K1 w - - 0 1", "c6", true},
        {"the rook guarded, the queen gains nothing", "q3k3/8/2B5/8/8/5R2/8/5RK1 w - - 0 1", "c6", false},
        {"a guard pinned once the piece is lifted guards nothing", "8/5pk1/3r1qp1/p6p/R2n4/1p1R3P/1Q3PP1/7K w - - 0 1",
         "d4", true},
        {"a bishop pinning a knight to a guarded rook still wins it", "4k3/8/8/1b6/8/3N4/8/5RK1 w - - 0 1", "d3", true},
        {"a queen in front of a rook is skewered, not pinned", "3r3k/8/8/8/3Q4/8/7K/3R4 w - - 0 1", "d4", false},
    };
    for (Case const &c : cases)
        EXPECT_EQ(StandsPinned(Board(c.fen), Sq(c.square)), c.pinned) << c.what;
}

TEST(PositionAnalysis, OutpostsAreGuardedSquaresNoEnemyPawnCanReach)
{
    // h4 is not passed (g7 is ahead on the next file) but still guards g5,
    // which the g7 pawn can never attack; e4 (held back by d7) guards d5,
    // which d7 can never attack, and f5, which g7 can once it moves.
    auto analysis = Analyse("7k/3p2p1/8/8/4P2P/8/8/7K w - - 0 1");
    EXPECT_EQ(analysis->OutpostPawn(Sq("g5")), Sq("h4"));
    EXPECT_EQ(analysis->OutpostPawn(Sq("d5")), Sq("e4"));
    EXPECT_EQ(analysis->OutpostPawn(Sq("f5")), 255);
    // Passed pawns have no outposts; pawns on their own half neither.
    auto passed = Analyse("7k/8/8/8/4P3/8/3P4/7K w - - 0 1");
    EXPECT_EQ(passed->OutpostPawn(Sq("d5")), 255);
    EXPECT_EQ(passed->OutpostPawn(Sq("e3")), 255);
    // A black pawn's outposts lie south of it.
    auto black = Analyse("7k/8/8/4p3/8/8/8/7K b - - 0 1");
    EXPECT_EQ(black->OutpostPawn(Sq("d4")), 255); // the pawn is passed
    auto blocked = Analyse("7k/8/8/4p3/8/8/3P4/7K b - - 0 1");
    EXPECT_EQ(blocked->OutpostPawn(Sq("f4")), Sq("e5"));
    EXPECT_EQ(blocked->OutpostPawn(Sq("d4")), Sq("e5")); // the d2 pawn can never attack d4
}

TEST(PositionAnalysis, CountsEveryMoveOfBothSides)
{
    auto analysis = Analyse("4k3/8/8/8/4N3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(analysis->Mobility(Sq("e4")), 8);
    EXPECT_EQ(analysis->Mobility(Sq("e1")), 5);
    EXPECT_EQ(analysis->Mobility(Sq("e8")), 5);
    EXPECT_EQ(analysis->sideToMoveMoves.GetNumMoves(), 13);
    EXPECT_EQ(analysis->otherSideMoves.GetNumMoves(), 5);
    PieceCountsType counts;
    CountPieces(counts, *analysis, 1);
    EXPECT_EQ(counts.counts[1], 1);
    EXPECT_EQ(counts.counts[5], 1);
    EXPECT_EQ(counts.counts[6], 0);
}

// ---- What a move changes

struct Effects {
    PositionAnalysisClass before, after;
    MoveEffectsClass effects;
    Effects(std::string const &fen, std::string const &move)
    {
        ChessBoardClass board = Board(fen);
        ChessMoveClass played = advice_test::Move(board, move);
        EXPECT_NE(played.GetFromSquare(), 255) << move;
        before.SetPosition(board);
        before.Analyse();
        ChessMoveClass made = played;
        board.MakeMove(made);
        after.SetPosition(board);
        after.Analyse();
        effects.Compare(played, before, after);
    }
};

TEST(MoveEffects, AForkNeedsTwoPiecesTheMovedPieceWins)
{
    auto fork = std::make_unique<Effects>("r3k3/8/8/3N4/8/8/8/4K3 w - - 0 1", "d5c7");
    EXPECT_EQ(fork->effects.forkedPieces.count, 2);
    EXPECT_TRUE(fork->effects.forkedPieces.Contains(Sq("a8")));
    EXPECT_TRUE(fork->effects.forkedPieces.Contains(Sq("e8")));
    EXPECT_STREQ(fork->effects.mateThreat, ""); // a checking move threatens nothing more

    auto single = std::make_unique<Effects>("r6k/8/8/3N4/8/8/8/4K3 w - - 0 1", "d5c7");
    EXPECT_EQ(single->effects.enemyNewlyEnPrise.count, 1);
    EXPECT_EQ(single->effects.forkedPieces.count, 0);
}

TEST(MoveEffects, AQuietMoveThatThreatensMateNamesTheMate)
{
    auto threat = std::make_unique<Effects>("r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 2 3", "d1h5");
    EXPECT_STREQ(threat->effects.mateThreat, "Qxf7#");
    // The queen left d1: an empty square gains or loses nothing.
    EXPECT_FALSE(threat->effects.ownMobilityGained.Contains(Sq("d1")));
    EXPECT_FALSE(threat->effects.enemyMobilityLost.Contains(Sq("d1")));
    EXPECT_EQ(threat->effects.legalMoveCount, 33);
}

TEST(MoveEffects, APieceThatRunsToSafetyIsNamedWhereItStood)
{
    auto escape = std::make_unique<Effects>("4k3/8/8/3p4/4N3/8/8/4K3 w - - 0 1", "e4c3");
    EXPECT_EQ(escape->effects.escapeSquare, Sq("c3"));
    ASSERT_EQ(escape->effects.ownNoLongerEnPrise.count, 1);
    EXPECT_EQ(escape->effects.ownNoLongerEnPrise.squares[0], Sq("e4"));
    EXPECT_EQ(escape->effects.ownNoLongerEnPrise.kinds[0], 5); // the knight, not the empty square
    EXPECT_EQ(escape->effects.movedPieceMobilityGained, 0);
}

TEST(MoveEffects, PawnsAndBlockades)
{
    auto blockade = std::make_unique<Effects>("4k3/8/8/4N3/3p4/8/8/4K3 w - - 0 1", "e5d3");
    EXPECT_EQ(blockade->effects.blockadeSquare, Sq("d4"));

    auto push = std::make_unique<Effects>("4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "d5d6");
    EXPECT_EQ(push->effects.passedPawnAdvanced, 1);
    EXPECT_EQ(push->effects.ownNewPassedPawns.count, 0);
    EXPECT_EQ(push->effects.blockadeSquare, 255);

    auto created = std::make_unique<Effects>("4k3/8/8/2p5/3P4/8/8/4K3 w - - 0 1", "d4c5");
    ASSERT_EQ(created->effects.ownNewPassedPawns.count, 1);
    EXPECT_EQ(created->effects.ownNewPassedPawns.squares[0], Sq("c5"));

    // A promoted pawn is no pawn any more, isolated or not.
    auto promoted = std::make_unique<Effects>("4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q");
    EXPECT_EQ(promoted->effects.ownPawnsNoLongerIsolated.count, 0);

    // Capturing towards c4 ends the isolation of both pawns (and the
    // isolated black pawn taken on b3 was never the mover's).
    auto joined = std::make_unique<Effects>("4k3/8/8/8/2P5/1p6/P7/4K3 w - - 0 1", "a2b3");
    ASSERT_EQ(joined->effects.ownPawnsNoLongerIsolated.count, 2);
    EXPECT_TRUE(joined->effects.ownPawnsNoLongerIsolated.Contains(Sq("b3")));
    EXPECT_TRUE(joined->effects.ownPawnsNoLongerIsolated.Contains(Sq("c4")));
}

TEST(MoveEffects, NewPinsAndFreedPieces)
{
    auto pin = std::make_unique<Effects>("4k3/8/2n5/8/8/8/8/4KB2 w - - 0 1", "f1b5");
    ASSERT_EQ(pin->effects.enemyNewlyPinned.count, 1);
    EXPECT_EQ(pin->effects.enemyNewlyPinned.squares[0], Sq("c6"));
    EXPECT_EQ(pin->after.PinAttacker(Sq("c6")), Sq("b5"));
    EXPECT_EQ(pin->after.PinnedTo(Sq("c6")), Sq("e8"));

    auto unpin = std::make_unique<Effects>("k3q3/8/8/8/8/8/4R3/4K3 w - - 0 1", "e1d1");
    EXPECT_EQ(unpin->effects.ownUnpinned.count, 1);
    EXPECT_EQ(unpin->effects.ownUnpinned.kinds[0], 3);
    // The pinned piece itself moving along the line is not "unpinned".
    auto along = std::make_unique<Effects>("k3q3/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5");
    EXPECT_EQ(along->effects.ownUnpinned.count, 0);
}

// After a check the pinner can take nothing but the checker, so the
// analysis sees no pin; the pin stands all the same, and nothing is freed.
TEST(MoveEffects, APinStandsThroughACheck)
{
    struct Case {
        char const *what;
        char const *fen;
        char const *move;
        int freed;
    } const cases[] = {
        {"a bishop takes on f7 with check", "r1bq1rk1/bpp2ppp/p2p1nn1/4p3/P1B1P3/2PP1N1P/1P1N1PP1/R1BQR1K1 w - - 0 1",
         "c4f7", 0},
        {"a knight forks with check", "r3k3/bp3ppp/8/3N4/8/8/5PPP/3R2K1 w - - 0 1", "d5c7", 0},
        {"a rook checks on the back rank", "6k1/b4ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 0},
        {"the pinner is taken", "4k3/bp3ppp/8/8/8/8/R4PPP/6K1 w - - 0 1", "a2a7", 1},
        {"the king steps off the line", "r3k3/bp3ppp/8/3N4/8/8/5PPP/3R2K1 w - - 0 1", "g1h1", 1},
    };
    for (Case const &c : cases) {
        auto effects = std::make_unique<Effects>(c.fen, c.move);
        EXPECT_EQ(effects->effects.ownUnpinned.count, c.freed) << c.what;
        EXPECT_EQ(effects->effects.ownUnpinned.Contains(Sq("f2")), c.freed == 1) << c.what;
    }
}

TEST(MoveEffects, TheOnlyLegalMoveIsCounted)
{
    auto check = std::make_unique<Effects>("k7/8/8/8/8/8/6P1/r6K w - - 0 1", "h1h2");
    EXPECT_EQ(check->effects.legalMoveCount, 1);
}

} // namespace
