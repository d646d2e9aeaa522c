/*
 * Replays PGN games and collects the positions that could serve as problems. CandidatesFromPgn
 * steps a board through each game, lets WorthAsking judge every position, and stores those that
 * pass with their FEN, a readable source and the square of the capture just made. IsPlainRecapture
 * later compares a move with that stored square.
 */
#include "tools/problems/Candidates.h"

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "chess/HistoryMove.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "chess/PGNHeader.h"
#include "chess/PGNImpEx.h"
#include "tools/problems/ProblemSet.h"

namespace problems {

namespace {

constexpr int kFewestMoves = 6;

// Players are named only when both are known; "?" is how PGN marks an unknown one. `game` is
// expected to count from 1.
std::string GameName(const PGNHeaderClass &header, const std::string &name, int game)
{
    std::string out = name;
    const std::string &white = header.white.name, &black = header.black.name;
    if (!white.empty() && white != "?" && !black.empty() && black != "?")
        out += ": " + white + " - " + black;
    return out + ", game " + std::to_string(game);
}

} // namespace

bool WorthAsking(const ChessBoardClass &position)
{
    const unsigned char side = position.GetColorToMove();
    if (position.CountSpecificPieceKind(chess::kKing, chess::kWhite) != 1 ||
        position.CountSpecificPieceKind(chess::kKing, chess::kBlack) != 1)
        return false;
    if (position.KingIsThreatened(side))
        return false;
    // Generation runs on a copy, so the caller's position stays as it was.
    ChessBoardClass board = position;
    MoveListClass list;
    MoveGeneratorClass generator;
    generator.Generate(board, side, list, 1, 0, 0, -1, 0);
    return list.GetNumMoves() >= kFewestMoves;
}

std::vector<Candidate> CandidatesFromPgn(const std::string &text, const std::string &name,
                                         std::vector<std::string> *errors)
{
    std::vector<Candidate> out;
    const int games = CountPGNGamesInText(text.c_str(), -1);
    for (int n = 0; n < games; ++n) {
        CChessModel model;
        PGNHeaderClass header;
        const int r = LoadPGNGameFromText(text.c_str(), model, header, n, 1);
        if (r != 0) {
            if (errors)
                errors->push_back(name + ", game " + std::to_string(n + 1) + ": the PGN reader stopped at line " +
                                  std::to_string(-r));
            continue;
        }
        const std::string game = GameName(header, name, n + 1);
        ChessBoardClass board = model.GetInitialBoard();
        int lastCapture = -1;
        // One pass more than there are moves, so the position after the last move is judged too.
        for (int ply = 1; ply <= model.GetMoveCount() + 1; ++ply) {
            if (WorthAsking(board)) {
                Candidate c;
                c.position = board;
                c.fen = FenOf(board);
                // The full move the position stands before.
                const int moveNumber = (ply + (model.GetWhiteFirstToMove() ? 1 : 2)) / 2;
                // With White first, plies 1 and 2 both give move 1 and ply 3 gives move 2. With
                // Black first, ply 1 is "move 1..." and ply 2 is move 2.
                c.source = game + ", move " + std::to_string(moveNumber) +
                           (board.GetColorToMove() == chess::kWhite ? "" : "...");
                c.game = n + 1;
                c.lastCaptureSquare = lastCapture;
                out.push_back(std::move(c));
            }
            HistoryMoveClass move;
            if (ply > model.GetMoveCount() || !model.GetMove(move, ply))
                break;
            ChessMoveClass made = move;
            // Set after the position is stored, so it describes the move leading to the next one;
            // a quiet move resets it to -1.
            lastCapture = made.GetCapture() ? made.GetToSquare() : -1;
            board.MakeMove(made);
        }
    }
    return out;
}

bool IsPlainRecapture(const Candidate &candidate, const std::string &coordinate)
{
    if (candidate.lastCaptureSquare < 0 || coordinate.size() < 4)
        return false;
    // Only the destination counts: "e4d5" gives 3 * 16 + 3 = 0x33, and characters after the fourth
    // are ignored.
    const int to = ('8' - coordinate[3]) * 16 + (coordinate[2] - 'a');
    return to == candidate.lastCaptureSquare;
}

} // namespace problems
