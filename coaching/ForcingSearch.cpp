/*
 * Searches forcing moves for the material balance the side to move can reach. ForcedPlay clamps
 * the depth, builds a fresh Search and runs it from the root; Run calls itself with the window
 * negated and swapped, making and unmaking moves on the caller's one board. Each ply has its own
 * move list and best line, and lines_[0] ends up as the play reported. Run and ThreatensMate draw
 * on one position budget, and running out of it clears complete_.
 */
#include "coaching/ForcingSearch.h"

#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "coaching/PositionAnalysis.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace chess;

namespace forcing {

int Balance(ChessBoardClass const &board)
{
    unsigned char const side = board.GetColorToMove();
    return board.TotalMaterialValue(side) - board.TotalMaterialValue(static_cast<unsigned char>(3 - side));
}

namespace {

constexpr int kMateThreatRank = 5;

class Search {
public:
    // A list per ply keeps a parent's moves intact while its children generate theirs.
    explicit Search(Limits const &limits)
        : limits_(limits), lists_(new MoveListClass[limits.maxPlies + 1]),
          lines_(static_cast<size_t>(limits.maxPlies + 2))
    {}

    // The best line found from the root, and whether no position was left
    // unsearched for the limit.
    std::vector<ChessMoveClass> const &Line() const { return lines_[0]; }
    bool Complete() const { return complete_; }

    // Negamax with alpha-beta over the forcing moves; standing pat is
    // allowed except in check or under a threat of mate (`threatened`: the
    // last move threatens mate next move), where every move is tried.
    int Run(ChessBoardClass &board, int alpha, int beta, int ply, bool threatened = false)
    {
        unsigned char const side = board.GetColorToMove();
        bool const inCheck = board.KingIsThreatened(side) != 0 || threatened;
        lines_[static_cast<size_t>(ply)].clear();
        // At the depth limit OverLimit is not called, so those leaves neither use the budget nor
        // clear complete_.
        bool const out = ply >= limits_.maxPlies || OverLimit();
        int const standing = Balance(board);
        if (out)
            return standing;
        bool const checks = ply < limits_.checkPlies;
        MoveListClass &list = lists_[ply];
        MoveGeneratorClass().Generate(board, side, list, 1, checks ? 1 : 0, 0, -1, 0);
        int const count = list.GetNumMoves();
        if (count == 0)
            return inCheck ? -kMated + ply : 0;
        if (!inCheck) {
            if (standing >= beta)
                return standing;
            alpha = std::max(alpha, standing);
        }
        // Captures of the dearest piece first, then promotions and checks.
        std::vector<std::pair<int, int>> order;
        order.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            ChessMoveClass const &move = *list.GetExistingMove(i);
            // A pawn (1) taking a queen (9) ranks 100 + 90 - 1 = 189 and a queen taking a pawn
            // 101, so even a poor capture sorts before promotions at 50. A move left at -1 is not
            // searched.
            int rank = -1;
            if (move.GetCapture())
                rank = 100 + 10 * CapturedValue(board, move) - MoverValue(board, move);
            else if (move.GetPiecePromotedTo())
                rank = 50;
            else if (checks && move.GetCheck())
                rank = 10;
            else if (checks && !inCheck && ThreatensMate(board, move))
                rank = kMateThreatRank;
            else if (inCheck)
                rank = 0;
            if (rank >= 0)
                order.emplace_back(-rank, i);
        }
        std::stable_sort(order.begin(), order.end());
        // In check there is no standing pat, so best starts at the mated score. Adding ply makes a
        // later mate cost less: -9998 at ply 2, -9996 at ply 4.
        int best = inCheck ? -kMated + ply : alpha;
        for (auto const &entry : order) {
            ChessMoveClass move = *list.GetExistingMove(entry.second);
            board.MakeMove(move);
            // The rank doubles as a flag: only a move ranked kMateThreatRank makes the reply run
            // as threatened.
            int const score = -Run(board, -beta, -std::max(alpha, best), ply + 1, entry.first == -kMateThreatRank);
            board.UnMakeMove(move);
            if (score > best) {
                best = score;
                // The child's line is still in lines_[ply + 1] here; the next sibling's Run clears
                // it.
                KeepLine(ply, *list.GetExistingMove(entry.second));
            }
            if (best >= beta)
                break;
        }
        return best;
    }

private:
    bool OverLimit()
    {
        // Zero or less means no limit; with 4000, the 4001st call is the first to return true.
        if (limits_.maxPositions <= 0 || ++positions_ <= limits_.maxPositions)
            return false;
        complete_ = false;
        return true;
    }

    // The line at ply: the move, then the best line found after it.
    void KeepLine(int ply, ChessMoveClass const &move)
    {
        std::vector<ChessMoveClass> &line = lines_[static_cast<size_t>(ply)];
        std::vector<ChessMoveClass> const &next = lines_[static_cast<size_t>(ply) + 1];
        line.assign(1, move);
        line.insert(line.end(), next.begin(), next.end());
    }

    static int CapturedValue(ChessBoardClass const &board, ChessMoveClass const &move)
    {
        // Must be read before MakeMove. En passant captures on an empty square, so the pawn is
        // named outright.
        unsigned char const kind = move.GetEnPassant() ? kPawn : board.GetPiece(move.GetToSquare());
        return kind == kEmpty || kind == kKing ? 0 : board.PieceValue(kind);
    }

    // A quiet move next to the enemy king (two steps at most) after which
    // the mover, moving again, would mate.
    bool ThreatensMate(ChessBoardClass &board, ChessMoveClass const &quiet)
    {
        unsigned char const side = board.GetColorToMove();
        unsigned char const enemy = static_cast<unsigned char>(3 - side);
        if (KingSteps(quiet.GetToSquare(), board.KingSquare(enemy)) > 2 || OverLimit())
            return false;
        ChessMoveClass move = quiet;
        board.MakeMove(move);
        // The mover gets a second turn in a row to see whether it mates. The moves go to scratch_
        // because Run is still walking lists_[ply], and the turn goes back to the enemy before
        // UnMakeMove.
        board.SetColorToMove(side);
        MoveGeneratorClass().Generate(board, side, scratch_, 1, 1, 1, -1, 0);
        bool mates = false;
        for (int i = 0; i < scratch_.GetNumMoves() && !mates; ++i)
            mates = scratch_.GetExistingMove(i)->GetCheckmate() != 0;
        board.SetColorToMove(enemy);
        board.UnMakeMove(move);
        return mates;
    }

    // The king counts as the cheapest taker: it takes only what nothing
    // guards.
    static int MoverValue(ChessBoardClass const &board, ChessMoveClass const &move)
    {
        return move.GetPiece() == kKing ? 0 : board.PieceValue(move.GetPiece());
    }

    Limits limits_;
    std::unique_ptr<MoveListClass[]> lists_;
    MoveListClass scratch_;
    std::vector<std::vector<ChessMoveClass>> lines_;
    long positions_ = 0;
    bool complete_ = true;
};

} // namespace

int ForcedBalance(ChessBoardClass &board, Limits const &limits) { return ForcedPlay(board, limits).balance; }

Outcome ForcedPlay(ChessBoardClass &board, Limits const &limits)
{
    Limits bounded = limits;
    // At least 1 lets the root try moves; at most 40 bounds the recursion and the arrays sized
    // from maxPlies.
    bounded.maxPlies = std::clamp(bounded.maxPlies, 1, 40);
    Search search(bounded);
    Outcome outcome;
    // The window is one wider than the mate scores, so being mated at the root (-10000) still lies
    // inside it.
    outcome.balance = search.Run(board, -kMated - 1, kMated + 1, 0);
    outcome.complete = search.Complete();
    for (ChessMoveClass const &move : search.Line())
        if (ChessMoveClass *slot = outcome.line.GetNextAvailMove()) {
            *slot = move;
            outcome.line.IncNumMoves();
        }
    return outcome;
}

} // namespace forcing
