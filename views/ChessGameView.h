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

#include "chess/ChessBoard.h"
#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "chess/PGNHeader.h"
#include "chess/Random.h"
#include "display/StringIds.h"
#include "enginelink/EngineGame.h"
#include "views/ArtifactPlay.h"
#include "views/PlayedGameView.h"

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
    // A new engine for the run, in place of any that runs; 1 when it runs.
    int RestartEngine(CEngineGame::Run run = CEngineGame::Run::kPlay);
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
    void OnOpponentMoveIllegal() override { RestartEngine(); }

    // ---- the engine game's host
    CChessModel &EngineModel() override;
    void EnginePlayers(PlayerSetup *white, PlayerSetup *black) override;
    const CPersonality *EnginePersonality(const std::string &name) override;
    EngineGamePolicy EnginePolicy() override;
    bool EngineMoveAwaited() override;
    bool EngineMayStart() override;
    void OnEngineMove(const ChessMoveClass &move) override;
    // The hint artifact's move, shown in a message box.
    void OnEngineHint(const ChessMoveClass &move) override;
    void OnEngineLost(EngineLoss loss, int inARow) override;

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
};
