#pragma once

// The game against the computer (or between two people at one screen, or
// between two engine opponents).
//
// The view holds the game (CChessModel with its clock) and both players'
// set-ups. It owns its components: the players' set-up editor (the
// record of the last set-up, section "SinglePlayerGameView" of User.ini,
// and the player panels' edits; PlayerSetupEditor.h), the opening book's
// answers (OpeningBookText.h), the flag of a person's clock (FlagFall.h),
// what holds the game still (the pause command, a dialog, the set-up
// palette; GameHold.h), the games read from files and the famous games
// (LoadedGames.h), the windows hidden while a position is set up
// (HiddenWindows.h) and the menu's commands (SinglePlayerMenu.h).
//
// Moves travel the played game's move path (PlayedGameView.h); after each
// one the view judges the end of the game (EndGame) and tells the engine
// (SendMoveToEngine). The engine's move comes to OnEngineMove and slides
// across the board first.
//
// The engine is restarted rather than repaired: whenever the game changes
// in a way "undo" and moves cannot follow (new game, swapped sides, edited
// players, an illegal engine move, the end of a hint or advice run,
// reactivation) the engine control is replaced and the new engine is set
// up from the game as it stands (SinglePlayerEngine.cpp).
//
// Once a game is decided (mate, stalemate, a draw rule, a flag fall,
// resignation, an agreed draw) no move is accepted and a late engine move
// is dropped; the player can still go through the moves, take back a move
// that led to a mate or a drawn position and play on from there, or start
// a new game. An engine that dies or never answers is told to the player
// and replaced.
//
// One rule ties the game to its engine, kept after every command, move and
// engine event (KeepGameInStep): the game goes on when nothing holds it
// (GameHold.h) and it is not decided. While it goes on and the engine's
// side is to move, the engine has been told to think on the position shown
// (wherever in the moves that is: after a takeback or a step forward too),
// and the clock of the side to move runs from the first move on; the engine
// is never told to think while a person is to move, and while the game
// does not go on the engine is halted and the clocks stand. The status line
// says "Thinking..." exactly when the engine's side is to move in a game
// that goes on, and that the clocks are stopped while the pause command
// holds the game. An engine given up for good stops its side's clock.

#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "chess/PGNHeader.h"
#include "display/MusicTrack.h"
#include "enginelink/EngineGame.h"
#include "views/FlagFall.h"
#include "views/GameHold.h"
#include "views/GameSetup.h"
#include "views/HiddenWindows.h"
#include "views/LoadedGames.h"
#include "views/OpeningBookText.h"
#include "views/PlayedGameView.h"
#include "views/PlayerSetupEditor.h"
#include "views/SinglePlayerMenu.h"

#include <string>

class CPersonality;

class CSinglePlayerGameView : public CPlayedGameView, private IEngineGameHost {
public:
    static constexpr int kViewId = 8999;
    static constexpr const char *kSection = "SinglePlayerGameView";

    explicit CSinglePlayerGameView(CDisplay *display);
    ~CSinglePlayerGameView() override;

    // Builds the view and starts a new game; 0 when the board cannot be made.
    virtual int OnCreate();

    // ---- the base's operations
    int OnTimer(const PaneEvent &event) override;
    int OnChar(int code, intptr_t data) override;
    void OnMenuCommand(int command) override { m_menu.Run(command); }
    void OnResignConfirmed() override;
    void OnDiscardConfirmed() override { m_menu.RunConfirmed(); }
    void Pause(int pause) override;
    int OnPlayerPanelCommand(CPlayerDlg *panel, int command) override;
    int OnMoveListCommand(intptr_t moveListEvent) override;
    int OnAdviceRequest(int seconds) override;
    int OnAnnotationCommand(int command) override;
    int ShowThinking(int show) override;
    // The main screen acts on "closed": leaving the game closes the view.
    void ReportToParent(int result) override;

    // ---- the game
    int EndGame();
    // The move just added reaches the engine (fromEngine: the engine made it).
    int SendMoveToEngine(int fromEngine);
    // The engine's move: it slides across the board, then is played.
    void OnEngineMove(const ChessMoveClass &move) override;
    void NewGame();
    int Takeback();
    void Forward();
    void GotoMove(int ply);
    int SetNotation(int notation);
    void CommitAnnotation();
    // The information pages for the current move; the thinking table is
    // emptied unless `keepThinking` (the engine's move was just played: the
    // lines that chose it stay readable until the engine thinks again).
    void UpdateInfoPane(bool keepThinking = false);

    // ---- the engine (SinglePlayerEngine.cpp)
    // Nothing holds the game and it is not decided.
    bool GameGoesOn();
    // Sets the engine thinking or halts it, and runs or stops the clock, as
    // the rule above says; then the status line.
    void KeepGameInStep();
    // An engine move still sliding across the board is played at once, so
    // that a command that changes the game finds it in step with the engine.
    void LandEngineMove();
    // A new engine for the run, in place of any that runs; 1 when it runs.
    int RestartEngine(CEngineGame::Run run = CEngineGame::Run::kPlay, int adviceSeconds = 0);
    // Restarts a playing engine when a player is an engine or the thinking
    // page is shown, else lets the engine go.
    void RestartOrDropEngine();
    int OnEngineOutput(intptr_t value) override;
    // The engine the view plays with; its pane (null without an engine).
    CEngineGame &EngineGame() { return m_engineGame; }
    CEngineControl *EngineControl() const { return m_engineGame.Control(); }

    // ---- the players (SinglePlayerPlayers.cpp)
    // An unfinished edit of the player panels ends as their tick ends it:
    // the players chosen there become the game's and the set-up's.
    void TakeEditsOfPanels();
    // An unfinished edit is dropped: the panels show the game's players
    // again and the game goes on with them.
    void DropEditsOfPanels();

    // ---- positions and loaded games (SinglePlayerPositions.cpp)
    // The set-up palette on the position shown, the windows around the
    // board hidden; the game waits.
    void StartPositionSetup();
    int OnSetupCommand(int result) override;
    // A game the file dialog read (into the loaded games' scratch records)
    // becomes the game.
    void OnLoadGameResult(int result) override;
    void OnHistoricalGameChosen(int number) override;
    // The sound switch and the music theme of the options dialog.
    void OnOptionsDialogClosed() override;
    // The new-game dialog on the players shown; OK starts a game with them.
    int ShowNewGameDialog();
    // The player's single-player profile.
    int ShowProfile();
    CDialog *ProfileDialog() const { return m_profileDialog.get(); }

protected:
    int OnCommand(int id, intptr_t value) override;

public:
    // ---- reading the view
    CChessModel &Model() { return m_model; }
    PGNHeaderClass &Header() { return m_header; }
    CGameSetup &GameSetup() { return m_players.Setup(); }
    CPlayerSetupEditor &Players() { return m_players; }
    COpeningBookText &OpeningBook() { return m_openingBook; }
    int IsGameLoaded() const { return m_gameIsLoaded; }
    // Moves were played since this game began or was loaded: a new game,
    // a load or a famous game would lose them.
    bool HasMovesToLose() const { return m_movesPlayed && m_model.GetMoveCount() > 0; }
    int IsEngine(int white) const { return white ? m_header.white.isComputer : m_header.black.isComputer; }
    // The side to move is played by the engine.
    int EngineToMove();
    // The engine is searching: for its move, a hint, advice or analysis.
    int IsEngineThinking();
    void UpdateStatusLine() override;

private:
    // ---- the move path's hooks
    int PersonToMove() override { return !EngineToMove(); }
    CChessModel &PlayedModel() override { return m_model; }
    void AfterMove(int fromOpponent) override;
    void OnMoveAdded(int moverIsWhite) override;
    void OnLateEngineMove() override { RestartOrDropEngine(); }
    void OnOpponentMoveIllegal() override { RestartEngine(); }
    // The thinking page, wanting lines, got none for the engine's move: it
    // says so (and why, for an opponent who shows only long searches).
    void NoteSilentEngine();
    const char *LogName() const override { return "CSinglePlayerGameView"; }

    // ---- the engine game's host (SinglePlayerEngine.cpp)
    CChessModel &EngineModel() override;
    void EnginePlayers(PlayerSetup *white, PlayerSetup *black) override;
    const CPersonality *EnginePersonality(const std::string &name) override;
    EngineGamePolicy EnginePolicy() override;
    bool EngineMoveAwaited() override;
    bool EngineMayStart() override;
    void OnEngineHint(const ChessMoveClass &move) override;
    void OnEngineAdvice(const ChessMoveClass &move, const std::string &lastLine) override;
    void OnEngineThinking(const char *line, const HistoryMoveClass *hint) override;
    void OnEngineDrawAnswer(bool accepted) override;
    void OnEngineSetUp() override;
    void OnEngineLost(EngineLoss loss, int inARow) override;

    void RefreshAfterNavigation();
    // The players the panels show become the set-up in User.ini.
    void SaveChoiceOfPanels();
    CPersonality *PersonalityOf(const PlayerSetup &player);
    void TellPlayer(int entry, const char *fallback);

    COpeningBookText m_openingBook;
    CPlayerSetupEditor m_players; // the last set-up and the panels' edits
    PGNHeaderClass m_header;
    CChessModel m_model;
    CEngineGame m_engineGame{this};
    CGameHold m_hold;
    CFlagFall m_flagFall;
    int m_notation = 2;
    CLoadedGames m_loaded;
    CHiddenWindows m_hiddenWindows;
    CSinglePlayerMenu m_menu;
    int m_resultRecorded = 0; // the profile counted this game's end
    PanePtr<CDialog> m_profileDialog;
    void RecordResult();
    // A loaded or famous game is shown: its players are that game's and are
    // never written to the player's set-up.
    int m_gameIsLoaded = 0;
    bool m_movesPlayed = false; // since the game began or was loaded
    // TakeOverGame: a loaded or famous game becomes the game.
    void TakeOverGame(int showClocks);
};
