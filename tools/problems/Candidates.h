#pragma once

// Positions worth asking stockfish about: every position of the games of
// a PGN text (engine games from tools/match, the opening lines), less the
// ones no problem can come from: the side to move in check (the reply is
// forced, not found), fewer than six legal moves, a king missing.

#include "chess/ChessBoard.h"

#include <string>
#include <vector>

namespace problems {

struct Candidate {
    ChessBoardClass position;
    std::string fen;
    std::string source;         // "Ostrel EL=50 - fairymax, game 3, move 23" or the like
    int game = 0;               // counting from 1 within its file
    int lastCaptureSquare = -1; // 0x88 square of a capture just made, -1 when the last move took nothing
};

// The positions of every game of the text; `name` begins each source text.
// Games the reader cannot take are reported in `errors` and skipped.
std::vector<Candidate> CandidatesFromPgn(const std::string &text, const std::string &name,
                                         std::vector<std::string> *errors);

// The checks above, on the position alone.
bool WorthAsking(const ChessBoardClass &position);

// A problem whose answer takes back what was just taken, on the same
// square, tests nothing: the recapture is plain to see.
bool IsPlainRecapture(const Candidate &candidate, const std::string &coordinate);

} // namespace problems
