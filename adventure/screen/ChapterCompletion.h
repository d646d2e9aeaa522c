#pragma once

// What completing a chapter of the adventure leaves behind: a line in the
// chapter high scores (ChapterScores.h) under the name the player typed in
// the adventure chooser, and in User.ini the land marked completed
// ([LandCompleted] N=1) and, after chapters 1-7, the next land opened and
// made the current one ([LandEnabled] N+1=1, CurrentScenario=N+1).

#include <string>

class CDisplay;
class ScenarioClass;

// Records chapter `chapter` completed with `score`; a score file that
// cannot be written is logged.
void RecordChapterCompleted(CDisplay *display, int chapter, int score);

// The score of a completed chapter and what it is made of, one part a line
// ("Chapter score: 112", "start: 100", "places visited: 14 (par 12): -2",
// ...): the start and each statistic the chapter scores, with its par and
// what it added; a part the chapter does not score is left out, and a low
// score eased up says from what.
std::string ChapterScoreText(const ScenarioClass &scenario);
