#pragma once

// Counts the leaf nodes of the legal-move tree to a depth, using the
// library's own generator. Lists are made once per call and reused for
// every node, so the walk allocates nothing per position.

#include <cstdint>

class ChessBoardClass;

uint64_t Perft(ChessBoardClass &board, int depth);
