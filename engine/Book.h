#pragma once

// The opening book: a tree of moves from the standard start position, read
// whole from "openbk/openbk.bin" at start-up.
//
// The file is a sequence of 16-bit little-endian words in preorder, one per
// node: to-square (bits 0-2, 4-6), from-square (bits 8-10, 12-14), 0x0800
// "another sibling follows this node's subtree", 0x8000 "no children".
// The whole tree is checked when it is loaded (every list closes exactly at
// the end of the file, bits 3 and 7 are clear), so the walks below never
// read past the buffer.
//
// Two ways find candidate moves: following the game's moves down the tree
// (BookCollectMoves), and finding the current position anywhere in the tree,
// also with colours exchanged (BookFindPosition), which catches
// transpositions and set-up positions. BookPickMove chooses among them.

#include "engine/Engs.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel {

inline constexpr int kBookCandidates = 35;  // candidates kept per position
inline constexpr int kBookReplayPlies = 79; // depth BookFindPosition descends

// Book randomness: 0 always the first candidate; 1..4 more variety ("random"
// sets 2, the default).
extern int BookRandomness;

// Loads the book from a file. Returns true when a book is in use; a missing
// file means no book (and `why` stays empty); a file that is truncated or
// inconsistent is refused (no book) and `why` says what is wrong.
bool LoadBook(const char *path, std::string *why = nullptr);
// Uses the words of a book held in memory (tests); same checks as LoadBook.
bool LoadBookWords(const std::uint16_t *words, std::size_t count, std::string *why = nullptr);
// Drops the book.
void UnloadBook();
bool HaveBook();

// A new game: the game's line starts inside the book again.
void ResetBookLine();

// Follows the game record down the tree. True when the position after the
// game's moves has book moves (the candidates). Leaving the tree marks the
// game out of book for line-following until the next new game.
bool BookCollectMoves(engs &e);

// Finds the game position anywhere in the tree (mirror 0), or with colours
// exchanged and the board upside down (mirror 0x70). True when found; the
// candidates are then the found node's children, on the real board.
bool BookFindPosition(engs &e, int mirror);

// Chooses one of the candidates: a move word (from << 8 | to), 0 for none.
int BookPickMove(engs &e);

// The book step of a decision (the search driver's first step): when the
// book may be used, follows the game line, else looks for the position
// (also with colours exchanged), and picks a move. A pick that is not one
// of the legal root moves is never played. True when the decision is made
// (root best move, one-move PV, BookMovePlayed; a pick while the opponent
// is to move becomes the hint); the search is then skipped.
bool BookDecision(engs &e);

// The candidates of the last successful collect or find, in tree order.
int BookCandidateCount();
int BookCandidate(int i);

} // namespace ostrel
