// What the artifacts do in the adventure's game challenge. The base chooses
// the artifact, waits for its target and consumes it when its operation
// here reports that it took effect; a refused or failed artifact stays in
// the inventory. Board edits go through BoardEditClass, which never hands
// back a position the engine cannot play.

#include "views/ChessGameView.h"

#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "board/MoveList.h"
#include "display/Display.h"
#include "enginelink/Winboard.h"
#include "scenario/Artifact.h"
#include "scenario/Challenge.h"
#include "scenario/Scenario.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "views/ArtifactControl.h"
#include "views/BoardEdit.h"

ArtifactClass *CChessGameView::PendingArtifactObject()
{
    ScenarioClass *scenario = ArtifactControl() ? ArtifactControl()->Scenario() : m_scenario;
    return scenario && PendingArtifact() >= 0 ? scenario->GetArtifact(PendingArtifact()) : nullptr;
}

// ---- the board edits ----------------------------------------------------------------------------------------

void CChessGameView::ResetBoardViews(int engineToMove)
{
    if (engineToMove) {
        ChessBoardClass board = m_model.GetBoard();
        board.SetColorToMove(static_cast<unsigned char>(EngineSide()));
        m_model.Reset(board);
    }
    // A new start of the battle: a new engine, set up from it.
    ++m_battle;
    m_engineGame.TryAgain();
    KeepBattleInStep();
    RefreshGameWindows();
}

void CChessGameView::ApplyEditedBoard(const ChessBoardClass &board)
{
    // The edit takes the player's move: what he spent on it stays on his
    // clock, and the opponent's clock stands until its new engine is told
    // to think.
    m_model.Reset(board);
    ++m_battle;
    if (CheckGameOver()) {
        if (Board())
            Board()->Refresh();
        if (MoveList())
            MoveList()->UpdateMoves();
        return;
    }
    ResetBoardViews(1);
}

void CChessGameView::SwapSideToMove()
{
    ChessBoardClass board = m_model.GetBoard();
    board.ToggleColorToMove();
    m_model.Reset(board);
    ++m_battle;
}

int CChessGameView::RemovePieceAt(int square, int refuseIllegal)
{
    (void)refuseIllegal; // an unplayable position is refused in any case
    if (!Board())
        return 0;
    ChessBoardClass board = m_model.GetBoard();
    if (!BoardEditClass::RemovePieceAt(board, square, static_cast<unsigned char>(EngineSide()), 1))
        return 0;
    ApplyEditedBoard(board);
    return 1;
}

int CChessGameView::PlacePieceRandomly(ChessBoardClass &board, int kind, int colour, int excluded, int checkFlag)
{
    if (!BoardEditClass::PlacePieceRandomly(board, static_cast<unsigned char>(kind), static_cast<unsigned char>(colour),
                                            excluded, checkFlag, static_cast<unsigned char>(EngineSide()), m_random))
        return 0;
    m_model.Reset(board);
    ++m_battle;
    return 1;
}

// ---- the artifact slots ------------------------------------------------------------------------------------------

int CChessGameView::ShowArtifactTargets(ArtifactClass *artifact)
{
    MarkArtifactTargets(&m_model.GetBoard(), &m_startBoard, artifact, m_playerSide);
    return 1;
}

int CChessGameView::IsArtifactTarget(ArtifactClass *artifact, int square, int)
{
    if (!artifact || square < 0 || square > 63)
        return 0;
    return artifact->CanApplyAt(static_cast<unsigned char>(BoardEditClass::ToSquare0x88(square)), m_model.GetBoard(),
                                m_startBoard, static_cast<unsigned char>(m_playerSide));
}

int CChessGameView::UseMoveHintArtifact()
{
    AskHint(PendingArtifact());
    return 1;
}

int CChessGameView::OnMoveHintShown(int index)
{
    // The artifact that asked is spent; while it still waits, its mode
    // ends with it (the hint's arrow stays), else another artifact's mode
    // (a target still to pick) stays as it is.
    if (PendingArtifact() == index)
        ConsumeArtifact(index);
    else
        SpendArtifact(index);
    return 1;
}

int CChessGameView::UseTakebackArtifact(int)
{
    if (!m_engineGame.Control() || m_model.GetMoveCurrent() < 2)
        return ShowArtifactRefused();
    if (!m_model.Takeback())
        return ShowArtifactRefused();
    m_model.Takeback();
    // The position's own end (a draw, a mate) went with the moves; a piece
    // taken in them is back on the board. The engine's game follows, and
    // the player's clock runs on his move from now (the moves' times came
    // back with them).
    m_model.SetGameStatus(GameStatusNotComputed);
    RefreshGameWindows();
    KeepBattleInStep();
    return 1;
}

int CChessGameView::UseTimeSlowerArtifact(int)
{
    // The clocks stand for the rest of the player's turn.
    m_model.Pause(1);
    m_clocksHeld = true;
    KeepBattleInStep();
    return 1;
}

int CChessGameView::UseBlowUpArtifact(int, int square)
{
    if (!RemovePieceAt(square, 1))
        return ShowArtifactFailed();
    return 1;
}

int CChessGameView::UseTrapdoorArtifact(int index, int square) { return UseBlowUpArtifact(index, square); }

int CChessGameView::UseEye4EyeArtifact(int, int) { return 0; }

int CChessGameView::UsePolymorphArtifact(int index, int square)
{
    ScenarioClass *scenario = ArtifactControl() ? ArtifactControl()->Scenario() : m_scenario;
    ArtifactClass *artifact = scenario ? scenario->GetArtifact(index) : nullptr;
    if (!artifact || !artifact->GetPiece())
        return ShowArtifactRefused();
    ChessBoardClass board = m_model.GetBoard();
    if (!BoardEditClass::Polymorph(board, square, artifact->GetPiece(), static_cast<unsigned char>(EngineSide())))
        return ShowArtifactFailed();
    ApplyEditedBoard(board);
    return 1;
}

int CChessGameView::UseResurrectionArtifact(int index, int square)
{
    ScenarioClass *scenario = ArtifactControl() ? ArtifactControl()->Scenario() : m_scenario;
    if (!scenario || !scenario->GetArtifact(index))
        return 0;
    ChessBoardClass board = m_model.GetBoard();
    if (!BoardEditClass::Resurrect(board, square, static_cast<unsigned char>(EngineSide())))
        return ShowArtifactFailed();
    ApplyEditedBoard(board);
    return 1;
}

int CChessGameView::UseHyperspaceArtifact(int index)
{
    ScenarioClass *scenario = ArtifactControl() ? ArtifactControl()->Scenario() : m_scenario;
    ArtifactClass *artifact = scenario ? scenario->GetArtifact(index) : nullptr;
    int target = -1;
    for (int square = 0; square < 64 && target < 0 && artifact; ++square)
        if (m_model.GetBoard().GetPiece(static_cast<unsigned char>(BoardEditClass::ToSquare0x88(square))) &&
            IsArtifactTarget(artifact, square, m_playerSide))
            target = square;
    if (target < 0)
        return ShowArtifactRefused();
    ChessBoardClass board = m_model.GetBoard();
    if (!BoardEditClass::Hyperspace(board, target, static_cast<unsigned char>(EngineSide()), m_random))
        return ShowArtifactFailed();
    ApplyEditedBoard(board);
    return 1;
}

int CChessGameView::UseEarthquakeArtifact(int)
{
    ChessBoardClass board = m_model.GetBoard();
    if (!BoardEditClass::Earthquake(board, static_cast<unsigned char>(EngineSide()), m_random)) {
        if (Root())
            Root()->ShowMessageBox(this, CDisplay::GetString(kEarthquakeFailedEntry), nullptr, CMessageBox::kOk,
                                   CMessageBox::kNoNotify);
        return 0;
    }
    ApplyEditedBoard(board);
    return 1;
}

int CChessGameView::ApplyBefuddle(int)
{
    const int count = m_engineGame.Control() ? m_model.GetLegalMoveCount() : 0;
    m_befuddleArmed = 0;
    if (count <= 0)
        return ShowArtifactRefused();
    ChessMoveClass move;
    if (!m_model.GetLegalMove(m_random.Random(count), move))
        return ShowArtifactRefused();
    // Played as the opponent's move; its engine is given it with the
    // player's, and plays on after it.
    OnEngineMove(move);
    return 1;
}

int CChessGameView::UseAutoWinArtifact(int)
{
    // The game is over at once: no engine move may arrive any more.
    m_model.SetGameStatus(GameStatusAdventureEnded);
    m_engineGame.Stop();
    m_lastVerdict = ChallengeFinished;
    ReportToParent(1);
    if (Display() && !m_music.Win().file.empty())
        Display()->CreateMP3(&m_music.Win());
    return 1;
}
