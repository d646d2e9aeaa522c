/*
 * Plays small scripted scenarios through movement, challenges, scoring and the statistics report,
 * and checks the state that each step leaves. Parsed builds a scenario from inline text and
 * TestChapter from a data file; the tests then drive it directly and read its locations, inventory
 * and player state. A challenge runs as AcceptChallenge, any UseArtifact calls, then
 * FinishChallenge, and the expected figures depend on that order. Except in the inventory test,
 * which parses afresh for each case, one scenario lives through a whole test, so later
 * expectations build on earlier calls.
 */
#include "app/AppLog.h"
#include "chess/ChessTypes.h"
#include "scenario/Artifact.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"

#include "scenario/tests/ScenarioTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace adventure_test;

namespace {

// The nickname must exist in the script, because the lookup result is used without a null check.
int Index(ScenarioClass const &s, char const *location) { return s.FindLocation(location)->GetIndex(); }

// Gives "-" for a location without a predecessor, so the start and unreachable places compare as
// plain strings.
std::string Predecessor(ScenarioClass const &s, char const *location)
{
    LocationClass const *p = s.FindLocation(location)->GetPredecessor();
    return p ? p->GetNickname() : "-";
}

} // namespace

TEST(ScenarioPlayTest, DistancesTiesClosedLinksAndVisibility)
{
    // A lists C before B, so the tie at D cannot come out right by following link order. A link
    // without a number is expected to cost 100, while D to E costs 30.
    auto s = Parsed("[Scenario]\nStart=A\n"
                    "[Location]\nNickname=A\nLink=C\nLink=B\nLink=F, Closed\n"
                    "[Location]\nNickname=B\nLink=D\n"
                    "[Location]\nNickname=C\nLink=D\n"
                    "[Location]\nNickname=D\nLink=E, 30\n"
                    "[Location]\nNickname=E\nLink=A\n"
                    "[Location]\nNickname=F\n");
    // A distance of -1 means that no open route leads there.
    struct Expected {
        char const *location;
        int distance;
        char const *predecessor;
        int visible;
    };
    // D is 200 away by B and by C: the route from the lower index wins.
    const Expected start[] = {{"A", 0, "-", 1},   {"B", 100, "A", 1}, {"C", 100, "A", 1},
                              {"D", 200, "B", 0}, {"E", 230, "D", 0}, {"F", -1, "-", 0}};
    // Nothing has been called since parsing, so the parser must already have measured distances
    // from the start. E is 100 + 100 + 30 = 230.
    for (Expected const &e : start) {
        EXPECT_EQ(s->FindLocation(e.location)->GetDistance(), e.distance) << e.location;
        EXPECT_EQ(Predecessor(*s, e.location), e.predecessor) << e.location;
        EXPECT_EQ(s->FindLocation(e.location)->IsVisible(), e.visible) << e.location;
    }

    // The route to E runs through B and D, so D comes into view. C is off that route but was
    // visible before, and must stay so.
    s->RevealPathTo(Index(*s, "E"));
    EXPECT_EQ(s->FindLocation("D")->IsVisible(), 1);
    EXPECT_EQ(s->FindLocation("C")->IsVisible(), 1);
    // Entering E adds its 230 to the distance travelled and then measures anew from E: A is 100
    // away by E's own link, B 200 through A. The start does not count as a visit, hence 1.
    ASSERT_EQ(s->EnterLocation(Index(*s, "E")), 1);
    EXPECT_EQ(s->GetPlayerState().distanceTravelled, 230);
    EXPECT_EQ(s->GetPlayerState().locationsVisited, 1);
    EXPECT_EQ(s->FindLocation("A")->GetDistance(), 100);
    EXPECT_EQ(s->FindLocation("B")->GetDistance(), 200);
    EXPECT_EQ(s->FindLocation("F")->GetDistance(), -1);
    EXPECT_EQ(s->FindLocation("F")->IsVisible(), 0);

    // F is checked after a fresh computation from A, its only neighbour with a link to it.
    s->OpenAllLinks();
    ASSERT_EQ(s->ComputeDistancesFrom(Index(*s, "A")), 1);
    EXPECT_EQ(s->FindLocation("F")->GetDistance(), 100);
    // Indices outside the six locations are refused with 0, above the range as well as below it.
    EXPECT_EQ(s->EnterLocation(99), 0);
    EXPECT_EQ(s->ComputeDistancesFrom(-1), 0);
}

TEST(ScenarioPlayTest, AcceptAndFinishSettleTheInventory)
{
    std::string script = "[Scenario]\nStart=A\n"
                         "[Location]\nNickname=A\nDefaultChallenge=C\n"
                         "[Artifact]\nNickname=Never\nAutoMulligan=0\n"
                         "[Artifact]\nNickname=OnLoss\nAutoMulligan=1\n"
                         "[Artifact]\nNickname=Always\nAutoMulligan=2\n"
                         "[DrillChallenge]\nNickname=C\nLocation=A\nEntryCost=Gold=5\nAnte=Gold=100\n"
                         "Reward=Gold=50,Retinue=KRRR\nMaxInventory=Gold=30,Retinue=KRR,Artifact=Never\n";
    // Expected holdings after a win or a loss, starting from 10 gold and one of each artifact, all
    // three of them used.
    struct Case {
        int success;
        int never, onLoss, always; // artifacts held after finishing
        int gold, rooks, lost;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 30, 2, 0},  // reward clipped to the maximum
        {0, 0, 1, 1, -95, 0, 1}, // the ante leaves a debt
    };
    for (Case const &c : cases) {
        // Inventory and counters change during a case, so each one needs its own scenario.
        auto s = Parsed(script);
        InventoryClass &held = s->GetPlayerInventory();
        held.gold = 10;
        // Artifact indices follow the order of the script: Never, OnLoss, Always.
        for (int i = 0; i < 3; ++i)
            held.artifacts[i] = 1;
        // Accepting takes the entry cost alone, 10 - 5 = 5; the ante of 100 waits for the outcome.
        ASSERT_EQ(s->AcceptChallenge(), 1);
        EXPECT_EQ(held.gold, 5);
        EXPECT_EQ(s->GetPlayerState().challengesEntered, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s->UseArtifact(i), 1);
        EXPECT_EQ(s->UseArtifact(0), 0); // none left: no use counted
        EXPECT_EQ(s->GetPlayerState().artifactsUsed, 3);
        // A win gives 5 + 50 = 55 gold, cut to 30, and three rooks cut to two. A loss gives 5 -
        // 100 = -95. Used artifacts return according to AutoMulligan: 0 not at all, 1 after a
        // loss, 2 after either result.
        s->FinishChallenge(c.success);
        EXPECT_EQ(s->GetArtifactHeld(0), c.never) << c.success;
        EXPECT_EQ(s->GetArtifactHeld(1), c.onLoss) << c.success;
        EXPECT_EQ(s->GetArtifactHeld(2), c.always) << c.success;
        EXPECT_EQ(held.gold, c.gold) << c.success;
        EXPECT_EQ(held.retinue[chess::kRook], c.rooks) << c.success;
        EXPECT_EQ(s->GetPlayerState().challengesLost, c.lost) << c.success;
        EXPECT_EQ(s->GetCurrentChallenge(), nullptr);
    }
}

TEST(ScenarioPlayTest, WhatCountsAsEnteredAndLost)
{
    auto s = Parsed("[Scenario]\nStart=A\n"
                    "[Location]\nNickname=A\nDefaultChallenge=Sign\n"
                    "[Artifact]\nNickname=Ring\nAutoMulligan=2\n"
                    "[SignpostChallenge]\nNickname=Sign\nLocation=A\n"
                    "[StoreChallenge]\nNickname=Shop\nLocation=A\nEntryCost=Gold=2\n"
                    "[TutorialChallenge]\nNickname=Free\nLocation=A\n"
                    "[TutorialChallenge]\nNickname=Timed\nLocation=A\nTarget=Seconds=5\n");
    // The test changes currentChallenge on this location to choose what the next AcceptChallenge
    // takes.
    LocationClass *a = s->GetCurrentLocation();
    // A reference, so the counters read below are the live ones.
    PlayerStateClass const &player = s->GetPlayerState();
    s->GetPlayerInventory().gold = 10;

    // A signpost becomes the current challenge but does not count as entered.
    s->AcceptChallenge();
    EXPECT_EQ(s->GetCurrentChallenge(), s->FindChallenge("Sign"));
    EXPECT_EQ(player.challengesEntered, 0);
    s->FinishChallenge(1);

    a->currentChallenge = s->FindChallenge("Shop");
    s->GetPlayerInventory().artifacts[0] = 1;
    s->AcceptChallenge();
    EXPECT_EQ(s->GetPlayerInventory().gold, 8);
    EXPECT_EQ(player.challengesEntered, 1);
    // Ring has AutoMulligan=2, which brings an artifact back after a drill, so its loss here comes
    // from the store.
    s->UseArtifact(0);
    s->FinishChallenge(1);
    EXPECT_EQ(s->GetArtifactHeld(0), 0); // a store never gives used artifacts back

    // Free has no target, so failing it is no loss; Timed has one, and the same result raises the
    // count.
    a->currentChallenge = s->FindChallenge("Free");
    s->AcceptChallenge();
    s->FinishChallenge(0);
    EXPECT_EQ(player.challengesLost, 0);
    a->currentChallenge = s->FindChallenge("Timed");
    s->AcceptChallenge();
    s->FinishChallenge(0);
    EXPECT_EQ(player.challengesLost, 1);

    // Finishing without an accepted challenge only recomputes.
    s->FinishChallenge(0);
    EXPECT_EQ(player.challengesLost, 1);
    // Without a challenge, accepting still reports success, while CanEnterCurrentChallenge answers
    // 0.
    a->currentChallenge = nullptr;
    EXPECT_EQ(s->AcceptChallenge(), 1);
    EXPECT_EQ(s->GetCurrentChallenge(), nullptr);
    EXPECT_EQ(s->CanEnterCurrentChallenge(), 0);
}

TEST(ScenarioPlayTest, PlayerScoreBendsLowRawScores)
{
    ScenarioClass s;
    EXPECT_EQ(s.GetRawScore(), 0);
    EXPECT_EQ(s.GetPlayerScore(), 17); // not completed
    s.completed = 1;
    // Raw scores of 39, 40 and 75 pass through unchanged, while low ones are lifted: 10 becomes
    // 20, and even -100 leaves 7.
    const std::pair<int, int> scores[] = {{40, 40}, {39, 39}, {10, 20}, {0, 17}, {-20, 13}, {-100, 7}, {75, 75}};
    for (auto const &[raw, player] : scores) {
        s.baseScore = raw;
        EXPECT_EQ(s.GetRawScore(), raw);
        EXPECT_EQ(s.GetPlayerScore(), player) << raw;
    }

    // Each rule scores its statistic against par; distance counts whole hundreds.
    s.baseScore = 0;
    // A distance of 250 counts as 2, one over the par of 1, which at 10 a unit gives 10.
    s.scoring[ScenarioClass::DistanceScoring] = {1, 10, 0};
    s.GetPlayerState().distanceTravelled = 250;
    EXPECT_EQ(s.GetRawScore(), 10);
    // No challenge was lost, two under the par of 2; at 3 a unit that adds 6 to the 10.
    s.scoring[ScenarioClass::LostScoring] = {2, 0, 3};
    EXPECT_EQ(s.GetRawScore(), 16);
}

TEST(ScenarioPlayTest, StatisticsReportMatchesTheGoldenFile)
{
    auto s = TestChapter();
    s->AcceptChallenge();
    s->FinishChallenge(1); // the welcome sign
    s->EnterLocation(s->FindLocation("Forest")->GetIndex());
    s->AcceptChallenge();
    s->FinishChallenge(0); // the wolves win
    s->completed = 1;

    // The process id keeps test runs going on at the same time from sharing a file. A leftover
    // under the same name is removed before writing.
    std::string path = (std::filesystem::temp_directory_path() / ("vc_stats_" + std::to_string(::getpid()))).string();
    std::filesystem::remove(path);
    {
        // The inner scope destroys the log before the file is read, so that no output is still
        // held back.
        CLogFile log;
        log.SetDebuggerEcho(false);
        log.Open(path.c_str(), 1);
        s->WriteStatistics(log);
    }
    EXPECT_EQ(ReadText(path), ReadText(DataPath("TestChapterStats.txt")));
    std::filesystem::remove(path);
}
