/*
 * Builds the section names and entry lines of the drill cache from plain numbers; values outside
 * the known ranges get fallback names, so a section name can be formed for any input.
 */
#include "training/core/DrillCacheFormat.h"

#include "chess/ChessNotate.h"

char const *DrillKindClassName(int kind)
{
    static char const *const names[] = {
        "MakeMateIn2DrillClass",
        "MakeMateIn1DrillClass",
        "MakeFindHungPieceDrillClass",
        "MakeAvertMateDrillClass",
        "MakeEasierMateIn2DrillClass",
        "MakeEasierMateIn1DrillClass",
        "MakeEasierFindHungPieceDrillClass",
        "MakeEasierAvertMateDrillClass",
        "TourDrillClass",
        "MakeKRRvKMateIn1DrillClass",
        "MakeKQvKMateIn1DrillClass",
        "MakeKRvKMateIn1DrillClass",
        "MakeAnotherMateIn1DrillClass",
        "MakeKRvKMateIn2DrillClass",
        "MakeKQRRAvertMateDrillClass",
    };
    // Kinds count from 1 and the table from 0: kind 9 gives names[8], TourDrillClass.
    return kind >= 1 && kind <= 15 ? names[kind - 1] : "UnknownDrillClass";
}

std::string DrillSectionName(int kind, int colour, int piece)
{
    static char const *const pieces[] = {"_king", "_queen", "_rook", "_bishop", "_knight", "_pawn"};
    std::string name = DrillKindClassName(kind);
    // Kind 2, colour 0 and piece 5 give MakeMateIn1DrillClass_nocolor_knight.
    name += colour == 1 ? "_white" : colour == 2 ? "_black" : "_nocolor";
    name += piece >= 1 && piece <= 6 ? pieces[piece - 1] : "_randpiece";
    return name;
}

std::string FormatDrillEntry(int kind, int colour, int piece, ChessBoardClass const &board, int from, int to,
                             int promotion)
{
    char fen[ChessNotateClass::kForsytheSize];
    ChessNotateClass::GenerateForsytheString(board, fen);
    // A FEN contains no commas, so they still separate the seven fields. Only the low three bits
    // of promotion are written: 13 becomes 5.
    return std::to_string(kind) + "," + std::to_string(colour) + "," + std::to_string(piece) + "," + fen + "," +
           std::to_string(from) + "," + std::to_string(to) + "," + std::to_string(promotion & 7);
}
