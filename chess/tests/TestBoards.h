#pragma once

// Small helpers shared by the chess tests: positions from FEN, moves from
// coordinate text, and the consistency check after every make and unmake.

#include "chess/ChessBoard.h"
#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"

#include <gtest/gtest.h>

#include <string>

inline ChessBoardClass BoardFromFen(char const *fen, ChessBoardKindType kind = NormalChessBoard)
{
    ChessBoardClass board;
    board.SetChessBoardKind(kind);
    int error = -1;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen, board, error, at);
    EXPECT_EQ(error, 0) << fen;
    return board;
}

inline std::string Fen(ChessBoardClass const &board)
{
    char text[ChessNotateClass::kForsytheSize];
    return ChessNotateClass::GenerateForsytheString(board, text);
}

inline ::testing::AssertionResult Consistent(ChessBoardClass const &board)
{
    char why[64] = "";
    if (board.CheckConsistency(why, sizeof why))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why << " in " << Fen(board);
}

// The legal move of the side to move matching coordinate text ("e2e4",
// "e7e8q"), with check and mate marked; fails the test when there is none.
inline ChessMoveClass LegalMove(ChessBoardClass &board, char const *text)
{
    ChessMoveClass wanted;
    ChessNotateClass::ConvSimpleStringToMove(text, wanted);
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, 1, 1, -1, 0);
    ChessMoveClass *found = list.FindMoveInList(wanted);
    EXPECT_NE(found, nullptr) << text << " in " << Fen(board);
    return found ? *found : wanted;
}

// Plays blank-separated coordinate moves on the board.
inline void Play(ChessBoardClass &board, std::string const &moves)
{
    std::size_t pos = 0;
    while (pos < moves.size()) {
        std::size_t end = moves.find(' ', pos);
        if (end == std::string::npos)
            end = moves.size();
        if (end > pos) {
            ChessMoveClass move = LegalMove(board, moves.substr(pos, end - pos).c_str());
            board.MakeMove(move);
        }
        pos = end + 1;
    }
}
