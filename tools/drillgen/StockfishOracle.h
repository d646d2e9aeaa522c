#pragma once

// A second opinion on drills: the stockfish program (Debian package
// "stockfish"), driven over UCI through pipes. Only tools and tests use it;
// the game never starts it.
//
// Mates are proved move by move from stockfish's own move lists ("go perft
// 1"): a move mates at once when it leaves no reply and a search scores the
// position "mate 0"; it is a key of a mate in two when a one-ply search
// after each reply scores "mate 1" (the root moves of a search are never
// pruned, so such a mate is never missed, where a deep search can miss one
// behind a quiet sacrifice).
//   mate in one    the answer is the only move that mates
//   mate in two    no move mates, and the answer is the only key
//   avert mate     every move but the answer is scored "mate -1" in one
//                  search with a principal variation per move (MultiPV)
// Drills without kings are not positions stockfish accepts; they are left
// to our own checker.

#include <optional>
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
    struct MateKeys {
        std::vector<std::string> inOne, inTwo;
    };
    // Every move that mates at once and, with `inTwo`, every move after
    // which each reply is mated at once; nothing when stockfish fails.
    std::optional<MateKeys> Mates(std::string const &fen, bool inTwo);
    void SetPosition(std::string const &fen, std::vector<std::string> const &moves);
    std::optional<std::vector<std::string>> LegalMoves(std::string const &fen, std::vector<std::string> const &moves);
    // The score of a one-ply search ("mate 1", "mate 0" when mated, "cp 0").
    std::optional<std::string> ShallowScore(std::string const &fen, std::vector<std::string> const &moves);
    void Stop();

    pid_t pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string pending_;
};
