#include "coaching/MateProof.h"

#include "chess/MoveGenerator.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace mateproof {

namespace {

// "e7e8q" (the notation's own writer keeps a static buffer, and proofs run
// on several threads).
std::string Coordinates(ChessMoveClass const &move)
{
    static char const kPieces[] = " kqrbnp"; // by chess::kKing (1) to chess::kPawn (6)
    char file = 0;
    int rank = 0;
    std::string text;
    move.GetSourceFileRank(file, rank);
    text += char(std::tolower(file));
    text += char('0' + rank);
    move.GetDestinationFileRank(file, rank);
    text += char(std::tolower(file));
    text += char('0' + rank);
    if (unsigned char const promoted = move.GetPiecePromotedTo(); promoted > 0 && promoted < 7)
        text += kPieces[promoted];
    return text;
}

bool SameMove(ChessMoveClass const &a, ChessMoveClass const &b)
{
    return a.GetFromSquare() == b.GetFromSquare() && a.GetToSquare() == b.GetToSquare() &&
           a.GetPiecePromotedTo() == b.GetPiecePromotedTo();
}

// One proof: a move list per ply, the hinted line, and the count of
// positions whose moves were generated. Past the limit every node answers
// "no mate" at once and the proof's answer is kUnknown; a mate found before
// is still proved, for an unfinished look never answers "mate".
class Prover {
public:
    Prover(int moves, Limits const &limits) : lists_(new MoveListClass[2 * moves + 2]), limits_(limits) {}

    bool Exhausted() const { return exhausted_; }

    // The side to move mates within `moves` moves; `ply` is the hinted
    // line's index of the move to find, or -1 off the line.
    bool Attack(ChessBoardClass &board, int moves, int depth, int ply)
    {
        if (!Generate(board, depth, 1))
            return false;
        MoveListClass &list = lists_[depth];
        int const count = list.GetNumMoves();
        for (int i = 0; i < count; ++i)
            if (list.GetExistingMove(i)->GetCheckmate())
                return true;
        if (moves <= 1)
            return false;
        // The hinted move, then checks, then captures, then the quiet
        // moves: the mating move is usually found early, and only a found
        // one ends the loop.
        ChessMoveClass const *hint = Hinted(ply);
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i)
            order[i] = i;
        auto rank = [&](int i) {
            ChessMoveClass const &m = *list.GetExistingMove(i);
            return hint && SameMove(m, *hint) ? -1 : m.GetCheck() ? 0 : m.GetCapture() ? 1 : 2;
        };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
        for (int i : order) {
            ChessMoveClass &move = *list.GetExistingMove(i);
            bool const onLine = hint && SameMove(move, *hint);
            board.MakeMove(move);
            bool const mates = EveryDefenceFails(board, moves - 1, depth + 1, onLine ? ply + 1 : -1);
            board.UnMakeMove(move);
            if (mates)
                return true;
            if (exhausted_)
                return false;
        }
        return false;
    }

    // Every legal reply of the side to move (not mated now) runs into a
    // mate within `moves`; a stalemate is no loss.
    bool EveryDefenceFails(ChessBoardClass &board, int moves, int depth, int ply)
    {
        if (!Generate(board, depth, 0))
            return false;
        MoveListClass &list = lists_[depth];
        int const count = list.GetNumMoves();
        if (count == 0)
            return false;
        // The hinted reply last: the others are where an escape hides.
        ChessMoveClass const *hint = Hinted(ply);
        int hinted = -1;
        for (int i = 0; i < count; ++i) {
            ChessMoveClass &move = *list.GetExistingMove(i);
            if (hint && SameMove(move, *hint)) {
                hinted = i;
                continue;
            }
            if (!Refuted(board, move, moves, depth, -1))
                return false;
        }
        return hinted < 0 || Refuted(board, *list.GetExistingMove(hinted), moves, depth, ply + 1);
    }

private:
    bool Refuted(ChessBoardClass &board, ChessMoveClass &move, int moves, int depth, int ply)
    {
        board.MakeMove(move);
        bool const mated = Attack(board, moves, depth + 1, ply);
        board.UnMakeMove(move);
        return mated;
    }

    bool Generate(ChessBoardClass &board, int depth, int markMate)
    {
        if (limits_.maxPositions > 0 && ++positions_ > limits_.maxPositions)
            exhausted_ = true;
        if (exhausted_)
            return false;
        MoveGeneratorClass().Generate(board, board.GetColorToMove(), lists_[depth], 1, markMate, markMate, -1, 0);
        return true;
    }

    ChessMoveClass const *Hinted(int ply) const
    {
        if (!limits_.line || ply < 0 || ply >= limits_.line->GetNumMoves())
            return nullptr;
        return limits_.line->GetExistingMove(ply);
    }

    std::unique_ptr<MoveListClass[]> lists_;
    Limits limits_;
    long positions_ = 0;
    bool exhausted_ = false;
};

Verdict Answer(bool mates, Prover const &prover)
{
    if (mates)
        return Verdict::kMates;
    return prover.Exhausted() ? Verdict::kUnknown : Verdict::kEscapes;
}

} // namespace

Verdict ProveMate(ChessBoardClass const &position, int moves, Limits const &limits)
{
    if (moves < 1)
        return Verdict::kEscapes;
    ChessBoardClass board = position;
    Prover prover(moves, limits);
    return Answer(prover.Attack(board, moves, 0, limits.lineStart), prover);
}

Verdict ProveEveryDefenceFails(ChessBoardClass const &position, int moves, Limits const &limits)
{
    if (moves < 1)
        return Verdict::kEscapes;
    ChessBoardClass board = position;
    Prover prover(moves, limits);
    return Answer(prover.EveryDefenceFails(board, moves, 0, limits.lineStart), prover);
}

bool ForcesMate(ChessBoardClass const &position, int moves)
{
    return ProveMate(position, moves, {}) == Verdict::kMates;
}

std::vector<std::string> MatingFirstMoves(ChessBoardClass const &position, int moves)
{
    std::vector<std::string> found;
    if (moves < 1)
        return found;
    ChessBoardClass board = position;
    MoveListClass first;
    MoveGeneratorClass().Generate(board, board.GetColorToMove(), first, 1, 1, 1, -1, 0);
    for (int i = 0; i < first.GetNumMoves(); ++i) {
        ChessMoveClass &move = *first.GetExistingMove(i);
        bool mates = move.GetCheckmate() != 0;
        if (!mates && moves > 1) {
            board.MakeMove(move);
            mates = ProveEveryDefenceFails(board, moves - 1, {}) == Verdict::kMates;
            board.UnMakeMove(move);
        }
        if (mates)
            found.push_back(Coordinates(move));
    }
    return found;
}

} // namespace mateproof
