/*
 * Turns the engine's last thinking line into advice text by way of a scratch copy of the game.
 * ReadAdviceVariation replays the played moves into lineGame, then plays the line's moves on top
 * of them, so each token is read in the position it belongs to. WriteAdviceFromEngine passes the
 * resulting list and score to the explainer, together with the board the game stands on. A result
 * of 0 means there was nothing to explain, and out has been cleared by then.
 */
#include "coaching/AdviceRequest.h"

#include "chess/HistoryMove.h"
#include "coaching/AdviceExplainer.h"
#include "coaching/MessageText.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxMoveToken = 7;

bool AddToVariation(CChessModel &lineGame, MoveListClass &variation, ChessMoveClass const &move)
{
    // The slot is filled and counted only after lineGame accepts the move, so a full list or a
    // refused move leaves the variation's length as it was.
    ChessMoveClass *slot = variation.GetNextAvailMove();
    if (!slot || !lineGame.AddMove(HistoryMoveClass(move)))
        return false;
    *slot = move;
    variation.IncNumMoves();
    return true;
}

} // namespace

int ReadAdviceVariation(CChessModel &game, char const *engineLine, ChessMoveClass const &engineMove,
                        CChessModel &lineGame, MoveListClass &variation, float &score)
{
    variation.ResetList();
    score = 0;
    if (game.NonDefaultStartingPosition())
        lineGame.Reset(game.GetInitialBoard());
    else
        lineGame.Reset();
    for (int ply = 1; ply <= game.GetMoveCurrent(); ++ply) {
        HistoryMoveClass played;
        if (!game.GetMove(played, ply) || !lineGame.AddMove(played))
            return 0;
    }

    char const *p = engineLine ? engineLine : "";
    // Tokens count from 1: in "12 35 100 5000 e4 e5" the 35 becomes a score of 0.35 and e4, token
    // 5, is the first move tried.
    for (int token = 1;; ++token) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == 0 || *p == '\r' || *p == '\n')
            break;
        char const *start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        size_t length = static_cast<size_t>(p - start);
        if (token == 2) {
            score = static_cast<float>(std::atoi(start)) * 0.01f;
            continue;
        }
        if (token <= 4 || length == 0 || length > kMaxMoveToken)
            continue;
        char text[kMaxMoveToken + 1];
        std::memcpy(text, start, length);
        text[length] = 0;
        ChessMoveClass move;
        // Text that gives no move is skipped, but a move that cannot be added ends the reading,
        // because later tokens would be read in the wrong position.
        if (lineGame.MakeMoveFromString(ShortAlgebraicNotation, text, move) &&
            !AddToVariation(lineGame, variation, move))
            break;
    }

    if (variation.GetNumMoves() == 0) {
        ChessMoveClass move = engineMove;
        if (!lineGame.IsMoveLegal(move) || !AddToVariation(lineGame, variation, move))
            return 0;
    }
    return 1;
}

int WriteAdviceFromEngine(CChessModel &game, char const *engineLine, ChessMoveClass const &engineMove,
                          AdviceBookLookup const &bookComment, char *out, int outSize, char const *languageFile)
{
    BoundedText(out, outSize).Clear();
    CChessModel lineGame;
    MoveListClass variation;
    float score = 0;
    if (!ReadAdviceVariation(game, engineLine, engineMove, lineGame, variation, score))
        return 0;
    std::string comment;
    if (!game.NonDefaultStartingPosition() && bookComment)
        comment = bookComment(lineGame, game.GetMoveCurrent() + 1);
    ChessBoardClass board = game.GetBoard();
    AdviceExplainerClass explainer(languageFile);
    explainer.ExplainMoveWithScore(board, variation, score, comment.c_str(), out, outSize);
    return 1;
}
