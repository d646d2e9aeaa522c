#pragma once

// The advisor's look a few moves ahead: what material the side to move
// keeps or wins when both sides play only forcing moves (captures and
// promotions; in the first plies checks too, and quiet moves near the enemy
// king that threaten mate next move), any other move counted as standing
// pat; in check, or under a threat of mate, every move is tried. A static
// exchange on one square misses the knight that takes a pawn with tempo and
// forks king and queen two moves later, or the knight "won" while the king
// stands bare to a check and a mate threat that win the queen; this search
// sees both, the way an engine's quiescence search does, within a bounded
// count of positions so that it stays cheap on the window thread (some ten
// milliseconds at most). Values are the pieces' (pawn 1 ... queen 9); a side
// mated scores -kMated (plus the plies to it).

#include "chess/ChessBoard.h"
#include "chess/MoveList.h"

namespace forcing {

constexpr int kMated = 10000;

struct Limits {
    int checkPlies = 7;       // plies from the root where quiet checks are tried
    int maxPlies = 12;        // deepest ply; the balance there is taken as it stands
    long maxPositions = 4000; // past it every position is taken as it stands
};

// The material of the side to move less the other side's.
int Balance(ChessBoardClass const &board);
// Balance after the best forcing play from the position, for the side to
// move. The board is the same position afterwards.
int ForcedBalance(ChessBoardClass &board, Limits const &limits = {});

// The same, with the play that comes to it: the line (the side to move's
// move first; empty when it does best to stand pat) and whether the search
// saw it through (false when it passed maxPositions and took the rest of
// the positions as they stood, so the balance may be wrong either way).
struct Outcome {
    int balance = 0;
    MoveListClass line;
    bool complete = true;
};
Outcome ForcedPlay(ChessBoardClass &board, Limits const &limits = {});

} // namespace forcing
