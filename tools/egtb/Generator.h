#pragma once

// Retrograde generator of the engine's endgame databases.
//
// A table holds, for every position index of one material name and both
// sides to move, the distance value of the engine's convention (see
// docs/EndgameDatabases.md): v > 0 the side to move mates with its v-th
// move, v < 0 it is mated (-1: mated now, -n: the opponent mates with its
// (n-1)-th move), 0 a draw or an index that stands for no legal position.
// Positions are keyed with the engine's own EndgameKey, so the files and
// the probe cannot drift. Tables a set depends on (after a capture or a
// promotion) are generated first and kept in memory.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace egtb {

struct Table {
    std::string Name;
    uint32_t Count = 0;
    std::vector<int16_t> Values[2]; // by slot: 0 first side to move
    int LongestWin = 0;             // largest v of either slot
};

class Generator {
public:
    // Called with the name and a short progress text.
    using Progress = std::function<void(const std::string &name, const std::string &text)>;

    explicit Generator(Progress progress = nullptr) : progress_(std::move(progress)) {}

    // The table of `name` ("rkk", "qkrk", ...), generated on first use.
    // Returns null for a name that is not a database (more than two men, no
    // legal layout).
    const Table *Get(const std::string &name);

    // Checks every entry of a generated table against its moves (a win of
    // v has a move to -v and none to a shorter loss, a loss of -n only
    // moves to wins of at most n - 1 with one of n - 1, a draw neither).
    // False with a description of the first fault.
    bool Verify(const std::string &name, std::string *fault);

    // Writes the table as a ".dbc" file; false when the file cannot be
    // written.
    static bool Write(const Table &table, const std::string &path);

    // Every material name of up to two men besides the kings that needs a
    // file (lone minor pieces and bare kings are decided without one).
    static std::vector<std::string> AllNames(int maxMen);

private:
    bool Generate(const std::string &name, Table &table);
    Progress progress_;
    std::map<std::string, Table> tables_;
    std::map<std::string, bool> failed_;
};

} // namespace egtb
