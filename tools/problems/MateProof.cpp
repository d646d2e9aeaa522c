#include "tools/problems/MateProof.h"

#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace problems {

namespace {

// "e7e8q" (the notation's own writer keeps a static buffer, and proofs run
// on several threads).
std::string Coordinates(const ChessMoveClass &move)
{
    static const char kPieces[] = " kqrbnp"; // by chess::kKing (1) to chess::kPawn (6)
    char file = 0;
    int rank = 0;
    std::string text;
    move.GetSourceFileRank(file, rank);
    text += char(std::tolower(file));
    text += char('0' + rank);
    move.GetDestinationFileRank(file, rank);
    text += char(std::tolower(file));
    text += char('0' + rank);
    if (const unsigned char promoted = move.GetPiecePromotedTo(); promoted > 0 && promoted < 7)
        text += kPieces[promoted];
    return text;
}

// lists[0] holds this node's moves; deeper nodes use the lists after it.
bool Attack(ChessBoardClass &board, int moves, MoveListClass *lists);

// Every legal reply of the side to move (not mated now) runs into a mate
// within `moves`; a stalemate is no loss.
bool EveryDefenceFails(ChessBoardClass &board, int moves, MoveListClass *lists)
{
    MoveListClass &list = lists[0];
    MoveGeneratorClass().Generate(board, board.GetColorToMove(), list, 1, 0, 0, -1, 0);
    const int count = list.GetNumMoves();
    if (count == 0)
        return false;
    for (int i = 0; i < count; ++i) {
        ChessMoveClass &move = *list.GetExistingMove(i);
        board.MakeMove(move);
        const bool mated = Attack(board, moves, lists + 1);
        board.UnMakeMove(move);
        if (!mated)
            return false;
    }
    return true;
}

// The side to move mates within `moves` moves.
bool Attack(ChessBoardClass &board, int moves, MoveListClass *lists)
{
    MoveListClass &list = lists[0];
    MoveGeneratorClass().Generate(board, board.GetColorToMove(), list, 1, 1, 1, -1, 0);
    const int count = list.GetNumMoves();
    for (int i = 0; i < count; ++i)
        if (list.GetExistingMove(i)->GetCheckmate())
            return true;
    if (moves <= 1)
        return false;
    // Checks, then captures, then the quiet moves: the mating move is
    // usually found early, and only a found one ends the loop.
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    auto rank = [&](int i) {
        const ChessMoveClass &m = *list.GetExistingMove(i);
        return m.GetCheck() ? 0 : m.GetCapture() ? 1 : 2;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    for (int i : order) {
        ChessMoveClass &move = *list.GetExistingMove(i);
        board.MakeMove(move);
        const bool mates = EveryDefenceFails(board, moves - 1, lists + 1);
        board.UnMakeMove(move);
        if (mates)
            return true;
    }
    return false;
}

} // namespace

bool ForcesMate(const ChessBoardClass &position, int moves)
{
    if (moves < 1)
        return false;
    ChessBoardClass board = position;
    std::unique_ptr<MoveListClass[]> lists(new MoveListClass[2 * moves]);
    return Attack(board, moves, lists.get());
}

std::vector<std::string> MatingFirstMoves(const ChessBoardClass &position, int moves)
{
    std::vector<std::string> found;
    if (moves < 1)
        return found;
    ChessBoardClass board = position;
    MoveListClass first;
    MoveGeneratorClass().Generate(board, board.GetColorToMove(), first, 1, 1, 1, -1, 0);
    std::unique_ptr<MoveListClass[]> lists(new MoveListClass[2 * moves]);
    for (int i = 0; i < first.GetNumMoves(); ++i) {
        ChessMoveClass &move = *first.GetExistingMove(i);
        bool mates = move.GetCheckmate() != 0;
        if (!mates && moves > 1) {
            board.MakeMove(move);
            mates = EveryDefenceFails(board, moves - 1, lists.get());
            board.UnMakeMove(move);
        }
        if (mates)
            found.push_back(Coordinates(move));
    }
    return found;
}

} // namespace problems
