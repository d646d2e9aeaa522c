/*
 * Counts the leaves by making each generated move on the caller's own board, recursing and taking
 * the move back, so the board changes during the walk and the paired unmake restores it.
 */
#include "chess/Perft.h"

#include "chess/ChessBoard.h"
#include "chess/MoveGenerator.h"

#include <memory>

namespace {

uint64_t Walk(ChessBoardClass &board, int depth, MoveListClass *lists)
{
    MoveListClass &list = lists[0];
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, 0, 0, -1, 0);
    int n = list.GetNumMoves();
    // The list's length is already the leaf count, so moves of the last ply are never made.
    if (depth == 1)
        return static_cast<uint64_t>(n);
    uint64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        ChessMoveClass &move = *list.GetExistingMove(i);
        board.MakeMove(move);
        // Each ply fills its own list, because this loop still reads its list after the deeper
        // call returns.
        nodes += Walk(board, depth - 1, lists + 1);
        board.UnMakeMove(move);
    }
    return nodes;
}

} // namespace

uint64_t Perft(ChessBoardClass &board, int depth)
{
    if (depth <= 0)
        return 1;
    std::unique_ptr<MoveListClass[]> lists(new MoveListClass[depth]);
    return Walk(board, depth, lists.get());
}
