/*
 * Turns an adjourned game into one line of text and back, and makes the key that line is filed
 * under. Writer and reader share a fixed order of thirteen space-separated fields, with moves and
 * clocks following as tagged lists, so a change to one side needs the same change to the other.
 * The reader checks form and ranges, stops at the first fault and passes its reason out through
 * Fail. Numbers and keys can also be read alone, without parsing the whole line.
 */
#include "tools/devserver/StoredGame.h"

#include "tools/devserver/HexText.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace devserver {

namespace {

constexpr const char *kTag = "game";

// The whole text must be one decimal int: "58OO" stops at the first O and is refused, as are empty
// text, a leading space or plus sign, and a value too large for int.
bool ReadInt(const std::string &text, int &value)
{
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// "a1".."h8" twice and an optional promotion piece.
bool IsCoordinateMove(const std::string &move)
{
    if (move.size() != 4 && move.size() != 5)
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (i % 2 == 0 ? move[i] < 'a' || move[i] > 'h' : move[i] < '1' || move[i] > '8')
            return false;
    return move.size() == 4 || std::string("qrbnQRBN").find(move[4]) != std::string::npos;
}

std::vector<std::string> Split(const std::string &list)
{
    std::vector<std::string> out;
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');)
        out.push_back(item);
    return out;
}

bool Fail(std::string *why, const std::string &reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

std::string StoredGameLine(const StoredGame &g)
{
    std::ostringstream out;
    // The dot after the rating type keeps that field non-empty even when the type is empty;
    // otherwise whitespace splitting would shift every later field by one.
    out << kTag << ' ' << g.gid << ' ' << HexText(g.white) << ' ' << HexText(g.black) << ' ' << g.uidWhite << ' '
        << g.uidBlack << ' ' << g.ratingWhite << ' ' << g.ratingBlack << ' ' << g.tcBase << ' ' << g.tcIncrement << ' '
        << HexText(g.rtype) << '.' << ' ' << g.cmask << ' ' << g.timeWhite << ' ' << g.timeBlack;
    // A game without moves gets neither list, which the reader accepts as zero clocks for zero
    // moves.
    if (!g.moves.empty()) {
        out << " M=";
        for (size_t i = 0; i < g.moves.size(); ++i)
            out << (i ? "," : "") << g.moves[i];
        out << " T=";
        for (size_t i = 0; i < g.clocksAfter.size(); ++i)
            out << (i ? "," : "") << g.clocksAfter[i].first << ',' << g.clocksAfter[i].second;
    }
    return out.str();
}

// The 5 here and in the substr calls is the length of the tag plus its space, so it must change
// with kTag.
bool IsStoredGameLine(const std::string &line) { return line.compare(0, 5, std::string(kTag) + ' ') == 0; }

int StoredGameNumber(const std::string &line)
{
    if (!IsStoredGameLine(line))
        return 0;
    std::istringstream fields(line.substr(5));
    std::string first;
    int gid = 0;
    if (!(fields >> first) || !ReadInt(first, gid) || gid < 1 || gid > kMaxStoredGid)
        return 0;
    return gid;
}

bool ReadStoredGame(const std::string &line, StoredGame &g, std::string *why)
{
    if (!IsStoredGameLine(line))
        return Fail(why, "not a game");
    std::istringstream fields(line.substr(5));
    std::string f[13];
    for (std::string &field : f)
        if (!(fields >> field))
            return Fail(why, "fields missing");
    int *numbers[] = {&g.gid,    &g.uidWhite,    &g.uidBlack, &g.ratingWhite, &g.ratingBlack,
                      &g.tcBase, &g.tcIncrement, &g.cmask,    &g.timeWhite,   &g.timeBlack};
    // Runs parallel to numbers: entry i here is parsed into entry i there, so both must be edited
    // together. f[1], f[2] and f[9] are left out because they hold hex text.
    const std::string *texts[] = {&f[0], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[10], &f[11], &f[12]};
    for (size_t i = 0; i < std::size(numbers); ++i)
        if (!ReadInt(*texts[i], *numbers[i]))
            return Fail(why, "\"" + *texts[i] + "\" is no number");
    if (g.gid < 1 || g.gid > kMaxStoredGid)
        return Fail(why, "no game number");
    if (f[1].empty() || f[2].empty() || !IsHex(f[1]) || !IsHex(f[2]))
        return Fail(why, "no player names");
    g.white = FromHex(f[1]);
    g.black = FromHex(f[2]);
    if (g.tcBase < 0 || g.tcIncrement < 0 || g.timeWhite < 0 || g.timeBlack < 0)
        return Fail(why, "a clock below zero");
    if (f[9].empty() || f[9].back() != '.' || !IsHex(f[9].substr(0, f[9].size() - 1)))
        return Fail(why, "no rating type");
    g.rtype = FromHex(f[9].substr(0, f[9].size() - 1));
    // Clocks are appended below, so a reused g must start empty. After a failure g may be partly
    // filled.
    g.moves.clear();
    g.clocksAfter.clear();
    std::vector<std::string> clocks;
    for (std::string field; fields >> field;) {
        if (field.compare(0, 2, "M=") == 0)
            g.moves = Split(field.substr(2));
        else if (field.compare(0, 2, "T=") == 0)
            clocks = Split(field.substr(2));
    }
    for (size_t i = 0; i < g.moves.size(); ++i)
        if (!IsCoordinateMove(g.moves[i]))
            return Fail(why, "move " + std::to_string(i + 1) + " \"" + g.moves[i] + "\" is no move");
    // Two moves need four clocks. The even count also keeps clocks[i + 1] in range below.
    if (clocks.size() != 2 * g.moves.size())
        return Fail(why, std::to_string(clocks.size()) + " clocks for " + std::to_string(g.moves.size()) + " moves");
    for (size_t i = 0; i < clocks.size(); i += 2) {
        std::pair<int, int> after;
        if (!ReadInt(clocks[i], after.first) || !ReadInt(clocks[i + 1], after.second))
            return Fail(why, "the clocks after move " + std::to_string(i / 2 + 1) + " are no numbers");
        if (after.first < 0 || after.second < 0)
            return Fail(why, "a clock below zero after move " + std::to_string(i / 2 + 1));
        g.clocksAfter.push_back(after);
    }
    return true;
}

std::string StoredGameKey(int gid)
{
    // A key no account's name can be, in the games' order.
    char key[16];
    // Zero padding makes text order match number order up to eight digits: 8 becomes 00000008 and
    // sorts before 00000010.
    std::snprintf(key, sizeof key, "\x7f%08d", gid);
    return key;
}

int StoredGameKeyNumber(const std::string &key)
{
    // At most nine digits follow the prefix, so the sum below cannot overflow a 32-bit int.
    if (key.size() < 2 || key.size() > 10 || key[0] != '\x7f')
        return 0;
    int gid = 0;
    for (size_t i = 1; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9')
            return 0;
        gid = gid * 10 + (key[i] - '0');
    }
    return gid;
}

} // namespace devserver
