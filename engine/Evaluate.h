#pragma once

// The evaluation: piece-square lookups weighted by MP, and the dynamic terms
// (pawn structure, king safety, pawn endings, backward pawns) cached per
// frame and recomputed only when a move can change them. The tables
// themselves are filled once per iteration by PreEvaluate.

#include "engine/Engs.h"

namespace ostrel {

extern const int CentreDistance[8];
extern const int KingZoneFiles[8];
extern const int ShelterMask[8];
extern const int StormMask[8];
extern uint8_t NeighbourFiles[256];
extern uint8_t FileSpan3[256];
extern uint8_t BitCount[256];

// Fills the bit tables; called once at start-up.
void BuildBitTables();

// Table value of the piece on the square with its extras, unweighted.
int RawSquareValue(const engs &e, int piece, int square);
// The same, times PieceSquareWeight / 100.
int PieceSquareValue(const engs &e, int piece, int square);

// Dynamic terms for the node after the move in hand was made (frame e.Cur
// holds the move); result from the mover's view. Reads the cached terms of
// the parent frame and stores its own into the current frame.
int EvalDynamic(engs &e);

int EvalPawnFiles(engs &e, int colour);
int EvalKingSafety(engs &e, int colour);
int EvalBackwardPawns(engs &e);
int EvalPassedPawnRace(engs &e, int colour);

} // namespace ostrel
