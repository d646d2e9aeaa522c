/*
 * Registers the makers of screens, then builds the main screen and opens it on the menu or a
 * launched screen. The caller keeps the returned pane and gives it back to EndMainScreen while the
 * display still lives.
 */
#include "program/MainScreenStart.h"

#include "adventure/screen/ScenarioView.h"
#include "adventure/screen/ScoresDlg.h"
#include "display/Display.h"
#include "online/lobby/OnlineGameView.h"
#include "training/SinglePlayerPuzzleView.h"
#include "training/SinglePlayerTutorialView.h"
#include "ui/controls/Button.h"
#include "views/SinglePlayerGameView.h"
#include "views/screens/ChooseScreen.h"
#include "views/screens/MainScreen.h"

CPane *StartMainScreen(CDisplay *display, int width, int height, int launchId, const std::vector<int> &menuCommands)
{
    if (!display)
        return nullptr;
    // The screens made above views/.
    CMainScreen::SetScreenMaker(CMainScreen::kTutorialViewId, CSinglePlayerTutorialView::Make);
    CMainScreen::SetScreenMaker(CMainScreen::kPuzzleViewId, CSinglePlayerPuzzleView::Make);
    CMainScreen::SetScreenMaker(CMainScreen::kOnlineViewId, COnlineGameView::Make);
    CMainScreen::SetScenarioMaker(CScenarioView::Make);
    CChooseScreen::SetScoresMaker(CScoresDlg::Make);
    // Made after the makers are set, since Launch below may already need one.
    auto *screen = new CMainScreen(display);
    display->AddPane(screen);
    // Id 0 or a failed Launch falls back to Init, and menuCommands are then dropped. Otherwise the
    // first non-null of game view, chooser and splash dialog gets them all in order: with {3, 5},
    // 3 is posted before 5.
    if (launchId == 0 || !screen->Launch(launchId))
        screen->Init(width, height);
    else if (CPane *view = screen->GameView())
        for (int command : menuCommands)
            display->Queue().Post(view, UM_COMMAND, CTacticalView::kMenuId, command);
    else if (CPane *chooser = screen->ChooseScreen())
        // The adventure chooser's buttons by id (5623 loads a saved adventure).
        for (int command : menuCommands)
            display->Queue().Post(chooser, UM_COMMAND, command, CButton::kClickedNotice);
    else if (CPane *page = screen->SplashDialog())
        // The lessons-and-drills page takes N as a typed character.
        for (int command : menuCommands)
            display->Queue().Post(page, WM_CHAR, command, 0);
    return screen;
}

void EndMainScreen(CDisplay *display, CPane *screen)
{
    if (!screen)
        return;
    // Taken out before the delete, so the display keeps no dangling pointer.
    if (display)
        display->RemovePane(screen);
    delete screen;
}
