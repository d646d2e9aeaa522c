/*
 * Keeps the players and clocks of a game in memory and moves them to and from one INI section.
 * LoadSetup reads each player through ReadPlayer, which undoes the escaping, and then the four
 * numbers of every kind of clock. SaveSetup escapes the texts again and writes the players with
 * the clock of the current kind. Both work on a CIniFile the caller provides and keep no pointer
 * to it. The kind number is the index into the key names, the defaults and both colours' clock
 * arrays, so these must stay in the same order.
 */
#include "views/GameSetup.h"

#include "app/IniFile.h"

#include <cctype>
#include <cstdio>

namespace {

const char *const kKindKeys[CGameSetup::kKinds] = {"TCNone",    "TCMovesInMinutes", "TCMinsPerGame",
                                                   "TCFischer", "TCHourglass",      "TCSecsPerMove"};
// Each row is kind, value1, value2, and its first number must equal its index, since
// DefaultTimeControl returns the row as it stands.
const CGameSetup::TimeControl kDefaults[CGameSetup::kKinds] = {
    {0, 1, 0}, {1, 40, 120}, {2, 5, 0}, {3, 5, 3}, {4, 30, 0}, {5, 1, 0},
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // No digit gives -1, which Unescape tests for; 0 would be mistaken for the digit '0'.
    return -1;
}

// The values passed in serve as the defaults for fields the INI lacks, so the strings must be
// filled before the call.
void ReadPlayer(CIniFile *ini, const char *section, const char *key, std::string *name, std::string *avatar,
                std::string *computer, int *isComputer)
{
    *name = ini->GetStringN(section, key, 0, name->c_str());
    *avatar = CGameSetup::Unescape(ini->GetStringN(section, key, 1, avatar->c_str()));
    *computer = CGameSetup::Unescape(ini->GetStringN(section, key, 2, computer->c_str()));
    *isComputer = ini->GetIntN(section, key, 3, *isComputer);
    // The outer quotes go before the name is unescaped. A quote the player typed is still "%22"
    // here and so cannot be taken for one of them.
    if (name->size() >= 2 && name->front() == '"' && name->back() == '"')
        *name = name->substr(1, name->size() - 2);
    *name = CGameSetup::Unescape(*name);
}

} // namespace

CGameSetup::CGameSetup()
{
    for (int kind = 0; kind < kKinds; ++kind)
        whiteTimeControls[kind] = blackTimeControls[kind] = kDefaults[kind];
}

CGameSetup::TimeControl CGameSetup::DefaultTimeControl(int kind)
{
    return kind >= 0 && kind < kKinds ? kDefaults[kind] : kDefaults[0];
}

const char *CGameSetup::GetTimeControlName(int kind)
{
    // Kind 0 and any kind out of range both give "TCNone".
    return kind >= 1 && kind < kKinds ? kKindKeys[kind] : kKindKeys[0];
}

std::string CGameSetup::Escape(const std::string &text, bool quoted)
{
    std::string out;
    for (unsigned char c : text) {
        // The percent sign is escaped too, or a typed "%41" would come back as "A". It is saved as
        // "%2541", and one pass of Unescape gives "%41" again.
        const bool breaks = c == '"' || c == ';' || c == '%' || c == '\r' || c == '\n' || (!quoted && c == ',');
        if (breaks) {
            // Room for the percent sign, two digits and the closing zero: a comma (0x2C) becomes
            // "%2C".
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string CGameSetup::Unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%" or "%2" at the very end is copied as it
        // is.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += char(high * 16 + low);
                // Steps over the two digits, and the loop steps over the percent sign. The decoded
                // character is not looked at again.
                i += 2;
                continue;
            }
        }
        // A percent sign without two hexadecimal digits after it also ends here and stays in the
        // text.
        out += text[i];
    }
    return out;
}

int CGameSetup::LoadSetup(CIniFile *ini, const char *section)
{
    if (!ini || !section)
        return 0;
    gameType = ini->GetInt(section, "GameType", gameType);
    timeControlType = ini->GetInt(section, "TCType", timeControlType);
    ReadPlayer(ini, section, "WhitePlayer", &whiteName, &whiteAvatar, &whiteComputerName, &whiteIsComputer);
    ReadPlayer(ini, section, "BlackPlayer", &blackName, &blackAvatar, &blackComputerName, &blackIsComputer);
    for (int kind = 0; kind < kKinds; ++kind) {
        const char *key = kKindKeys[kind];
        // Missing clock values fall back to the built-in defaults, not to what the object held
        // before, unlike the fields above. Fields 0 and 1 are white's, 2 and 3 black's.
        whiteTimeControls[kind] = {kind, ini->GetIntN(section, key, 0, kDefaults[kind].value1),
                                   ini->GetIntN(section, key, 1, kDefaults[kind].value2)};
        blackTimeControls[kind] = {kind, ini->GetIntN(section, key, 2, kDefaults[kind].value1),
                                   ini->GetIntN(section, key, 3, kDefaults[kind].value2)};
    }
    return 1;
}

int CGameSetup::SaveSetup(CIniFile *ini, const char *section) const
{
    if (!ini || !section)
        return 0;
    ini->SetValue(section, "GameType", std::to_string(gameType).c_str());
    ini->SetValue(section, "TCType", std::to_string(timeControlType).c_str());
    // Only the name is quoted, so only there may a comma stay as it is; the other two texts have
    // theirs escaped.
    auto player = [](const std::string &name, const std::string &avatar, const std::string &computer, int flag) {
        return "\"" + Escape(name, true) + "\"," + Escape(avatar, false) + "," + Escape(computer, false) + "," +
               std::to_string(flag);
    };
    ini->SetValue(section, "WhitePlayer", player(whiteName, whiteAvatar, whiteComputerName, whiteIsComputer).c_str());
    ini->SetValue(section, "BlackPlayer", player(blackName, blackAvatar, blackComputerName, blackIsComputer).c_str());
    const int kind = timeControlType >= 0 && timeControlType < kKinds ? timeControlType : 0;
    // Four numbers of at most 11 characters, three commas and the closing zero take 48 bytes, so
    // 64 hold any values.
    char values[64];
    std::snprintf(values, sizeof values, "%d,%d,%d,%d", whiteTimeControls[kind].value1, whiteTimeControls[kind].value2,
                  blackTimeControls[kind].value1, blackTimeControls[kind].value2);
    ini->SetValue(section, GetTimeControlName(kind), values);
    return 1;
}
