#include "coaching/Drill.h"

#include "chess/ChessNotate.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

using namespace chess;

namespace {

// A kind made for the test: level L puts a white rook on a8 + L files
// (or nothing, for the levels listed in `empty`), and its test gives the
// next scripted result for that level (true when the script ran out).
class FakeDrill : public DrillClass {
public:
    FakeDrill() : DrillClass(0) {}

    void Reset(unsigned char color, unsigned char piece) override
    {
        DrillClass::Reset(color, piece);
        SetLimit(0, kLevels - 1, 100);
        for (auto const &[level, limit] : limits)
            SetLimit(level, level, limit);
        m_restartLimit = restartLimit;
        ++resets;
    }

    void Generate() override
    {
        int level = m_state;
        bool ok = true;
        if (!results[level].empty()) {
            ok = results[level].front();
            results[level].pop_front();
        }
        ++attempts[level];
        if (empty.count(level))
            m_placed[level] = 255;
        else
            ok = Placed(PlaceRandomPiece(kRook, kWhite, 0, 0, level, level)) && ok;
        if (level == last)
            Finish(ok);
        else
            Hold(ok);
    }

    int Pieces() const { return m_board.CountPiecesOfColor(kWhite); }
    bool HasPieceOfLevel(int level) const { return m_board.GetPiece(MakeSquare(0, level)) == kRook; }
    int Tries(int level) const { return m_levelTries[level]; }

    using DrillClass::PlaceInRange;
    using DrillClass::PlaceOnOwnSide;
    using DrillClass::PlaceRandomPiece;

    int last = 2;
    int restartLimit = -1;
    std::map<int, int> limits;
    std::map<int, std::deque<bool>> results;
    std::map<int, int> attempts;
    std::map<int, bool> empty;
    int resets = 0;
};

} // namespace

TEST(LevelMachine, ARunFromResetToSolvedAndBackToReset)
{
    FakeDrill drill;
    EXPECT_EQ(drill.GetState(), DrillClass::kResetDue);

    // The first step only resets: nothing placed, nothing returned.
    EXPECT_EQ(drill.Step(kBlack, kRook), 0);
    EXPECT_EQ(drill.resets, 1);
    EXPECT_EQ(drill.GetState(), 0);
    EXPECT_EQ(drill.Pieces(), 0);
    EXPECT_EQ(drill.GetColor(), kBlack);
    EXPECT_EQ(drill.GetBoard().GetColorToMove(), kBlack);

    // One step per level; the step that solves returns 1 and sets done.
    EXPECT_EQ(drill.Step(kBlack, kRook), 0);
    EXPECT_EQ(drill.Pieces(), 1);
    EXPECT_EQ(drill.Step(kBlack, kRook), 0);
    EXPECT_EQ(drill.Step(kBlack, kRook), 1);
    EXPECT_TRUE(drill.IsDone());
    EXPECT_EQ(drill.GetState(), DrillClass::kSolved);
    EXPECT_EQ(drill.GetTotalTries(), 3);

    // The next step ends the run and leaves the board for the caller...
    EXPECT_EQ(drill.Step(kBlack, kRook), 0);
    EXPECT_FALSE(drill.IsDone());
    EXPECT_EQ(drill.Pieces(), 3);
    EXPECT_EQ(drill.GetState(), DrillClass::kResetDue);
    // ...and only the one after clears it for a new run.
    EXPECT_EQ(drill.Step(kWhite, kQueen), 0);
    EXPECT_EQ(drill.resets, 2);
    EXPECT_EQ(drill.Pieces(), 0);
    EXPECT_EQ(drill.GetPiece(), kQueen);
}

TEST(LevelMachine, ALevelBooksAtMostItsLimitThenBacksUpEvenWhenItsTestHeld)
{
    FakeDrill drill;
    drill.limits = {{1, 2}};
    drill.results[1] = {false, false, true};
    drill.Step(kWhite, 0); // reset
    drill.Step(kWhite, 0); // level 0 holds
    drill.Step(kWhite, 0); // level 1 fails: its piece goes
    EXPECT_EQ(drill.GetState(), 1);
    EXPECT_FALSE(drill.HasPieceOfLevel(1));
    EXPECT_TRUE(drill.HasPieceOfLevel(0));
    drill.Step(kWhite, 0); // fails again
    drill.Step(kWhite, 0); // the third attempt holds, but over the limit
    EXPECT_EQ(drill.Tries(1), 3);
    EXPECT_EQ(drill.GetState(), 0);
    EXPECT_EQ(drill.Pieces(), 0); // level 1's piece and level 0's went
    EXPECT_EQ(drill.attempts[1], 3);

    // Advancing into a level starts its count again.
    drill.Step(kWhite, 0);
    EXPECT_EQ(drill.GetState(), 1);
    EXPECT_EQ(drill.Tries(1), 0);
    EXPECT_EQ(drill.Tries(0), 2); // level 0 kept counting
}

TEST(LevelMachine, LevelZeroOverItsLimitFailsTheRunAndTheNextStepsStartAnother)
{
    FakeDrill drill;
    drill.limits = {{0, 2}};
    drill.results[0] = {false, false, false};
    drill.Step(kWhite, 0);
    EXPECT_EQ(drill.Step(kWhite, 0), 0);
    EXPECT_EQ(drill.Step(kWhite, 0), 0);
    EXPECT_EQ(drill.Step(kWhite, 0), 1); // over the limit: failed
    EXPECT_EQ(drill.GetState(), DrillClass::kFailed);
    EXPECT_FALSE(drill.IsDone());
    EXPECT_EQ(drill.Pieces(), 0);
    EXPECT_EQ(drill.Step(kWhite, 0), 0);
    EXPECT_EQ(drill.GetState(), DrillClass::kResetDue);
    EXPECT_EQ(drill.Step(kWhite, 0), 0);
    EXPECT_EQ(drill.resets, 2);
    EXPECT_EQ(drill.Tries(0), 0);
}

TEST(LevelMachine, ARestartClearsTheBoardButKeepsTheLevelCounters)
{
    FakeDrill drill;
    drill.restartLimit = 3;
    drill.last = 5;
    drill.results[1] = {false, false, false, false};
    drill.Step(kWhite, 0);
    drill.Step(kWhite, 0); // level 0 holds (attempt 1)
    drill.Step(kWhite, 0); // level 1 fails (attempt 2)
    EXPECT_EQ(drill.Tries(1), 1);
    drill.Step(kWhite, 0); // attempt 3 reaches the limit: restart, result dropped
    EXPECT_EQ(drill.GetRestarts(), 1);
    EXPECT_EQ(drill.GetState(), 0);
    EXPECT_EQ(drill.Pieces(), 0);
    EXPECT_EQ(drill.GetBoard().GetColorToMove(), kWhite);
    EXPECT_EQ(drill.Tries(0), 1);
    EXPECT_EQ(drill.Tries(1), 1);
    EXPECT_EQ(drill.GetTotalTries(), 3);
    drill.Step(kWhite, 0);
    EXPECT_EQ(drill.Tries(0), 2);
    EXPECT_EQ(drill.resets, 1); // a restart is not a new run
}

TEST(LevelMachine, BackingUpThroughALevelThatPlacedNothing)
{
    FakeDrill drill;
    drill.empty[1] = true;
    drill.limits = {{2, 1}};
    drill.results[2] = {false, false};
    drill.Step(kWhite, 0);
    drill.Step(kWhite, 0); // level 0
    drill.Step(kWhite, 0); // level 1 places nothing and holds
    EXPECT_EQ(drill.Pieces(), 1);
    drill.Step(kWhite, 0); // level 2 fails
    drill.Step(kWhite, 0); // and is over its limit: back to level 1
    EXPECT_EQ(drill.GetState(), 1);
    EXPECT_TRUE(drill.HasPieceOfLevel(0)); // nothing to take off at level 1
    EXPECT_EQ(drill.Pieces(), 1);
    drill.Step(kWhite, 0); // level 1 again
    EXPECT_EQ(drill.GetState(), 2);
    EXPECT_EQ(drill.Tries(1), 2);
}

TEST(LevelMachine, PlacementRectangles)
{
    FakeDrill drill;
    drill.Seed(5);
    drill.Step(kWhite, 0);
    char name[3];
    // Black's own side mirrors the ranks and keeps the files.
    for (int i = 0; i < 4; ++i) {
        unsigned char square = drill.PlaceOnOwnSide(kPawn, kBlack, 'c', 'd', 1, 2);
        ASSERT_NE(square, kNoSquare);
        ChessNotateClass::SquareName(square, name);
        EXPECT_TRUE(name[0] == 'c' || name[0] == 'd') << name;
        EXPECT_TRUE(name[1] == '7' || name[1] == '8') << name;
    }
    EXPECT_EQ(drill.PlaceOnOwnSide(kPawn, kBlack, 'c', 'd', 1, 2), kNoSquare);
    unsigned char square = drill.PlaceInRange(kKnight, kWhite, 'h', 'H', 1, 1);
    EXPECT_EQ(square, MakeSquare(7, 7));
}

TEST(LevelMachine, AFullRectangleFailsThePlacementInsteadOfDrawingForEver)
{
    FakeDrill drill;
    drill.Seed(9);
    drill.Step(kWhite, 0);
    EXPECT_NE(drill.PlaceRandomPiece(kPawn, kBlack, 3, 3, 0, 1), kNoSquare);
    // One square left in the rectangle: it is found however the draws fall.
    unsigned char last = drill.PlaceRandomPiece(kPawn, kBlack, 3, 3, 0, 1);
    ASSERT_NE(last, kNoSquare);
    EXPECT_EQ(drill.PlaceRandomPiece(kPawn, kBlack, 3, 3, 0, 1), kNoSquare);
    EXPECT_EQ(drill.GetBoard().CountPiecesOfColor(kBlack), 2);
    // A full piece table fails too: a ninth pawn has no slot.
    for (int col = 0; col < 6; ++col)
        EXPECT_NE(drill.PlaceRandomPiece(kPawn, kBlack, 4, 4, col, col), kNoSquare);
    EXPECT_EQ(drill.PlaceRandomPiece(kPawn, kBlack, 5, 5, 0, 7), kNoSquare);
}

TEST(LevelMachine, AnAttemptWhosePieceCannotBePlacedFailsTheLevel)
{
    FakeDrill drill;
    drill.last = 3;
    drill.Step(kWhite, 0);
    drill.Step(kWhite, 0);
    drill.Step(kWhite, 0);
    // Someone fills level 2's only square: its attempts fail, not loop.
    drill.PlaceRandomPiece(kKnight, kBlack, 0, 0, 2, 2);
    drill.Step(kWhite, 0);
    EXPECT_EQ(drill.GetState(), 2);
    EXPECT_EQ(drill.attempts[2], 1);
}
