#pragma once

// Positions and moves for the advisor's tests, from FEN and coordinate text.

#include "chess/ChessBoard.h"
#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace advice_test {

inline ChessBoardClass Board(std::string const &fen)
{
    ChessBoardClass board;
    int error = 0;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen.c_str(), board, error, at);
    EXPECT_EQ(error, 0) << fen;
    return board;
}

// The 0x88 square of a name such as "e4".
inline unsigned char Sq(char const *name) { return static_cast<unsigned char>(('8' - name[1]) * 16 + (name[0] - 'a')); }

// A legal move of the side to move given as "e2e4" or "e7e8q", with its
// flags; an illegal text gives a move from and to 255.
inline ChessMoveClass Move(ChessBoardClass const &board, std::string const &text)
{
    ChessMoveClass wanted;
    ChessNotateClass::ConvSimpleStringToMove(text.c_str(), wanted);
    ChessBoardClass copy = board;
    MoveListClass legal;
    MoveGeneratorClass generator;
    generator.Generate(copy, copy.GetColorToMove(), legal, 1, 1, 1, -1, 0);
    ChessMoveClass const *found = legal.FindMoveInList(wanted);
    if (found)
        return *found;
    ChessMoveClass none;
    return none;
}

// A line of coordinate moves played from the board; "a1a1"-style texts that
// are no legal move are kept as they are read, so tests can hand in faults.
inline MoveListClass Line(ChessBoardClass const &board, std::string const &moves)
{
    MoveListClass line;
    ChessBoardClass copy = board;
    std::istringstream in(moves);
    for (std::string text; in >> text;) {
        ChessMoveClass move = Move(copy, text);
        if (move.GetFromSquare() == 255)
            ChessNotateClass::ConvSimpleStringToMove(text.c_str(), move);
        else {
            ChessMoveClass made = move;
            copy.MakeMove(made);
        }
        *line.GetNextAvailMove() = move;
        line.IncNumMoves();
    }
    return line;
}

} // namespace advice_test
