#pragma once

// Position keys and the transposition table.
//
// A key is the XOR of one 64-bit key per piece, kept as two 32-bit words:
// the index word picks the bucket, the check word identifies the position.
// The side to move is bit 3 of the index. The table sits after the state
// block; every search starts from a cleared table holding only the marks of
// the root and the game history (a marked entry met again scores 0).

#include "engine/Engs.h"

#include <cstdint>

namespace ostrel {

extern const uint8_t KeyBytes[776];

// Index and check word of a piece of `type` and colour code `colour` on sq.
uint32_t KeyIndexWord(int type, int colour, int sq);
uint32_t KeyCheckWord(int type, int colour, int sq);

// Sets HashEntries (a power of two) and HashMask.
void SetHashEntries(engs &e, unsigned entries);
// The table index of an index word for the side to move (white sets bit 3),
// folded into HashEntriesNow.
unsigned TableIndex(const engs &e, uint32_t indexWord, bool whiteToMove);

// Keys of the game position into KeyHistory at QuietPlies.
void ComputeGameKey(engs &e);
// Keys computed from scratch from the search piece lists.
void ComputeSearchKey(const engs &e, uint32_t &indexWord, uint32_t &checkWord);
// At the start of every search, after BuildPieceLists.
void PrepareHashTable(engs &e);
// The current frame's key words from its parent's and the parent's move
// (after the frame push and the side swap). HashProbe does this itself.
void ComputeChildKey(engs &e);
// On entering a node (after the frame push and the side swap): true when the
// node's score is settled and stands in the frame's Best.
bool HashProbe(engs &e);
// When a node that reserved an entry (MoveFlags 0x20) is left.
void HashStore(engs &e);

} // namespace ostrel
