#pragma once

// advtool validate: what a chapter script must be beyond what the parser
// takes. Each finding names its rule, so authors and tests can tell them
// apart:
//
//   text          (found by the reader, advtool.cpp) a quoted text over
//                 several lines holds at most 1000 characters before its
//                 last line (the reader keeps no more)
//   nickname      nicknames unique across locations, challenges, artifacts
//                 and quests (without regard to case), none with "_"
//   distance      every link shorter than 150 (neighbours stay in sight)
//   king          a K in every EnemyRetinue, EntryRestrictMax and
//                 MaxInventory that names pieces; none in an EntryCost, an
//                 Ante or what the player gives a store
//   store         a store has its texts (the accept dialog needs them) and
//                 never starts by itself (AutoEnter)
//   store-index   an artifact a store sells has an index of at most 11
//   replacement   every challenge that pays or changes the land puts
//                 another challenge in its place when it is beaten
//   boss          a final boss exists and is reachable when every
//                 challenge is won (with the artifacts its gates need)
//   position      every board can be played on: one king each, no pawn on
//                 the edge ranks, the side not to move not in check (a game
//                 challenge's board: the opponent's single king)
//   solution      a problem's solution is a legal move of its position
//   task          a game, drill, puzzle or problem has a description that
//                 says "Your task: ..." (its Challenge box shows it in play)
//   opponent      (with the game's data) a game's opponent is a factory
//                 personality
//   tutorial      (with the game's data) a tutorial file exists
//   road          (with the opponents' ladder, --ladder docs/OPPONENTS.md)
//                 the game challenges' opponents, in the order the script
//                 lists them (the chapter's road), each have a ladder
//                 figure and each is stronger than the one before; the
//                 final boss is the strongest

#include <map>
#include <string>
#include <vector>

class CIniFile;
class ScenarioClass;

struct ValidationFinding {
    std::string rule;
    std::string text;
};

struct ValidationData {
    std::string resFolder; // empty: the checks against the game's data are skipped
    CIniFile *appIni = nullptr;
    // Each opponent's ladder figure by personality key; empty: the road is
    // not checked.
    std::map<std::string, int> ladder;
};

std::vector<ValidationFinding> ValidateScenario(ScenarioClass &scenario, const ValidationData &data);

// The ladder figures of the opponents' document: every markdown table with
// an "Opponent" column and a column whose heading starts "Ladder Elo"
// gives one figure per row ("-1191", "+8"). Empty when none is found.
std::map<std::string, int> ReadLadderFigures(const std::string &text);
