// Seeded runs of the generators, every drill read back from its cache entry
// and proved by the checker. Kinds 5 and 14 run in the long tests.

#include "tools/drillgen/tests/DrillRuns.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "coaching/DrillFactory.h"
#include "coaching/ForkDrills.h"
#include "coaching/MateIn2Drills.h"

using namespace chess;

// Makes drills from fixed seeds and tests what must hold for them whatever position comes out. A
// generator, from the factory or built directly, goes to MakeDrills with a colour, a piece (0 for
// no particular one), a seed and a count, and the drills that come back are checked one by one.
// Besides the general checker, separate tests cover replay from a seed, the promoted piece and the
// fork itself. Seeds are computed from the loop variables, so a failing case can be run again
// alone.
TEST(SeededDrills, EveryKindAndColourPassesTheChecker)
{
    for (int kind = drill::kFirstKind; kind <= drill::kLastKind; ++kind) {
        if (kind == drill::kEasierMateIn2 || kind == drill::kKRvKMateIn2)
            continue;
        for (int colour : {1, 2})
            for (int piece : {0, 2 + (kind + colour) % 4}) {
                std::unique_ptr<DrillClass> generator = CreateDrillGenerator(kind);
                for (MadeDrill const &drill :
                     MakeDrills(*generator, colour, piece, kind * 100 + colour * 10 + piece, 3))
                    EXPECT_TRUE(PassesChecker(drill));
            }
    }
}

TEST(SeededDrills, ASeedReplaysItsRun)
{
    for (int kind : {drill::kMateIn1, drill::kTour, drill::kAvertMate}) {
        // Two generators, so that a replay cannot lean on state left in the first; b then runs
        // seed 78 after 77, and must still give different drills.
        std::unique_ptr<DrillClass> a = CreateDrillGenerator(kind), b = CreateDrillGenerator(kind);
        std::vector<MadeDrill> first = MakeDrills(*a, 2, 0, 77, 3);
        std::vector<MadeDrill> again = MakeDrills(*b, 2, 0, 77, 3);
        std::vector<MadeDrill> other = MakeDrills(*b, 2, 0, 78, 3);
        // The sizes are asserted, not just expected, because the loop below indexes all three
        // lists up to 2.
        ASSERT_EQ(first.size(), 3u);
        ASSERT_EQ(again.size(), 3u);
        ASSERT_EQ(other.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(first[i].entry, again[i].entry);
            EXPECT_NE(first[i].entry, other[i].entry);
        }
    }
}

TEST(SeededDrills, PromotionMateInTwoPromotesToItsPiece)
{
    // Asked for no piece it under-promotes, to a bishop or a knight.
    int seen[7] = {};
    // The repeated zeros give more rounds without a named piece. seen[0] counts finished rounds
    // and feeds the seed: the first four rounds use 301, 303, 303 and 305, and the two that share
    // 303 differ in colour.
    for (int piece : {0, 0, 0, 0, 2, 5})
        for (int colour : {1, 2}) {
            MakePromotionMateIn2DrillClass generator;
            for (MadeDrill const &drill :
                 MakeDrills(generator, colour, piece, 300 + piece * 10 + colour + seen[0], 2)) {
                ++seen[drill.promotion];
                // The drill's piece is the one the pawn turns into, not the pawn.
                EXPECT_EQ(drill.promotion, drill.piece);
                if (piece) {
                    EXPECT_EQ(drill.piece, piece);
                }
                DrillVerdict verdict =
                    CheckDrill(drill::kMateIn2, drill.board, drill.piece, drill.from, drill.to, drill.promotion);
                EXPECT_TRUE(verdict.ok) << drill.entry << ": " << verdict.reason;
            }
            ++seen[0];
        }
    // Counts cannot be negative, so a zero sum means that neither a pawn nor a king was ever
    // chosen. The next two lines depend on what the seeds happen to yield over the twelve rounds,
    // so a change to the seed formula can upset them.
    EXPECT_EQ(seen[kPawn] + seen[kKing], 0);
    EXPECT_GT(seen[kBishop], 0);
    EXPECT_GT(seen[kKnight], 0);
}

namespace {

// The key move is legal, gives check, and from the fork square the piece
// attacks a piece besides the king.
::testing::AssertionResult IsRoyalFork(MadeDrill const &drill)
{
    // A copy, because the key move is played on it below.
    ChessBoardClass board = drill.board;
    unsigned char c = board.GetColorToMove();
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, c, list, 1, 1, 1, -1, 0);
    for (int i = 0; i < list.GetNumMoves(); ++i) {
        ChessMoveClass move = *list.GetExistingMove(i);
        if (move.GetFromSquare() != drill.from || move.GetToSquare() != drill.to)
            continue;
        if (!move.GetCheck() || move.GetCheckmate())
            return ::testing::AssertionFailure() << drill.entry << ": no check, or a mate";
        board.MakeMove(move);
        // 3 - c turns colour 1 into 2 and 2 into 1. Slot 0 is passed over as the king's, and a
        // slot with no square holds no piece on the board.
        for (int slot = 1; slot < 16; ++slot) {
            unsigned char target = board.GetPieceTableEntry(static_cast<unsigned char>(3 - c), slot)->square;
            if (target != kNoSquare && board.SquareInfluencesSquare(drill.to, target, 0))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << drill.entry << ": the piece attacks nothing but the king";
    }
    return ::testing::AssertionFailure() << drill.entry << ": the key move is not legal";
}

} // namespace

TEST(SeededDrills, ForksCheckTheKingAndAttackAnotherPiece)
{
    // Piece 1, the king, is not asked for, since a king cannot attack the other king. Seeds run
    // from 47 to 52 for colour 1 and from 54 to 59 for colour 2, so none is used for two
    // combinations.
    for (int colour : {1, 2})
        for (int piece : {0, 2, 3, 4, 5}) {
            MakeForkDrillClass full;
            MakeEasierForkDrillClass easier;
            for (DrillClass *generator : {static_cast<DrillClass *>(&full), static_cast<DrillClass *>(&easier)})
                for (MadeDrill const &drill : MakeDrills(*generator, colour, piece, 40 + colour * 7 + piece, 2)) {
                    EXPECT_TRUE(IsRoyalFork(drill));
                    if (piece) {
                        EXPECT_EQ(drill.piece, piece);
                    }
                }
        }
}
