#pragma once

// A second opinion on drills: the stockfish program (Debian package
// "stockfish"), driven over UCI through pipes. Only tools and tests use it;
// the game never starts it.
//
// Every legal move is scored in one search with one principal variation
// per move (MultiPV), and the scores decide:
//   mate in one    the answer is the only move scored "mate 1"
//   mate in two    nothing is scored "mate 1", the answer is the only "mate 2"
//                  (an answer scored otherwise is searched again on its own:
//                  stockfish's pruning can miss a mate behind a quiet move)
//   avert mate     every move but the answer is scored "mate -1"
// Drills without kings are not positions stockfish accepts; they are left
// to our own checker.

#include <string>
#include <sys/types.h>
#include <vector>

class StockfishOracle {
public:
    struct MoveScore {
        std::string move; // coordinate form, "e7e8q"
        bool mate = false;
        int value = 0;               // moves to mate (negative: mated), or centipawns
        std::vector<std::string> pv; // the line from this move on, coordinate form
    };

    StockfishOracle() = default;
    StockfishOracle(StockfishOracle const &) = delete;
    StockfishOracle &operator=(StockfishOracle const &) = delete;
    ~StockfishOracle();

    // $STOCKFISH, then "stockfish" on the PATH, then /usr/games/stockfish;
    // empty when none can be run.
    static std::string FindProgram();
    bool Start(std::string const &program);
    bool Running() const { return pid_ > 0; }

    // Scores every legal move of the position (`moves` of them) at `depth`,
    // best first; with fewer lines than legal moves, the best `moves`. The
    // lines are those of the deepest search that gave them, each move once.
    // Empty on a failure (the engine died or did not answer in time).
    std::vector<MoveScore> ScoreMoves(std::string const &fen, int moves, int depth);

    // "" when stockfish agrees that the answer is the drill's only
    // solution; otherwise what it saw. Kinds without kings give "".
    std::string CrossCheck(int kind, std::string const &fen, std::string const &answer);

private:
    bool Send(std::string const &line);
    // The next line, waiting at most `timeoutMs`; false at the end or on timeout.
    bool ReadLine(std::string &line, int timeoutMs);
    bool WaitFor(std::string const &start, int timeoutMs);
    // Searches the position after the move: the side then to move is mated
    // in `mateIn` moves (negative) or mates (positive).
    bool AfterMoveIsMateIn(std::string const &fen, std::string const &move, int mateIn);
    void Stop();

    pid_t pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string pending_;
};
