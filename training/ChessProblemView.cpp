/*
 * Plays one move of a chess problem and turns it into a passed or failed result. Create sets up
 * the position; a drop on the board then reaches OnBoardInput, which hands the move to CheckMove,
 * either directly or through OnPromotionChosen. CheckMove gets a verdict and ShowResult stores and
 * shows it. m_verdict and m_promotionPending together decide whether a drop is accepted.
 */
#include "training/ChessProblemView.h"

#include "app/IniFile.h"
#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "display/Display.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"

#include <string>

CChessProblemView::CChessProblemView(CDisplay *display) : CTacticalView(display), CArtifactPlay(this)
{
    SetId(kViewId);
    Reset();
}

CChessProblemView::~CChessProblemView() { Reset(); }

// Clears the pointers without deleting, as the view owns neither object. The verdict and the
// pending promotion are left alone; Create clears those.
void CChessProblemView::Reset()
{
    SetType(kPaneChessProblemView);
    m_challenge = nullptr;
    m_scenario = nullptr;
}

int CChessProblemView::Create(ScenarioClass *scenario, ProblemChallengeClass *challenge, CIniFile *locationIni)
{
    // Tested before Reset, so a refused call leaves the view as it was.
    if (!scenario || !challenge)
        return 0;
    Reset();
    m_scenario = scenario;
    m_challenge = challenge;
    m_verdict = 0;
    m_promotionPending = 0;
    // A full-screen view, whoever made it.
    MoveTo(0, 0);
    if (Display())
        SetPaneSize(Display()->Width(), Display()->Height());

    // m_board keeps the start position while moves are played on m_model. It must be filled first:
    // the model and the colour given to BuildRoom both come from it.
    challenge->SetUpBoard(m_board);
    m_model.Reset(m_board);

    BuildRoom(kSection, &m_model, scenario, locationIni, kDefaultBackdrop, m_board.GetColorToMove());
    CreateChallengeBox(scenario);
    Windows().CreateArtifactControl(scenario);
    LoadMusic(scenario, locationIni);
    return 1;
}

int CChessProblemView::OnBoardInput(intptr_t boardEvent)
{
    const BoardEvent e = BoardEvent::Unpack(boardEvent);
    if (e.kind != kBoardPieceDropped || m_verdict || m_promotionPending)
        return 0;
    // A piece put back on its own square costs nothing; the player may try again.
    if (e.fromRow == e.toRow && e.fromCol == e.toCol)
        return 0;
    m_playerMove.ZeroMoveData();
    m_playerMove.SetSource(e.fromRow, e.fromCol);
    m_playerMove.SetDestination(e.toRow, e.toCol);
    // A pawn on its last rank waits for the piece it becomes; the choice
    // comes back to OnPromotionChosen.
    if (m_model.IsMovePromotion(m_playerMove) && Dialogs().ShowPromotion()) {
        // Blocks further drops until the choice arrives. If the dialog does not open, the move is
        // judged at once with no piece chosen.
        m_promotionPending = 1;
        return 1;
    }
    return CheckMove();
}

int CChessProblemView::OnPromotionChosen(int kind)
{
    // Without a pending promotion a stray answer would judge the move a second time.
    if (!m_promotionPending)
        return 0;
    m_promotionPending = 0;
    // Escape in the dialog, or anything a pawn cannot become: a queen.
    if (kind < chess::kQueen || kind > chess::kKnight)
        kind = chess::kQueen;
    m_playerMove.SetPiecePromotedTo(static_cast<unsigned char>(kind));
    return CheckMove();
}

int CChessProblemView::CheckMove()
{
    int verdict = ChallengeWrongMove;
    // The legality test works on a copy, written back only on success, so a refused move stays in
    // m_playerMove as it was dropped.
    ChessMoveClass move = m_playerMove;
    if (m_model.IsMoveLegal(move)) {
        m_playerMove = move;
        // The capture test has to come before AddMove, which changes the position it looks at.
        PlayViewSound(m_model.IsMoveCapture(move) ? "CMove" : "HMove");
        m_model.AddMove(m_playerMove);
        ChallengeProgressClass record;
        record.attempted = 1;
        HistoryMoveClass played;
        // The challenge gets the move as the model's history holds it, or the player's own if that
        // lookup fails.
        record.lastMove = m_model.GetMove(played, m_model.GetMoveCurrent()) ? played : m_playerMove;
        record.board = m_model.GetBoard();
        record.moveCount = 1;
        record.playerColour = 3;
        verdict = m_challenge ? int(m_challenge->Evaluate(record)) : int(ChallengeWrongMove);
    }
    if (Board())
        Board()->Refresh();
    ShowResult(verdict);
    return 0;
}

int CChessProblemView::ShowResult(int verdict)
{
    // A verdict other than 0 closes OnBoardInput to further drops.
    m_verdict = verdict;
    const int passed = verdict == ChallengeProblemSolved;
    Music().StartResult(passed);
    int entry = passed ? kSolvedEntry : kResultEntry;
    if (!passed && verdict == ChallengeTooSlow)
        entry = kTooSlowEntry;
    else if (!passed && verdict == ChallengeWrongMove)
        entry = kWrongMoveEntry;
    ShowChallengeResult(passed, CDisplay::GetString(entry));
    return 0;
}

int CChessProblemView::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.wParam == kArtifactControlId) {
        SelectArtifact(int(event.lParam), 1);
        return 0;
    }
    // The artifact control's close button: the base puts it away on the
    // side panel (its button captioned with entry 7).
    if (event.message == UM_COMMAND && event.wParam == kSidePanelId && event.lParam == kArtifactControlId) {
        // Bringing the artifact control back ends an artifact that waits.
        if (PendingArtifact() == kArtifactControlId)
            EndArtifactMode(1, 1);
        else
            SelectArtifact(kArtifactControlId, m_challenge ? m_challenge->GetHumanColor() : 1);
    }
    // The close button's event comes through here too, after the artifact change above, because
    // the base still has to put the control away.
    return CTacticalView::ReceiveEvent(event);
}
