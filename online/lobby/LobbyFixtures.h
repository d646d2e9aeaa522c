#pragma once

// Sample records of a lively lobby: players, chat, seeks, games, buddies,
// adjourned games, profiles and a challenge. The lobby test screen shows
// the dialogs filled with them; tests and benchmarks use them too.

#include "online/protocol/ProtocolRecords.h"

#include <string>
#include <vector>

namespace lobbyfixtures {

struct ChatSample {
    std::string channel; // "" for a line to the user
    std::string sender;
    std::string text;
};

// The user of the samples.
inline constexpr const char *kOwnNick = "Anna";
inline constexpr int kOwnUid = 101;

// Online players, the user among them, buddies and guests mixed in.
std::vector<UserData> Players();
// `count` players with made-up names (benchmarks of a crowded lobby).
std::vector<UserData> ManyPlayers(int count);
std::vector<std::string> Channels();
std::vector<ChatSample> ChatLines();
std::vector<Advertisement> Advertisements();
Advertisement OwnSeek();
std::vector<GameData> Games();
std::vector<UserData> Buddies();
std::vector<UserData> Squelches();
std::vector<GameData> AdjournedGames();
// A received challenge: Greta wants White.
Challenge ReceivedChallenge();

struct Profile {
    std::string name, avatar, email, text;
    int rating = 0, won = 0, lost = 0, drawn = 0;
};
Profile OwnProfile();
Profile OtherProfile();

} // namespace lobbyfixtures
