#pragma once

// The floating windows of a game view: the two player panels, the move
// list, the captured pieces, and the adventure's artifact control and
// challenge box.
//
// They are top-level panes of the display (so they stack and take the
// mouse themselves) but the view owns them through this part, which holds
// each in a PanePtr (gone, it is off the display). Every window's place
// and visibility is kept under the view's section of User.ini
// ("x,y,visible") and restored when it is made again; a window that comes
// back hidden gets a button on the view's side panel that brings it back.

#include "ui/PanePtr.h"

class CArtifactControl;
class CCapturedView;
class CChessModel;
class CDialog;
class CDisplay;
class CFramePane;
class CGameViewBar;
class CMoveListControl;
class CPane;
class CPlayerDlg;
class CTacticalViewSettings;
class PlayerSetup;
class ScenarioClass;

class CGameViewWindows {
public:
    // The windows' pane ids.
    enum Ids : int {
        kArtifactControlId = 5300,
        kMoveListId = 5502,
        kChallengeBoxId = 5505,
        kPlayer1Id = 7227,
        kPlayer2Id = 7228,
        kCapturedId = 7236,
    };
    // The challenge box's text and its scroll controls.
    static constexpr int kTextId = 5201;
    static constexpr int kScrollUpId = 5901, kScrollDownId = 5902, kScrollSliderId = 5904;
    // The floating windows' layer.
    static constexpr int kLayer = 9980;

    // `owner` is the view: the windows' parent, their display. `bar` offers
    // the hidden windows; `settings` names the User.ini section.
    CGameViewWindows(CPane *owner, CGameViewBar &bar, const CTacticalViewSettings &settings);
    ~CGameViewWindows();
    CGameViewWindows(const CGameViewWindows &) = delete;
    CGameViewWindows &operator=(const CGameViewWindows &) = delete;

    // Each window in place of the one there was (whose place is saved
    // first); 0 when it cannot be made.
    int CreateMoveList(CChessModel *model, const char *section);
    int CreateCapturedView(CChessModel *model);
    // The artifacts window; where the player has put none, its default
    // place moves off `keepClear` (a view's own panel) to the screen's
    // right edge.
    int CreateArtifactControl(ScenarioClass *scenario, const CPane *keepClear = nullptr);
    // The challenge box with a description (null: the box's own text).
    int CreateChallengeBox(const char *description);
    int CreatePlayerPanels(CChessModel *model, const PlayerSetup players[2], int panel1IsWhite);
    // The artifact control's choice (the adventure screen keeps it between
    // challenges); nothing without a control.
    void SetArtifactIndex(int index);
    // Once a second: the players' clocks and frames.
    void UpdatePlayers();

    // The window of this id; null for an id that is not one of them.
    CPane *WindowOfId(int id) const;
    // The side panel's caption for a window of this id (a player panel's
    // player name); "" when there is none.
    const char *Caption(int id) const;
    // Shows the window of this id in front and takes its side-panel button
    // away; false for an id that is not one of them.
    bool Bring(int id);

    // Saves the places of the player panels and the move list.
    void SavePlaces();
    // Deletes every window; the artifact control's and challenge box's
    // places are saved first.
    void DeleteAll();

    // A window's place and visibility under `section` of the user INI.
    static void SaveWindow(CDisplay *display, const char *section, CPane *window, const char *key);
    // Takes a top-level window off its display and deletes it.
    static void DeleteTopLevel(CPane *window) { PaneDeleter{}(window); }

    CPlayerDlg *PlayerPanel1() const { return m_playerPanel1.get(); }
    CPlayerDlg *PlayerPanel2() const { return m_playerPanel2.get(); }
    CMoveListControl *MoveList() const { return m_moveList.get(); }
    CCapturedView *CapturedView() const { return m_capturedView.get(); }
    CDialog *ChallengeBox() const { return m_challengeBox.get(); }
    CArtifactControl *ArtifactControl() const { return m_artifactControl.get(); }

private:
    CDisplay *Display() const;
    const char *Section() const;
    // Restores a window's place; a window that ends up hidden gets its
    // side-panel button.
    void Restore(CFramePane *window, const char *key, int id);
    CPane *m_owner;
    CGameViewBar &m_bar;
    const CTacticalViewSettings &m_settings;
    PanePtr<CPlayerDlg> m_playerPanel1;
    PanePtr<CPlayerDlg> m_playerPanel2;
    PanePtr<CMoveListControl> m_moveList;
    PanePtr<CCapturedView> m_capturedView;
    PanePtr<CArtifactControl> m_artifactControl;
    PanePtr<CDialog> m_challengeBox;
};
