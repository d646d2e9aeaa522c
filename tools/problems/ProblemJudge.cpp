/*
 * Turns stockfish's two best lines for a position into a verdict, then names the theme and
 * difficulty of an accepted one. Judge fetches the scores and hands them to Decide, which works on
 * the numbers alone and fills in the move and its line; Classify replays that line on a copy of
 * the board to see what it wins. Start must succeed before Judge is called, since both use the one
 * oracle. A position that is turned down comes back with problem false and the reason in why.
 */
#include "tools/problems/ProblemJudge.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"

#include <algorithm>

namespace problems {

namespace {

using MoveScore = StockfishOracle::MoveScore;

// A mate score counts moves and is positive when the side to move gives the mate, so a mate of -2
// is a loss.
bool Mates(const MoveScore &s) { return s.mate && s.value > 0; }

// Centipawns, with a mate as a score beyond any material.
int Centipawns(const MoveScore &s)
{
    if (!s.mate)
        return s.value;
    // The shorter mate must rank higher: mate in 1 gives 99999 and mate in 3 gives 99997, while
    // being mated in 3 (-3) gives -99997, still better than -99999 for being mated in 1.
    return s.value > 0 ? 100000 - s.value : -100000 - s.value;
}

// Plays a coordinate move ("e7e8q") on the board; false when it is not legal.
bool Play(ChessBoardClass &board, const std::string &coordinate, ChessMoveClass *played = nullptr)
{
    ChessMoveClass wanted;
    ChessNotateClass::ConvSimpleStringToMove(coordinate.c_str(), wanted);
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, 1, 0, -1, 0);
    // Classify reads check and capture marks from the move, so the one from the generated list is
    // played and handed back, not the one parsed from the text.
    ChessMoveClass *legal = list.FindMoveInList(wanted);
    if (!legal)
        return false;
    ChessMoveClass move = *legal;
    board.MakeMove(move);
    if (played)
        *played = move;
    return true;
}

// Two or more of the enemy's king and pieces worth more than the piece that
// moved stand in reach of it.
bool Forks(const ChessBoardClass &after, unsigned char square)
{
    const unsigned char mover = after.GetPiece(square), colour = after.GetColor(square);
    int targets = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const unsigned char target = chess::MakeSquare(row, col);
            const unsigned char kind = after.GetPiece(target);
            if (kind == chess::kEmpty || after.GetColor(target) == colour || target == square)
                continue;
            // The king counts whatever its PieceValue is. Pieces of equal worth do not: a knight
            // reaching king and rook has two targets, and a knight it also reaches adds none.
            const bool worth = kind == chess::kKing || after.PieceValue(kind) > after.PieceValue(mover);
            if (worth && after.SquareInfluencesSquare(square, target, 0))
                ++targets;
        }
    return targets >= 2;
}

} // namespace

Judgement ProblemJudge::Decide(const std::vector<MoveScore> &best)
{
    Judgement j;
    if (best.empty()) {
        j.why = "stockfish gave no line";
        return j;
    }
    if (best.size() < 2) {
        j.why = "only one legal move";
        return j;
    }
    const MoveScore &first = best[0], &other = best[1];
    j.move = first.move;
    j.line = first.pv;
    j.best = Centipawns(first);
    j.second = Centipawns(other);
    if (Mates(first)) {
        if (first.value > kMaxMate) {
            j.why = "a mate in " + std::to_string(first.value) + ", longer than the problems go";
            return j;
        }
        // A slower mate elsewhere is allowed: 2 against 3 is a problem, 2 against 2 is not.
        if (Mates(other) && other.value <= first.value) {
            j.why = "another move (" + other.move + ") mates in " + std::to_string(other.value) + " too";
            return j;
        }
        j.mateIn = first.value;
        j.problem = true;
        return j;
    }
    if (Mates(other)) {
        j.why = "another move mates";
        return j;
    }
    if (first.value < kWinning) {
        j.why = "no move wins";
        return j;
    }
    if (other.value >= kOthersBelow) {
        j.why = "another move (" + other.move + ") wins as well";
        return j;
    }
    // Reached with 320 against 140, say: the other move is under 150, but the lead is only 180.
    if (first.value - other.value < kLead) {
        j.why = "the lead over " + other.move + " is under two pawns";
        return j;
    }
    j.problem = true;
    return j;
}

Theme ProblemJudge::Classify(const ChessBoardClass &position, const Judgement &judgement)
{
    Theme theme;
    ChessBoardClass board = position;
    const unsigned char us = board.GetColorToMove(), them = static_cast<unsigned char>(3 - us);
    ChessMoveClass first;
    // An unplayable move leaves the name empty, which Generate takes as a sign to drop the
    // position.
    if (!Play(board, judgement.move, &first))
        return theme;
    const bool forcing = first.GetCheck() || first.GetCapture();
    if (judgement.mateIn > 0) {
        theme.name = "mate in " + std::to_string(judgement.mateIn);
        // Mate in 1 stays at 1; a longer mate gains a point when its first move is quiet, so a
        // quiet mate in 3 is 4.
        theme.difficulty = std::min(5, judgement.mateIn + (judgement.mateIn > 1 && !forcing ? 1 : 0));
        return theme;
    }
    const bool fork = Forks(board, first.GetToSquare());
    bool promotes = first.GetPiecePromotedTo() != 0;
    // The material the line wins, counted after the opponent's replies.
    const int before = position.TotalMaterialValue(us) - position.TotalMaterialValue(them);
    int gain = 0, gainPly = 1;
    const int plies = std::min<int>(8, int(judgement.line.size()));
    // The first move was played above, so odd plies are the opponent's replies. Material is
    // compared only after those, so a piece that is taken straight back does not count as won.
    for (int ply = 1; ply < plies; ++ply) {
        ChessMoveClass move;
        if (!Play(board, judgement.line[ply], &move))
            break;
        promotes |= ply % 2 == 0 && ply <= 4 && move.GetPiecePromotedTo() != 0;
        if (ply % 2 == 1) {
            const int now = board.TotalMaterialValue(us) - board.TotalMaterialValue(them) - before;
            // The strict comparison keeps the earliest ply of the best gain, which the difficulty
            // below depends on.
            if (now > gain) {
                gain = now;
                gainPly = ply + 1;
            }
        }
    }
    if (promotes)
        theme.name = "promotion";
    else if (fork)
        theme.name = "fork";
    else if (gain >= 8)
        theme.name = "wins the queen";
    else if (gain >= 5)
        theme.name = "wins a rook";
    else if (gain >= 3)
        theme.name = "wins a piece";
    else
        theme.name = "wins material";
    // Runs from 2 to 4: a quiet first move adds one, and so does a best gain first reached at ply
    // 5 or later.
    theme.difficulty = std::min(5, 2 + (forcing ? 0 : 1) + (gainPly >= 5 ? 1 : 0));
    return theme;
}

bool ProblemJudge::Start()
{
    const std::string program = StockfishOracle::FindProgram();
    return !program.empty() && oracle_.Start(program);
}

Judgement ProblemJudge::Judge(const std::string &fen)
{
    Judgement j = Decide(oracle_.ScoreMoves(fen, 2, depth_));
    // This text must stay the same as the one in Decide, or a stopped engine would be reported as
    // a position without a line.
    if (j.why == "stockfish gave no line" && !oracle_.Running())
        j.why = "stockfish stopped";
    return j;
}

} // namespace problems
