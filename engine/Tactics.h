#pragma once

// Static tactical tests on the search position: exchange estimates, pins and
// threat detectors. They are asked after MakeMove and before the sides are
// swapped, so SideToMove is the side that has just moved. None makes a move;
// the few that lift a piece put it back before returning.

#include "engine/Engs.h"

namespace ostrel {

int ExchangeLoss(engs &e, int square, int piece);
int PawnThreatLoss(engs &e, int square, int piece);
bool IsPinned(const engs &e, int piece);
int ThreatTest(engs &e, int piece, int square);
bool DefendedWithMover(engs &e, int square);
bool MoveThreatens(engs &e);
bool CreatesThreat(engs &e);
bool QueenNearKingThreat(engs &e, int queen);
bool QueenEntrySquare(engs &e);
bool SupportsQueenAttack(engs &e, int type);
bool RookEdgeThreat(engs &e);
bool RookHitsSquare(engs &e, int square);
bool PawnPromotionThreat(engs &e, int childDepth);
bool PinsAgainstTarget(engs &e, int piece);
bool PinsAgainst(engs &e, int pinner, int target);
int PinBonus(engs &e);
bool DiscoversOnKing(const engs &e);
bool KnightForkThreat(engs &e, int childDepth);
bool KnightHitsSlider(const engs &e, int square);

} // namespace ostrel
