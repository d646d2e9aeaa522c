#pragma once

// An adjourned game as the accounts file keeps it, one line beside the
// accounts' own, from the moment it is adjourned until it ends; a server
// started on the file takes it up again, so a challenge between the same
// two players resumes it with its moves and clocks.
//
// The line: "game", the game's number, White's and Black's names in hex,
// their user ids and the ratings shown beside them, the clock's base and
// increment, the rating type (hex, ending in '.'), the challenge's flags,
// both clocks as the game was adjourned (hundredths); then "M=" with the
// coordinate moves, comma-separated, and "T=" with both clocks after each
// move (White's, Black's, move by move). Fields a reader does not know
// are skipped. A server from before games were kept reads the line as no
// account and keeps it as it is.

#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct StoredGame {
    int gid = 0;
    std::string white, black;
    int uidWhite = -1, uidBlack = -1;
    int ratingWhite = 1200, ratingBlack = 1200;
    int tcBase = 0, tcIncrement = 0;
    std::string rtype = "U";
    int cmask = 0;
    int timeWhite = 0, timeBlack = 0;
    std::vector<std::string> moves;
    std::vector<std::pair<int, int>> clocksAfter;
};

// The highest game number kept: the game managers' nicks have eight digits.
constexpr int kMaxStoredGid = 99999999;

std::string StoredGameLine(const StoredGame &game);
// Whether the line is meant as a kept game (it may still be broken).
bool IsStoredGameLine(const std::string &line);
// The game number a kept game's line holds, however broken the rest is;
// 0 when it holds none.
int StoredGameNumber(const std::string &line);
// False, with the reason, when the line is no kept game that can be read:
// the moves are only checked to be coordinate moves, not played.
bool ReadStoredGame(const std::string &line, StoredGame &game, std::string *why = nullptr);
// The game's key in the accounts file, after every account line's.
std::string StoredGameKey(int gid);
// The game number of such a key; 0 for any other key.
int StoredGameKeyNumber(const std::string &key);

} // namespace devserver
