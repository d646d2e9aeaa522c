// The single-player game view: building it, the player's and the engine's
// moves, the end of the game, the clock's flag, going through the moves,
// new games and the keys. The engine's side is in
// SinglePlayerEngine.cpp, the players and information pages in
// SinglePlayerPlayers.cpp.

#include "views/SinglePlayerGameView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "board/BoardOverlay.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "board/SetupControl.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "enginelink/EngineControl.h"
#include "platform/Time.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/MoveInfoPages.h"
#include "views/PlayerDlg.h"
#include "views/ThinkingDlg.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

CSinglePlayerGameView::CSinglePlayerGameView(CDisplay *display)
    : CPlayedGameView(display), m_openingBook(display), m_players(display, m_personalities, kSection),
      m_hold([this] { OnHoldChanged(); }), m_loaded(display, m_players), m_hiddenWindows([this] {
          return std::vector<CPane *>{PlayerPanel1(), PlayerPanel2(), MoveInfo(), MoveList(), CapturedView(), Menu()};
      }),
      m_menu(*this, m_hold, m_loaded)
{
    SetType(kPaneSinglePlayerGameView);
    SetId(kViewId);
    ForgetPendingMove();
}

CSinglePlayerGameView::~CSinglePlayerGameView()
{
    // Windows hidden for the set-up palette are saved as they were.
    if (SetupControl()) {
        m_hiddenWindows.Restore();
        UpdateBoardRoom();
    }
    m_profileDialog.reset();
    CDisplay *display = Display();
    // The engine first, so that nothing it says reaches a half-gone view.
    m_engineGame.Stop();
    if (CIniFile *user = display ? display->GetUserIni() : nullptr) {
        user->SetValue(kSection, "Notation", std::to_string(m_notation).c_str());
        m_players.WriteRecord();
        user->Save();
    }
}

int CSinglePlayerGameView::OnCreate()
{
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    m_personalities.Reload(app, user);
    SetViewSettings(kSection, CTacticalViewSettings::kNotRead, nullptr, nullptr, nullptr);

    m_model.Reset();
    CreateBoard(&m_model);
    LoadBackdrop(nullptr);
    CreatePanel("SinglePlayerPanel");
    Windows().CreateMoveList(&m_model, "MoveListDlg");
    Windows().CreateCapturedView(&m_model);
    CreateMoveInfo(1, 1);
    // The menu rises from the bar along the bottom.
    const int barTop = SidePanel() ? SidePanel()->Y() : (display ? display->Height() : 768) - 48;
    Bar().CreateMenu("SinglePlayerGameMenu", 10, barTop - 2);

    SetNotation(user ? user->GetInt(kSection, "Notation", 2) : 2);
    Music().StartTheme();
    NewGame();
    return Board() ? 1 : 0;
}

void CSinglePlayerGameView::ReportToParent(int result)
{
    (void)result;
    CommitAnnotation();
    PostToParent(UM_MSGBOX_CLOSED, Id(), 0);
}

int CSinglePlayerGameView::EngineToMove() { return IsEngine(m_model.GetBoard().IsWhiteTurn()); }

// ---- moves ------------------------------------------------------------------------------------------------

void CSinglePlayerGameView::AfterMove(int fromOpponent)
{
    EndGame();
    SendMoveToEngine(fromOpponent);
    KeepGameInStep();
}

void CSinglePlayerGameView::OnMoveAdded(int moverIsWhite)
{
    m_movesPlayed = true;
    if (!IsEngine(moverIsWhite))
        m_engineGame.ClearHint();
    UpdateInfoPane(IsEngine(moverIsWhite) != 0);
    UpdateStatusLine();
}

int CSinglePlayerGameView::EndGame()
{
    const int status = m_model.GetGameStatus();
    UpdateStatusLine();
    if (status == GameStatusInPlay)
        return 0;
    // A game that ends behind the end of its line (play taken up there)
    // ends the line there: the move list shows the game that was played.
    if (MoveList())
        MoveList()->UpdateMoves();
    RecordResult();
    const char *caption = CDisplay::GetString(IDS_ONLINE_GAMEOVER);
    const int entry = EndTextEntry(status);
    const char *text = entry >= 0 ? CDisplay::GetString(entry) : "";
    if (Root())
        Root()->ShowMessageBox(nullptr, text ? text : "", caption ? caption : "", CMessageBox::kOk,
                               CMessageBox::kNoNotify);
    PlayViewSound("EndGame");
    return 1;
}

void CSinglePlayerGameView::OnEngineMove(const ChessMoveClass &move)
{
    // An offer the engine let pass with its move is declined without a word.
    m_drawOffer = DrawOffer{};
    NoteSilentEngine();
    AcceptEngineMove(move);
}

// ---- the end of the game and the clock --------------------------------------------------------------------

int CSinglePlayerGameView::IsEngineThinking()
{
    const CEngineGame &engine = m_engineGame;
    if (!engine.IsSetUp())
        return 0;
    if (engine.IsAnalyzing() || engine.IsHintRun() || engine.IsAdviceRun())
        return 1;
    return engine.IsThinking() ? 1 : 0;
}

int CSinglePlayerGameView::OnTimer(const PaneEvent &event)
{
    if (!m_hadFrame) {
        m_hadFrame = true;
        if (!m_toldOnFirstFrame.empty() && Root())
            Root()->ShowMessageBox(nullptr, std::exchange(m_toldOnFirstFrame, {}).c_str(), "", CMessageBox::kOk,
                                   CMessageBox::kNoNotify);
    }
    YieldToEngine(IsEngineThinking());
    const uint32_t now = Now();
    const int white = m_model.GetBoard().IsWhiteTurn();
    const int kind = white ? m_header.white.timeControlKind : m_header.black.timeControlKind;
    // A game held (a dialog, a list, the pause) has its flag looked at once
    // it goes on again: nothing of it ends meanwhile.
    const EGameStatus fallen = m_flagFall.Check(m_model, !EngineToMove() && !m_hold.Holds(), kind, now);
    if (fallen != GameStatusInPlay) {
        m_model.SetGameStatus(fallen);
        EndGame();
    }
    m_engineGame.Watch(Now());
    // Every command and event keeps the game in step; a frame once more.
    KeepGameInStep();
    return CTacticalView::OnTimer(event);
}

// ---- going through the moves --------------------------------------------------------------------------------

int CSinglePlayerGameView::OnMoveListCommand(intptr_t value)
{
    LandEngineMove();
    const MoveListEvent e = MoveListEvent::Unpack(value);
    switch (e.kind) {
    case kMoveListBack: Takeback(); break;
    case kMoveListForward: Forward(); break;
    case kMoveListEnd: GotoMove(m_model.GetMoveCount()); break;
    case kMoveListStart: GotoMove(0); break;
    case kMoveListGoToPly: GotoMove(e.ply); break;
    case kMoveListVariation: {
        const int p = m_model.GetMoveCurrent();
        const int count = p > 0 ? m_model.GetMoveListPointer()->GetPossibleMoves(p - 1) : 0;
        if (count >= 2) {
            Takeback();
            // The next alternative becomes the line of play.
            m_model.GetMoveListPointer()->SelectThread(p - 1, count - 1);
            Forward();
        }
        break;
    }
    default: break;
    }
    KeepGameInStep();
    return 1;
}

void CSinglePlayerGameView::RefreshAfterNavigation()
{
    // A step through the moves holds the game until play is taken up
    // again; the command that went through the moves keeps the game in step
    // when it is done (the engine is told only where the steps ended, and a
    // clock starts only where play goes on).
    m_playsOnHere = false;
    RefreshGameWindows();
    UpdateInfoPane();
    UpdateStatusLine();
}

int CSinglePlayerGameView::Takeback()
{
    CommitAnnotation();
    if (!m_model.Takeback())
        return 0;
    // The position shown has its own status; an end set on the game (a
    // flag fall, a resignation, an agreement) stays at its move.
    m_model.SetGameStatus(GameStatusNotComputed);
    RefreshAfterNavigation();
    if (MoveInfoWindow().NltPage())
        MoveInfoWindow().NltPage()->SetText("");
    if (MoveInfoWindow().ThinkingPage())
        MoveInfoWindow().ThinkingPage()->Clear();
    return 1;
}

void CSinglePlayerGameView::Forward()
{
    CommitAnnotation();
    if (!m_model.Forward())
        return;
    RefreshAfterNavigation();
}

void CSinglePlayerGameView::GotoMove(int ply)
{
    CommitAnnotation();
    if (ply < 0 || ply > m_model.GetMoveCount())
        return;
    bool movedBack = false;
    while (m_model.GetMoveCurrent() > ply && m_model.Takeback())
        movedBack = true;
    if (movedBack)
        m_model.SetGameStatus(GameStatusNotComputed);
    while (m_model.GetMoveCurrent() < ply && m_model.Forward())
        continue;
    RefreshAfterNavigation();
}

bool CSinglePlayerGameView::ShowGamePlayed()
{
    // Going through the moves, the game that ends is the one played: it
    // ends at its last move (unless play was taken up from here).
    if (IsDecided())
        return false;
    if (!m_model.IsAtEndOfMoveList() && !m_playsOnHere)
        GotoMove(m_model.GetMoveCount());
    return !IsDecided();
}

int CSinglePlayerGameView::SetNotation(int notation)
{
    notation = notation == LongCoordinateNotation ? LongCoordinateNotation : ShortAlgebraicNotation;
    if (notation == m_notation && MoveList() && MoveList()->Notation() == notation)
        return 0;
    m_notation = notation;
    if (MoveList()) {
        MoveList()->SetNotation(notation);
        MoveList()->UpdateMoves();
    }
    return 1;
}

// ---- new games ----------------------------------------------------------------------------------------------

void CSinglePlayerGameView::NewGame()
{
    CDisplay *display = Display();
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    // The engine is told nothing until the new game stands (the old game
    // let go of its pause would go on meanwhile).
    TellEngineNothing quiet(*this);
    CommitAnnotation();
    m_flagFall.Arm();
    m_hold.EndPause();
    m_resultRecorded = 0;
    m_header.comment.clear();
    ForgetPendingMove();
    m_players.PlayersInto(&m_header);
    m_gameIsLoaded = 0;
    m_movesPlayed = false;
    m_positionSetUp = false;
    m_playsOnHere = false;
    m_ask = Ask{};
    m_drawOffer = DrawOffer{};
    // A new game is a new engine's; one given up is tried again.
    ++m_gameNumber;
    m_engineGame.TryAgain();

    m_model.Reset();
    CPlayerSetupEditor::ClocksOnto(m_header, &m_model);
    PlayViewSound("StartGame");

    if (Board()) {
        Board()->SetModel(&m_model);
        if (Board()->GetOverlay())
            Board()->GetOverlay()->ClearArrows();
        Board()->Refresh();
    }
    if (MoveList())
        MoveList()->UpdateMoves();
    const PlayerSetup players[2] = {m_header.white, m_header.black};
    Windows().CreatePlayerPanels(&m_model, players, user ? user->GetInt(kSection, "whiteFirst", 0) : 0);
    for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()})
        if (panel)
            panel->ShowNumberField(panel->Player().isComputer);
    UpdateInfoPane();
    if (CapturedView())
        CapturedView()->ClearPieces();
    quiet.End();
    KeepGameInStep();
}

// ---- the menu -----------------------------------------------------------------------------------------------

void CSinglePlayerGameView::OnResignAnswered(bool yes)
{
    // The game resigns while it still stands, then the question lets go of
    // it: a game given up never goes on for a moment.
    if (yes && !(IsEngine(1) && IsEngine(0)) && ShowGamePlayed()) {
        const int whiteToMove = m_model.GetBoard().IsWhiteTurn();
        const int resigningWhite = !IsEngine(whiteToMove) ? whiteToMove : !whiteToMove;
        m_model.ResignPlayer(resigningWhite);
        EndGame();
        KeepGameInStep();
    }
    m_hold.ResumeAfterQuestion();
}

void CSinglePlayerGameView::AskToLeave()
{
    // The game stands while the player is asked, as under "Start another
    // game?"; a question that could not be asked holds nothing.
    if (Bar().AskToLeave(kExitQuestionId, WhatWouldBeLost()))
        m_hold.StopForQuestion();
}

CGameViewBar::Loss CSinglePlayerGameView::WhatWouldBeLost() const
{
    if (m_movesPlayed && m_model.GetMoveCount() > 0)
        return CGameViewBar::Loss::kMoves;
    // A position set up with no move played from it yet.
    return m_positionSetUp ? CGameViewBar::Loss::kPosition : CGameViewBar::Loss::kNothing;
}

void CSinglePlayerGameView::OnGameSaved()
{
    m_movesPlayed = false;
    m_positionSetUp = false;
}

void CSinglePlayerGameView::OnLeaveAnswered(bool yes)
{
    // Yes: the view goes, its game still standing. No: it goes on as it stood.
    if (yes) {
        ReportToParent(0);
        return;
    }
    m_hold.ResumeAfterQuestion();
}

// ---- keys and activation ------------------------------------------------------------------------------------

int CSinglePlayerGameView::OnChar(int code, intptr_t data)
{
    const int key = code & 0xFF;
    if (key == 'M' || key == 'm') {
        Music().ToggleTheme();
        return 1;
    }
    // One Escape closes one thing that is open; with nothing open it asks,
    // a game is never thrown away on one key.
    if (key == platform::VK_ESCAPE)
        return EscapeToLeave();
    CTacticalView::OnChar(code, data);
    return 1;
}

bool CSinglePlayerGameView::CloseBox(CPane *window)
{
    if (CTacticalView::CloseBox(window))
        return true;
    CPlayerDlg *first = PlayerPanel1();
    if (first && first->IsEditing() && (window == first || window == PlayerPanel2())) {
        DropEditsOfPanels();
        return true;
    }
    if (window == SetupControl()) {
        OnSetupCommand(CSetupControl::kCancel);
        return true;
    }
    return false;
}

void CSinglePlayerGameView::Pause(int pause)
{
    // Away, the game goes on without an engine; coming back brings a new
    // one, set up from the game, and lets go of the pause command too.
    if (pause) {
        m_hold.SetAway(true);
        return;
    }
    m_hold.EndPause();
    m_hold.SetAway(false);
}

// ---- the status lines of the bar ----------------------------------------------------------------------------

void CSinglePlayerGameView::UpdateStatusLine()
{
    CButtonPanel *bar = SidePanel();
    if (!bar)
        return;
    const int status = m_model.GetGameStatus();
    std::string first, second;
    if (status != GameStatusInPlay) {
        const int entry = EndTextEntry(status);
        const char *text = entry >= 0 ? CDisplay::GetString(entry) : nullptr;
        first = text ? text : "";
    } else {
        const PlayerSetup &mover = m_model.GetBoard().IsWhiteTurn() ? m_header.white : m_header.black;
        first = FillText(StringOr(IDS_VIEW_TOMOVE, "%s to move"), {mover.name});
        // The words of the same decision that tells the engine what to do.
        if (const int words = DecideStep().words)
            second = StringOr(words, "");
    }
    bar->SetStatusText(first.c_str(), 0);
    bar->SetStatusText(second.c_str(), 1);
}

void CSinglePlayerGameView::TellPlayer(const std::string &text)
{
    if (!m_hadFrame) {
        m_toldOnFirstFrame = text;
        return;
    }
    if (Root())
        Root()->ShowMessageBox(nullptr, text.c_str(), "", CMessageBox::kOk, CMessageBox::kNoNotify);
}
