#pragma once

// The header of a stored game: both players, date, time, site, result and
// the comment that followed the tags. The PGN reader fills one; the writer
// takes one for the players' names, types and time controls.

#include "chess/PlayerSetup.h"

#include <string>

class PGNHeaderClass {
public:
    // A header for a game starting now: today's date and the time of day,
    // the product as site, result "None".
    PGNHeaderClass();

    // saveMode of kDoNotSave keeps SavePGNGame from writing the game.
    static constexpr int kDoNotSave = 3;

    PlayerSetup white;
    PlayerSetup black;
    // The kind of game (0 to 3: casual, tournament, training, blitz); kept
    // with the game's set-up, not written to PGN.
    int gameType = 0;
    int saveMode = 0;
    std::string date; // "%04d.%02d.%02d"
    std::string time; // "%02d:%02d:%02d"
    std::string site;
    std::string result;
    std::string comment;
};

// The local date and time of day as the PGN tags write them.
std::string PGNDateNow();
std::string PGNTimeNow();
