// The played game's move path and its guards: which moves of the person
// and of the engine are played, which are dropped, and what the view is
// told of each (a small view without a board, so the engine's moves are
// played at once rather than slid).

#include "views/PlayedGameView.h"

#include "board/BoardEvent.h"
#include "chess/ChessNotate.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Feeds single moves to a played-game view and checks, after each one, the number of moves in the
// game and the hooks the view was called with. The class stands in for a real view: it answers
// from public fields whose turn it is and which model is played, and its three hooks only note a
// word in a list. A drop enters as a packed board event and an engine move as a parsed move, so
// both pass through the base class's own guards. Each case gets a fresh view, with position, turn
// and status set before its one action.
class CGuardView : public CPlayedGameView {
public:
    explicit CGuardView(CDisplay *display) : CPlayedGameView(display) {}

    int PersonToMove() override { return personToMove; }
    CChessModel &PlayedModel() override { return model; }
    void AfterMove(int fromOpponent) override { calls.push_back(fromOpponent ? "after engine" : "after person"); }
    void OnOpponentMoveIllegal() override { calls.push_back("out of step"); }
    void OnLateEngineMove() override { calls.push_back("late"); }
    const char *LogName() const override { return "CGuardView"; }

    // Board rows count down from rank 8 and columns up from file a, so "e2e4" becomes row 6,
    // column 4 to row 4, column 4. Only the first four characters are read.
    void Drop(const char *move)
    {
        const BoardEvent e =
            BoardEvent::Move(kBoardPieceDropped, '8' - move[1], move[0] - 'a', '8' - move[3], move[2] - 'a');
        OnBoardInput(intptr_t(e.Pack()));
    }
    // The text is parsed without a position, so a move from an empty square such as "e4e5" still
    // reaches AcceptEngineMove, where the refusal is tested. A fifth letter names the promotion
    // piece, as in "a7a8q".
    void EngineMove(const char *move)
    {
        ChessMoveClass m;
        ChessNotateClass::ConvSimpleStringToMove(move, m);
        AcceptEngineMove(m);
    }

    CChessModel model;
    int personToMove = 1;
    std::vector<std::string> calls;
};

// Returns false and leaves the model as it was when the text is not a valid position.
bool SetPosition(CChessModel &model, const char *fen)
{
    ChessBoardClass board;
    int error = 0;
    const char *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen, board, error, at);
    if (error != ForsytheOK)
        return false;
    model.Reset(board);
    return true;
}

} // namespace

TEST(PlayedGameViewTest, OnlyTheMovesTheGameWaitsForArePlayed)
{
    // White to move; a white pawn on a7 may promote.
    const char *const kPromotion = "4k3/P7/8/8/8/8/8/4K3 w - - 0 1";
    struct Case {
        const char *name;
        const char *fen; // null: the start
        int personToMove;
        bool decided;
        std::function<void(CGuardView &)> act;
        int plies; // the game's moves after it
        std::vector<std::string> calls;
    };
    // The start position has White to move, so with personToMove 0 the engine plays White and
    // "e7e5" is the wrong side's piece. An empty list of calls means the move was dropped
    // silently, which is expected of the person's refused drops and of an engine move after the
    // game is decided.
    const Case cases[] = {
        {"the person's legal drop", nullptr, 1, false, [](CGuardView &v) { v.Drop("e2e4"); }, 1, {"after person"}},
        {"a drop while the engine is to move", nullptr, 0, false, [](CGuardView &v) { v.Drop("e2e4"); }, 0, {}},
        {"a drop in a decided game", nullptr, 1, true, [](CGuardView &v) { v.Drop("e2e4"); }, 0, {}},
        {"an illegal drop", nullptr, 1, false, [](CGuardView &v) { v.Drop("e2e5"); }, 0, {}},
        {"a piece put back where it stood", nullptr, 1, false, [](CGuardView &v) { v.Drop("e2e2"); }, 0, {}},
        {"the engine's legal move",
         nullptr,
         0,
         false,
         [](CGuardView &v) { v.EngineMove("e2e4"); },
         1,
         {"after engine"}},
        {"an engine move while the person is to move",
         nullptr,
         1,
         false,
         [](CGuardView &v) { v.EngineMove("e2e4"); },
         0,
         {"late"}},
        {"an engine move in a decided game", nullptr, 0, true, [](CGuardView &v) { v.EngineMove("e2e4"); }, 0, {}},
        {"an engine move from an empty square",
         nullptr,
         0,
         false,
         [](CGuardView &v) { v.EngineMove("e4e5"); },
         0,
         {"out of step"}},
        {"an engine move of the other side's piece",
         nullptr,
         0,
         false,
         [](CGuardView &v) { v.EngineMove("e7e5"); },
         0,
         {"out of step"}},
        {"an illegal engine move", nullptr, 0, false, [](CGuardView &v) { v.EngineMove("e2e5"); }, 0, {"out of step"}},
        {"an engine promotion naming its piece",
         kPromotion,
         0,
         false,
         [](CGuardView &v) { v.EngineMove("a7a8q"); },
         1,
         {"after engine"}},
        // Legal as a pawn move, but the game takes no promotion without its
        // piece: refused, nothing follows it, and the engine is replaced.
        {"an engine promotion naming no piece",
         kPromotion,
         0,
         false,
         [](CGuardView &v) { v.EngineMove("a7a8"); },
         0,
         {"out of step"}},
        {"a promotion piece chosen with no promotion waiting",
         nullptr,
         1,
         false,
         [](CGuardView &v) { v.OnPromotionChosen(chess::kQueen); },
         0,
         {}},
    };
    GameData data;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CGuardView view(data.Display());
        if (c.fen)
            ASSERT_TRUE(SetPosition(view.model, c.fen));
        else
            view.model.Reset();
        view.personToMove = c.personToMove;
        // Set after the position, so that nothing in the setup can replace the status.
        if (c.decided)
            view.model.SetGameStatus(GameStatusDrawAgreed);
        c.act(view);
        EXPECT_EQ(view.model.GetMoveCount(), c.plies);
        EXPECT_EQ(view.calls, c.calls);
    }
}
