#pragma once

// The base of every full-screen game view.
//
// CTacticalView owns the board and every window around it. Its parts, each
// in its own files: the floating windows (CGameViewWindows: two player
// panels, the move list, the captured pieces, the adventure's artifact
// control and challenge box, whose use is the adventure views' CArtifactPlay,
// views/ArtifactPlay.h), the backdrop (CGameViewBackdrop), the bar along the bottom
// with the side panel of buttons, the button menu and the questions
// (CGameViewBar), the tabbed move-information window (CMoveInfoWindow), the
// dialogs a game opens (CGameViewDialogs, whose results come back through
// IGameViewDialogHost) and the music (CGameViewMusic). It routes what the view
// receives (Route below): mouse input to the side panel, the set-up control
// or the board; keys to the board or OnChar; the commands of its children
// by id to virtual operations the derived views override. It does no chess
// itself: moves, clocks, the engine game (the views that play the engine
// own one) and the end of a game belong to the derived views.
//
// Floating windows are top-level panes of the display (so they stack and
// take the mouse themselves) but the view owns and deletes them; a window
// hidden by its close button gets a button on the side panel that brings
// it back.
//
// A view reports its end to its parent with an event whose message number
// is its own pane id: (id, 1) won or passed, (id, 0) lost or left. Escape
// and the side panel's "leave" button (after a Yes) send (id, 0).
//
// Destruction order matters: a view that plays the engine stops it first
// (its engine game is its own member), then the windows' places are saved
// and the windows deleted, so no window, notification or engine line
// reaches a view that is gone.

#include "enginelink/Personality.h"
#include "enginelink/PersonalityList.h"
#include "ui/Pane.h"
#include "views/GameViewBackdrop.h"
#include "views/GameViewBar.h"
#include "views/GameViewDialogs.h"
#include "views/GameViewMusic.h"
#include "views/GameViewWindows.h"
#include "views/MoveInfoWindow.h"
#include "views/TacticalViewSettings.h"

#include <cstdint>
#include <memory>
#include <string>

class CArtifactControl;
class CArtifactPlay;
class CBoardControl;
class CButtonMenu;
class CButtonPanel;
class CCapturedView;
class CChessModel;
class CDialog;
class CEngineControl;
class CMoveListControl;
class CPictureDX8;
class CPlayerDlg;
class CSetupControl;
class CTabbedDialog;
class ChessBoardClass;
class ChessMoveClass;
class PlayerSetup;
class ScenarioClass;

class CTacticalView : public CPane, public IGameViewDialogHost {
public:
    // Pane ids inside a game view.
    enum PaneIds : int {
        kArtifactControlId = CGameViewWindows::kArtifactControlId,
        kBoardId = 5500,
        kSetupControlId = 5501,
        kMoveListId = CGameViewWindows::kMoveListId,
        kSetChooserId = 5503,
        kMenuId = CGameViewBar::kMenuId,
        kChallengeBoxId = CGameViewWindows::kChallengeBoxId,
        kThinkingPageId = CMoveInfoWindow::kThinkingPageId,
        kNltPageId = CMoveInfoWindow::kNltPageId,
        kPlayer1Id = CGameViewWindows::kPlayer1Id,
        kPlayer2Id = CGameViewWindows::kPlayer2Id,
        kOpeningBookPageId = CMoveInfoWindow::kOpeningBookPageId,
        kAnnotationPageId = CMoveInfoWindow::kAnnotationPageId,
        kCapturedId = CGameViewWindows::kCapturedId,
        kMoveInfoId = CMoveInfoWindow::kWindowId,
        kPromotionId = CGameViewDialogs::kPromotionId,
        kGameDialogId = CGameViewDialogs::kGameDialogId,
        kOptionsId = CGameViewDialogs::kOptionsId,
        kCreateOpponentId = CGameViewDialogs::kCreateOpponentId,
        kPgnFileId = CGameViewDialogs::kPgnFileId,
        kCreditsId = CGameViewDialogs::kCreditsId,
        kVictoryId = CGameViewDialogs::kVictoryId,
        kFailureId = CGameViewDialogs::kFailureId,
        kDiscardQuestionId = 7994,
        kResignQuestionId = 7995,
        kExitQuestionId = 7996,
        kSidePanelId = CGameViewBar::kPanelId,
        kEngineControlId = 8000,
        kHistoricalGameId = CGameViewDialogs::kHistoricalGameId,
    };
    // The side panel's fixed buttons (CGameViewBar::Buttons).
    enum SideButtons : int {
        kLeaveButton = CGameViewBar::kLeaveButton,
        kBoardStyleButton = CGameViewBar::kBoardStyleButton,
        k3dViewButton = CGameViewBar::k3dViewButton,
    };
    static constexpr int kTextId = CGameViewWindows::kTextId;
    static constexpr uint32_t kPanelRefreshMs = 500;
    // While the engine thinks the view draws at most one frame in this
    // many milliseconds, so the engine keeps a processor of its own.
    static constexpr uint32_t kThinkingFrameMs = 33;
    // A hint that takes longer than this says so on the status line.
    static constexpr uint32_t kHintNoticeMs = 300;

    explicit CTacticalView(CDisplay *display);
    ~CTacticalView() override;

    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;

    // ---- the view's own virtual operations (the derived views override them)
    virtual int OnTimer(const PaneEvent &event);
    virtual int OnChar(int code, intptr_t data);
    virtual int CreatePanel(const char *section);
    virtual void OnMenuCommand(int command) { (void)command; }
    virtual void Pause(int pause) { (void)pause; }
    // The player answered "resign?" (yes: Yes).
    virtual void OnResignAnswered(bool yes) { (void)yes; }
    // The player answered the exit question: Yes reports 0 to the parent.
    virtual void OnLeaveAnswered(bool yes);
    // The player answered "throw this game's moves away?" (yes: Yes).
    virtual void OnDiscardAnswered(bool yes) { (void)yes; }
    // The backdrop `name` (null: the settings' own) in place of any; 0 when
    // it cannot be loaded.
    virtual int LoadBackdrop(const char *name);
    virtual int OnBoardInput(intptr_t boardEvent) = 0;
    virtual int OnPlayerPanelCommand(CPlayerDlg *panel, int command)
    {
        (void)panel, (void)command;
        return 0;
    }
    virtual int OnMoveListCommand(intptr_t moveListEvent)
    {
        (void)moveListEvent;
        return 0;
    }
    virtual int OnAdviceRequest(int seconds)
    {
        (void)seconds;
        return 0;
    }
    virtual int OnAnnotationCommand(int command)
    {
        (void)command;
        return 0;
    }
    virtual int ShowThinking(int show)
    {
        (void)show;
        return 0;
    }
    virtual int OnSetupCommand(int result)
    {
        (void)result;
        return 0;
    }
    // Message 1135 for this view: the engine's lines wait (views that play
    // the engine take them).
    virtual int OnEngineOutput(intptr_t value)
    {
        (void)value;
        return 0;
    }

    // ---- building the view (the derived views call these while they build themselves)
    void SetViewSettings(const char *section, int viewMode, const char *backdrop, const char *board,
                         const char *pieces);
    int CreateBoard(CChessModel *model);
    // The adventure's artifacts in this view, told when the board changes
    // under them (set by CArtifactPlay itself).
    void SetArtifactPlay(CArtifactPlay *play) { m_artifactPlay = play; }
    // The set-up palette over the board, editing `start` (null: an empty
    // board); its optional buttons start hidden.
    int CreateSetupControl(const ChessBoardClass *start);
    // The move-information window (once), shown at its docked place or
    // offered on the side panel as it was left.
    int CreateMoveInfo(int largeTabs, int tabsRightAligned);
    // Creates the move-information window when needed, brings it to the
    // front at its docked place (above the board when MoveInfoFitsAbove,
    // else below it) and takes its side-panel button away.
    void ShowMoveInfo();
    // The board's footprint at its own place leaves the move-information
    // window room above it (below the player panels' top row): the
    // perspective board, whose back row stands low on the screen. The 3D
    // board never does (its scene is drawn smaller below the window).
    bool MoveInfoFitsAbove();
    // The move-information window shown with the page of this id selected
    // (kNltPageId, kThinkingPageId, kOpeningBookPageId, kAnnotationPageId).
    void ShowTab(int pageId);
    // While the move-information window is shown below the board the board
    // keeps its footprint (squares, frame, coordinates) above the window's
    // docked place; shown above it or hidden, the board has its own place.
    // A docked window changes place when the board changes kind. Runs on
    // every frame tick, and at once where the window or the board changes.
    void UpdateBoardRoom();
    // Loads the chosen flat set's small twin (on) or the chosen set (off)
    // into the board; false when the set has no twin.
    bool ShowSmallTwin(bool on);
    // The engine program the views that play the engine start ([App]
    // Engine of the application INI, relative to the game's folder).
    std::string EnginePath() const;
    // Draws the engine's suggested move as the board's one arrow.
    void ShowHintArrow(const ChessMoveClass &move);

    // ---- dialogs and board
    // A challenge's result (CGameViewDialogs::ShowResult), the board's drag
    // cancelled.
    int ShowChallengeResult(int passed, const char *text);
    // Both change the squares under the hand: a piece held goes back first
    // (CancelDrag), as it does when the window loses the focus.
    void SetWhiteOnTop(int flag);
    int ReloadSet(int reloadBoard, int reloadPieces);
    int OnSetChooserCommand(int id);
    // The dialogs the view opens (their results come to the
    // IGameViewDialogHost operations).
    CGameViewDialogs &Dialogs() { return m_dialogs; }
    // The set chooser for the view's section.
    int ShowSetChooser() { return m_dialogs.ShowSetChooser(m_settings.GetSection()); }

    // Posts (own id, result, 0) to the parent; nothing without one.
    void ReportToParent(int result) override;
    // Plays a sound of [Sounds] of the application INI the way the views
    // play their sounds (asynchronously, from a file, not waiting).
    void PlayViewSound(const char *key);

    // ---- what the view holds
    CTacticalViewSettings &Settings() { return m_settings; }
    CBoardControl *Board() const { return m_board.get(); }
    // The side panel, the menu and the questions asked from them.
    CGameViewBar &Bar() { return m_bar; }
    CButtonPanel *SidePanel() const { return m_bar.Panel(); }
    CButtonMenu *Menu() const { return m_bar.Menu(); }
    // The floating windows (the player panels, the move list, the captured
    // pieces, the artifact control, the challenge box), made there.
    CGameViewWindows &Windows() { return m_windows; }
    CPlayerDlg *PlayerPanel1() const { return m_windows.PlayerPanel1(); }
    CPlayerDlg *PlayerPanel2() const { return m_windows.PlayerPanel2(); }
    CMoveListControl *MoveList() const { return m_windows.MoveList(); }
    CCapturedView *CapturedView() const { return m_windows.CapturedView(); }
    CTabbedDialog *MoveInfo() const { return m_moveInfo.Window(); }
    // The move-information window with its pages.
    CMoveInfoWindow &MoveInfoWindow() { return m_moveInfo; }
    CDialog *PromotionDialog() const { return m_dialogs.Promotion(); }
    CDialog *ResultDialog() const { return m_dialogs.Result(); }
    CSetupControl *SetupControl() const { return m_setupControl.get(); }
    CArtifactControl *ArtifactControl() const { return m_windows.ArtifactControl(); }
    CPersonalityList &Personalities() { return m_personalities; }
    CPictureDX8 *BackdropPicture() const { return m_backdrop.Picture(); }
    // The place's music and the player's music switches.
    CGameViewMusic &Music() { return m_music; }
    int IsAppActive() const { return m_appActive; }

protected:
    // The side panel's button that brings a window back.
    void OnSidePanelButton(int id);
    // The Leave button's question (CGameViewBar::AskToLeave: an adventure's
    // challenge sets its own); its answer comes to OnLeaveAnswered. The
    // views that play a game hold it while the question is open.
    virtual void AskToLeave();
    // Escape: closes what is open, one thing a key (an open menu, else the
    // box in front: CloseFrontBox), and only with nothing open asks the
    // Leave button's question; nothing is left on one key.
    int EscapeToLeave();
    // What one Escape closes: an open menu, else the box in front; false
    // when nothing was open.
    bool CloseWhatIsOpen();
    // Closes the box in front: the window stack is gone through from the
    // front, and the first shown window that CloseBox closes ends it; false
    // when none did.
    bool CloseFrontBox();
    // Closes `window` as its own close or cancel would, when it is a box
    // that Escape closes: the base closes a window's open drop-down list,
    // a modal box that lost the keys (with its own Escape; a question only
    // by a key that reaches it), the chess sets, the move-information
    // window and the adventure's artifacts; the views add their own boxes.
    // The windows that belong to the game (player panels, move list,
    // captured pieces, the adventure's challenge box) stay. False when
    // nothing closed.
    virtual bool CloseBox(CPane *window);

    // The window a side-panel id stands for.
    CPane *WindowOfId(int id) const;
    const char *CaptionOfId(int id) const;
    void ToggleTutorialBoard();
    // A window's place and visibility under the view's section of User.ini.
    void SaveWindow(CPane *window, const char *key)
    {
        CGameViewWindows::SaveWindow(Display(), m_settings.GetSection(), window, key);
    }
    // Takes a top-level window off the display and deletes it.
    void DeleteTopLevel(CPane *window) { CGameViewWindows::DeleteTopLevel(window); }
    // Saves the board's settings under `key` of the view's section and
    // deletes it (a view whose board shows a model it owns lets the board
    // go first).
    void DeleteBoard(const char *key);
    // Waits out the rest of the frame interval while the engine thinks
    // (real time: this is about the processor; a headless view never waits).
    void YieldToEngine(bool thinking);
    // The side panel's status lines; the base writes only the hint notice
    // (second line), views that say more override it.
    virtual void UpdateStatusLine();
    // The status line's notice while a hint run has taken more than a
    // moment; null otherwise.
    const char *HintNotice() const;
    // A hint run has taken more than a moment (kHintNoticeMs) or no longer
    // runs: the status line says so, or no more.
    void ShowHintNotice(bool hinting);
    // The commands of the children, by the sender's id.
    virtual int OnCommand(int id, intptr_t value);

    CTacticalViewSettings m_settings;
    CGameViewBar m_bar{this};
    CGameViewBackdrop m_backdrop{this};
    // The flat board shows its set's small twin (Wood_small for Wood) while
    // the move-information window leaves the full-size one no room; the
    // chosen set stays as it is.
    bool m_smallTwinShown = false;
    // The set has no small twin, so the room asks for it no more (it would
    // reload the set every frame) until the set changes.
    bool m_smallTwinMissing = false;
    std::unique_ptr<CBoardControl> m_board; // drawn by the view, not on the display
    CGameViewWindows m_windows{this, m_bar, m_settings};
    CMoveInfoWindow m_moveInfo{this};
    PanePtr<CSetupControl> m_setupControl; // drawn by the view
    CPersonalityList m_personalities;
    CPersonality m_personality;
    CGameViewDialogs m_dialogs{this, this, &m_personalities};
    CGameViewMusic m_music{Display()};
    CArtifactPlay *m_artifactPlay = nullptr; // not owned
    int m_appActive = 1;
    uint32_t m_lastPanelRefresh = 0;
    uint32_t m_lastFrameTick = 0; // real time, for YieldToEngine
    bool m_hintNoticeShown = false;
};

// A view made under `parent` and shown, kept only when its OnCreate
// succeeds (null otherwise, and nothing of it left on the display).
// (The display is a parameter type so that this header needs only its name.)
template <class View, class Display = CDisplay> View *CreateView(Display *display, CPane *parent)
{
    PanePtr<View> view = MakePane<View>(display);
    view->SetParent(parent);
    if (display)
        display->AddPane(view.get());
    if (!view->OnCreate())
        return nullptr; // off the display and deleted
    return view.release();
}
