#pragma once

// The review's check of every sentence that names a threat: a mate
// threat, a piece attacked so that it can be won, a fork, a skewer, a pin
// to a piece other than the king. Each is held to stockfish (a mate threat
// to the rules of chess: the named move must mate; a pin to them too: every
// move of the pinned piece off the line leaves the piece behind to be won
// by an exchange played out with legal moves) in two ways:
//   - the threat works: with the opponent passing (or, after a check, which
//     cannot be passed, after stockfish's reply), carrying it out, a capture
//     of a named piece, is worth at least what the move is worth, within
//     kThreatMargin (a position after a pass is off the engine's usual
//     paths, and its scores wobble by half a pawn), unless both win or
//     both lose;
//   - no reply refutes it: when stockfish's reply wins material (it takes,
//     and the exchange on that square gains), the move scores no more than
//     kRefuted below the position's best move (unless both win, or both
//     lose). A move that simply loses material to the reply threatens
//     nothing; the advisor must say that it loses.

#include "chess/ChessBoard.h"
#include "chess/ChessMove.h"
#include "chess/MoveList.h"
#include "coaching/AdviceExplainer.h"
#include "tools/advise/UciEngine.h"

#include <string>
#include <vector>

namespace advise {

constexpr int kThreatMargin = 75;
constexpr int kRefuted = 100;
constexpr int kWinning = 300;

// A score to compare: mates beyond every pawn count, sooner ones higher.
int Comparable(UciEngine::Analysis const &analysis);
// The move in coordinates, "e7e8q", as UCI writes it.
std::string Coordinates(ChessMoveClass const &move);

// What stockfish said of the position before the move: its best move
// (`best`) and the explained move searched alone (`chosen`, whose second
// move is the reply).
struct MoveScores {
    UciEngine::Analysis best;
    UciEngine::Analysis chosen;
};

// Stockfish's best move on the position and the move searched alone, each
// at `depth` from a fresh hash; false when it gives no answer.
bool ScoreMove(UciEngine &engine, std::string const &fen, ChessMoveClass const &move, int depth, MoveScores &scores);

// The threats the last explanation of `explainer` named that do not hold,
// one text each. `board` is the position before the move, `line` the line
// explained; the engine searches to `depth`, a fresh hash for each search.
// Without `scores` the move is scored at `depth` when a threat is named.
std::vector<std::string> CheckThreats(AdviceExplainerClass &explainer, ChessBoardClass const &board,
                                      MoveListClass const &line, UciEngine &engine, int depth,
                                      MoveScores const *scores);

} // namespace advise
