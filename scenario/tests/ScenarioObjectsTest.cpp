/*
 * Checks the scenario's objects directly, built by hand rather than read from a script. Admission
 * rests on inventories: a challenge compares what the player holds with its restrictions, ante and
 * cost, and a location picks its texts by whether that challenge would admit the player. Artifacts
 * are tried on single squares of a board. Table rows build new objects, so they do not affect each
 * other.
 */
#include "chess/ChessNotate.h"
#include "scenario/Artifact.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"

#include "scenario/tests/ScenarioTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using adventure_test::Board;

namespace {

// Rows count down from the eighth rank: "e4" gives row 8 - 4 = 4 and column 4, "a8" gives row 0.
// The name must be a letter a to h and a digit 1 to 8; nothing checks it.
unsigned char Square(char const *name) { return chess::MakeSquare(8 - (name[1] - '0'), name[0] - 'a'); }

// Keeps an absent text apart from an empty one, and avoids building a std::string from null, which
// is undefined.
std::string Text(char const *text) { return text ? text : "<null>"; }

} // namespace

TEST(InventoryTest, NegativeValuesSetNoCondition)
{
    InventoryClass held; // 0 everywhere
    held.gold = 3;
    InventoryClass cost;
    cost.gold = 5;
    EXPECT_FALSE(held.AtLeast(cost));
    InventoryClass anyGold(-1);
    EXPECT_TRUE(held.AtLeast(anyGold));
    held.gold = -2; // in debt: no requirement is tested against it
    // -2 is below the 5 asked for, yet the comparison passes: a negative amount drops out on the
    // held side as well as on the required side.
    EXPECT_TRUE(held.AtLeast(cost));

    InventoryClass limit(-1);
    limit.retinue[chess::kRook] = 2;
    held.retinue[chess::kRook] = 3;
    EXPECT_FALSE(held.AtMost(limit));
    held.ClipTo(limit);
    EXPECT_EQ(held.retinue[chess::kRook], 2);
    EXPECT_TRUE(held.AtMost(limit));

    // Counts and gold are copied; the script's artifact names are not.
    InventoryClass named;
    named.artifactNames.Append(new TaggedStringClass)->Assign("Ring", 10);
    InventoryClass copy = named;
    EXPECT_EQ(copy.artifactNames.GetCount(), 0);
    EXPECT_TRUE(copy.Equals(named));

    // Arithmetic saturates instead of wrapping.
    InventoryClass rich;
    rich.gold = 2147483600;
    InventoryClass gift;
    gift.gold = 100;
    // 2147483600 + 100 would be 2147483700, which is 53 past the largest 32-bit int, so the sum
    // stops at 2147483647.
    rich.Add(gift);
    EXPECT_EQ(rich.gold, 2147483647);
}

TEST(ChallengeTest, CanEnterTestsRestrictionsAnteAndCost)
{
    struct Case {
        char const *what;
        int held, min, max, ante, cost;
        int admitted;
    };
    // Equality is enough: 5 gold meets a cost of 5. The ante is tested apart from the cost, so 2
    // gold is refused against an ante of 3 although entry is free.
    const Case cases[] = {
        {"3 gold against a cost of 5", 3, -1, -1, 0, 5, 0},
        {"5 gold against a cost of 5", 5, -1, -1, 0, 5, 1},
        {"any gold without a requirement", 0, -1, -1, 0, 0, 1},
        {"below the minimum", 4, 5, -1, 0, 0, 0},
        {"above the maximum", 6, -1, 5, 0, 0, 0},
        {"cannot cover the ante", 2, -1, -1, 3, 0, 0},
    };
    for (Case const &c : cases) {
        SignpostChallengeClass challenge;
        challenge.entryRestrictMin.gold = c.min;
        challenge.entryRestrictMax.gold = c.max;
        challenge.ante.gold = c.ante;
        challenge.entryCost.gold = c.cost;
        InventoryClass held;
        held.gold = c.held;
        EXPECT_EQ(challenge.CanEnter(held), c.admitted) << c.what;
    }
}

TEST(LocationTest, TextsFallBackOnlyWhenAbsent)
{
    LocationClass location;
    location.description.Assign("location", 99);
    location.noEntryDescription.Assign("location no entry", 99);
    location.rollOverText.Assign("location roll-over", 99);
    location.flavorText.Assign("", 99);
    InventoryClass poor, rich;
    rich.gold = 10;

    // Without a challenge: the no-entry texts, the roll-over as stored.
    EXPECT_EQ(Text(location.GetDescription(rich)), "location no entry");
    // No fallback here: the location has a roll-over text, but its no-entry one was never
    // assigned.
    EXPECT_EQ(Text(location.GetRollOverText(rich)), "<null>");
    location.noEntryRollOverText.Assign("", 99);
    EXPECT_EQ(Text(location.GetRollOverText(rich)), "");

    SignpostChallengeClass challenge;
    challenge.entryCost.gold = 5;
    // The tie runs both ways: currentChallenge leads to the challenge, target back to the
    // location's texts. At a cost of 5, rich (10) is admitted and poor (0) refused.
    challenge.location.target = &location;
    location.currentChallenge = &challenge;
    EXPECT_EQ(Text(location.GetDescription(rich)), "location");
    EXPECT_EQ(Text(location.GetDescription(poor)), "location no entry");
    EXPECT_EQ(Text(location.GetFlavorText(rich)), "<null>"); // present but empty
    challenge.description.Assign("challenge", 99);
    EXPECT_EQ(Text(location.GetDescription(rich)), "challenge");

    // A refused roll-over: the challenge's no-entry text, the location's, then the admitted ones.
    location.noEntryRollOverText.Free();
    // Texts are now added from the lowest rank to the highest, so each assertion shows the newest
    // one hiding those before it.
    EXPECT_EQ(Text(location.GetRollOverText(poor)), "location roll-over");
    challenge.rollOverText.Assign("challenge roll-over", 99);
    EXPECT_EQ(Text(location.GetRollOverText(poor)), "challenge roll-over");
    location.noEntryRollOverText.Assign("location no entry roll-over", 99);
    EXPECT_EQ(Text(location.GetRollOverText(poor)), "location no entry roll-over");
    challenge.noEntryRollOverText.Assign("challenge no entry roll-over", 99);
    EXPECT_EQ(Text(location.GetRollOverText(poor)), "challenge no entry roll-over");
    EXPECT_EQ(Text(location.GetRollOverText(rich)), "challenge roll-over");

    // Reward and failure texts: the challenge's, else its location's.
    location.rewardText.Assign("well done", 99);
    EXPECT_EQ(Text(challenge.GetRewardText()), "well done");
    // An empty text still counts as the challenge's own: it blocks the fallback to "well done",
    // and the getter reports it as null.
    challenge.rewardText.Assign("", 99);
    EXPECT_EQ(Text(challenge.GetRewardText()), "<null>");
    EXPECT_EQ(Text(challenge.GetFailureText()), "<null>");
}

TEST(ArtifactTest, CanApplyAtFollowsTypeTargetsAndPromotionRule)
{
    // start is the position the game began from; resurrection compares it with current to find
    // what has been lost.
    struct Case {
        char const *what;
        int type;
        unsigned char piece;  // for polymorph
        char const *friendly; // null: any kind
        char const *squares;  // FEN of the squares board, null: none
        char const *current;
        char const *start;
        char const *square;
        int allowed;
    };
    char const *kOpening = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w";
    // The polymorph rows turn on promotion: pieces beyond a side's opening set must be covered by
    // missing pawns. Making the b1 knight a queen gives one queen too many, so it is refused with
    // 8 pawns and allowed with 7. Changing the e2 pawn itself leaves 7 pawns and is allowed.
    // Resurrection needs an empty square that held the player's own piece at the start, of a kind
    // now short: with knights on f3 and g1, none is lost.
    const Case cases[] = {
        {"a hint needs no target", MoveHintArtifact, 0, nullptr, nullptr, "8/8/8/8/8/8/8/8 w", kOpening, "a1", 1},
        {"blow-up needs a piece", BlowUpArtifact, 0, nullptr, nullptr, kOpening, kOpening, "e4", 0},
        {"blow-up on a piece", BlowUpArtifact, 0, nullptr, nullptr, kOpening, kOpening, "d8", 1},
        {"friendly kinds limited to queens", BlowUpArtifact, 0, "Q", nullptr, kOpening, kOpening, "e1", 0},
        {"friendly queen allowed", BlowUpArtifact, 0, "Q", nullptr, kOpening, kOpening, "d1", 1},
        {"outside the squares board", TrapdoorArtifact, 0, nullptr, "8/8/8/8/8/8/8/3P4 w", kOpening, kOpening, "e1", 0},
        {"on the squares board", TrapdoorArtifact, 0, nullptr, "8/8/8/8/8/8/8/3P4 w", kOpening, kOpening, "d1", 1},
        {"resurrect a lost knight", ResurrectionArtifact, 0, nullptr, nullptr,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w", kOpening, "b1", 1},
        {"resurrect where nothing was lost", ResurrectionArtifact, 0, nullptr, nullptr,
         "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/R1BQKBNR w", kOpening, "b1", 0},
        {"resurrect on an empty start square", ResurrectionArtifact, 0, nullptr, nullptr,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w", kOpening, "e4", 0},
        {"resurrect on an opponent's start square", ResurrectionArtifact, 0, nullptr, nullptr,
         "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w", kOpening, "b8", 0},
        {"resurrect onto an occupied square", ResurrectionArtifact, 0, nullptr, nullptr,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RN1QKBNR w", kOpening, "b1", 0},
        {"queen for 8 pawns and a queen", PolymorphArtifact, chess::kQueen, nullptr, nullptr, kOpening, kOpening, "b1",
         0},
        {"queen for 7 pawns and a queen", PolymorphArtifact, chess::kQueen, nullptr, nullptr,
         "rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w", kOpening, "b1", 1},
        {"pawn to queen for 8 pawns and a queen", PolymorphArtifact, chess::kQueen, nullptr, nullptr, kOpening,
         kOpening, "e2", 1},
        {"a pawn onto the eighth rank", PolymorphArtifact, chess::kPawn, nullptr, nullptr,
         "R3k3/8/8/8/8/8/1PPPPPPP/4K3 w", kOpening, "a8", 0},
        {"a rook into a pawn with 7 pawns", PolymorphArtifact, chess::kPawn, nullptr, nullptr,
         "4k3/8/8/8/8/8/1PPPPPPP/R3K3 w", kOpening, "a1", 0},
        {"a bishop into a pawn with 6 pawns", PolymorphArtifact, chess::kPawn, nullptr, nullptr,
         "4k3/8/8/8/4B3/8/2PPPPPP/4K3 w", kOpening, "e4", 1},
        {"a third rook", PolymorphArtifact, chess::kRook, nullptr, nullptr, kOpening, kOpening, "b1", 0},
        {"an opponent's knight into a rook it has lost", PolymorphArtifact, chess::kRook, nullptr, nullptr,
         "1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", kOpening, "b8", 1},
    };
    for (Case const &c : cases) {
        ArtifactClass artifact;
        artifact.type = c.type;
        artifact.piece = c.piece;
        if (c.friendly) {
            // Naming kinds replaces the default of any kind: all six go to 0 first, then each
            // listed letter switches its kind on. Without the clearing, unlisted kinds would stay
            // allowed.
            for (int kind = 1; kind < 7; ++kind)
                artifact.friendlyPieces[kind] = 0;
            for (char const *p = c.friendly; *p; ++p)
                artifact.friendlyPieces[ChessNotateClass::CharToPiece(*p)] = 1;
        }
        // A piece on this board marks an allowed square: the pawn on d1 admits d1 and leaves e1
        // refused. Without the board, squares are not limited this way.
        if (c.squares)
            artifact.MakeSquares() = Board(c.squares);
        EXPECT_EQ(artifact.CanApplyAt(Square(c.square), Board(c.current), Board(c.start), chess::kWhite), c.allowed)
            << c.what;
    }
}
