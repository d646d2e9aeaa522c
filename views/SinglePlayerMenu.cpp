// The single-player game menu: one handler for each command.

#include "views/SinglePlayerMenu.h"

#include "board/MoveList.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "enginelink/EngineControl.h"
#include "ui/PaneEvent.h"
#include "views/GameHold.h"
#include "views/LoadedGames.h"
#include "views/PlayerDlg.h"
#include "views/SinglePlayerGameView.h"
#include "views/screens/MainScreen.h"

#include <utility>

void CSinglePlayerMenu::Run(int command)
{
    // Leaving for the main menu asks as the Exit button does, when the
    // game would be lost.
    if ((command == kLeave || command == kClose) && m_view.HasSomethingToLose()) {
        m_view.DropEditsOfPanels();
        m_view.AskToLeave();
        return;
    }
    // The lessons and the drills take the game's place as another game
    // does; New Game... asks before its dialog opens, as Load does.
    const bool throwsGameAway = command == kNewGame || command == kNewGameDialog || command == kLoadGame ||
                                command == kFamousGames || command == kLessons || command == kDrills;
    if (throwsGameAway && m_view.HasSomethingToLose()) {
        // The new-game dialog offers what the panels show.
        if (command == kNewGameDialog)
            m_view.TakeEditsOfPanels();
        else
            m_view.DropEditsOfPanels();
        if (!m_view.Bar().AskToReplace(CSinglePlayerGameView::kDiscardQuestionId, m_view.WhatWouldBeLost()))
            return;
        // The game stands while the player answers.
        m_asked = command;
        m_hold.StopForQuestion();
        return;
    }
    Carry(command);
}

void CSinglePlayerMenu::Answered(bool yes)
{
    const int command = std::exchange(m_asked, 0);
    if (!command)
        return;
    if (!yes) {
        m_hold.ResumeAfterQuestion();
        return;
    }
    // The game is left: it goes on no more. Another game takes its place
    // (brought in step when it stands), or the lessons or drills do and
    // the view goes, the game still standing.
    if (command != kLessons && command != kDrills)
        m_hold.DropQuestion();
    Carry(command);
}

void CSinglePlayerMenu::Carry(int command)
{
    CSinglePlayerGameView &v = m_view;
    // Every command finds the engine's last move played, and leaves the
    // game and its engine in step.
    v.LandEngineMove();
    Act(command);
    v.KeepGameInStep();
}

void CSinglePlayerMenu::Act(int command)
{
    CSinglePlayerGameView &v = m_view;
    // The new-game dialog offers what the panels show: their edit is taken
    // in, not dropped.
    if (command == kNewGameDialog)
        v.TakeEditsOfPanels();
    else if (command != kPlayers)
        m_view.DropEditsOfPanels();
    switch (command) {
    case kDrills: SwitchTo(CMainScreen::kDrillsPage); break;
    case kLessons: SwitchTo(CMainScreen::kTutorialsPage); break;
    case kLeave:
    case kClose: v.ReportToParent(0); break;
    case kLoadGame: LoadGame(); break;
    case kSaveGame: v.Dialogs().ShowPGNFile(1, &v.Model(), &v.Header()); break;
    case kNewGame: v.NewGame(); break;
    case kPlayers: EditPlayers(); break;
    case kSetUpPosition: v.StartPositionSetup(); break;
    case kCreateOpponent: CreateOpponent(); break;
    case kTakeback: TakeBack(); break;
    case kForward: v.Forward(); break;
    case kMoveNow: MoveNow(); break;
    case kPause: m_hold.TogglePause(); break;
    case kOfferDraw: OfferDraw(); break;
    case kResign: Resign(); break;
    case kSwitchSides: SwitchSides(); break;
    case kHint: Hint(); break;
    case kAdvice: v.ShowTab(CTacticalView::kNltPageId); break;
    case kThinking: v.ShowTab(CTacticalView::kThinkingPageId); break;
    case kAnnotations: v.ShowTab(CTacticalView::kAnnotationPageId); break;
    case kOpeningBook: v.ShowTab(CTacticalView::kOpeningBookPageId); break;
    case kChessSet: v.ShowSetChooser(); break;
    case kFlipBoard: v.SetWhiteOnTop(!v.Settings().GetWhiteOnTop()); break;
    case kOptions: v.Dialogs().ShowOptions(); break;
    case kCapturedPieces:
        // Made anew with its saved place; shown even when it was closed.
        v.Windows().CreateCapturedView(&v.Model());
        v.Windows().Bring(CTacticalView::kCapturedId);
        break;
    case kMoveInformation: v.ShowMoveInfo(); break;
    case kAlgebraic: v.SetNotation(ShortAlgebraicNotation); break;
    case kCoordinates: v.SetNotation(LongCoordinateNotation); break;
    case kCredits: v.Dialogs().ShowCredits(); break;
    case kFamousGames: FamousGames(); break;
    case kNewGameDialog: v.ShowNewGameDialog(); break;
    case kRecord: v.ShowProfile(); break;
    default: break;
    }
}

void CSinglePlayerMenu::SwitchTo(int page)
{
    m_view.CommitAnnotation();
    m_view.PostToParent(UM_COMMAND, m_view.Id(), page);
}

void CSinglePlayerMenu::LoadGame()
{
    // A load reads into scratch records: the game, its engine and its
    // clock stay as they are until a game was read. A dialog that closed
    // at once (no folder to list) leaves nothing to wait for.
    m_view.CommitAnnotation();
    m_loaded.StartFileLoad(m_view.Header());
    m_hold.StopForDialog();
    if (!m_view.Dialogs().ShowPGNFile(0, &m_loaded.ScratchModel(), &m_loaded.ScratchHeader()) ||
        !m_view.Dialogs().PgnFile())
        m_hold.ResumeAfterDialog();
}

void CSinglePlayerMenu::FamousGames()
{
    // The game waits under the list, as under the file dialog: a famous
    // game chosen takes its place, and Cancel lets it go on as it stood.
    m_view.CommitAnnotation();
    m_hold.StopForDialog();
    if (!m_view.Dialogs().ShowHistoricalGames())
        m_hold.ResumeAfterDialog();
}

void CSinglePlayerMenu::EditPlayers()
{
    CPlayerDlg *first = m_view.PlayerPanel1();
    if (first && first->IsEditing())
        return;
    m_view.OnPlayerPanelCommand(first, CPlayerDlg::kStartEdit);
}

void CSinglePlayerMenu::CreateOpponent()
{
    // The game waits while opponents are edited, and goes on after.
    m_hold.StopForDialog();
    if (!m_view.Dialogs().ShowCreateOpponent())
        m_hold.ResumeAfterDialog();
}

void CSinglePlayerMenu::TakeBack()
{
    if (m_view.Takeback() && m_view.EngineToMove() && !(m_view.IsEngine(1) && m_view.IsEngine(0)))
        m_view.Takeback();
}

void CSinglePlayerMenu::MoveNow() { m_view.ForceMove(); }

void CSinglePlayerMenu::OfferDraw()
{
    if (m_view.IsEngine(1) && m_view.IsEngine(0))
        return;
    if (m_view.OfferDraw())
        m_view.UpdateStatusLine(); // the offer is shown until the engine answers
}

void CSinglePlayerMenu::Resign()
{
    // A game is never given up on one click: the player is asked, the game
    // standing meanwhile (CSinglePlayerGameView::OnResignAnswered).
    if ((m_view.IsEngine(1) && m_view.IsEngine(0)) || m_view.IsDecided())
        return;
    if (m_view.Bar().Ask(CDisplay::GetString(IDS_VIEW_RESIGNQUESTION), "Resign this game?",
                         CSinglePlayerGameView::kResignQuestionId))
        m_hold.StopForQuestion();
}

void CSinglePlayerMenu::SwitchSides()
{
    PGNHeaderClass &header = m_view.Header();
    std::swap(header.white, header.black);
    m_view.SetWhiteOnTop(!m_view.Settings().GetWhiteOnTop());
    CPlayerSetupEditor::ClocksOnto(header, &m_view.Model());
    for (CPlayerDlg *panel : {m_view.PlayerPanel1(), m_view.PlayerPanel2()})
        if (panel) {
            panel->SetWhite(!panel->IsWhite());
            panel->UpdatePlayer(CPlayerDlg::kUpdateAll);
        }
    if (!m_view.IsGameLoaded())
        m_view.Players().Save(header);
}

void CSinglePlayerMenu::Hint() { m_view.AskHint(); }
