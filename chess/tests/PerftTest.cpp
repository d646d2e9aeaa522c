/*
 * Each row of kPerftTable goes through two tests. One compares Perft's leaf count with the stored
 * number; the other walks the tree with CheckedPerft, which checks the board around each make and
 * unmake, on both board kinds. Positions are compared as FEN text, so "restored" means an equal
 * Fen() string.
 */
#include "chess/Perft.h"
#include "chess/tests/PerftTable.h"
#include "chess/tests/TestBoards.h"

#include <cstring>

namespace {

// A perft that checks the board after every make and unmake and that
// unmake restores the position exactly.
uint64_t CheckedPerft(ChessBoardClass &board, int depth)
{
    // The position itself is the one leaf, so depth 1 counts the legal moves: 20 from the start
    // position.
    if (depth == 0)
        return 1;
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, 0, 0, -1, 0);
    uint64_t nodes = 0;
    std::string before = Fen(board);
    for (int i = 0; i < list.GetNumMoves(); ++i) {
        ChessMoveClass move = *list.GetExistingMove(i);
        board.MakeMove(move);
        EXPECT_TRUE(Consistent(board)) << "after " << ChessNotateClass::ConvMoveToSimpleString(&move);
        nodes += CheckedPerft(board, depth - 1);
        board.UnMakeMove(move);
        EXPECT_TRUE(Consistent(board));
        EXPECT_EQ(Fen(board), before);
        // Stops at the first failure, which would otherwise repeat down the tree; the count
        // returned is then partial.
        if (::testing::Test::HasFailure())
            return nodes;
    }
    return nodes;
}

class PerftTable : public ::testing::TestWithParam<PerftCase> {};

} // namespace

TEST_P(PerftTable, ExactNodeCounts)
{
    PerftCase const &c = GetParam();
    ChessBoardClass board = BoardFromFen(c.fen);
    std::string before = Fen(board);
    EXPECT_EQ(Perft(board, c.depth), c.nodes) << c.fen;
    EXPECT_EQ(Fen(board), before);
}

TEST_P(PerftTable, ConsistentAfterEveryMakeAndUnmakeOnBothBoardKinds)
{
    PerftCase const &c = GetParam();
    // Checking at each node is slow, so depth is capped at 3; the row's node count may belong to a
    // deeper tree, hence the expected value from Perft.
    int depth = c.depth < 3 ? c.depth : 3;
    ChessBoardClass normal = BoardFromFen(c.fen);
    ChessBoardClass extended = BoardFromFen(c.fen, ExtendedChessBoard);
    uint64_t expected = Perft(normal, depth);
    EXPECT_EQ(CheckedPerft(normal, depth), expected);
    EXPECT_EQ(CheckedPerft(extended, depth), expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, PerftTable, ::testing::ValuesIn(kPerftTable),
                         [](auto const &info) { return "Row" + std::to_string(info.index); });
