#pragma once

// Which first moves of a position force mate within a number of moves,
// found by trying every legal move of both sides (no engine, no pruning
// that could miss a line): the proof that a mate problem has one
// solution. An engine's search to a depth is no proof: at depth 18
// stockfish saw one mate in two where three first moves mate.
//
// The search is exact and small for the problems' mates (at most three
// moves): the attacker's moves are tried checks first, and a defence that
// escapes ends the look at the attacker's move at once.

#include "chess/ChessBoard.h"

#include <string>
#include <vector>

namespace problems {

// The side to move mates within `moves` moves against every defence.
bool ForcesMate(const ChessBoardClass &position, int moves);
// The first moves (coordinate form, "g7h7") after which the side that
// played them mates within `moves` moves in all (the first one counted),
// against every defence; in the generator's order.
std::vector<std::string> MatingFirstMoves(const ChessBoardClass &position, int moves);

} // namespace problems
