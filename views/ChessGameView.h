#pragma once

// The adventure's game challenge: a game against the opponent the challenge
// names, from the position it sets up with the player's retinue, with the
// player's artifacts at hand, judged by the challenge after every move.
//
// The adventure screen makes it as its child (id 5020) and calls Create;
// the view reports (5020, 1) for a passed challenge and (5020, 0) for a
// failed or abandoned one when the player closes the result dialog (or at
// once for the auto-win artifact), and the screen deletes it.
//
// Moves travel the played game's move path (PlayedGameView.h), as in the
// game against the computer; the engine's move slides across the board
// before it is committed. After every committed move the challenge judges the game
// (EvaluateChallenge); a verdict ends it: status 14, the engine gone, the
// result dialog with the verdict's text and music. A game that ends by the
// rules without a verdict is passed when the player's side won.
//
// The artifacts (ChessGameViewArtifacts.cpp): board edits never become
// moves; the game restarts from the edited position with the engine to
// move, and the engine restarts with it. An edit that would leave a
// position the engine cannot play is refused and changes nothing.
//
// The engine and the clock are decided in one place (KeepBattleInStep,
// with the decision of BattleStep.h): the moves, the artifacts and the
// engine's own events change the battle alone, and the view then tells its
// engine only the difference from what it was told (CEngineGame::Follow),
// or starts the run the battle wants (the playing engine, or a hint), and
// runs the clock of the side to move or lets it stand; while the leave
// question is open the battle stands (BattleStep.h). A hint is asked
// for the position shown (HintKey) by the artifact that asked; it is shown
// and that artifact spent when it comes for that position, once no box the
// player has open would be covered by it, and it is dropped unseen and
// unspent when its position goes.

#include "chess/ChessBoard.h"
#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "chess/PGNHeader.h"
#include "chess/Random.h"
#include "display/StringIds.h"
#include "enginelink/EngineGame.h"
#include "views/ArtifactPlay.h"
#include "views/BattleStep.h"
#include "views/PlayedGameView.h"

#include <string>
#include <vector>

class ChallengeClass;
class GameChallengeClass;
class CIniFile;
class InventoryClass;

class CChessGameView : public CPlayedGameView, public CArtifactPlay, private IEngineGameHost {
public:
    static constexpr int kViewId = 5020;
    static constexpr const char *kSection = "ChessGameView";
    static constexpr const char *kDefaultBackdrop = "SmRoomWarm";
    static constexpr int kSideQuestionEvent = 7250;
    static constexpr int kSideQuestionEntry = IDS_ADVENTURE_SIDEQUESTION;
    static constexpr int kSideCaptionEntry = IDS_ADVENTURE_SIDECAPTION;
    static constexpr int kEngineBusyEntry = IDS_ARTIFACT_NOTYOURMOVE;
    static constexpr int kHintEntry = IDS_ARTIFACT_HINT;
    static constexpr int kEarthquakeFailedEntry = IDS_ARTIFACT_NOSAFESQUARE;
    static constexpr int kResultTextBase = IDS_CHALLENGE_VERDICTFIRST; // + the verdict

    explicit CChessGameView(CDisplay *display);
    ~CChessGameView() override;

    // Builds the view for a game (or study) challenge of the scenario;
    // 0 (with a log line) when the challenge is no game or its start
    // position cannot be played. The location INI gives the backdrop and
    // the music of the scenario's current location.
    virtual int Create(ScenarioClass *scenario, ChallengeClass *challenge, CIniFile *locationIni);
    // Takes a piece off (square 0-63); with refuseIllegal an unplayable
    // result is refused. 1 when done.
    virtual int RemovePieceAt(int square, int refuseIllegal);
    virtual void SwapSideToMove();
    virtual int PlacePieceRandomly(ChessBoardClass &board, int kind, int colour, int excluded, int checkFlag);
    // With the flag the game goes on from its position with the engine to
    // move; the engine restarts, the board and the move list are redrawn.
    virtual void ResetBoardViews(int engineToMove);

    // ---- the base's operations
    int ReceiveEvent(const PaneEvent &event) override;
    int OnTimer(const PaneEvent &event) override;
    // The leave question (the challenge's own, "Give up this challenge...?"):
    // the battle stands while it is open, and only once it was asked; Yes
    // gives the challenge up, No lets the battle go on as it stood.
    void AskToLeave() override;
    void OnLeaveAnswered(bool yes) override;
    bool LeaveAsked() const { return m_leaveAsked; }
    // A challenge is never given up on one key: Escape closes an open menu,
    // else asks the leave question.
    int OnChar(int code, intptr_t data) override;
    int ShowArtifactTargets(ArtifactClass *artifact) override;
    int IsArtifactTarget(ArtifactClass *artifact, int square, int value) override;
    int UseMoveHintArtifact() override;
    int OnMoveHintShown(int value) override;
    int UseTakebackArtifact(int index) override;
    int UseTimeSlowerArtifact(int index) override;
    int UseBlowUpArtifact(int index, int square) override;
    int UseEye4EyeArtifact(int index, int square) override;
    int UseTrapdoorArtifact(int index, int square) override;
    int UsePolymorphArtifact(int index, int square) override;
    int UseResurrectionArtifact(int index, int square) override;
    int UseHyperspaceArtifact(int index) override;
    int UseEarthquakeArtifact(int index) override;
    int ApplyBefuddle(int value) override;
    int UseAutoWinArtifact(int index) override;

    // ---- the game
    // Judges the game; 1 when it ended (by a verdict or by the rules).
    int CheckGameOver();
    // The challenge's verdict on the game as it stands.
    int EvaluateChallenge(int *passed, int *ended, int attempted, int repetition, int fiftyMoves);
    // The move just added reaches the engine (fromEngine: the engine made it).
    int SendMoveToEngine(int fromEngine);
    void SetupOpponent(int playerIsWhite);
    // The player's colour was chosen in the side question (1 white, 2 black).
    void OnSideChosen(int side);

    // ---- reading the view
    CChessModel &Model() { return m_model; }
    PGNHeaderClass &Header() { return m_header; }
    const ChessBoardClass &StartBoard() const { return m_startBoard; }
    GameChallengeClass *Challenge() const { return m_challenge; }
    ScenarioClass *Scenario() const { return m_scenario; }
    int PlayerSide() const { return m_playerSide; }
    int EngineSide() const { return m_playerSide == 2 ? 1 : 2; }
    int HumanToMove();
    int IsDecided() override;
    int PersonToMove() override { return HumanToMove(); }
    int PendingFromEngine() const { return PendingFromOpponent(); }
    int IsBefuddleArmed() const { return m_befuddleArmed; }
    int LastVerdict() const { return m_lastVerdict; }
    int IsAnswered() const { return m_answered; }
    // The random source of the artifacts; tests seed it.
    RandomClass &Random() { return m_random; }
    int EngineRestarts() const { return m_engineGame.RestartsInARow(); }

    // ---- the engine
    // Brings the engine in step with the battle: the run it wants, and what
    // the playing engine is told (see the header). Called after every
    // change of the battle and on every frame.
    void KeepBattleInStep();
    // What the battle is and does now, read from the view.
    BattleStepInput ReadBattle();
    BattleStep DecideStep() { return DecideBattleStep(ReadBattle()); }
    // The artifact `index` asks a hint for the position shown (the player
    // to move); one already asked for it stands.
    void AskHint(int index);
    // The position a hint is asked for: the battle, the ply, the position.
    std::string HintKey();
    // A hint asked for the position shown, answered or not yet.
    bool HintAsked() { return m_hint.asked && m_hint.key == HintKey(); }
    int OnEngineOutput(intptr_t value) override;
    // The engine the view plays with; its pane (null without an engine).
    CEngineGame &EngineGame() { return m_engineGame; }
    CEngineControl *EngineControl() const { return m_engineGame.Control(); }

private:
    // ---- the move path's hooks
    CChessModel &PlayedModel() override { return m_model; }
    void AfterMove(int fromOpponent) override;
    void OnMoveAdded(int moverIsWhite) override;
    void OnBoardEvent(const BoardEvent &e) override;
    void PlayMoveSound(const char *key) override;
    const char *LogName() const override { return "CChessGameView"; }
    void OnOpponentMoveIllegal() override;
    void OnLateEngineMove() override { KeepBattleInStep(); }

    // ---- the engine game's host
    CChessModel &EngineModel() override;
    void EnginePlayers(PlayerSetup *white, PlayerSetup *black) override;
    const CPersonality *EnginePersonality(const std::string &name) override;
    EngineGamePolicy EnginePolicy() override;
    bool EngineMoveAwaited() override;
    bool EngineMayStart() override;
    std::string EngineGameKey() override;
    void OnEngineMove(const ChessMoveClass &move) override;
    // The hint's move: kept for the hint asked, and shown when it may be.
    void OnEngineHint(const ChessMoveClass &move) override;
    void OnEngineSetUp() override { KeepBattleInStep(); }
    void OnEngineSettled() override { KeepBattleInStep(); }
    void OnEngineLost(EngineLoss loss, int inARow) override;
    // The clocks stand while a failed engine is ended and replaced.
    void OnEngineReplacing() override { m_model.RunClock(false); }

    // ---- the one place that decides
    // Starts the run the step wants unless the running engine serves it.
    void KeepEngineRun(const BattleStep &step);
    // The hint that came is shown (its arrow, its box) and the artifact that
    // asked spent, unless a box the player has open would be covered.
    void ShowHintWhenFree();
    // The hint asked is let go without a box and without spending.
    void DropHint(const char *why);

    void ApplyEditedBoard(const ChessBoardClass &board);
    void ShowSideQuestion();
    ArtifactClass *PendingArtifactObject();

    const InventoryClass *m_retinue = nullptr; // the scenario's
    GameChallengeClass *m_challenge = nullptr; // not owned
    ScenarioClass *m_scenario = nullptr;       // not owned
    int m_playerSide = 0;                      // 0 until known
    CChessModel m_model;
    CEngineGame m_engineGame{this};
    PGNHeaderClass m_header;
    ChessBoardClass m_startBoard;
    int m_answered = 1;    // the player's colour is known
    int m_lastVerdict = 0; // the challenge's last verdict
    RandomClass m_random;
    // Counts the battle's starts (the colour chosen, every board edit, each
    // reset of the game to a new position): an engine set up for another
    // start is replaced.
    int m_battle = 0;
    // A move was made in this battle: its clocks have started.
    bool m_clocksStarted = false;
    // The Sandglass holds the clocks for the rest of the player's turn.
    bool m_clocksHeld = false;
    // The leave question is open: the battle stands.
    bool m_leaveAsked = false;
    // The hint asked: for which position (HintKey), by which artifact, and
    // its move once it came.
    struct HintAsk {
        bool asked = false;
        std::string key;
        int artifact = -1;
        bool answered = false;
        ChessMoveClass move;
    };
    HintAsk m_hint;
    std::string m_hintRunKey; // the key the running hint engine searches
};
