#pragma once

// The search board: piece lists built from the game position, making and
// taking back the move in hand, and the attack and check tests the
// generator and the search ask.
//
// The move in hand travels in the fields of `engs` (MovePiece, FromSquare,
// ToSquare, MoveSpecial, MoveFlags). Everything here runs on the think
// thread and allocates nothing.

#include "engine/Engs.h"

#include <cstdint>
#include <utility>

namespace ostrel {

// ---- Constant tables ------------------------------------------------------------

// AttackBits[d] and StepTable[d] for d = attacker square - target square
// (-119..119; any difference of two values 0..127 may be asked). A relation
// whose bits include 0x41 is a contact relation. Walking from the attacker
// by -StepTable[d] reaches the target.
extern const uint8_t AttackBitsTable[256];
extern const int8_t StepTableTable[256];
inline int AttackBits(int d) { return AttackBitsTable[(d + 128) & 255]; }
inline int StepTable(int d) { return StepTableTable[(d + 128) & 255]; }
// Direction lists in generation order; each ends with 0.
extern const int KnightDirections[9];
extern const int BishopDirections[5];
extern const int RookDirections[5];
extern const int QueenDirections[9];
// The direction list of a piece type (null for pawns).
const int *DirectionList(int type);

extern const int ExchangeValue[6]; // 26, 91, 91, 140, 254, 280
extern const int PromotedValue[6]; // 26, 78, 78, 130, 234, 494
extern const int PromotionType[4]; // queen, knight, rook, bishop
extern const int PromotionBits[4]; // 0x08, 0x01, 0x04, 0x02

// Per-colour constants (colour code argument).
constexpr int PromotionRow(int c) { return c == White ? 0x00 : 0x70; }
constexpr int SeventhRow(int c) { return c == White ? 0x10 : 0x60; } // also the other colour's double-push row
constexpr int PawnPush(int c) { return c == White ? -16 : 16; }
constexpr int KingHome(int c) { return c == White ? 0x74 : 0x04; }
constexpr int ShortCastleTarget(int c) { return c == White ? 0x76 : 0x06; }
constexpr int PawnCapture1(int c) { return c == White ? -15 : 17; }
constexpr int PawnCapture2(int c) { return c == White ? -17 : 15; }
constexpr int DoublePushRow(int c) { return c == White ? 0x60 : 0x10; }

constexpr bool OnBoard(int sq) { return (sq & 0x88) == 0; }
constexpr int Row(int sq) { return sq >> 4; }
constexpr int File(int sq) { return sq & 7; }
// 0..63 with 0 = a8.
constexpr int Sq64(int sq) { return 8 * (sq >> 4) + (sq & 7); }
// Larger of the rank and file distances.
int Distance(int a, int b);
// The pawn-bitmap byte for a pawn of colour c on square s.
constexpr int PawnRowIndex(int c, int s) { return c == White ? 15 - (s >> 4) : (s >> 4); }

// ---- Piece lists ------------------------------------------------------------------

// Copies the game position (GameBoard, the side-to-move bit) into the search
// board and piece lists.
// Stepping down a ply with the move in hand already made: the move is kept
// in frame f, the next frame becomes current and the sides swap. Leaving
// undoes the step and puts f's move back in hand (the move stays made).
inline void EnterChildFrame(engs &e, PlyFrame *f)
{
    f->From = e.FromSquare;
    f->To = e.ToSquare;
    f->Piece = e.MovePiece;
    f->Special = e.MoveSpecial;
    f->Code = e.GenCode;
    f->Flags = e.MoveFlags;
    e.Cur = f + 1;
    std::swap(e.SideToMove, e.OtherSide);
}

inline void LeaveChildFrame(engs &e, PlyFrame *f)
{
    std::swap(e.SideToMove, e.OtherSide);
    e.Cur = f;
    e.FromSquare = f->From;
    e.ToSquare = f->To;
    e.MovePiece = f->Piece;
    e.MoveSpecial = f->Special;
    e.GenCode = f->Code;
    e.MoveFlags = f->Flags;
}

// The variation record of the move in hand, made or not (the victim is read
// from the piece lists, which keep a captured piece's type).
PvRecord RecordOfMove(const engs &e, bool givesCheck);

// Pieces of the colour the engine plays take the engine's value rows (CP ..
// CK), the other colour's the opponent's (OP .. OK). That colour is the side
// to move, except while the engine ponders: then the opponent is to move in
// the game position.
int EngineColour(const engs &e);
void BuildPieceLists(engs &e);
void AddColourPieces(engs &e, int colour);
// Takes a piece captured for good (by the ponder move, which is never taken
// back) out of its colour's piece list: the later entries move down one
// place, and the last-piece and last-officer counts follow.
void DropFromPieceLists(engs &e, int victim);
// Flips the bit of the pawn `index` on square sq in PawnRows.
void TogglePawnBit(engs &e, int sq, int index);

// ---- The move in hand -----------------------------------------------------------

// Pseudo-legality of (FromSquare, ToSquare) for the side to move; fills
// MovePiece and MoveSpecial (and flag 0x08 for a double push).
bool ValidateMove(engs &e);
// Plays the move in hand; returns the positional delta of the evaluation.
int MakeMove(engs &e);
// Plays it as MakeMove does (board, lists, pawn rows, captures, promotion
// slots, castling, en passant) without the evaluation: for the mate finder.
void MakeMoveMate(engs &e);
// Takes the move in hand back exactly.
void UnmakeMove(engs &e);
// Keeps the move in hand in frame p while the search goes a ply deeper, and
// takes it back from there.
void SaveMoveInHand(const engs &e, PlyFrame *p);
void RestoreMoveInHand(engs &e, const PlyFrame *p);
// Takes back every move below the root after a stop; the root move itself
// stays made for the caller. `moveMade` says whether the move in hand of the
// current frame is on the board.
void UnwindToRoot(engs &e, bool moveMade);

// ---- Attack and check tests ---------------------------------------------------------

int SquareAttacked(const engs &e, int sq);
bool PieceAttacksSquare(const engs &e, int sq, int piece);
int LowestOfficerAttacker(const engs &e, int sq);
bool PawnGuardsSquare(const engs &e, int sq);
bool IsEnemyPawn(const engs &e, int sq);
bool GivesDirectCheck(const engs &e);
bool UncoversLine(const engs &e, int kingIndex);
bool GivesCheckAfterMove(engs &e);
bool LeavesKingInCheck(engs &e);
bool CanResolveCheck(const engs &e);
bool IsKillerDuplicate(const engs &e);
bool ToSquareDefended(engs &e);
bool ChecksAndHitsQueen(const engs &e);
bool CheckerCapturable(engs &e);
bool IsDangerousCheck(engs &e);
bool QueenCheckForks(engs &e);

// True when every square between a and b (exclusive) on their common line
// is empty (the square `skip`, if given, counts as empty). a and b must be on
// a rank, file or diagonal.
bool PathEmpty(const engs &e, int a, int b, int skip = -1);
// The piece standing for the mover: the piece on ToSquare when it is the
// mover's (after MakeMove, also a promoted piece), else MovePiece.
int MoverIndex(const engs &e);

// ---- Checks for tests and debugging -------------------------------------------------

// The search position is consistent: board and piece lists agree, pawn rows
// match the pawns, last-officer and last-piece bookkeeping hold, officer
// counts match. On failure `why` (if given) names the first fault.
bool CheckPosition(const engs &e, const char **why = nullptr);

} // namespace ostrel
