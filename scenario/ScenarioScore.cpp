/*
 * Turns the player's counters into a score and writes a statistics report to the log. Five
 * counters go through a scoring rule each, their points join the base score to make the raw score,
 * and the player score is the raw score with low values compressed. Sums and products are formed
 * in long long and then clamped to int. The category tables stand apart from the score:
 * CountCategories fills them, and the category getters and the report read them.
 */
#include "scenario/Scenario.h"

#include "app/AppLog.h"
#include "scenario/Challenge.h"
#include "scenario/ChallengeKinds.h"

#include <climits>

namespace {

int ClampToInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace

// Points are the distance from par times the rate of that side. With par 10, overPar -5 and
// underPar 2, a value of 13 gives -15 and a value of 7 gives 6. Widening before the subtraction
// keeps even extreme ints from overflowing.
int ScoringRuleClass::Score(int value) const
{
    if (value > par)
        return ClampToInt((static_cast<long long>(value) - par) * overPar);
    if (value < par)
        return ClampToInt((static_cast<long long>(par) - value) * underPar);
    return 0;
}

int ScenarioClass::GetRawScore() const
{
    // An unfinished scenario has a raw score of 0; not even the base score counts.
    if (!completed)
        return 0;
    long long score = baseScore;
    score += scoring[LocationsScoring].Score(player_.locationsVisited);
    score += scoring[ChallengesScoring].Score(player_.challengesEntered);
    // Integer division drops the remainder, so a distance of 250 is scored as 2, the same figure
    // the report shows.
    score += scoring[DistanceScoring].Score(player_.distanceTravelled / 100);
    score += scoring[LostScoring].Score(player_.challengesLost);
    score += scoring[ArtifactsScoring].Score(player_.artifactsUsed);
    return ClampToInt(score);
}

int ScenarioClass::GetPlayerScore() const
{
    double raw = GetRawScore();
    // With a positive threshold and scale, the curve meets the straight part at the threshold and
    // falls towards 0 without going below it. A raw score one scale under the threshold gives half
    // the threshold, three scales under gives a quarter.
    double score = raw >= kScoringThreshold ? raw : kScoringThreshold / (1 + (kScoringThreshold - raw) / kScoringScale);
    return static_cast<int>(score + 0.5);
}

void ScenarioClass::CountCategories()
{
    // Both tables are cleared first, so that repeated calls recount instead of adding up.
    for (int &count : challengesBySaveType_)
        count = 0;
    for (int &count : drillsByKind_)
        count = 0;
    for (int i = 0; i < challengeCount_; ++i) {
        ChallengeClass const *challenge = challenges_[i].get();
        int saveType = challenge->GetSaveType();
        if (saveType >= 1 && saveType <= 9)
            ++challengesBySaveType_[saveType - 1];
        // drillKind exists only in the drill class, so the save type has to be tested before the
        // cast.
        if (saveType == DrillSaveType) {
            int kind = static_cast<DrillChallengeClass const *>(challenge)->drillKind;
            if (kind >= 1 && kind <= 15)
                ++drillsByKind_[kind - 1];
        }
    }
}

// Reads the table as CountCategories last left it, so call that first after challenges change. A
// type outside 1 to 9 gives 0.
int ScenarioClass::GetChallengesBySaveType(int saveType) const
{
    return saveType >= 1 && saveType <= 9 ? challengesBySaveType_[saveType - 1] : 0;
}

int ScenarioClass::GetDrillsByKind(int drillKind) const
{
    return drillKind >= 1 && drillKind <= 15 ? drillsByKind_[drillKind - 1] : 0;
}

void ScenarioClass::WriteStatistics(CDebugLog &log)
{
    static char const *const kSaveTypeNames[9] = {
        "Game Challenges",     "Study Challenges",   "Drill Challenges",
        "Puzzle Challenges",   "Problem Challenges", "Tutorial Challenges",
        "Signpost Challenges", "Store Challenges",   "Multiple Choice Challenges",
    };
    static char const *const kDrillNames[15] = {
        "Mate in 2 Drills",         "Mate in 1 Drills",       "Hung Piece Drills",
        "Avert Mate Drills",        "Easy Mate in 2 Drills",  "Easy Mate in 1 Drills",
        "Easy Hung Piece Drills",   "Easy Avert Mate Drills", "Tour Drills",
        "KRR Mate in 1 Drills",     "KQ Mate in 1 Drills",    "KR Mate in 1 Drills",
        "Another Mate in 1 Drills", "KR Mate in 2 Drills",    "KQRR Avert Mate Drills",
    };
    // These two arrays run in parallel: a name and its rule must keep the same position. The names
    // of save types and drills are likewise placed by number minus one.
    static char const *const kRuleNames[5] = {"Locations", "Distance", "Challenges", "Lost", "Artifacts"};
    static int const kRuleOrder[5] = {LocationsScoring, DistanceScoring, ChallengesScoring, LostScoring,
                                      ArtifactsScoring};

    // The tables printed below must be fresh, which is why writing the report changes the scenario
    // object.
    CountCategories();
    log.Printf(0, "==================================================\r\n");
    log.Printf(0, "Chess Adventure Scenario Statistics\r\n");
    log.Printf(0, "Scenario Name,\"%s\"\r\n", GetName() ? GetName() : "");
    log.Printf(0, "Base Score,%d\r\n", baseScore);
    for (int i = 0; i < 5; ++i) {
        ScoringRuleClass const &rule = scoring[kRuleOrder[i]];
        log.Printf(0, "%s Scoring-Par,%d\r\n", kRuleNames[i], rule.par);
        log.Printf(0, "%s Scoring-Over,%d\r\n", kRuleNames[i], rule.overPar);
        log.Printf(0, "%s Scoring-Under,%d\r\n", kRuleNames[i], rule.underPar);
    }
    log.Printf(0, "Number of Locations,%d\r\n", locationCount_);
    log.Printf(0, "Number of Challenges,%d\r\n", challengeCount_);
    log.Printf(0, "Challenge Categories\r\n");
    for (int i = 0; i < 9; ++i)
        log.Printf(0, "%s,%d\r\n", kSaveTypeNames[i], challengesBySaveType_[i]);
    log.Printf(0, "Drill Categories\r\n");
    for (int i = 0; i < 15; ++i)
        log.Printf(0, "%s,%d\r\n", kDrillNames[i], drillsByKind_[i]);
    log.Printf(0, "Player Performance\r\n");
    log.Printf(0, "Scenario Completed,%d\r\n", completed);
    log.Printf(0, "Locations Visited,%d\r\n", player_.locationsVisited);
    log.Printf(0, "Distance Travelled,%d\r\n", player_.distanceTravelled / 100);
    log.Printf(0, "Challenges Entered,%d\r\n", player_.challengesEntered);
    log.Printf(0, "Challenges Lost,%d\r\n", player_.challengesLost);
    log.Printf(0, "Artifacts Used,%d\r\n", player_.artifactsUsed);
    log.Printf(0, "Raw Player Score,%d\r\n", GetRawScore());
    log.Printf(0, "Scoring Threshold,%d\r\n", kScoringThreshold);
    log.Printf(0, "Scoring Scale,%d\r\n", kScoringScale);
    log.Printf(0, "Player Score,%d\r\n", GetPlayerScore());
}
