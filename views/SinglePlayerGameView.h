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
// one the view judges the end of the game (EndGame) and brings the engine
// in step (SendMoveToEngine). The engine's move comes to OnEngineMove and
// slides across the board first.
//
// The commands change only the game: the model (moves, steps through the
// moves), what holds it (GameHold.h), the players, a hint or advice asked
// for, a draw offer. One place then decides, from the game alone, what the
// engine is to do, which clock runs and what the status line says
// (KeepGameInStep, with the decision of GameStep.h), after every command,
// move and engine event and on each frame: it starts the engine run the
// game wants when another one runs, or the one that runs was set up for
// other players, another game or without its thinking lines (a new engine
// is set up from the game as it stands), and gives it the game's line and
// task, of which the engine is sent only what it was not told yet
// (CEngineGame::Follow). The engine is restarted rather than repaired
// where "undo" and moves cannot follow: a new game, swapped or edited
// players, a hint or advice run begun or ended, an engine that refused our
// game or moved an illegal move, coming back to the window.
//
// Once a game is decided (mate, stalemate, a draw rule, a flag fall,
// resignation, an agreed draw) no move is accepted and a late engine move
// is dropped; the player can still go through the moves, take back a move
// that led to a mate or a drawn position and play on from there, or start
// a new game. A game that ends where play was taken up behind the end of
// its line (a resignation, an agreed draw, a flag) is the game up to there:
// the moves after it leave the line, as a move played there would leave
// them. An engine that dies or never answers is told to the player and
// replaced.
//
// The game goes on when nothing holds it, it is not decided and the
// position shown is the end of its main line. While the player goes
// through the moves behind the end (Take Back, the move list, a loaded
// game shown from its start) the game is held: the engine follows the
// position shown in force mode, both clocks stand and the status line says
// the moves are being gone through. Play takes up again at the end (Forward,
// the move list), with a move made from the position shown (it ends the
// line), or with Force Move (the engine plays from the position shown).
// A hint or advice run serves the position it was asked for: any command
// that changes the position shown or the players ends it, and the playing
// engine comes back. A hold does not: the run searches on under the pause,
// a dialog or a question (or is started again after a hold that lets every
// engine go), and an answer that comes under the hold shows once the game
// goes on. An engine that never started,
// or was given up, is said ("No engine") and its side's clock stands; a new
// game or a loaded one tries again.

#include "chess/ChessModel.h"
#include "chess/HistoryMove.h"
#include "chess/PGNHeader.h"
#include "display/MusicTrack.h"
#include "enginelink/EngineGame.h"
#include "views/FlagFall.h"
#include "views/GameHold.h"
#include "views/GameSetup.h"
#include "views/GameStep.h"
#include "views/HiddenWindows.h"
#include "views/LoadedGames.h"
#include "views/OpeningBookText.h"
#include "views/PlayedGameView.h"
#include "views/PlayerSetupEditor.h"
#include "views/SinglePlayerMenu.h"

#include <string>
#include <vector>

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
    // The questions over the game in play (resign, start another game,
    // leave it) hold it while they are open; No gives it back as it stood.
    void OnResignAnswered(bool yes) override;
    void OnDiscardAnswered(bool yes) override { m_menu.Answered(yes); }
    // The Exit button, Escape, the menu's Leave: "Leave this game...?",
    // saying so when the game would be lost (HasSomethingToLose).
    void AskToLeave() override;
    void OnLeaveAnswered(bool yes) override;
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
    // The move just added reaches the engine: play goes on from it, and the
    // engine is brought in step (fromEngine: the engine made it).
    int SendMoveToEngine(int fromEngine);
    // The engine's move: it slides across the board, then is played.
    void OnEngineMove(const ChessMoveClass &move) override;
    void NewGame();
    int Takeback();
    void Forward();
    void GotoMove(int ply);
    // The game about to end by a resignation or an agreement is shown
    // where it stands: at the end of its line, unless play was taken up
    // behind it (then it ends there, and its line with it). False when the
    // game shown there is decided already.
    bool ShowGamePlayed();
    int SetNotation(int notation);
    void CommitAnnotation();
    // The information pages for the current move; the thinking table is
    // emptied unless `keepThinking` (the engine's move was just played: the
    // lines that chose it stay readable until the engine thinks again).
    void UpdateInfoPane(bool keepThinking = false);

    // ---- the engine (SinglePlayerEngine.cpp)
    // The game as the decision reads it, and the decision (GameStep.h).
    GameStepInput ReadGame();
    GameStep DecideStep() { return DecideGameStep(ReadGame()); }
    // Nothing holds the game, it is not decided and the position shown is
    // the end of its line.
    bool GameGoesOn() { return DecideStep().goesOn; }
    // The one place that tells the engine anything: the run the game wants,
    // the game's line and the engine's task, the clock and the status line,
    // as the decision says.
    void KeepGameInStep();
    // Asks a hint for the person to move (the Hint command).
    void AskHint();
    // The player offers the engine a draw (the Offer Draw command); false
    // when an offer stands already or there is no engine to offer it to.
    bool OfferDraw();
    bool DrawOfferStands() const { return m_drawOffer.standing; }
    // Force Move: the engine's side moves at once, from the position shown.
    void ForceMove();
    // A hint or advice asked and not shown yet (its answer may wait for the
    // game to go on).
    bool AskPending() const { return m_ask.kind != GameStepInput::Ask::kNone; }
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
    // The game was written to a file as it stands: it has nothing to lose.
    void OnGameSaved() override;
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
    // Escape's boxes besides the base's: the players' edit is dropped (as a
    // command of the menu drops it) and the set-up palette is left as its
    // Cancel leaves it.
    bool CloseBox(CPane *window) override;

public:
    // ---- reading the view
    CChessModel &Model() { return m_model; }
    PGNHeaderClass &Header() { return m_header; }
    CGameSetup &GameSetup() { return m_players.Setup(); }
    CPlayerSetupEditor &Players() { return m_players; }
    COpeningBookText &OpeningBook() { return m_openingBook; }
    int IsGameLoaded() const { return m_gameIsLoaded; }
    // What leaving this game for another (a new game, a load, a famous
    // game, the lessons or the drills) or for the main menu would lose:
    // the moves played since it began, was loaded or was last saved, or a
    // position set up since then that is not the standard start (the
    // position, while no move was played from it). A game just saved, and
    // one loaded, has nothing to lose until a move is played or another
    // position set up.
    CGameViewBar::Loss WhatWouldBeLost() const;
    bool HasSomethingToLose() const { return WhatWouldBeLost() != CGameViewBar::Loss::kNothing; }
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
    // The engine's game still holds its move: the next step takes it back.
    void OnLateEngineMove() override { KeepGameInStep(); }
    void OnOpponentMoveIllegal() override;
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
    std::string EngineGameKey() override;
    void OnEngineHint(const ChessMoveClass &move) override;
    void OnEngineAdvice(const ChessMoveClass &move, const std::string &lastLine) override;
    void OnEngineThinking(const char *line, const HistoryMoveClass *hint) override;
    void OnEngineDrawAnswer(bool accepted) override;
    void OnEngineSetUp() override;
    void OnEngineSettled() override { KeepGameInStep(); }
    void OnEngineLost(EngineLoss loss, int inARow) override;
    // The clocks stand while a failed engine is ended and replaced.
    void OnEngineReplacing() override { m_model.RunClock(false); }

    void RefreshAfterNavigation();
    // A playing engine was set up for the game as it stands: its players
    // and start (EngineGameKey) and the thinking lines now wanted; one not
    // set up yet fits (it is set up from the game as it stands).
    bool EngineFitsGame();
    // The engine run the decision wants is the one that runs, or is started.
    void KeepEngineRun(const GameStep &step);
    void BeforeNewEngine() override;
    // What a hint or advice was asked for: the game, the players and the
    // position shown.
    std::string AskKey();
    // The players the panels show become the set-up in User.ini.
    void SaveChoiceOfPanels();
    CPersonality *PersonalityOf(const PlayerSetup &player);
    // A box that tells the player what happened. One that comes while the
    // view is being made waits for its first frame: the screen that made it
    // gives the view the keys after, and the box would not take Return.
    void TellPlayer(const std::string &text);
    std::string m_toldOnFirstFrame;
    bool m_hadFrame = false;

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
    // Since the game began, was loaded or was last saved: moves were
    // played, or a position that is not the standard start was set up.
    bool m_movesPlayed = false;
    bool m_positionSetUp = false;
    // Play goes on from the position shown though moves follow it in the
    // main line (a move made there, Force Move); a step through the moves
    // ends it.
    bool m_playsOnHere = false;
    // Counts the games (new, loaded, set up): an engine set up for another
    // game is replaced.
    int m_gameNumber = 0;
    // A hint or advice asked for the position shown. It stands over a hold
    // (the pause, a dialog, a question), searching on; an answer that comes
    // while the game is held is kept, and shown once it goes on.
    struct Ask {
        GameStepInput::Ask kind = GameStepInput::Ask::kNone;
        int seconds = 0;
        std::string key; // AskKey when asked
        bool answered = false;
        ChessMoveClass move;  // the answer
        std::string lastLine; // advice: the engine's last thinking line
    };
    Ask m_ask;
    // The engine's answer to the ask that stands is kept (one nobody asked
    // for is dropped), and the game brought in step: its engine gives way,
    // and the answer shows at once unless the game is held.
    void KeepAnswer(GameStepInput::Ask kind, const ChessMoveClass &move, const std::string &lastLine);
    // The kept answer shows: the hint's arrow and move, or the advice.
    void ShowAnswer();
    void ShowHint(const ChessMoveClass &move);
    void ShowAdvice(const ChessMoveClass &move, const std::string &lastLine);
    // The player's draw offer: it stands, over any engine that replaces
    // another, until the engine answers it or lets it pass with its move,
    // or a new game, other players or a move taken back past it (the game's
    // key and ply when it was made) withdraw it. Accepted while the game is
    // held (a dialog, a list, the pause), it ends the game only once the
    // game goes on again: nothing of a game held ends.
    struct DrawOffer {
        bool standing = false;
        std::string key;
        int ply = 0;
        bool accepted = false;
    };
    DrawOffer m_drawOffer;
    // A new game, other players or a move taken back past it withdrew the
    // offer.
    bool DrawOfferWithdrawn();
    // The hold changed: a draw accepted while it held ends the game now
    // that it goes on; then the game is kept in step.
    void OnHoldChanged();
    // The draw is agreed, in the game played.
    void AgreeDraw();
    // TakeOverGame: a loaded or famous game becomes the game.
    void TakeOverGame(int showClocks);
};
