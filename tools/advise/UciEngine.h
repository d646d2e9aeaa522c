#pragma once

// A UCI engine (stockfish, Debian package) as advise uses it: the
// principal variation and score of a position at a fixed depth, and the
// best few moves for the engine games of the corpus. Tools only; the game
// never starts it.

#include "platform/process/ChildProcess.h"

#include <string>
#include <vector>

class UciEngine {
public:
    struct Analysis {
        std::vector<std::string> pv; // coordinate moves, "e7e8q"
        bool mate = false;
        int score = 0; // centipawns for the side to move, or moves to mate (negative: mated)
        bool ok = false;
    };

    // The program is found as the drill checker finds it
    // (StockfishOracle::FindProgram).
    bool Start(std::string const &program);

    // The deepest principal variation of line 1 (or of every line with
    // `lines` > 1, best first); with `only`, a coordinate move, the search
    // looks at that move alone.
    std::vector<Analysis> Analyse(std::string const &fen, int depth, int lines = 1, std::string const &only = "");
    // Forgets what earlier searches learnt (a fresh hash), so that the
    // next answer depends on its position alone.
    bool NewGame();

private:
    bool Send(std::string const &line);
    bool ReadLine(std::string &line, int timeoutMs);
    bool WaitFor(std::string const &start, int timeoutMs);

    platform::ChildProcess process_;
    std::string pending_;
};
