// The single-player view's positions and loaded games: setting up a
// position with the palette, and the games read from PGN files and the
// famous games (read by CLoadedGames) taking the game's place.
//
// A load reads into scratch records; the game becomes the loaded one only
// when the dialog reports a game read. While the file dialog or the famous
// games' list is open the clock and the engine wait (CGameHold), and a
// cancelled or failed load lets them go on as they stood.

#include "display/StringIds.h"
#include "ui/dialogs/MessageBox.h"
#include "views/SinglePlayerGameView.h"

#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "board/SetupControl.h"
#include "chess/ChessNotate.h"
#include "display/Display.h"
#include "enginelink/EngineControl.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/PlayerDlg.h"
#include "views/dialogs/3DSettingsDlg.h"
#include "views/dialogs/PGNFileDlg.h"
#include "views/dialogs/PGNGameDlg.h"

// ---- setting up a position ----------------------------------------------------------------------------------

void CSinglePlayerGameView::StartPositionSetup()
{
    if (SetupControl())
        return;
    CommitAnnotation();
    if (Board() && Board()->GetOverlay())
        Board()->GetOverlay()->Reset();
    ChessBoardClass position = m_model.GetBoard();
    position.ConvertToChessBoardKind(ExtendedChessBoard);
    if (!CreateSetupControl(&position))
        return;
    // The clock waits while the position is made, and the palette finds
    // the board at its own place.
    m_hold.StopForSetup();
    m_hiddenWindows.Hide();
    UpdateBoardRoom();
    SetupControl()->ShowCancelButton(1);
    SetupControl()->ShowStartPositionButton(1);
    SetupControl()->ShowSideToMove(1);
    if (CapturedView())
        CapturedView()->ClearPieces();
    UpdateStatusLine();
}

int CSinglePlayerGameView::OnSetupCommand(int result)
{
    CSetupControl *setup = SetupControl();
    if (!setup || (result != CSetupControl::kAccept && result != CSetupControl::kCancel))
        return 0;
    if (result == CSetupControl::kAccept) {
        ChessBoardClass position = setup->Position();
        int refusal = IDS_VIEW_UNPLAYABLE;
        if (!CSetupControl::CheckPosition(&position, 1, &refusal)) {
            if (Root())
                Root()->ShowMessageBox(nullptr, CDisplay::GetString(refusal), "", CMessageBox::kOk,
                                       CMessageBox::kNoNotify);
            return 0;
        }
        // In the middle of a game the clocks go on from the position set up;
        // after its end a new game starts there, with the clocks of its
        // time control (a flag that fell stays with the game that ended).
        if (IsDecided()) {
            m_model.Reset(); // whole clocks, which the position set up keeps
            m_model.Reset(position);
            CPlayerSetupEditor::TimeControlsOnto(m_header, &m_model);
        } else {
            m_model.Reset(position);
        }
        m_resultRecorded = 0;
        m_flagFall.Arm();
        ForgetPendingMove();
        m_playsOnHere = false;
        ++m_gameNumber;
        // A position of the player's own making would be lost by leaving
        // the game; the standard start would not.
        m_positionSetUp = !ChessNotateClass::IsStandardStart(position);
    }
    SaveWindow(m_setupControl.get(), "SetupControl");
    m_setupControl.reset();
    if (Board()) {
        Board()->SetModel(&m_model);
        Board()->Refresh();
    }
    m_hiddenWindows.Restore();
    UpdateBoardRoom();
    m_hold.ResumeAfterSetup();
    UpdateInfoPane();
    for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()})
        if (panel)
            panel->UpdatePlayer(CPlayerDlg::kUpdateClock | CPlayerDlg::kUpdateFrame);
    if (MoveList())
        MoveList()->UpdateMoves();
    if (CapturedView()) {
        if (result == CSetupControl::kAccept)
            CapturedView()->ClearPieces();
        else
            CapturedView()->UpdateCaptured(&m_model);
    }
    KeepGameInStep();
    return 0;
}

// ---- loaded games ----------------------------------------------------------------------------------------

void CSinglePlayerGameView::TakeOverGame(int showClocks)
{
    CLoadedGames::Rewind(&m_model, m_header);
    m_hold.Release();
    m_resultRecorded = 0;
    m_flagFall.Arm();
    ForgetPendingMove();
    m_gameIsLoaded = 1;
    m_movesPlayed = false;
    m_positionSetUp = false;
    m_playsOnHere = false;
    ++m_gameNumber;
    m_engineGame.TryAgain();
    if (Board()) {
        Board()->SetModel(&m_model);
        if (Board()->GetOverlay())
            Board()->GetOverlay()->ClearArrows();
        Board()->Refresh();
    }
    UpdateInfoPane();
    if (MoveList())
        MoveList()->UpdateMoves();
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    const PlayerSetup players[2] = {m_header.white, m_header.black};
    Windows().CreatePlayerPanels(&m_model, players, user ? user->GetInt(kSection, "whiteFirst", 0) : 0);
    for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()})
        if (panel) {
            panel->ShowNumberField(panel->Player().isComputer);
            if (!showClocks)
                panel->ShowClock(0);
        }
    if (CapturedView())
        CapturedView()->UpdateCaptured(&m_model);
    // A game taken over opens at its first move, its moves to be gone
    // through: play goes on from its end, or from a move made on the way
    // (a position alone is played from at once).
    KeepGameInStep();
}

void CSinglePlayerGameView::OnLoadGameResult(int result)
{
    if (result != CPGNFileDlg::kRead) {
        m_hold.ResumeAfterDialog();
        return;
    }
    m_loaded.TakeFileGame(&m_model, &m_header);
    TakeOverGame(1);
}

void CSinglePlayerGameView::OnHistoricalGameChosen(int number)
{
    CommitAnnotation();
    if (number < CPGNGameDlg::kFirstGameRow) {
        // Cancelled, or nothing chosen: the game goes on as it stood.
        m_hold.ResumeAfterDialog();
        return;
    }
    std::string error;
    if (!m_loaded.ReadFamousGame(number - CPGNGameDlg::kFirstGameRow, m_header, &m_model, &m_header, &error)) {
        // The game goes on as it was.
        if (!error.empty() && Root())
            Root()->ShowMessageBox(nullptr, error.c_str(), "", CMessageBox::kOk, CMessageBox::kNoNotify);
        m_hold.ResumeAfterDialog();
        return;
    }
    TakeOverGame(0);
    ShowTab(kAnnotationPageId);
    UpdateInfoPane();
}

// ---- the options --------------------------------------------------------------------------------------------

void CSinglePlayerGameView::OnOptionsDialogClosed() { Music().ApplyOptions(Dialogs().Options()); }
