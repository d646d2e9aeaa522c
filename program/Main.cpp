// The game program's entry.

#include "adventure/ChallengeRunner.h"
#include "adventure/map/MapTestScreen.h"
#include "adventure/screen/ScenarioLauncher.h"
#include "board/BoardTestScreen.h"
#include "online/lobby/OnlineDialogGallery.h"
#include "program/AppOptions.h"
#include "program/ChessServices.h"
#include "program/TarvexApp.h"
#include "ui/DrawDemoScreen.h"
#include "ui/RootPane.h"
#include "ui/dialogs/ControlGallery.h"

#include <cstdio>

int main(int argc, char **argv)
{
    // The command line first: `--help` and a wrong switch end here, before
    // the log, the single-instance lock or the display are touched.
    const CommandLine line = ParseCommandLine(argc, argv);
    if (line.help) {
        PrintSwitches(stdout);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "VornalChess: %s\nTry 'VornalChess --help' for the list of switches.\n",
                     line.error.c_str());
        return 2;
    }
    const AppOptions &options = line.options;
    if (!ApplyAppOptions(options)) {
        std::fprintf(stderr,
                     "VornalChess: VORNAL_DEVICE_FAULT=%s is none of lost@N, oom@N, invalidcall@N, resetfail@N\n",
                     options.deviceFault.c_str());
        return 2;
    }
    ConnectChessLibrary();
    int code;
    {
        CTarvexApp app(options);
        app.SetRootPaneFactory(CRootPane::Factory());
        if (app.Init() < 0) {
            // A second start is no failure; any other start-up failure is
            // (CTarvexApp::Init said why on standard error and in the log).
            code = app.IsSecondInstance() ? 0 : 1;
            // A challenge that was never played is neither passed nor failed.
            if (options.adventureChallenge) {
                std::fprintf(stderr, "adventure challenge %s: not played (%s)\n", options.challenge.challenge.c_str(),
                             app.IsSecondInstance() ? "the game is already running" : "the game did not start");
                code = CChallengeRunner::kNotPlayed;
            }
        } else {
            // --draw-demo: every kind of 2D element, in place of the main menu.
            std::unique_ptr<CDrawDemoScreen> drawDemo;
            if (options.drawDemo)
                drawDemo = CDrawDemoScreen::Start(app.Display(), options.drawDemoOptions);
            // --control-gallery: every control over the main screen.
            std::unique_ptr<CControlGallery> gallery;
            if (options.controlGallery)
                gallery = CControlGallery::Start(app.Display());
            // --board-test [2d|pers|3d]: a game on the flat, perspective or 3D
            // board, in place of the main menu.
            std::unique_ptr<CBoardTestScreen> boardTest;
            if (options.boardTest)
                boardTest = CBoardTestScreen::Start(app.Display(),
                                                    options.boardTestMode == "pers" ? CBoardTestScreen::kPerspective
                                                    : options.boardTestMode == "3d" ? CBoardTestScreen::kThreeD
                                                                                    : CBoardTestScreen::kFlat);
            // --online-dialogs [which]: the online dialogs with sample records.
            std::unique_ptr<COnlineDialogGallery> onlineDialogs;
            if (options.onlineDialogs)
                onlineDialogs = COnlineDialogGallery::Start(app.Display(), options.onlineDialogsWhich);
            // --adventure-challenge SCRIPT NICKNAME: one challenge of a
            // chapter; its result is the exit code.
            std::unique_ptr<CChallengeRunner> challenge;
            if (options.adventureChallenge)
                challenge = CChallengeRunner::Start(app.Display(), options.challenge);
            // --adventure-map SCRIPT: a chapter's map with its frame.
            std::unique_ptr<CMapTestScreen> mapTest;
            if (options.adventureMap)
                mapTest = CMapTestScreen::Start(app.Display(), options.adventureMapScript);
            // --adventure CHAPTER|SAVED: a chapter or a saved adventure
            // without the menus; the program ends with it.
            std::unique_ptr<CScenarioLauncher> adventure;
            if (options.adventure)
                adventure = CScenarioLauncher::Start(app.Display(), options.adventureWhat);
            code = app.Run();
            if (challenge)
                code = challenge->ExitCode();
        }
    }
    return code;
}
