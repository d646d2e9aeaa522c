// The single-player view's players and information pages: what the player
// panels ask (carried out by the set-up editor, PlayerSetupEditor.h), the
// end of an edit, the annotation and opening-book pages, and the music
// theme.

#include "views/SinglePlayerGameView.h"

#include "display/Display.h"
#include "display/MusicTrack.h"
#include "enginelink/EngineControl.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/EditPane.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/MoveInfoPages.h"
#include "views/PlayerDlg.h"
#include "views/ThinkingDlg.h"

// ---- the player panels ------------------------------------------------------------------------------------

int CSinglePlayerGameView::OnPlayerPanelCommand(CPlayerDlg *panel, int command)
{
    CPlayerDlg *first = PlayerPanel1(), *second = PlayerPanel2();
    if (!panel || !first || !second)
        return 1;
    CPlayerDlg *other = panel == first ? second : first;
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    switch (command) {
    case CPlayerDlg::kColourButton:
        for (CPlayerDlg *p : {first, second}) {
            p->SetWhite(!p->IsWhite());
            p->UpdatePlayer(CPlayerDlg::kUpdateAll);
        }
        SetWhiteOnTop(!Settings().GetWhiteOnTop());
        break;
    case CPlayerDlg::kKindChosen: m_players.ChooseTimeControlKind(panel, other); break;
    case CPlayerDlg::kStartEdit:
        for (CPlayerDlg *p : {first, second}) {
            p->SetEditMode(1);
            // The taller form comes in front of the windows below it.
            if (Root())
                Root()->Activate(p);
        }
        // The game waits while its players are edited, without an engine.
        m_hold.StopForDialog();
        break;
    case CPlayerDlg::kEndEdit: {
        if (!first->IsEditing())
            break;
        CPlayerDlg *white = first->IsWhite() ? first : second;
        CPlayerDlg *black = white == first ? second : first;
        white->ApplyEdits();
        black->ApplyEdits();
        m_header.white = white->Player();
        m_header.black = black->Player();
        if (!m_gameIsLoaded)
            m_players.Save(m_header);
        if (user)
            user->SetValueAndSave(kSection, "whiteFirst", first->IsWhite() ? "1" : "0");
        for (CPlayerDlg *p : {first, second}) {
            p->SetEditMode(0);
            p->ShowClock(1);
            p->ShowNumberField(p->Player().isComputer);
        }
        CPlayerSetupEditor::ClocksOnto(m_header, &m_model);
        // The edit lets go of the game; a pause the player set stays.
        m_hold.ResumeAfterDialog();
        break;
    }
    case CPlayerDlg::kMakeHuman: m_players.MakeHuman(panel); break;
    case CPlayerDlg::kMakeComputer: m_players.MakeComputer(panel, true); break;
    case CPlayerDlg::kPersonalityPicked: m_players.MakeComputer(panel, false); break;
    case CPlayerDlg::kNextButton: m_players.CycleOpponent(panel, 0); break;
    case CPlayerDlg::kPreviousButton: m_players.CycleOpponent(panel, 1); break;
    default: break;
    }
    switch (command) {
    case CPlayerDlg::kKindChosen:
    case CPlayerDlg::kMakeHuman:
    case CPlayerDlg::kMakeComputer:
    case CPlayerDlg::kPersonalityPicked:
    case CPlayerDlg::kNextButton:
    case CPlayerDlg::kPreviousButton: SaveChoiceOfPanels(); break;
    default: break;
    }
    return 1;
}

void CSinglePlayerGameView::SaveChoiceOfPanels()
{
    // A choice in the panels is the player's set-up from the moment it is
    // made: User.ini holds it even when the program is killed before the
    // edit ends. A loaded game's players are that game's, never written.
    CPlayerDlg *first = PlayerPanel1(), *second = PlayerPanel2();
    if (m_gameIsLoaded || !first || !second)
        return;
    PGNHeaderClass chosen = m_header;
    for (CPlayerDlg *panel : {first, second}) {
        panel->ApplyEdits();
        (panel->IsWhite() ? chosen.white : chosen.black) = panel->Player();
    }
    m_players.Save(chosen);
}

void CSinglePlayerGameView::DropEditsOfPanels()
{
    CPlayerDlg *first = PlayerPanel1(), *second = PlayerPanel2();
    if (!first || !second || !first->IsEditing())
        return;
    for (CPlayerDlg *panel : {first, second}) {
        panel->SetPlayer(panel->IsWhite() ? &m_header.white : &m_header.black);
        panel->SetEditMode(0);
    }
    // The game goes on with the players it had.
    m_hold.ResumeAfterDialog();
}

void CSinglePlayerGameView::TakeEditsOfPanels()
{
    if (CPlayerDlg *first = PlayerPanel1(); first && PlayerPanel2() && first->IsEditing())
        OnPlayerPanelCommand(first, CPlayerDlg::kEndEdit);
}

// ---- the information pages --------------------------------------------------------------------------------

int CSinglePlayerGameView::OnAnnotationCommand(int command)
{
    switch (command) {
    case CAnnotationDlg::kSaveId: CommitAnnotation(); return 1;
    case CAnnotationDlg::kCancelId:
        if (MoveInfoWindow().AnnotationPage())
            MoveInfoWindow().AnnotationPage()->SetEditable(0);
        UpdateInfoPane();
        return 1;
    case CAnnotationDlg::kEditId:
        if (MoveInfoWindow().AnnotationPage())
            MoveInfoWindow().AnnotationPage()->SetEditable(1);
        return 1;
    default: return 0;
    }
}

void CSinglePlayerGameView::CommitAnnotation()
{
    CAnnotationDlg *page = MoveInfoWindow().AnnotationPage();
    if (!page || !page->IsEditable())
        return;
    auto *edit = page->GetControlAs<CEditPane>(CAnnotationDlg::kTextId);
    const int ply = m_model.GetMoveCurrent();
    if (edit && ply > 0)
        m_model.SetMoveAnnotation(edit->GetText().c_str(), ply);
    page->SetEditable(0);
}

void CSinglePlayerGameView::UpdateInfoPane(bool keepThinking)
{
    const int ply = m_model.GetMoveCurrent();
    MoveInfoWindow().SetOpeningBookText(m_openingBook.PageText(m_model).c_str());
    if (ply == 0) {
        MoveInfoWindow().SetAnnotationText(m_header.comment.c_str());
        if (!m_header.comment.empty() && MoveInfo())
            MoveInfo()->SelectTab(0);
    } else {
        HistoryMoveClass move;
        const char *annotation = m_model.GetMove(move, ply) ? move.GetAnnotation() : nullptr;
        MoveInfoWindow().SetAnnotationText(annotation ? annotation : "");
    }
    if (MoveInfoWindow().NltPage())
        MoveInfoWindow().NltPage()->SetText("");
    if (MoveInfoWindow().ThinkingPage() && !keepThinking)
        MoveInfoWindow().ThinkingPage()->Clear();
}
