#pragma once

// Whether a position is a problem: exactly one winning move, by stockfish
// (Debian package; tools and tests only, never the game).
//
// Stockfish searches the position at a fixed depth with two principal
// variations, the best move and the best other one (every other move
// scores no better than that one). The position is a problem when
//   - the best move mates in at most three and no other move mates as
//     fast ("a mate no other move matches"), or
//   - the best move wins, at least two pawns, leads every other move by at
//     least two pawns, and no other move wins as well (every other move
//     stays below one and a half pawns).
// Decide holds that rule on the two scores alone, so it is tested without
// stockfish; Classify names the theme and the difficulty from the line
// stockfish gives.

#include "chess/ChessBoard.h"
#include "tools/drillgen/StockfishOracle.h"

#include <string>
#include <vector>

namespace problems {

struct Judgement {
    bool problem = false;
    std::string why;  // when it is not one
    std::string move; // the winning move, coordinate form
    std::vector<std::string> line;
    int mateIn = 0;           // 0 when the move wins material
    int best = 0, second = 0; // centipawns (mates in a ply count, the rest as given)
};

struct Theme {
    std::string name;
    int difficulty = 0;
};

class ProblemJudge {
public:
    static constexpr int kDepth = 18;
    static constexpr int kMaxMate = 3;
    static constexpr int kWinning = 200;
    static constexpr int kLead = 200;
    static constexpr int kOthersBelow = 150;

    // The rule on the two best lines of a position (best first).
    static Judgement Decide(const std::vector<StockfishOracle::MoveScore> &best);
    // The theme and difficulty of a problem from its position and line.
    static Theme Classify(const ChessBoardClass &position, const Judgement &judgement);

    explicit ProblemJudge(int depth = kDepth) : depth_(depth) {}
    bool Start();
    bool Running() const { return oracle_.Running(); }
    // Stockfish's judgement of a position (four FEN fields).
    Judgement Judge(const std::string &fen);
    // The two best lines at another depth (a quick look).
    std::vector<StockfishOracle::MoveScore> Lines(const std::string &fen, int depth)
    {
        return oracle_.ScoreMoves(fen, 2, depth);
    }

private:
    StockfishOracle oracle_;
    int depth_;
};

} // namespace problems
