#pragma once

// The top-level screen the application creates at start-up.
//
// CMainScreen owns every full-screen screen of the game in turn: the main
// menu, the game against the computer and the exit dialogs (the adventure,
// tutorials, drills and online play join as their screens come). It makes
// the screen a choice asks for, gives it its id, and on the screen's
// "closed" (UM_MSGBOX_CLOSED) or command notification removes and deletes
// it and makes the next. It draws nothing itself.
//
//   main menu (5605) --5603--> game view (8999) --closed--> main menu
//   main menu --back--> exit dialog (9005) --2--> the program ends
//
// Launch ids: 5602 adventure chooser, 5603 game against the computer,
// 5604 online play, 5607 the lessons-and-drills page, 5608 and 5609 the exit
// dialog (ids 9004 and 9005), 9001 the tutorials, 9002 the drills. An id
// whose screen does not exist yet creates nothing (0), and the main menu
// shows its button disabled.
//
// Screens of the libraries above this one (the tutorials and the drills in
// training/, online play in online/lobby/) come from makers the program
// installs (SetScreenMaker). The
// game view, the tutorials and the drills switch among each other with
// UM_COMMAND (own id, next page): 0 the game, 1 the tutorials, 2 the drills.

#include "ui/Pane.h"
#include "ui/PanePtr.h"

#include <functional>

class CChooseScreen;
class CDialog;
class CIntroScreen;
class CMainChooser;
class CSinglePlayerGameView;

class CMainScreen : public CPane {
public:
    enum Ids : int {
        kLaunchChooser = 5602,
        kLaunchGame = 5603,
        kLaunchOnline = 5604,
        kMainChooserId = 5605,
        kLaunchSplash = 5607,
        kLaunchExit = 5608,
        kLaunchExitToQuit = 5609,
        kChooseScreenId = 5711,
        kIntroId = 8996,
        kOnlineViewId = 8998,
        kGameViewId = 8999,
        kScenarioViewId = 9000,
        kTutorialViewId = 9001,
        kPuzzleViewId = 9002,
        kSplashId = 9003,
        kExitDialogId = 9004,
        kExitDialogToQuitId = 9005,
        kExitTextId = 6, // the closing screen's text
    };
    // The screen a game, tutorial or drill screen asks for next.
    enum Page : int { kGamePage = 0, kTutorialsPage = 1, kDrillsPage = 2 };
    // The exit dialog's buttons (its value when one ends it).
    enum ExitButton : int {
        kExitLeaveButton = IDCANCEL, // out of the game, or back to the menu from the adventure
        kExitWebButton = 3,
        kExitOnlineButton = 4,
        kExitAdventureButton = 5,
    };
    // How the program is ended (the main window is asked to close).
    using QuitHandler = std::function<void()>;
    // Builds a screen as a child of `parent`, added to the display and
    // created; null when it could not be made (nothing is left behind).
    using ScreenMaker = CPane *(*)(CDisplay *display, CPane *parent);
    // Builds the adventure (the scenario view, a library above this one) as
    // a child of `parent`, added to the display, on a chapter's script
    // (chapter 1 to 9) or, for chapter 0, on a saved adventure; null when
    // it could not be made.
    using ScenarioMaker = CPane *(*)(CDisplay *display, CPane *parent, const char *scriptPath, int chapter,
                                     const char *savedGame);

    explicit CMainScreen(CDisplay *display);
    ~CMainScreen() override;

    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &) override {}

    // Stores the size, loads the drawn cursor and shows the main menu; 1.
    int Init(int width, int height);
    int ShowMainChooser();
    // 1 when the screen was created.
    int Launch(int menuId);
    // True when Launch can create the screen of that id.
    static bool CanLaunch(int menuId);
    static void SetScreenMaker(int id, ScreenMaker maker);
    // The tutorial screen (9001); 1 when it was made.
    int LaunchTutorial();
    // The drill trainer (9002); 1 when it was made.
    int LaunchPuzzle();
    // Online play (8998); 1 when it was made.
    int LaunchOnline();
    int OpenWebLink(const char *address);
    void DeleteChildren();
    // ---- the adventure's way in (MainScreenChoosers.cpp)
    static void SetScenarioMaker(ScenarioMaker maker);
    static bool CanLaunchScenario();
    // The adventure chooser (5711).
    int LaunchChooser();
    // The single-player page (9003).
    int LaunchSplash();
    // The intro in place of the main menu; its end leads to the chooser.
    int ShowIntro();
    // The adventure on a chapter, or (0) on the chooser's saved adventure.
    int LaunchScenario(int chapter);
    CChooseScreen *ChooseScreen() const { return m_chooseScreen.get(); }
    CIntroScreen *IntroScreen() const { return m_introScreen.get(); }
    CDialog *SplashDialog() const { return m_splashDialog.get(); }
    CPane *ScenarioView() const { return m_scenarioView.get(); }
    // Logs the reason and ends the program.
    void Die(int reason);

    void SetQuitHandler(QuitHandler handler) { m_quit = std::move(handler); }
    CMainChooser *MainChooser() const { return m_mainChooser.get(); }
    CSinglePlayerGameView *GameView() const { return m_gameView.get(); }
    CDialog *ExitDialog() const { return m_exitDialog.get(); }
    CPane *TutorialView() const { return m_tutorialView.get(); }
    CPane *PuzzleView() const { return m_puzzleView.get(); }
    CPane *OnlineView() const { return m_onlineView.get(); }

private:
    void Quit();
    template <class T> void Remove(PanePtr<T> &child) { child.reset(); }
    // The notifications of the chooser, the intro, the splash, the
    // adventure and the exit dialog's way to them; 1 when handled.
    int OnScreensEvent(const PaneEvent &event);
    // After a completed chapter the closing screen says which land is open
    // now (the first one open and not completed), or that every land is won.
    void SayWhichLandIsOpen();

    // The screens, on the display while they are held.
    PanePtr<CMainChooser> m_mainChooser;
    PanePtr<CSinglePlayerGameView> m_gameView;
    PanePtr<CDialog> m_exitDialog;
    PanePtr<CPane> m_tutorialView;
    PanePtr<CPane> m_puzzleView;
    PanePtr<CChooseScreen> m_chooseScreen;
    PanePtr<CIntroScreen> m_introScreen;
    PanePtr<CDialog> m_splashDialog;
    PanePtr<CPane> m_scenarioView;
    PanePtr<CPane> m_onlineView;
    int m_screenWidth = 1024, m_screenHeight = 768;
    QuitHandler m_quit;
};
