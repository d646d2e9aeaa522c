#pragma once

// The commands of the single-player game's menu ("SinglePlayerGameMenu" in
// GameView.ini), each carried out by one handler on the game view's public
// operations. A command other than "Players" first drops the unfinished
// edits of the player panels; "New Game..." takes them in, so its dialog
// offers what the panels show. The view owns it and hands it every menu
// command; it holds only the command waiting for an answer.

class CGameHold;
class CLoadedGames;
class CSinglePlayerGameView;

class CSinglePlayerMenu {
public:
    // The menu's command ids.
    enum Command : int {
        kDrills = 6002,
        kLessons = 6003,
        kLeave = 6004,
        kClose = 6005,
        kLoadGame = 6006,
        kSaveGame = 6007,
        kNewGame = 6008,
        kPlayers = 6009,
        kSetUpPosition = 6010,
        kCreateOpponent = 6011,
        kTakeback = 6012,
        kForward = 6013,
        kMoveNow = 6014,
        kPause = 6016,
        kOfferDraw = 6017,
        kResign = 6018,
        kSwitchSides = 6019,
        kHint = 6020,
        kAdvice = 6021,
        kThinking = 6023,
        kAnnotations = 6024,
        kOpeningBook = 6025,
        kChessSet = 6027,
        kFlipBoard = 6028,
        kOptions = 6029,
        kCapturedPieces = 6033,
        kMoveInformation = 6035,
        kAlgebraic = 6036,
        kCoordinates = 6037,
        kCredits = 6038,
        kFamousGames = 6039,
        kNewGameDialog = 6040,
        kRecord = 6041,
    };

    CSinglePlayerMenu(CSinglePlayerGameView &view, CGameHold &hold, CLoadedGames &loaded)
        : m_view(view), m_hold(hold), m_loaded(loaded)
    {}

    // New game, New Game..., load, famous games, the lessons and the drills
    // throw the game away: when it would be lost (moves played, a position
    // set up; CSinglePlayerGameView::HasSomethingToLose) they are carried
    // out only after a Yes to "Start another game?", the game standing
    // while he is asked. Leave and Close then ask the Exit button's
    // question.
    void Run(int command);
    // The answer to that question: Yes carries out the command asked about,
    // No lets the game go on.
    void Answered(bool yes);

private:
    void Carry(int command);
    // The command itself.
    void Act(int command);
    // The main screen opens the drills (2) or the lessons (1) in place of the game.
    void SwitchTo(int page);
    // The file dialog, or the famous games' list: the game waits under it.
    void LoadGame();
    void FamousGames();
    void EditPlayers();
    void CreateOpponent();
    // Against the engine a takeback gives the move back to the person.
    void TakeBack();
    void MoveNow();
    void OfferDraw();
    void Resign();
    void SwitchSides();
    void Hint();

    CSinglePlayerGameView &m_view;
    CGameHold &m_hold;
    CLoadedGames &m_loaded;
    int m_asked = 0; // the command waiting for the player's answer
};
