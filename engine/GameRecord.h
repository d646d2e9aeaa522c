#pragma once

// The game the engine keeps: moves played on the game board and recorded,
// take-back, new game, and the end-of-game test. Prints nothing; the
// protocol adapter words the results.

#include "engine/Engs.h"

namespace ostrel {

// Plays a move word (from << 8 | to with the game-record special bits of
// engine/Game.h) on the game board and records it. Returns the new
// QuietPlies, or -1 when the record is full (the move is refused).
int MakeGameMove(engs &e, int move);

// Completes a from << 8 | to move with the special bits its squares imply
// (castling, en passant, promotion to the piece `promotion` names: 'n', 'r',
// 'b', anything else a queen) and plays it. Returns as MakeGameMove.
int InputMove(engs &e, int move, char promotion);

// Undoes the last recorded ply. False (nothing changed) when no ply that was
// played can be taken back.
bool TakeBack(engs &e);

// Resets to the start position (the idle state, white to move).
void NewGame(engs &e);

// True when the side to move in the game position is in check. Builds the
// search piece lists (the search must not be running).
bool GameInCheck(engs &e);

// Legal moves of the game position as move words with the game-record
// special bits (promotions to all four pieces), at most `capacity`. Builds
// the search piece lists; the search must not be running.
int GameLegalMoves(engs &e, int *moves, int capacity);

// End-of-game result of the game position.
struct GameEnd {
    int Code;         // 0 goes on, 1 draw, 2 win or mate, 4 pseudo-insufficient material
    const char *Text; // the result line (without its line end), or null
};
GameEnd CheckGameEnd(engs &e);

} // namespace ostrel
