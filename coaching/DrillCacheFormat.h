#pragma once

// How drills are written in the drill cache (an INI file): one section per
// combination of kind, colour to solve for and piece asked for, named after
// the kind's generator class, with "count" entries "1".."count", each
// "kind,colour,piece,FEN,from,to,promotion" (squares as 0x88 indexes).

#include "chess/ChessBoard.h"

#include <string>
#include <string_view>

// The generator class name of a kind ("UnknownDrillClass" for others).
char const *DrillKindClassName(int kind);
// For example MakeMateIn1DrillClass_white_randpiece.
std::string DrillSectionName(int kind, int colour, int piece);
std::string FormatDrillEntry(int kind, int colour, int piece, ChessBoardClass const &board, int from, int to,
                             int promotion);

// One entry of the cache as read back.
struct DrillEntry {
    int kind = 0;
    int colour = 0;
    int piece = 0;
    std::string fen;
    int from = 255; // 0x88 squares
    int to = 255;
    int promotion = 0;
};

// Reads "kind,colour,piece,FEN,from,to,promotion". False when a field is
// missing, a number does not read or lies outside its range, or text
// follows the last field; the entry is then left partly filled.
bool ParseDrillEntry(std::string_view line, DrillEntry &entry);
