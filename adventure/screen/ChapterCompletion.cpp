// A chapter's completion recorded (ChapterCompletion.h).

#include "adventure/screen/ChapterCompletion.h"

#include "adventure/screen/ChapterScores.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "scenario/Scenario.h"
#include "views/screens/ChooseScreen.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// `display` must not be null; RecordChapterCompleted checks it before calling.
void AppendScore(CDisplay *display, int chapter, int score)
{
    const std::string name = CChooseScreen::ReadPlayerName(display->GetUserIni());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const ChapterScore entry{name, chapter_scores::FormatDate(local), chapter, score};
    CIniFile *scores = display->LoadIni(chapter_scores::kFileName, display->AppBaseDirectory().c_str(), 1);
    if (!scores)
        return;
    // Append changes the loaded ini only; the Save after it is what puts the line in the file.
    chapter_scores::Append(scores, entry);
    if (!scores->Save())
        VC_LOG_ERROR("the chapter's score cannot be written", {"FileName", chapter_scores::kFileName});
}

std::string Entry(int entry, const char *fallback)
{
    const char *text = CDisplay::GetString(entry);
    return text && *text ? text : fallback;
}

} // namespace

std::string ChapterScoreText(const ScenarioClass &scenario)
{
    const PlayerStateClass &player = scenario.GetPlayerState();
    // Each row ties a statistic to the rule that scores it, so value and rule must be in the same
    // unit. The distance is divided by 100 with the remainder dropped: 1250 travelled is scored
    // and shown as 12.
    const struct {
        int name;
        const char *fallback;
        int rule;
        int value;
    } parts[] = {
        {IDS_SCORE_PLACES, "places visited", ScenarioClass::LocationsScoring, player.locationsVisited},
        {IDS_SCORE_CHALLENGES, "challenges taken up", ScenarioClass::ChallengesScoring, player.challengesEntered},
        {IDS_SCORE_LOST, "challenges lost", ScenarioClass::LostScoring, player.challengesLost},
        {IDS_SCORE_ARTIFACTS, "artifacts used", ScenarioClass::ArtifactsScoring, player.artifactsUsed},
        {IDS_SCORE_DISTANCE, "way walked", ScenarioClass::DistanceScoring, player.distanceTravelled / 100},
    };
    const int score = scenario.GetPlayerScore();
    const int raw = scenario.GetRawScore();
    std::string text = Entry(IDS_ADVENTURE_CHAPTERSCORE, "Chapter score:") + " " + std::to_string(score);
    // The raw score appears only when it differs: 20 with a raw score of 5 reads "Chapter score:
    // 20 (eased from 5)" in the fallback texts.
    if (raw != score)
        text += " (" + Entry(IDS_SCORE_EASED, "eased from") + " " + std::to_string(raw) + ")";
    text += "\r\n" + Entry(IDS_SCORE_BASE, "start") + ": " + std::to_string(scenario.GetBaseScore());
    const std::string par = Entry(IDS_SCORE_PAR, "par");
    for (const auto &part : parts) {
        const ScoringRuleClass &rule = scenario.GetScoringRule(part.rule);
        // With both rates at 0 the statistic cannot move the score, so it gets no line.
        if (rule.overPar == 0 && rule.underPar == 0)
            continue; // the chapter does not score it
        char line[160];
        // snprintf cuts a line that would pass 159 characters, so a long translation is shortened,
        // not overrun. The strings Entry returns live until the call ends, which keeps their
        // c_str() valid. %+d always shows a sign: a part worth 3 prints as "+3", one worth nothing
        // as "+0".
        std::snprintf(line, sizeof line, "\r\n%s: %d (%s %d): %+d", Entry(part.name, part.fallback).c_str(), part.value,
                      par.c_str(), rule.par, rule.Score(part.value));
        text += line;
    }
    return text;
}

void RecordChapterCompleted(CDisplay *display, int chapter, int score)
{
    if (!display)
        return;
    AppendScore(display, chapter, score);
    CIniFile *user = display->GetUserIni();
    if (!user)
        return;
    user->SetValue("LandCompleted", std::to_string(chapter).c_str(), "1");
    // Chapter 7 opens land 8; later chapters are marked completed and open nothing.
    // CurrentScenario is set without looking at its old value, so completing chapter 2 again makes
    // land 3 current even when later lands are open.
    if (chapter >= 1 && chapter <= 7) {
        user->SetValue("LandEnabled", std::to_string(chapter + 1).c_str(), "1");
        user->SetValue("LandEnabled", "CurrentScenario", std::to_string(chapter + 1).c_str());
    }
    user->Save();
}
