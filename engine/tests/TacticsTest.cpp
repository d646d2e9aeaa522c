// The exchange, pin and threat tests on small positions. The tests read the
// position as it stands after a move: SideToMove is the side that moved.

#include "engine/Tactics.h"
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

int At(const engs &e, int sq) { return e.SearchBoard[sq]; }

// Sets up `fen` and makes the side given in the FEN the mover (the side
// that has just moved), as after MakeMove.
test::EngsPtr Position(const char *fen)
{
    auto e = test::MakeEngs();
    test::SetupRoot(*e, fen);
    e->ThreatMargin = 0;
    return e;
}

TEST(EngineTactics, PinnedPawnDoesNotThreatenTheRook)
{
    // White rook e4, black pawn d5 pinned to the king on f7 by the bishop b3.
    auto e = Position("8/5k2/8/3p4/4R3/1B6/8/4K3 w - - 0 1");
    int rook = At(*e, 0x44);
    int loss = PawnThreatLoss(*e, 0x44, rook);
    EXPECT_EQ(loss, ExchangeLoss(*e, 0x44, rook));
    EXPECT_TRUE(IsPinned(*e, At(*e, 0x33)));
    // Without the pin the pawn wins the rook less 13.
    auto free = Position("8/8/8/3p4/4R3/1B6/8/4K2k w - - 0 1");
    int rook2 = At(*free, 0x44);
    EXPECT_EQ(PawnThreatLoss(*free, 0x44, rook2), 140 - 13);
}

TEST(EngineTactics, QueenAttackedByKnightDefendedByPawn)
{
    // White queen d4 defended by the pawn e3, attacked by the knight f5.
    auto e = Position("4k3/8/8/5n2/3Q4/4P3/8/4K3 w - - 0 1");
    int queen = At(*e, 0x43);
    EXPECT_EQ(ExchangeLoss(*e, 0x43, queen), 254 - 78);
    EXPECT_EQ(e->LowestAttacker, 78);
    // An undefended queen is lost whole.
    auto bare = Position("4k3/8/8/5n2/3Q4/8/8/4K3 w - - 0 1");
    EXPECT_EQ(ExchangeLoss(*bare, 0x43, At(*bare, 0x43)), 254);
    // Nothing attacks: nothing lost, no attacker.
    auto safe = Position("4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1");
    EXPECT_EQ(ExchangeLoss(*safe, 0x43, At(*safe, 0x43)), 0);
    EXPECT_EQ(safe->LowestAttacker, 495);
}

TEST(EngineTactics, PawnForkThreatLevels)
{
    struct Case {
        const char *fen;
        int expected;
    } cases[] = {
        {"4k3/8/2n1r3/3P4/8/8/8/4K3 w - - 0 1", 1}, // rook right, knight left
        {"4k3/8/4r3/3P4/8/8/8/4K3 w - - 0 1", 2},   // rook alone
        {"4k3/8/2n5/3P4/8/8/8/4K3 w - - 0 1", 1},   // knight alone
        {"4k3/8/2r1q3/3P4/8/8/8/4K3 w - - 0 1", 1}, // two heavy pieces
        {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", 0},     // nothing
        {"4k3/3P4/8/8/8/8/8/4K3 w - - 0 1", 1},     // seventh rank, free square ahead
    };
    for (const Case &c : cases) {
        auto e = Position(c.fen);
        int pawn = 0;
        for (int i = White + 1; i <= e->LastPiece[0]; ++i)
            if (e->PieceType[i] == Pawn)
                pawn = i;
        ASSERT_NE(pawn, 0);
        EXPECT_EQ(ThreatTest(*e, pawn, e->PieceSquare[pawn]), c.expected) << c.fen;
    }
}

TEST(EngineTactics, OfficerThreatNeedsAWorthierTarget)
{
    // Knight e5 attacks the rook d7 (worth more): a threat; the bishop c6 is not.
    auto e = Position("4k3/3r4/2b5/4N3/8/8/8/4K3 w - - 0 1");
    int knight = At(*e, 0x34);
    EXPECT_EQ(ThreatTest(*e, knight, 0x34), 1);
    e->ThreatMargin = 200; // the rook is below the margin: the scan stops
    EXPECT_EQ(ThreatTest(*e, knight, 0x34), 0);
}

TEST(EngineTactics, PinsAndPinBonus)
{
    // White bishop b5 pins the black knight d7 against the king e8.
    auto e = Position("4k3/3n4/8/1B6/8/8/8/4K3 w - - 0 1");
    int bishop = At(*e, 0x31);
    EXPECT_TRUE(PinsAgainstTarget(*e, bishop));
    EXPECT_EQ(e->PinnedPiece, At(*e, 0x13));
    EXPECT_EQ(PinBonus(*e), 2); // knight not worth more, not en prise
    // The pinned piece worth more than the pinner: a rook pinned by a bishop.
    auto r = Position("4k3/3r4/8/1B6/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(PinBonus(*r), 26);
    // A rook on the pin line can move along it: no pin.
    auto q = Position("4k3/4r3/8/8/4R3/8/8/K7 w - - 0 1");
    EXPECT_FALSE(PinsAgainstTarget(*q, At(*q, 0x44)));
}

TEST(EngineTactics, KnightForkSquares)
{
    // A knight on c3 two files beside the king on e3 has two fork squares,
    // d5 and d1; from d5 it would also hit the queen on e7.
    auto e = Position("8/4q3/8/8/8/2N1k3/8/K7 w - - 0 1");
    e->ThreatMargin = 100;
    e->FromSquare = e->ToSquare = 0x52;
    e->MovePiece = At(*e, 0x52);
    EXPECT_TRUE(KnightForkThreat(*e, 3));
    EXPECT_FALSE(KnightForkThreat(*e, 1)) << "too shallow";
    e->ThreatMargin = 300; // the queen is worth less than the margin
    EXPECT_FALSE(KnightForkThreat(*e, 3));
    // A knight en prise on its square threatens no fork.
    auto hit = Position("8/4q3/8/8/1p6/2N1k3/8/K7 w - - 0 1");
    hit->ThreatMargin = 100;
    hit->FromSquare = hit->ToSquare = 0x52;
    hit->MovePiece = At(*hit, 0x52);
    EXPECT_FALSE(KnightForkThreat(*hit, 3));
}

TEST(EngineTactics, DiscoveredAttackOnKing)
{
    // A bishop on b2 stands behind the knight's new square d4 on the
    // diagonal to the king on g7.
    auto e = Position("8/6k1/8/8/3N4/8/1B6/K7 w - - 0 1");
    e->ToSquare = 0x43;
    e->MovePiece = At(*e, 0x43);
    EXPECT_TRUE(DiscoversOnKing(*e));
    e->ToSquare = 0x44;
    EXPECT_FALSE(DiscoversOnKing(*e));
}

TEST(EngineTactics, DefendedWithMoverLiftsTheMover)
{
    // Queen d5 (the mover) and rook d1 both bear on d7; the rook alone
    // counts once the queen is lifted.
    auto e = Position("4k3/8/8/3Q4/8/8/8/3RK3 w - - 0 1");
    e->ToSquare = 0x33;
    e->MovePiece = At(*e, 0x33);
    EXPECT_TRUE(DefendedWithMover(*e, 0x13));
    auto lone = Position("4k3/8/8/3Q4/8/8/8/4K3 w - - 0 1");
    lone->ToSquare = 0x33;
    lone->MovePiece = At(*lone, 0x33);
    EXPECT_FALSE(DefendedWithMover(*lone, 0x13));
}

} // namespace
} // namespace ostrel
