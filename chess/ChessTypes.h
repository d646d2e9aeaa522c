#pragma once

// Small shared vocabulary of the chess library: piece kinds, colours,
// squares and the enumerations stored in boards and moves.
//
// A square is the 0x88 index row * 16 + column, row 0 being rank 8 and
// column 0 file a; a square byte on the board holds kind | colour << 3.

#include <cstdint>
#include <initializer_list>

namespace chess {

constexpr unsigned char kEmpty = 0;
constexpr unsigned char kKing = 1;
constexpr unsigned char kQueen = 2;
constexpr unsigned char kRook = 3;
constexpr unsigned char kBishop = 4;
constexpr unsigned char kKnight = 5;
constexpr unsigned char kPawn = 6;

constexpr unsigned char kWhite = 1;
constexpr unsigned char kBlack = 2;
constexpr unsigned char kNobody = 3;

constexpr unsigned char kNoSquare = 255;

// True for a 0x88 index on the board; also false for negative or large ints.
constexpr bool OnBoard(int square) { return (square & ~0x77) == 0; }
constexpr unsigned char MakeSquare(int row, int col) { return static_cast<unsigned char>(row * 16 + col); }
constexpr int RowOf(int square) { return square >> 4; }
constexpr int ColOf(int square) { return square & 7; }

} // namespace chess

// How a move's text is written: long coordinate (e2-e4) or short algebraic (e4).
enum NotationType { LongCoordinateNotation = 0, ShortAlgebraicNotation = 2 };

// How much of the origin square a short algebraic text has to name.
enum MoveSpecificityType { SpecifyNothing = 0, SpecifyFile = 1, SpecifyRank = 2, SpecifyFileAndRank = 3 };

// Normal boards keep 16 piece-table slots per colour; extended boards 64.
enum ChessBoardKindType { NormalChessBoard = 0, ExtendedChessBoard = 1 };
