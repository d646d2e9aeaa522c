#pragma once

// The adventure's puzzle challenge (child 5040 of the scenario view): the
// player arranges pieces with the set-up palette and hands the board in.
//
// Create shows the challenge's start position in the set-up palette over
// the location's backdrop, with the side panel, the challenge box, the
// artifact control and the location's music. The palette offers only the
// pieces the puzzle allows: a placement puzzle its one white piece, which
// is taken as the tool at once; a board to match every piece. The palette's
// accept button hands the board to the challenge (a placement puzzle is
// judged by CheckPlacementPuzzle, a board to match by comparing boards) and
// opens the passed or failed dialog with the result music; closing it
// reports (5040, 1) or (5040, 0) to the parent. The palette's cancel gives
// up: (5040, 0) at once, without a dialog.
//
// The palette's place is kept under [PuzzleView] SetupControl of User.ini;
// the first time it comes from [SetupDlg] PX and PY of the application INI.

#include "chess/ChessBoard.h"
#include "chess/ChessModel.h"
#include "views/ArtifactPlay.h"
#include "views/TacticalView.h"

class CIniFile;
class PuzzleChallengeClass;
class ScenarioClass;

class CPuzzleView : public CTacticalView, public CArtifactPlay {
public:
    enum : int { kViewId = 5040 };
    static constexpr const char *kSection = "PuzzleView";
    static constexpr const char *kDefaultBackdrop = "SmRoomWarm";
    static constexpr const char *kSetupKey = "SetupControl";

    explicit CPuzzleView(CDisplay *display);
    ~CPuzzleView() override;

    // Builds the view for the challenge at the scenario's current location;
    // 0 when there is none or it is not a puzzle. The location INI (may be
    // null) gives the backdrop and the music.
    int Create(ScenarioClass *scenario, CIniFile *locationIni);

    int ReceiveEvent(const PaneEvent &event) override;
    // The board is edited through the set-up palette only.
    int OnBoardInput(intptr_t) override { return 0; }
    // 2000 (accept) judges the board, 2001 (cancel) gives up; 1.
    int OnSetupCommand(int command) override;
    // Judges the palette's board and shows the result.
    virtual void CheckSolution();
    // Reports (5040, 0) to the parent.
    virtual void GiveUp();

    // The text a verdict shows (an entry of the string table).
    static int ResultEntry(int verdict);

    CChessModel &Model() { return m_model; }
    const ChessBoardClass &StartPosition() const { return m_board; }
    ScenarioClass *Scenario() const { return m_scenario; }
    PuzzleChallengeClass *Challenge() const { return m_challenge; }
    // The last verdict (0 before the board was handed in).
    int Verdict() const { return m_verdict; }
    const MusicTrack &WinMusic() const { return m_music.Win(); }
    const MusicTrack &LoseMusic() const { return m_music.Lose(); }

private:
    // The palette's first place, from the application INI, unless the
    // player's INI keeps one.
    void SeedSetupPlace();
    // Only the puzzle's pieces can be taken; a single one is taken at once.
    void LimitPalette();

    ChessBoardClass m_board;
    ScenarioClass *m_scenario = nullptr; // not owned
    CChessModel m_model;
    PuzzleChallengeClass *m_challenge = nullptr; // not owned
    int m_verdict = 0;
};
