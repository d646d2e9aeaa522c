/*
 * Keeps a person's running results against computer opponents in the user INI.
 * RecordSinglePlayerResult turns a game's final status into won, lost or drawn from the person's
 * side, reads the stored totals from the section SinglePlayerProfileSection names, adds this game
 * and writes totals, rating and latest game's details back. Games that don't qualify return 0
 * before anything is written.
 */
#include "views/PlayerProfile.h"

#include "app/IniFile.h"
#include "chess/PGNHeader.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "views/screens/ChooseScreen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFirstKindEntry = IDS_CLOCK_KINDFIRST;
constexpr int kLowestRating = 100;

// 1 the person won, -1 lost, 0 drawn; 2 for a status that is no result.
int Outcome(EGameStatus status, bool personIsWhite)
{
    switch (status) {
    case GameStatusWhiteMated:
    case GameStatusWhiteOutOfTime:
    case GameStatusWhiteResigned: return personIsWhite ? -1 : 1;
    case GameStatusBlackMated:
    case GameStatusBlackOutOfTime:
    case GameStatusBlackResigned: return personIsWhite ? 1 : -1;
    case GameStatusStalemate:
    case GameStatusDrawMaterial:
    case GameStatusDrawRepetition:
    case GameStatusDraw100Moves:
    case GameStatusDraw50Moves:
    case GameStatusDrawAgreed: return 0;
    default: return 2;
    }
}

} // namespace

// Characters outside the accepted set are dropped, so "Ann [2]" gives "Ann 2SPProfile". Names that
// differ only in dropped characters share one section, and a name with none left gives plain
// "SPProfile".
std::string SinglePlayerProfileSection(CIniFile *user)
{
    std::string name;
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
    for (char c : CChooseScreen::ReadPlayerName(user))
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' || c == '.')
            name += c;
    return name + "SPProfile";
}

int RecordSinglePlayerResult(CIniFile *user, const PGNHeaderClass &header, EGameStatus status)
{
    // Exactly one side must be a computer.
    if (!user || header.white.isComputer == header.black.isComputer)
        return 0;
    const bool personIsWhite = !header.white.isComputer;
    const int outcome = Outcome(status, personIsWhite);
    if (outcome == 2)
        return 0;
    const PlayerSetup &person = personIsWhite ? header.white : header.black;
    const PlayerSetup &computer = personIsWhite ? header.black : header.white;
    const std::string section = SinglePlayerProfileSection(user);
    const char *s = section.c_str();
    int won = std::max(0, std::atoi(user->GetStringN(s, "record", 0, "0")));
    // A record holding a single value has no losses part, so lost starts at 0.
    int lost = user->CountValues(s, "record") > 1 ? std::max(0, std::atoi(user->GetStringN(s, "record", 1, "0"))) : 0;
    const int games = std::max(0, user->GetInt(s, "games", 0)) + 1;
    // This is the sum of opponents' ratings, not their average; the division by games comes below.
    const long opponents = long(std::max(0, user->GetInt(s, "opponents", 0))) + std::max(0, computer.number);
    won += outcome == 1;
    lost += outcome == -1;
    // A first win over 1500 gives 1900; then a loss to 1600 gives (3100 + 0) / 2 = 1550. Draws
    // change only games and the sum.
    const long rating = std::max(long(kLowestRating), (opponents + 400L * (won - lost)) / games);
    user->SetValue(s, "record", (std::to_string(won) + "," + std::to_string(lost)).c_str());
    user->SetValue(s, "games", std::to_string(games).c_str());
    user->SetValue(s, "opponents", std::to_string(opponents).c_str());
    user->SetValue(s, "rating", std::to_string(rating).c_str());
    // The name goes in as the list's display names do: no comma, no quote.
    std::string name = computer.name;
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '"' || c == ';'; }), name.end());
    user->SetValue(s, "AIName", name.c_str());
    // An unknown kind falls back to 0, keeping the string lookup within its six entries.
    const int kind = person.timeControlKind >= 0 && person.timeControlKind <= 5 ? person.timeControlKind : 0;
    const char *kindText = CDisplay::GetString(kFirstKindEntry + kind);
    user->SetValue(s, "TCType", kindText ? kindText : "");
    user->SetValue(s, "TCBase", std::to_string(person.timeValue1).c_str());
    user->SetValue(s, "TCBonus", std::to_string(person.timeValue2).c_str());
    // Without an avatar, the stored entry stays as it was.
    if (!person.avatar.empty())
        user->SetValue(s, "avatar", person.avatar.c_str());
    return 1;
}
