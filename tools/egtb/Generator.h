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
// promotion) are generated first; tools/egtb/SetBuilder.h makes a whole set
// with tables in parallel.

#include "tools/egtb/Workers.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace egtb {

struct Table {
    std::string Name;
    uint32_t Count = 0;
    std::vector<int8_t> Values[2]; // by slot: 0 first side to move
    int LongestWin = 0;            // largest v of either slot
};

// The temporary file being written at this moment ("" when none), for a
// signal handler to remove.
const char *TemporaryFileInWriting();

class Generator {
public:
    // Called with the name and a short progress text.
    using Progress = std::function<void(const std::string &name, const std::string &text)>;
    // The finished table of a name, or null.
    using Find = std::function<const Table *(const std::string &name)>;

    explicit Generator(Progress progress = nullptr, int threads = 1) : progress_(std::move(progress)), workers_(threads)
    {}

    // The table of `name` ("rkk", "qkrk", ...), generated on first use with
    // the tables it needs. Returns null for a name that is not a database
    // (more than two men, no legal layout).
    const Table *Get(const std::string &name);

    // Makes the table of `name` on `workers`; the tables its moves out of
    // the material reach (Dependencies) must be found through `find`.
    // Serial and parallel runs give the same values: each level's results
    // are final whatever order the workers take the positions in.
    static bool Make(const std::string &name, const Find &find, Workers &workers, Table &table,
                     const Progress &progress = nullptr);

    // The tables a capture or a promotion leads to from `name`.
    static std::vector<std::string> Dependencies(const std::string &name);

    // Checks every entry of a generated table against its moves (a win of
    // v has a move to -v and none to a shorter loss, a loss of -n only
    // moves to wins of at most n - 1 with one of n - 1, a draw neither).
    // False with a description of the first fault.
    bool Verify(const std::string &name, std::string *fault);

    // Writes the table as a ".dbc" file under a temporary name and renames
    // it, so a reader never meets a half-written file under `path`; false
    // (and nothing under `path`) when it cannot be written. `failAfter`
    // stops the writing after that many bytes, as a full disk or a kill
    // would (tests).
    static bool Write(const Table &table, const std::string &path, long failAfter = -1);
    // Whether the file at `path` is a whole database of `name`: its header
    // and its length agree (the values are not read).
    static bool Whole(const std::string &name, const std::string &path);
    // Reads a written file back; false with a reason.
    static bool Read(const std::string &name, const std::string &path, Table &table, std::string *why = nullptr);

    // Every material name of up to two men besides the kings that needs a
    // file (lone minor pieces and bare kings are decided without one).
    static std::vector<std::string> AllNames(int maxMen);

private:
    Progress progress_;
    Workers workers_;
    std::map<std::string, Table> tables_;
    std::map<std::string, bool> failed_;
};

} // namespace egtb
