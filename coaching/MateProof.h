#pragma once

// Which moves force mate within a number of moves, found by trying every
// legal move of both sides (no engine, no pruning that could miss a line):
// the proof that a mate problem has one solution, and the advisor's before
// it says "mate". An engine's search to a depth is no proof: at depth 18
// stockfish saw one mate in two where three first moves mate, and an
// engine's line that ends in mate may end so only because the defence it
// searched was not the best.
//
// The search is exact and small for the problems' mates (at most three
// moves): the attacker's moves are tried checks first, and a defence that
// escapes ends the look at the attacker's move at once. A proof may be
// given a line to try first (an engine's, for the attacker's moves along
// it) and a limit on the positions it looks at, past which it answers
// kUnknown: the advisor proves on the window thread.

#include "chess/ChessBoard.h"
#include "chess/MoveList.h"

#include <string>
#include <vector>

namespace mateproof {

enum class Verdict { kMates, kEscapes, kUnknown };

// What a bounded proof is given: the line whose moves are tried first
// where play follows it (may be null) and the index of its move played
// from the position, and the most positions to generate moves for (0: no
// limit).
struct Limits {
    MoveListClass const *line = nullptr;
    int lineStart = 0;
    long maxPositions = 0;
};

// The side to move mates within `moves` moves against every defence.
bool ForcesMate(ChessBoardClass const &position, int moves);
Verdict ProveMate(ChessBoardClass const &position, int moves, Limits const &limits);
// Every legal reply of the side to move runs into the other side's mate
// within `moves` moves (the reply not counted); false when the side to
// move has no legal move (a stalemate is no loss, a mate no reply).
Verdict ProveEveryDefenceFails(ChessBoardClass const &position, int moves, Limits const &limits);
// The first moves (coordinate form, "g7h7") after which the side that
// played them mates within `moves` moves in all (the first one counted),
// against every defence; in the generator's order.
std::vector<std::string> MatingFirstMoves(ChessBoardClass const &position, int moves);

} // namespace mateproof
