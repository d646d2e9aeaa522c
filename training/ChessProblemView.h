#pragma once

// The adventure's problem challenge (child 5060 of the scenario view): the
// challenge's position, and one move to find.
//
// Create shows the challenge's start position over the location's backdrop
// with the side panel, the challenge box, the artifact control and the
// location's music. The player drags one move. A move the rules refuse
// fails the problem at once (verdict 16) without asking the challenge; a
// legal one is played and the challenge judges it from its short
// algebraic notation. A pawn that reaches the last rank first asks which
// piece it becomes (the base's promotion dialog), so a promotion can be
// the solution. The passed or failed dialog then plays the result music,
// and closing it reports (5060, 1) or (5060, 0) to the parent.
//
// One judgement per view: once a move is judged, the board takes no more.

#include "chess/ChessBoard.h"
#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "display/StringIds.h"
#include "views/ArtifactPlay.h"
#include "views/TacticalView.h"

class CIniFile;
class ProblemChallengeClass;
class ScenarioClass;

class CChessProblemView : public CTacticalView, public CArtifactPlay {
public:
    enum : int { kViewId = 5060 };
    static constexpr const char *kSection = "ChessProblemView";
    static constexpr const char *kDefaultBackdrop = "SmRoomWarm";
    // The result texts: the problem solved, the default failure, the time
    // limit passed, a move that is not the solution. They are the texts of
    // the adventure's verdicts (291 + verdict), the solved one included.
    static constexpr int kSolvedEntry = IDS_PROBLEM_SOLVED;
    static constexpr int kResultEntry = IDS_CHALLENGE_VERDICTFIRST;
    static constexpr int kTooSlowEntry = IDS_TRAINING_TOOSLOW;
    static constexpr int kWrongMoveEntry = IDS_PROBLEM_WRONGMOVE;

    explicit CChessProblemView(CDisplay *display);
    ~CChessProblemView() override;

    // Forgets the scenario and the challenge.
    void Reset();
    // Builds the view for the challenge; 0 without a scenario or challenge.
    // The location INI (may be null) gives the backdrop and the music.
    int Create(ScenarioClass *scenario, ProblemChallengeClass *challenge, CIniFile *locationIni);

    int ReceiveEvent(const PaneEvent &event) override;
    // A completed drag off its own square is the player's move (CheckMove,
    // or the promotion question first); everything else is ignored.
    int OnBoardInput(intptr_t boardEvent) override;
    int OnPromotionChosen(int kind) override;
    // Judges the player's move and shows the result; 0.
    int CheckMove();
    // The result music and dialog for a verdict; 0.
    int ShowResult(int verdict);

    CChessModel &Model() { return m_model; }
    const ChessBoardClass &StartPosition() const { return m_board; }
    const HistoryMoveClass &PlayerMove() const { return m_playerMove; }
    ScenarioClass *Scenario() const { return m_scenario; }
    // The last verdict (0 before a move was judged).
    int Verdict() const { return m_verdict; }
    int IsPromotionPending() const { return m_promotionPending; }
    const MusicTrack &WinMusic() const { return m_music.Win(); }
    const MusicTrack &LoseMusic() const { return m_music.Lose(); }

private:
    ScenarioClass *m_scenario = nullptr; // not owned
    CChessModel m_model;
    ChessBoardClass m_board;
    ProblemChallengeClass *m_challenge = nullptr; // not owned
    HistoryMoveClass m_playerMove;
    int m_verdict = 0;
    int m_promotionPending = 0;
};
