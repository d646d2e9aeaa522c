#pragma once

// The engine book's source and check: opening lines read from PGN with the
// chess library, and a book file replayed move by move against the rules.
//
// Each game of the PGN text is one line from the standard start position;
// the order of the games is the order of preference (the first game through
// a position gives its first book move there).

#include "tools/openbk/BookTree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace openbk {

struct SourceLine {
    int Game;                         // index in the text, from 0
    std::vector<std::uint16_t> Moves; // from << 8 | to
};

// Reads every game of a PGN text as a line. A game that does not read, or
// promotes to anything but a queen (the book word cannot say it), is an
// error: `errors` gets one text per such game and the game is left out.
std::vector<SourceLine> ReadLines(const char *pgnText, std::vector<std::string> &errors);

// Builds the tree from lines in order; lines that break the format's limits
// are reported in `errors` and left out.
BookTree BuildTree(const std::vector<SourceLine> &lines, std::vector<std::string> &errors);

// Report of a book check.
struct VerifyReport {
    bool Ok = false;
    int Nodes = 0;
    int Lines = 0;    // leaves
    int MaxDepth = 0; // plies of the longest line
    int MaxChildren = 0;
    std::string Error; // the first fault, when not Ok
};

// Re-reads a book's words: the tree must close exactly at the end, no node
// may have more than the candidates the engine keeps nor lie deeper than it
// searches, and every move of every line must be legal from the start
// position (a pawn reaching the last rank becomes a queen).
VerifyReport VerifyBook(const std::vector<std::uint16_t> &words);

// The words of a book file's bytes; false for an odd length.
bool WordsOfBytes(const std::string &bytes, std::vector<std::uint16_t> &words);

// Squares as text ("e2e4") for messages.
std::string MoveText(std::uint16_t move);

} // namespace openbk
