#pragma once

// What completing a chapter of the adventure leaves behind: a line in the
// chapter high scores (ChapterScores.h) under the name the player typed in
// the adventure chooser, and in User.ini the land marked completed
// ([LandCompleted] N=1) and, after chapters 1-7, the next land opened and
// made the current one ([LandEnabled] N+1=1, CurrentScenario=N+1).

class CDisplay;

// Records chapter `chapter` completed with `score`; a score file that
// cannot be written is logged.
void RecordChapterCompleted(CDisplay *display, int chapter, int score);
