// The windows of the game-view base: the board, the set-up palette, the
// move-information window, the engine program's path and the backdrop. The
// floating windows are CGameViewWindows'.

#include "views/TacticalView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardControl2d.h"
#include "board/BoardControl3d.h"
#include "board/BoardOverlay.h"
#include "board/SetupControl.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "enginelink/EngineControl.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/Dialog.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/dialogs/SetChooserDlg.h"

#include <algorithm>
#include <string>

// ---- the board ---------------------------------------------------------------------------------------------

int CTacticalView::CreateBoard(CChessModel *model)
{
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    if (m_board)
        DeleteBoard("boardcontrol");
    std::unique_ptr<CBoardControl> made;
    if (m_settings.GetViewMode() == CTacticalViewSettings::k3d)
        made = std::make_unique<CBoardControl3d>(Display());
    else
        made = std::make_unique<CBoardControl2d>(Display());
    CBoardControl *board = made.get();
    const std::string boardIni = m_settings.GetBoardIniPath();
    const std::string piecesIni = m_settings.GetPiecesIniPath();
    m_smallTwinShown = m_smallTwinMissing = false;
    if (!board->Create(boardIni.c_str(), piecesIni.c_str(), model, m_settings.GetWhiteOnTop()))
        LogPrintf(kLogError, "CTacticalView::CreateBoard, the set %s / %s did not load\n", boardIni.c_str(),
                  piecesIni.c_str());
    board->SetParent(this);
    board->SetId(kBoardId);
    board->SetLayer(m_settings.GetViewMode() == CTacticalViewSettings::k3d ? 1 : 2);
    if (user)
        board->LoadSettings(m_settings.GetSection(), "BoardControl", user);
    board->SetWhiteOnTop(m_settings.GetWhiteOnTop());
    board->Refresh();
    m_board = std::move(made);
    if (m_setupControl)
        m_setupControl->SetBoardControl(board);
    UpdateBoardRoom();
    return 1;
}

void CTacticalView::SetWhiteOnTop(int flag)
{
    const int before = m_settings.GetWhiteOnTop();
    m_settings.SetWhiteOnTopFlag(flag);
    if (m_board && before != m_settings.GetWhiteOnTop()) {
        // The squares turn under the hand: a piece held goes back first.
        m_board->CancelDrag();
        m_board->SetWhiteOnTop(m_settings.GetWhiteOnTop());
        if (m_settings.GetViewMode() == CTacticalViewSettings::kPerspective) {
            LoadBackdrop(nullptr);
            m_board->LoadBoard();
            m_board->Refresh();
        } else {
            ReloadSet(1, 0);
        }
    }
    if (m_board && m_board->GetOverlay())
        m_board->GetOverlay()->Rebuild();
}

int CTacticalView::ReloadSet(int reloadBoard, int reloadPieces)
{
    if (!m_board)
        return 0;
    // Another set or grid under the hand: a piece held goes back first.
    m_board->CancelDrag();
    m_smallTwinMissing = false;
    if (m_smallTwinShown) {
        // The chosen set comes back whole; the room decides about the twin
        // again below.
        reloadBoard = reloadPieces = 1;
        m_smallTwinShown = false;
    }
    if (reloadBoard) {
        const std::string path = m_settings.GetBoardIniPath();
        DebugTrace(("change board=" + path + "\n").c_str());
        m_board->SetBoardIni(path.c_str());
        m_board->LoadBoard();
    }
    if (reloadPieces) {
        const std::string path = m_settings.GetPiecesIniPath();
        DebugTrace(("change pieces=" + path + "\n").c_str());
        m_board->SetPiecesIni(path.c_str());
        m_board->ClearPieces();
        m_board->LoadPieces();
    }
    m_board->Refresh();
    UpdateBoardRoom();
    return 1;
}

int CTacticalView::OnSetChooserCommand(int id)
{
    const int mode = m_settings.GetViewMode();
    CChessModel *model = m_board ? m_board->ShownModel() : nullptr;
    auto switchTo = [&](int wanted) {
        if (mode == wanted)
            return;
        m_settings.SetViewMode(wanted);
        CreateBoard(model);
        LoadBackdrop(nullptr);
        m_bar.ShowBoardMode(m_settings.GetViewMode());
    };
    auto pairPieces = [&]() {
        const bool small = std::string(m_settings.GetPieces()).find("_small") != std::string::npos;
        m_settings.CyclePieces(small ? 0 : 1);
    };
    switch (id) {
    case CSetChooserDlg::kMode3d: switchTo(CTacticalViewSettings::k3d); break;
    case CSetChooserDlg::kModePerspective: switchTo(CTacticalViewSettings::kPerspective); break;
    case CSetChooserDlg::kMode2d: switchTo(CTacticalViewSettings::k2d); break;
    case CSetChooserDlg::kPreviousBoard:
    case CSetChooserDlg::kNextBoard:
    case CSetChooserDlg::kNextBoard2: {
        const int forward = id != CSetChooserDlg::kPreviousBoard;
        if (mode == CTacticalViewSettings::kPerspective) {
            m_settings.CycleBackdrop(forward);
            LoadBackdrop(nullptr);
        } else if (mode == CTacticalViewSettings::k3d) {
            m_settings.CycleBoard(forward);
            ReloadSet(1, 0);
        } else {
            m_settings.CycleBoard(forward);
            pairPieces();
            ReloadSet(1, 1);
        }
        break;
    }
    case CSetChooserDlg::kPreviousPieces:
    case CSetChooserDlg::kNextPieces:
    case CSetChooserDlg::kNextPieces2: {
        const int forward = id != CSetChooserDlg::kPreviousPieces;
        m_settings.CyclePieces(forward);
        if (mode == CTacticalViewSettings::k2d)
            m_settings.CyclePieces(forward);
        ReloadSet(0, 1);
        LoadBackdrop(nullptr);
        break;
    }
    case CSetChooserDlg::kPreviousBackdrop:
    case CSetChooserDlg::kNextBackdrop:
    case CSetChooserDlg::kNextBackdrop2:
        m_settings.CycleBackdrop(id != CSetChooserDlg::kPreviousBackdrop);
        LoadBackdrop(nullptr);
        break;
    default: break;
    }
    return 1;
}

int CTacticalView::LoadBackdrop(const char *name)
{
    m_backdrop.Clear();
    if (name)
        m_settings.SetBackdrop(name);
    const std::string path = m_settings.GetBackdropPath();
    const std::string room = m_settings.GetBackdrop();
    if (!m_backdrop.Load(path.c_str(), room.c_str(), m_settings.GetViewMode() == CTacticalViewSettings::k3d))
        return 0;
    UpdateBoardRoom();
    return 1;
}

void CTacticalView::DeleteBoard(const char *key)
{
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    if (m_board && user)
        m_board->SaveSettings(m_settings.GetSection(), key, user);
    m_board.reset();
}

// ---- the set-up palette -------------------------------------------------------------------------------

int CTacticalView::CreateSetupControl(const ChessBoardClass *start)
{
    if (m_setupControl) {
        SaveWindow(m_setupControl.get(), "SetupControl");
        m_setupControl.reset();
    }
    CChessModel *shown = m_board ? m_board->ShownModel() : nullptr;
    auto setup = MakePane<CSetupControl>(Display(), this, "SetupDlg", kSetupControlId, m_board.get(), start);
    if (setup->GetControlCount() == 0) {
        DebugTrace("CTacticalView::CreateSetupControl, no layout SetupDlg\n");
        setup.reset();
        if (m_board)
            m_board->SetModel(shown);
        return 0;
    }
    setup->ShowStartPositionButton(0);
    setup->ShowCancelButton(0);
    setup->ShowSideToMove(0);
    if (Display())
        setup->RestorePosition(m_settings.GetSection(), "SetupControl", Display()->GetUserIni(), 0, 1);
    m_setupControl = std::move(setup);
    return 1;
}

// ---- the move-information window --------------------------------------------------------------------------

int CTacticalView::CreateMoveInfo(int largeTabs, int tabsRightAligned)
{
    if (m_moveInfo.Window())
        return 1;
    if (m_moveInfo.Create(m_settings.GetSection(), largeTabs, tabsRightAligned))
        ShowMoveInfo();
    else if (m_bar.Panel())
        m_bar.Offer(m_moveInfo.Window(), kMoveInfoId, CaptionOfId(kMoveInfoId));
    return 1;
}

void CTacticalView::ShowMoveInfo()
{
    if (!m_moveInfo.Window())
        CreateMoveInfo(1, 1);
    const bool wasShown = m_moveInfo.IsShown();
    if (!m_moveInfo.Dock(MoveInfoFitsAbove()))
        return;
    m_bar.Take(kMoveInfoId);
    UpdateBoardRoom();
    // Brought back on its thinking page (the bar's button, the menu): the
    // thinking lines are wanted again.
    if (!wasShown && m_moveInfo.IsThinkingTabSelected())
        ShowThinking(1);
}

void CTacticalView::ShowTab(int pageId)
{
    ShowMoveInfo();
    m_moveInfo.SelectPage(pageId);
}

bool CTacticalView::ShowSmallTwin(bool on)
{
    std::string board = m_settings.GetBoardIniPath(), pieces = m_settings.GetPiecesIniPath();
    if (on) {
        // "...\Wood\board.ini" -> "...\Wood_small\board.ini"
        for (std::string *path : {&board, &pieces}) {
            const size_t slash = path->rfind('\\');
            if (slash == std::string::npos || path->substr(0, slash).ends_with("_small"))
                return false;
            path->insert(slash, "_small");
        }
    }
    if (!m_board->SetBoardIni(board.c_str()) || !m_board->SetPiecesIni(pieces.c_str())) {
        m_board->SetBoardIni(m_settings.GetBoardIniPath());
        m_board->SetPiecesIni(m_settings.GetPiecesIniPath());
        on = false;
    }
    m_board->LoadBoard();
    m_board->ClearPieces();
    m_board->LoadPieces();
    m_board->Refresh();
    m_smallTwinShown = on;
    return on;
}

bool CTacticalView::MoveInfoFitsAbove()
{
    if (!m_board || m_settings.GetViewMode() == CTacticalViewSettings::k3d)
        return false;
    const DisplayRect box = m_board->FootprintBounds();
    if (box.right <= box.left)
        return false;
    const int ownTop = box.top + m_board->RoomShift();
    return m_moveInfo.DockTopAbove() + m_moveInfo.Height() + CBoardControl2d::kRoomGap <= ownTop;
}

void CTacticalView::UpdateBoardRoom()
{
    if (!m_board)
        return;
    m_moveInfo.Redock(MoveInfoFitsAbove());
    const int bottom = m_moveInfo.IsShown() && !m_moveInfo.IsDockedAbove() ? m_moveInfo.DockTop() : 0;
    if (m_board->RoomBottom() != bottom)
        m_board->SetRoomBottom(bottom);
    if (m_settings.GetViewMode() == CTacticalViewSettings::k2d) {
        if (bottom > 0 && !m_smallTwinShown && !m_smallTwinMissing &&
            m_board->FootprintBounds().bottom + CBoardControl2d::kRoomGap > bottom)
            m_smallTwinMissing = !ShowSmallTwin(true);
        else if (bottom == 0 && m_smallTwinShown)
            ShowSmallTwin(false);
    } else {
        m_smallTwinShown = false;
    }
    const int shift = m_settings.GetViewMode() == CTacticalViewSettings::kPerspective ? m_board->RoomShift() : 0;
    m_backdrop.ShiftUp(shift, m_settings.GetBackdrop());
}

// ---- the engine program -------------------------------------------------------------------------------------

std::string CTacticalView::EnginePath() const
{
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    return app ? app->GetStringN("App", "Engine", 0, "") : "";
}
