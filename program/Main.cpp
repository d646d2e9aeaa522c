// The game program's entry.

#include "adventure/ChallengeRunner.h"
#include "adventure/map/MapTestScreen.h"
#include "adventure/screen/ScenarioLauncher.h"
#include "board/BoardTestScreen.h"
#include "online/lobby/OnlineDialogGallery.h"
#include "program/AppOptions.h"
#include "program/ChessServices.h"
#include "program/TarvexApp.h"
#include "ui/RootPane.h"
#include "ui/dialogs/ControlGallery.h"

#include <cstdio>

int main(int argc, char **argv)
{
    AppOptions options = ParseAppOptions(argc, argv);
    if (!ApplyAppOptions(options))
        return 2;
    ConnectChessLibrary();
    int code;
    {
        CTarvexApp app(options);
        app.SetRootPaneFactory(CRootPane::Factory());
        if (app.Init() < 0) {
            // A second start is no failure; any other start-up failure is.
            code = app.IsSecondInstance() ? 0 : 1;
            // A challenge that was never played is neither passed nor failed.
            CChallengeRunner::Options unplayed;
            if (CChallengeRunner::Wanted(argc, argv, &unplayed)) {
                std::fprintf(stderr, "adventure challenge %s: not played (%s)\n", unplayed.challenge.c_str(),
                             app.IsSecondInstance() ? "the game is already running" : "the game did not start");
                code = CChallengeRunner::kNotPlayed;
            }
        } else {
            // --control-gallery: every control over the main screen.
            std::unique_ptr<CControlGallery> gallery;
            if (CControlGallery::Wanted(argc, argv))
                gallery = CControlGallery::Start(app.Display());
            // --board-test [2d|pers]: a game on the flat or perspective board.
            std::unique_ptr<CBoardTestScreen> boardTest;
            int boardMode = 0;
            if (CBoardTestScreen::Wanted(argc, argv, &boardMode))
                boardTest = CBoardTestScreen::Start(app.Display(), boardMode);
            // --online-dialogs [which]: the online dialogs with sample records.
            std::unique_ptr<COnlineDialogGallery> onlineDialogs;
            std::string onlineWhich;
            if (COnlineDialogGallery::Wanted(argc, argv, &onlineWhich))
                onlineDialogs = COnlineDialogGallery::Start(app.Display(), onlineWhich);
            // --adventure-challenge SCRIPT NICKNAME: one challenge of a
            // chapter; its result is the exit code.
            std::unique_ptr<CChallengeRunner> challenge;
            CChallengeRunner::Options challengeOptions;
            if (CChallengeRunner::Wanted(argc, argv, &challengeOptions))
                challenge = CChallengeRunner::Start(app.Display(), challengeOptions);
            // --adventure-map SCRIPT: a chapter's map with its frame.
            std::unique_ptr<CMapTestScreen> mapTest;
            std::string mapScript;
            if (CMapTestScreen::Wanted(argc, argv, &mapScript))
                mapTest = CMapTestScreen::Start(app.Display(), mapScript);
            // --adventure CHAPTER|SAVED: a chapter or a saved adventure
            // without the menus; the program ends with it.
            std::unique_ptr<CScenarioLauncher> adventure;
            std::string adventureWhat;
            if (CScenarioLauncher::Wanted(argc, argv, &adventureWhat))
                adventure = CScenarioLauncher::Start(app.Display(), adventureWhat);
            code = app.Run();
            if (challenge)
                code = challenge->ExitCode();
        }
    }
    return code;
}
