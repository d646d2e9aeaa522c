#pragma once

// How drills are written in the drill cache (an INI file): one section per
// combination of kind, colour to solve for and piece asked for, named after
// the kind's generator class, with "count" entries "1".."count", each
// "kind,colour,piece,FEN,from,to,promotion" (squares as 0x88 indexes).

#include "chess/ChessBoard.h"

#include <string>

// The generator class name of a kind ("UnknownDrillClass" for others).
char const *DrillKindClassName(int kind);
// For example MakeMateIn1DrillClass_white_randpiece.
std::string DrillSectionName(int kind, int colour, int piece);
std::string FormatDrillEntry(int kind, int colour, int piece, ChessBoardClass const &board, int from, int to,
                             int promotion);
