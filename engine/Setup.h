#pragma once

// Position set-up: "setboard" with a FEN text, the castling-rights
// reconciliation used after every set-up (also by edit mode), and the
// plausibility test that follows it. A position that fails the test is
// marked invalid (GfPositionInvalid) and is never searched.

#include "engine/Engs.h"

namespace ostrel {

// Replaces the game position by the one `text` describes. The search must
// be stopped. Never fails: malformed text gives what was read so far.
void SetBoard(engs &e, const char *text);

// Drops every castling right whose king or rook is not on its home square.
void CheckCastleRights(engs &e);

// Tests the game position, sets or clears GfPositionInvalid and, for a
// valid position, builds the search piece lists. Returns null for a valid
// position, else a short reason ("no white king", ...).
const char *ValidateBoard(engs &e);

// The reason the last ValidateBoard gave (null when valid).
const char *InvalidReason(const engs &e);

} // namespace ostrel
