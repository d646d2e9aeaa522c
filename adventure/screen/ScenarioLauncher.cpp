/*
 * Runs the adventure screen straight from one argument and ends the program when that screen
 * closes. Start decides whether the argument is a chapter number or a saved adventure's name, and
 * makes the launcher the screen's parent. The screen reports its end to that parent as
 * UM_MSGBOX_CLOSED, which ReceiveEvent turns into a WM_CLOSE for the platform window.
 */
#include "adventure/screen/ScenarioLauncher.h"

#include "adventure/screen/ScenarioView.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "platform/Window.h"
#include "ui/RootPane.h"

#include <algorithm>
#include <cctype>

CScenarioLauncher::CScenarioLauncher(CDisplay *display) : CPane(display) { SetId(kId); }

CScenarioLauncher::~CScenarioLauncher() = default;

std::unique_ptr<CScenarioLauncher> CScenarioLauncher::Start(CDisplay *display, const std::string &what)
{
    if (!display)
        return nullptr;
    auto launcher = std::make_unique<CScenarioLauncher>(display);
    // all_of holds for an empty string, so emptiness is tested apart: "3" is a chapter, while
    // "3.vcg" goes on as a saved name.
    const bool chapter =
        !what.empty() && std::all_of(what.begin(), what.end(), [](unsigned char c) { return std::isdigit(c); });
    std::string script;
    int number = 0;
    if (chapter) {
        number = std::atoi(what.c_str());
        script = display->AppBaseDirectory() + "\\" + display->AppIni()->GetString("Chapters", what.c_str(), "");
    }
    LogPrintf(kLogError, "adventure started: %s\n", what.c_str());
    // The main screen's menus stay out of the way: one of them on the
    // screen's layer would take the clicks meant for the map and come to
    // the front.
    if (CRootPane *root = CRootPane::Of(display))
        root->ShowAlone(nullptr);
    launcher->m_view.reset(static_cast<CScenarioView *>(
        CScenarioView::Make(display, launcher.get(), script.c_str(), number, chapter ? "" : what.c_str())));
    return launcher;
}

int CScenarioLauncher::ReceiveEvent(const PaneEvent &event)
{
    // wParam must be the screen's own id; lParam is 1 after a completed chapter and 0 for the
    // other ways out.
    if (event.message == UM_MSGBOX_CLOSED && m_view && event.wParam == m_view->Id()) {
        LogPrintf(kLogError, "adventure ended: %s\n", event.lParam == 1 ? "completed" : "left");
        if (Display() && Display()->Window())
            Display()->Window()->Post(platform::WM_CLOSE);
        return 1;
    }
    return 0;
}
