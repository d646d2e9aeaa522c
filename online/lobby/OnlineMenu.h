#pragma once

// The commands of the online view's menu ("OnlineMenu" in Online.ini), each
// carried out by one handler on the view and its parts, and the move
// notation they choose (kept in User.ini by the view). The view owns it
// and hands it every menu command.

class COnlineGameView;

class COnlineMenu {
public:
    // The menu's command ids.
    enum Command : int {
        kInGameEntry = 6002, // enabled and disabled with the game commands; no command of its own
        kLeaveToo = 6003,
        kChallenge = 6004,
        kTakeback = 6006,
        kOfferDraw = 6007,
        kResign = 6008,
        kChessSet = 6009,
        kFlipBoard = 6011,
        kAlgebraic = 6013,
        kCoordinates = 6014,
        kCapturedPieces = 6015,
        kMoveList = 6016,
        kGuestLogin = 6019,
        kLeave = 6022,
        kSaveGame = 6026,
        kLobby = 6028,
        kOptions = 6029,
        kStopWatching = 6030,
        kPlayerInfo = 6032,
        kCredits = 6038,
    };

    explicit COnlineMenu(COnlineGameView &view) : m_view(view) {}

    void Run(int command);

    // The move list's notation: 2 short algebraic, 0 coordinates.
    int Notation() const { return m_notation; }
    void SetNotation(int notation) { m_notation = notation; }

private:
    // Leaving a game in play adjourns an account's game where the server
    // keeps such games, and resigns it elsewhere and always a guest's; the
    // question says which.
    void AskToLeave();
    void ChooseNotation(int notation);
    void ToggleCapturedPieces();
    void ToggleMoveList();
    void GuestLogin();
    void ToggleLobby();
    void ChooseSet();
    void SaveGame();

    COnlineGameView &m_view;
    int m_notation = 2;
};
