#pragma once

// What "--adventure-challenge SCRIPT NICKNAME" and its companions ask of
// the challenge runner (adventure/ChallengeRunner.h), as the game's command
// line (program/AppOptions.h) reads them.

#include <string>
#include <vector>

struct ChallengeOptions {
    std::string script;
    std::string challenge;
    std::string retinue;                // piece letters added to the player's
    std::vector<std::string> artifacts; // nicknames, each with an optional ":count"
    std::vector<std::string> moves;     // the player's moves, coordinate form
    std::vector<std::string> uses;      // artifacts to use, each with an optional "@square"
    bool autoplay = false;
    std::string player = "Grandmaster"; // the factory opponent that plays for the player
    int playerStrength = -1;            // its EL in place of its own (0-100), or -1
    int resultHoldMs = 1500;            // how long the result stays up before it is closed

    bool operator==(const ChallengeOptions &) const = default;
};
