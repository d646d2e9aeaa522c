// The single-player view's positions and loaded games: setting up a
// position with the palette, games read from PGN files and the famous
// games.
//
// A load reads into scratch records (m_loadedModel, m_loadedHeader); the
// game becomes the loaded one only when the dialog reports a game read.
// While the dialog is open the clock and the engine wait, as they do for
// the pause command, and a cancelled or failed load lets them go on.

#include "display/StringIds.h"
#include "views/SinglePlayerGameView.h"

#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "board/SetupControl.h"
#include "chess/PGNImpEx.h"
#include "display/Display.h"
#include "enginelink/EngineControl.h"
#include "platform/Paths.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/PlayerDlg.h"
#include "views/dialogs/3DSettingsDlg.h"
#include "views/dialogs/PGNFileDlg.h"
#include "views/dialogs/PGNGameDlg.h"

#include <cstdio>

namespace {

constexpr const char *kUnplayableEntry = "IDS_VIEW_UNPLAYABLE";
constexpr int kUnreadableEntry = IDS_FILE_UNREADABLE;
constexpr const char *kLoadedAvatar = "Avatar11";

enum HiddenPanel : int { kFirstPanel = 1, kSecondPanel = 2, kMoveInfoPanel = 4, kMoveListPanel = 8, kCaptured = 16 };

} // namespace

// ---- the clock and the engine while a dialog is open -----------------------------------------------------

void CSinglePlayerGameView::StopForDialog()
{
    m_stoppedForDialog = 0;
    if (m_model.IsPaused())
        return;
    m_model.Pause(1);
    if (CWinboard *link = EngineGame().Link())
        if (!link->IsAnalyzing())
            link->Force();
    m_stoppedForDialog = 1;
    UpdateStatusLine();
}

void CSinglePlayerGameView::ResumeAfterDialog()
{
    if (!m_stoppedForDialog)
        return;
    m_stoppedForDialog = 0;
    m_model.Pause(0);
    if (CWinboard *link = EngineGame().Link())
        if (!link->IsAnalyzing() && EngineToMove() && !IsDecided())
            link->Go();
    UpdateStatusLine();
}

// ---- setting up a position ----------------------------------------------------------------------------------

void CSinglePlayerGameView::StartPositionSetup()
{
    if (SetupControl())
        return;
    CommitAnnotation();
    DeleteEngineControl();
    if (Board() && Board()->GetOverlay())
        Board()->GetOverlay()->Reset();
    ChessBoardClass position = m_model.GetBoard();
    position.ConvertToChessBoardKind(ExtendedChessBoard);
    if (!CreateSetupControl(&position)) {
        RestartOrDropEngine();
        return;
    }
    // The clock waits while the position is made.
    m_stoppedForDialog = m_model.IsPaused() ? 0 : 1;
    m_model.Pause(1);
    ShowSidePanels(0);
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
        if (!CSetupControl::CheckPosition(&position, 1)) {
            if (Root())
                Root()->ShowMessageBox(nullptr, CDisplay::GetString(kUnplayableEntry), "", 0, -1);
            return 0;
        }
        m_model.Reset(position);
        m_resultRecorded = 0;
        m_flagFall.Arm();
        ForgetPendingMove();
    }
    SaveWindow(m_setupControl, "SetupControl");
    DeleteWindow(m_setupControl);
    if (Board()) {
        Board()->SetModel(&m_model);
        Board()->Refresh();
    }
    ShowSidePanels(1);
    if (m_stoppedForDialog && !m_userPaused)
        m_model.Pause(0);
    m_stoppedForDialog = 0;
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
    RestartOrDropEngine();
    UpdateStatusLine();
    return 0;
}

void CSinglePlayerGameView::ShowSidePanels(int show)
{
    CPane *panes[5] = {PlayerPanel1(), PlayerPanel2(), MoveInfo(), MoveList(), CapturedView()};
    const int bits[5] = {kFirstPanel, kSecondPanel, kMoveInfoPanel, kMoveListPanel, kCaptured};
    if (!show) {
        m_hiddenPanels = 0;
        CommitAnnotation();
        for (int i = 0; i < 5; ++i)
            if (panes[i] && panes[i]->IsVisible()) {
                panes[i]->LockHidden(1);
                m_hiddenPanels |= bits[i];
            }
        if (Menu())
            Menu()->LockHidden(1);
        // The set-up palette finds the board at its own place.
        UpdateBoardRoom();
        return;
    }
    for (int i = 0; i < 5; ++i)
        if (panes[i] && (m_hiddenPanels & bits[i]))
            panes[i]->LockHidden(0);
    m_hiddenPanels = 0;
    if (Menu())
        Menu()->LockHidden(0);
    UpdateBoardRoom();
}

// ---- loaded games ----------------------------------------------------------------------------------------

void CSinglePlayerGameView::LoadGameFromFile()
{
    m_loadedModel = CChessModel();
    m_loadedHeader = m_header;
    StopForDialog();
    if (!ShowPGNFileDialog(0, &m_loadedModel, &m_loadedHeader))
        ResumeAfterDialog();
}

void CSinglePlayerGameView::TakeOverGame(int showClocks)
{
    while (m_model.Takeback()) {
    }
    m_model.SetGameStatus(GameStatusNotComputed);
    for (PlayerSetup *player : {&m_header.white, &m_header.black})
        m_model.SetTimeControl(player == &m_header.white,
                               {ETimeType(player->timeControlKind), player->timeValue1, player->timeValue2});
    if (!m_model.IsPaused())
        m_model.Pause(1);
    m_stoppedForDialog = 0;
    m_userPaused = 0;
    m_resultRecorded = 0;
    m_flagFall.Arm();
    ForgetPendingMove();
    m_gameIsLoaded = 1;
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
    CreatePlayerPanels(&m_model, players, user ? user->GetInt(kSection, "whiteFirst", 0) : 0);
    for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()})
        if (panel) {
            panel->ShowNumberField(panel->Player().isComputer);
            if (!showClocks)
                panel->ShowClock(0);
        }
    if (CapturedView())
        CapturedView()->UpdateCaptured(&m_model);
    RestartOrDropEngine();
    UpdateStatusLine();
}

void CSinglePlayerGameView::OnLoadGameResult(int result)
{
    if (result != CPGNFileDlg::kRead) {
        ResumeAfterDialog();
        return;
    }
    m_model = m_loadedModel;
    m_header = m_loadedHeader;
    m_loadedModel = CChessModel();
    for (PlayerSetup *player : {&m_header.white, &m_header.black}) {
        m_players.RefreshComputerPlayer(player->name.c_str(), player);
        if (!player->isComputer)
            player->avatar = kLoadedAvatar;
    }
    TakeOverGame(1);
}

void CSinglePlayerGameView::OnHistoricalGameChosen(int number)
{
    CommitAnnotation();
    if (number < CPGNGameDlg::kFirstGameRow)
        return;
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    const std::string file = app ? app->GetString("HistoricalGameFile", "filename", "") : "";
    if (file.empty())
        return;
    const std::string path = platform::JoinPath(display->AppBaseDirectory(), file);
    CChessModel model;
    PGNHeaderClass header = m_header;
    const int result =
        LoadPGNGame(display->FileSet(), path.c_str(), model, header, number - CPGNGameDlg::kFirstGameRow, 1);
    if (result != 0) {
        // The game goes on as it was.
        char text[64];
        std::snprintf(text, sizeof text, "Error loading game at line %d", result == kPGNNoFile ? 0 : -result);
        if (Root())
            Root()->ShowMessageBox(nullptr, result == kPGNNoFile ? CDisplay::GetString(kUnreadableEntry) : text, "", 0,
                                   -1);
        return;
    }
    m_model = model;
    m_header = header;
    for (PlayerSetup *player : {&m_header.white, &m_header.black}) {
        player->avatar = kLoadedAvatar;
        player->timeControlKind = TimeNone;
    }
    TakeOverGame(0);
    ShowAnnotationTab();
    UpdateInfoPane();
}

// ---- the options --------------------------------------------------------------------------------------------

void CSinglePlayerGameView::OnOptionsDialogClosed() { ApplyOptionsSoundAndMusic(&m_themeIndex, &m_themeMusic); }
