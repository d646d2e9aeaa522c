// The walking king: directions, walking on a test clock, the route queue,
// fidgets and what he shows when an animation did not load.

#include "adventure/map/King.h"
#include "adventure/map/tests/MapFixture.h"
#include "display/Anim.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class KingTest : public ::testing::Test {
protected:
    KingTest() : h_(maptest::MapOptions()) {}
    ~KingTest() override
    {
        delete king_;
        delete parent_;
    }

    // A king whose every animation loads (Run with 6 frames of 20 x 40, the
    // others 4 frames of 20 x 30), or only those the filter lets through.
    CKing *MakeKing(std::function<bool(int set, int direction)> wanted = nullptr)
    {
        for (int set = 0; set < CKing::kSets; ++set)
            for (int d = 0; d < CKing::kDirections; ++d)
                if (!wanted || wanted(set, d))
                    maptest::WriteAnim(h_, CKing::AnimationFile(set, d), set == CKing::kRunSet ? 6 : 4, 20,
                                       set == CKing::kRunSet ? 40 : 30, set >= CKing::kStartSet);
        king_ = new CKing(h_.Display());
        king_->SetParent(parent_);
        king_->SetId(1000);
        king_->SetFrameInterval(41);
        while (king_->LoadAnimations(h_.Display()->AppIni()))
            ;
        return king_;
    }
    // One update `ms` after the last.
    void Step(uint32_t ms)
    {
        h_.Advance(ms);
        king_->Update();
    }
    int Arrivals() const { return int(parent_->Received(UM_COMMAND).size()); }
    // Stands him on a point (as the map does after loading), reports cleared.
    void Place(int x, int y)
    {
        king_->AddWaypoint(x, y);
        king_->JumpToEnd();
        h_.Pump();
        parent_->events.clear();
    }

    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CKing *king_ = nullptr;
};

} // namespace

TEST_F(KingTest, HeadingsChooseTheirDirection)
{
    const double pi = std::acos(-1.0);
    struct Case {
        double heading;
        int direction;
    } cases[] = {
        {0.0, 5},          // right: exactly on a border, the lower sector
        {pi / 2, 9},       // down (screen y grows downwards)
        {pi, 13},          // left
        {-pi / 2, 1},      // up
        {pi / 4, 7},       // down-right
        {-3 * pi / 4, 15}, // up-left
        {0.01, 6},         // just below right
        {-0.01, 5},        // just above right
        {-pi + 0.01, 14},  // left, from above
    };
    for (const Case &c : cases)
        EXPECT_EQ(CKing::DirectionOf(c.heading), c.direction) << c.heading;
    EXPECT_STREQ(CKing::kDirectionNames[5], "EES");
    EXPECT_EQ(CKing::AnimationFile(0, 0), "KingAnim\\N\\KingIdle1N_Anim.txt");
    EXPECT_EQ(CKing::AnimationFile(6, 15), "KingAnim\\NNW\\KingRunNNW_Anim.txt");
    EXPECT_EQ(CKing::AnimationFile(5, 4), "KingAnim\\E\\KingStartE_Anim.txt");
}

TEST_F(KingTest, WalksInWholePixelStepsAndArrivesOnce)
{
    MakeKing();
    Place(100, 100);
    king_->AddWaypoint(110, 100);
    Step(41); // takes the point, 10 pixels right: the walk starts from here
    EXPECT_EQ(king_->GetState(), CKing::kWalking);
    EXPECT_EQ(king_->GetDirection(), 5);
    EXPECT_EQ(king_->X(), 100);
    Step(41);
    EXPECT_EQ(king_->X(), 104) << "speed 120 and 41 ms: 4.92 pixels, 4 whole ones";
    Step(41);
    EXPECT_EQ(king_->X(), 108);
    EXPECT_EQ(Arrivals(), 0);
    Step(41);
    EXPECT_EQ(king_->X(), 110) << "the last step is clipped to the target";
    EXPECT_EQ(king_->GetState(), CKing::kIdle);
    h_.Pump();
    ASSERT_EQ(Arrivals(), 1);
    EXPECT_TRUE(parent_->Got(UM_COMMAND, 1000, 0));
    Step(41);
    Step(41);
    h_.Pump();
    EXPECT_EQ(Arrivals(), 1) << "standing still reports nothing more";
}

TEST_F(KingTest, DiagonalStepsAndStepsTooShortToMove)
{
    MakeKing();
    Place(0, 0);
    king_->AddWaypoint(100, 100);
    Step(41);
    Step(41);
    EXPECT_EQ(king_->X(), 3) << "at 45 degrees 4.92 * 0.707 = 3.48 on each axis";
    EXPECT_EQ(king_->Y(), 3);
    // Updates 5 ms apart give no whole pixel: nothing moves until the time
    // adds up (the frame interval is the gate, so shorten it).
    king_->SetFrameInterval(1);
    Step(5);
    EXPECT_EQ(king_->X(), 3);
    Step(5);
    EXPECT_EQ(king_->X(), 3) << "10 ms: 1.2 pixels, 0.85 on an axis";
    Step(5);
    EXPECT_EQ(king_->X(), 4) << "15 ms since the last move: 1.8 pixels, 1.27 on an axis";
}

TEST_F(KingTest, AWalkStartedAfterALongRestDoesNotLeap)
{
    MakeKing();
    Place(0, 0);
    Step(41);
    h_.Advance(60000); // a minute of standing about
    king_->AddWaypoint(300, 0);
    Step(41);
    Step(41);
    EXPECT_LT(king_->X(), 10) << "his first stride counts from the walk's start";
}

TEST_F(KingTest, QueuingAPointAlreadyQueuedCutsTheQueueThere)
{
    MakeKing();
    king_->AddWaypoint(1, 1);
    king_->AddWaypoint(2, 2);
    king_->AddWaypoint(3, 3);
    EXPECT_EQ(king_->AddWaypoint(2, 2), 2);
    ASSERT_EQ(king_->Queue().size(), 2u);
    EXPECT_EQ(king_->Queue()[1].x, 2);
    PanePoint p;
    EXPECT_EQ(king_->PopWaypoint(&p), 1);
    EXPECT_EQ(p.x, 1);
}

TEST_F(KingTest, JumpToEndStandsOnTheLastPointAndReportsOnce)
{
    MakeKing();
    king_->AddWaypoint(10, 10);
    king_->AddWaypoint(50, 60);
    king_->JumpToEnd();
    EXPECT_EQ(king_->X(), 50);
    EXPECT_EQ(king_->Y(), 60);
    EXPECT_TRUE(king_->Queue().empty());
    EXPECT_EQ(king_->GetState(), CKing::kIdle);
    h_.Pump();
    EXPECT_EQ(Arrivals(), 1);
    // With nothing queued he stays on his target and still reports.
    king_->JumpToEnd();
    h_.Pump();
    EXPECT_EQ(Arrivals(), 2);
    EXPECT_EQ(king_->X(), 50);
}

TEST_F(KingTest, TurningDuringAWalkKeepsTheFrame)
{
    MakeKing();
    Place(0, 0);
    king_->AddWaypoint(200, 0);
    for (int i = 0; i < 5; ++i)
        Step(41);
    CAnim *before = king_->GetCurrentAnim();
    int frame = before->GetFrame();
    ASSERT_GT(frame, 0);
    king_->SetDirection(9);
    EXPECT_EQ(king_->GetPreviousDirection(), 5);
    EXPECT_NE(king_->GetCurrentAnim(), before);
    EXPECT_EQ(king_->GetCurrentAnim()->GetFrame(), frame) << "the walk cycle does not restart";
}

TEST_F(KingTest, AMissingDirectionShowsTheNearestLoadedOne)
{
    // The Run set lost its "EES" (5) and "SE" (6); Start lost everything.
    MakeKing([](int set, int d) { return !(set == CKing::kRunSet && (d == 5 || d == 6)) && set != CKing::kStartSet; });
    EXPECT_EQ(king_->GetAnim(CKing::kRunSet, 5), nullptr);
    Place(0, 0);
    king_->AddWaypoint(100, 0); // straight right: direction 5
    Step(41);
    ASSERT_EQ(king_->GetDirection(), 5);
    EXPECT_EQ(king_->GetCurrentAnim(), king_->GetAnim(CKing::kRunSet, 4)) << "the closer turn, clockwise on a tie";
    king_->SetDirection(6);
    EXPECT_EQ(king_->GetCurrentAnim(), king_->GetAnim(CKing::kRunSet, 7));
    EXPECT_EQ(king_->GetFrameHeight(), 40);
    // Standing before any fidget shows Start, which is gone: the first idle set serves.
    king_->JumpToEnd();
    EXPECT_EQ(king_->GetIdleSet(), -1);
    EXPECT_EQ(king_->GetCurrentAnim(), king_->GetAnim(0, 6));
}

TEST_F(KingTest, PicturesAreMadeWhenFirstShownAndOnlyTheLatestKeepThem)
{
    MakeKing();
    EXPECT_EQ(king_->LoadedAnimCount(), 0) << "the loading steps read the INIs only";
    Place(0, 0);
    king_->Draw(DisplayRect{});
    EXPECT_EQ(king_->LoadedAnimCount(), 1) << "standing: the Start set's one direction";
    CAnim *first = king_->GetCurrentAnim();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFrameCount(), 4);

    // Every animation shown once: no more than the limit keep their pictures,
    // the latest among them, and one given up is made again when asked for.
    for (int set = 0; set < CKing::kSets; ++set)
        for (int d = 0; d < CKing::kDirections; ++d)
            ASSERT_NE(king_->GetAnim(set, d), nullptr) << set << "," << d;
    EXPECT_EQ(king_->LoadedAnimCount(), CKing::kMaxLoadedAnims);
    CAnim *latest = king_->GetAnim(CKing::kRunSet, 15);
    EXPECT_EQ(king_->LoadedAnimCount(), CKing::kMaxLoadedAnims) << "one still held is not made again";
    CAnim *again = king_->GetAnim(CKing::kStartSet, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFrameCount(), 4);
    EXPECT_EQ(king_->LoadedAnimCount(), CKing::kMaxLoadedAnims);
    EXPECT_EQ(king_->GetAnim(CKing::kRunSet, 15), latest);
}

TEST_F(KingTest, AnAnimationWhosePicturesDoNotLoadShowsTheNearestDirection)
{
    // Run "EES" (5): its INI reads, its sheet is gone.
    h_.WriteFile(CKing::AnimationFile(CKing::kRunSet, 5),
                 "[Description]\nframeCount=1\n[Frame1]\nimage=NoSuchSheet.txt,Walk\n");
    MakeKing([](int set, int d) { return !(set == CKing::kRunSet && d == 5); });
    Place(0, 0);
    king_->AddWaypoint(100, 0);
    Step(41);
    ASSERT_EQ(king_->GetDirection(), 5);
    EXPECT_EQ(king_->GetCurrentAnim(), king_->GetAnim(CKing::kRunSet, 6)) << "the clockwise neighbour";
    EXPECT_EQ(king_->GetAnim(CKing::kRunSet, 5), nullptr) << "its slot stays empty";
}

TEST_F(KingTest, NothingLoadedDrawsNothingAndReadsNothing)
{
    MakeKing([](int, int) { return false; });
    EXPECT_EQ(king_->GetCurrentAnim(), nullptr);
    EXPECT_EQ(king_->GetFrameHeight(), 0);
    Place(0, 0);
    king_->AddWaypoint(9, 0);
    for (int i = 0; i < 5; ++i) {
        h_.Advance(41);
        king_->Draw(DisplayRect{});
    }
    EXPECT_EQ(king_->X(), 9) << "he still walks";
    EXPECT_EQ(king_->LoadingStep(), CKing::kLoadingTotal);
    EXPECT_EQ(king_->LoadAnimations(h_.Display()->AppIni()), 0) << "after the last step nothing is left";
}

TEST_F(KingTest, AtTheEndOfAnIdleAnimationHeFidgetsOrTurns)
{
    MakeKing();
    // Each choice takes one or two draws of the random source.
    std::vector<int> draws;
    size_t next = 0;
    king_->SetRandom([&] { return next < draws.size() ? draws[next++] : 2; });
    auto playThrough = [&] {
        CAnim *anim = king_->GetCurrentAnim();
        while (anim->GetFrame() + 1 != anim->GetEndFrame())
            Step(41);
        Step(41); // the choice
    };
    draws = {6, 3}; // r % 6 == 0: idle set (3 % 4) + 1
    playThrough();
    EXPECT_EQ(king_->GetIdleSet(), 4);
    EXPECT_EQ(king_->GetCurrentAnim()->GetFrame(), 0);
    draws = {7, 0}; // r % 6 == 1: a turn clockwise
    next = 0;
    playThrough();
    EXPECT_EQ(king_->GetDirection(), 1);
    EXPECT_EQ(king_->GetIdleSet(), 4) << "a turn keeps the idle set";
    draws = {8}; // anything else: the first idle set again
    next = 0;
    playThrough();
    EXPECT_EQ(king_->GetIdleSet(), 0);
}

TEST_F(KingTest, MovingHimMovesHisRouteAndAnimations)
{
    MakeKing();
    CAnim *walk = king_->GetAnim(CKing::kRunSet, 3); // its pictures made before the moves
    ASSERT_NE(walk, nullptr);
    king_->MoveTo(10, 20);
    king_->AddWaypoint(10, 20);
    king_->AddWaypoint(30, 40);
    king_->MoveBy(-5, 7);
    EXPECT_EQ(king_->X(), 5);
    EXPECT_EQ(king_->Y(), 27);
    EXPECT_EQ(king_->Queue()[1].x, 25);
    EXPECT_EQ(king_->Queue()[1].y, 47);
    EXPECT_EQ(walk->GetX(), 5);
    EXPECT_EQ(walk->GetY(), 27);
    EXPECT_EQ(king_->ReceiveEvent(PaneEvent{WM_LBUTTONUP, 0, PackPoint(5, 27)}), 0) << "he takes no input";
}
