#pragma once

// An independent check of drill positions: it knows nothing of how the
// generators build them. Every property is proved by brute force over the
// legal moves of the chess library, from the position and the answer alone.
//
//   mate in one (kinds 2, 6, 10-13)  the answer is the only mating move
//   mate in two (kinds 1, 5, 14)     no mate in one, and the answer is the
//                                    only move after which every reply
//                                    allows a mate
//   avert mate (kinds 4, 8, 15)      the answer is the only move after which
//                                    the other side has no mate in one, and
//                                    it gives no check
//   hung piece (kinds 3, 7)          no kings; of the pieces the drill piece
//                                    can take, the answer takes the only one
//                                    nobody can take back, and by static
//                                    exchange it gains more than any other
//                                    legal move
//   tour (kind 9)                    no kings; one order of captures takes
//                                    every piece, and some other order ends
//                                    short; the answer begins that order
//
// and each kind's shape (material, the king on an edge, move counts).

#include "chess/ChessBoard.h"

#include <string>
#include <string_view>

// One drill as the drill cache stores it.
struct DrillRecord {
    int kind = 0;
    int colour = 0;
    int piece = 0; // the piece asked for; 0 when the generator chose
    std::string fen;
    int from = 255; // 0x88 squares
    int to = 255;
    int promotion = 0;
};

// Reads "kind,colour,piece,FEN,from,to,promotion"; false with a reason.
bool ParseDrillRecord(std::string_view line, DrillRecord &record, std::string &error);

struct DrillVerdict {
    bool ok = false;
    std::string reason; // what failed; empty when ok
};

// Checks one drill. `drillPiece` is the kind of the piece that must make
// the answer (0 when not known: then only forced kinds are checked).
DrillVerdict CheckDrill(int kind, ChessBoardClass const &board, int drillPiece, int from, int to, int promotion);
DrillVerdict CheckDrillRecord(DrillRecord const &record, int drillPiece = 0);
