#pragma once

// A UCI engine (stockfish, the Debian package) over pipes, for checking
// what the lessons claim. Only tools/tutorial uses it; the game never
// starts it.

#include "platform/process/ChildProcess.h"

#include <string>
#include <vector>

class UciEngine {
public:
    struct Score {
        bool valid = false;
        bool mate = false;
        int value = 0; // moves to mate (negative: the mover is mated), or centipawns
        std::string bestMove;
        // Mate in fewer moves ranks above mate in more, above any centipawns.
        long Rank() const;
    };

    // $STOCKFISH, then stockfish on the PATH, then /usr/games/stockfish;
    // empty when none runs.
    static std::string FindProgram();
    bool Start(const std::string &program);
    // The score of the position (side to move as the FEN says) searched to
    // `depth`, only among `moves` (coordinate, blank-separated) when given.
    Score Search(const std::string &fen, int depth, const std::string &moves = {});
    // Every legal move of the position scored in one search to `depth`, one
    // line per move, best first; empty when the engine does not answer.
    struct MoveScore {
        std::string move;
        Score score;
    };
    std::vector<MoveScore> ScoreAll(const std::string &fen, int depth);

private:
    bool Send(const std::string &line);
    bool ReadLine(std::string *line, int timeoutMs);
    bool WaitFor(const std::string &start, int timeoutMs);

    platform::ChildProcess process_;
    std::string pending_;
};
