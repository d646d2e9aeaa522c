#pragma once

// What the program knows about one side of a game: the player's name and
// avatar, whether the engine plays this side, and its time control. A plain
// value: copying copies every field.

#include "chess/GameTimer.h"

#include <string>

class PlayerSetup {
public:
    PlayerSetup();

    // The time-control kinds as PGN text names them ("None" .. "SecondsPerMove");
    // null outside 0 .. 5.
    static char const *TimeControlName(int kind);
    // The kind a PGN name stands for; -1 for a name that is none of them.
    static int TimeControlKind(char const *name);

    std::string name;       // "White" / "Black" in PGN
    std::string secondText; // kept with the record
    int number = 0;         // kept with the record
    std::string avatar;     // the avatar picture's name
    int isComputer = 0;     // "WhiteType" / "BlackType": "program" 1, "human" 0
    int timeControlKind;    // ETimeType
    int timeValue1;
    int timeValue2;
};
