#pragma once

// Static checks of a tutorial script: what the interpreter would reject,
// and what it would accept but no author means (a caption whose spaces
// vanish, a square click nobody can miss, a loop that never waits).
//
// Errors:
//   - keywords not in the table, written with spaces, or an INPUT kind used
//     as a keyword; INPUT kinds written with spaces
//   - unbalanced quotes; a TEXT whose text after the closing quote is lost;
//     a multi-line TEXT never closed, or one that swallows a command line
//   - squares that are not a file a-h and a rank 1-8; unknown piece and
//     colour names; numbers that are not digits or do not fit; colours
//     above 255; CLEARBOARD flags other than true and false
//   - quotes the strict commands (ADD, RAND, GT, EQ) need
//   - SETUPBOARD other than INIT_BOARD or one piece placement (eight ranks
//     of eight squares, at most one king a side)
//   - labels missing, duplicated, empty or holding a space; button values
//     of 0 or naming no label
//   - input declarations not followed by WAIT; answer buttons not right
//     after their question's TEXT; button captions with spaces; square
//     BOARDCLICKs without an ANYCLICK
//   - PAUSE,0 (it never resumes); a cycle of lines with no WAIT, PAUSE or
//     MOVEPIECE
// Warnings: a label nothing jumps to.

#include "coaching/TutorialScript.h"

#include <string>
#include <vector>

struct LintMessage {
    int fileLine = 0;
    bool error = true;
    std::string text;
};

std::vector<LintMessage> LintTutorialScript(const TutorialScript &script);
