// The main screen's way into the adventure: the adventure chooser, the
// intro that leads to it the first time, the single-player page, and the
// adventure itself, which a library above this one makes (SetScenarioMaker).
// While no adventure is installed the chooser says so and stays.

#include "views/screens/MainScreen.h"

#include "app/AppLog.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/StringTable.h"
#include "platform/Paths.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "views/screens/ChooseScreen.h"
#include "views/screens/IntroScreen.h"
#include "views/screens/MainChooser.h"
#include "views/screens/SinglePlayerSSDlg.h"

#include <string>

namespace {

CMainScreen::ScenarioMaker g_scenarioMaker = nullptr;
constexpr const char *kCursorFile = "Interface\\Cursors\\Tactical_DefaultCursor.txt";
constexpr int kIntroLayer = 9980;

const char *NotYetText()
{
    const char *text = CDisplay::GetString(IDS_ADVENTURE_NOTYET);
    return text && *text ? text : "The adventure is not in this version of the game yet.";
}

} // namespace

void CMainScreen::SetScenarioMaker(ScenarioMaker maker) { g_scenarioMaker = maker; }

bool CMainScreen::CanLaunchScenario() { return g_scenarioMaker != nullptr; }

int CMainScreen::LaunchChooser()
{
    CDisplay *display = Display();
    // A message box still open goes first.
    if (display) {
        PaneEvent closeBox{UM_MSGBOX_CLOSED, kMessageBoxId, 0};
        display->ReceiveEvent(&closeBox);
    }
    m_chooseScreen.reset();
    auto made = MakePane<CChooseScreen>(display, this, "ChooseScreen", kChooseScreenId);
    if (made->GetControlCount() == 0)
        return 0;
    CChooseScreen *chooser = made.get();
    chooser->MoveTo(0, 0);
    if (display)
        display->AddPane(chooser);
    chooser->SetLayer(1);
    m_chooseScreen = std::move(made);
    return 1;
}

int CMainScreen::LaunchSplash()
{
    CDisplay *display = Display();
    m_splashDialog.reset();
    auto made = MakePane<CSinglePlayerSSDlg>(display, this, "SinglePlayerSS", kSplashId);
    if (made->GetControlCount() == 0)
        return 0;
    CSinglePlayerSSDlg *splash = made.get();
    splash->SetPaneSize(m_screenWidth, m_screenHeight);
    if (display)
        display->AddPane(splash);
    splash->SetLayer(1);
    if (Root())
        Root()->Activate(splash);
    m_splashDialog = std::move(made);
    return 1;
}

int CMainScreen::ShowIntro()
{
    CDisplay *display = Display();
    SetPaneSize(0, 0);
    if (Root())
        Root()->SetFocus(nullptr);
    SetCanFocus(0);
    m_mainChooser.reset();
    m_introScreen.reset();
    auto made = MakePane<CIntroScreen>(display);
    if (!made->Create(display ? display->AppIni() : nullptr)) {
        made.reset();
        Die(0);
        return 0;
    }
    CIntroScreen *intro = made.get();
    if (CIniFile *user = display ? display->GetUserIni() : nullptr)
        user->SetValueAndSave("MainChooser", "IntroSeen", "1");
    intro->SetState(CIntroScreen::kBookPage);
    SetLayer(1);
    intro->MoveTo(0, 0);
    intro->SetId(kIntroId);
    intro->SetLayer(kIntroLayer);
    if (display)
        display->AddPane(intro);
    intro->SetParent(this);
    if (Root())
        Root()->SetFocus(intro);
    m_introScreen = std::move(made);
    return 1;
}

int CMainScreen::LaunchScenario(int chapter)
{
    CDisplay *display = Display();
    std::string script;
    if (chapter != 0 && display) {
        const std::string name = display->AppIni()->GetString("Chapters", std::to_string(chapter).c_str(), "");
        script = platform::JoinPath(display->AppBaseDirectory(), name);
    }
    if (Root())
        Root()->LoadCursor("DefaultCursor_1", kCursorFile);
    const std::string saved = m_chooseScreen ? m_chooseScreen->SavedGamePath() : std::string();
    CPane *view = g_scenarioMaker ? g_scenarioMaker(display, this, script.c_str(), chapter, saved.c_str()) : nullptr;
    if (!view) {
        LogPrintf(kLogError,
                  "\r\n[ERROR]\r\ndescription = failed to instantiate CScenarioView\r\nfile = %s\r\nline = %d\r\n",
                  "MainScreen", __LINE__);
        return 0;
    }
    view->MoveTo(0, 0);
    view->SetPaneSize(m_screenWidth, m_screenHeight);
    view->SetId(kScenarioViewId);
    view->SetParent(this);
    view->SetLayer(1);
    m_scenarioView.reset(view);
    return 1;
}

void CMainScreen::SayWhichLandIsOpen()
{
    auto *text = m_exitDialog ? m_exitDialog->GetControlAs<CDlgTextPane>(kExitTextId) : nullptr;
    if (!text)
        return;
    const int next = CChooseScreen::NextLand(Display());
    const std::string land = next ? CChooseScreen::ChapterCaption(Display(), next) : std::string();
    if (next && !land.empty()) {
        const char *format = CDisplay::GetString(IDS_ADVENTURE_LANDOPEN);
        text->SetText(FillText(format && *format ? format : "A new land is open: %s.", {land}).c_str());
    } else if (!next) {
        const char *all = CDisplay::GetString(IDS_ADVENTURE_ALLLANDS);
        text->SetText(all && *all ? all : "Every land is free. Thank you for playing!");
    }
}

int CMainScreen::OnScreensEvent(const PaneEvent &event)
{
    CDisplay *display = Display();
    const int sender = int(event.wParam);
    if (event.message == UM_MSGBOX_CLOSED) {
        switch (sender) {
        case kChooseScreenId:
            m_chooseScreen.reset();
            ShowMainChooser();
            return 1;
        case kIntroId:
            m_introScreen.reset();
            SetCanFocus(1);
            if (!Launch(kLaunchChooser))
                ShowMainChooser();
            return 1;
        case kSplashId:
            // The page leads on to the lessons (whose menu reaches the
            // drills); Escape, or a game without lessons, comes back here.
            m_splashDialog.reset();
            if (event.lParam != CSinglePlayerSSDlg::kGoOn || !Launch(kTutorialViewId))
                ShowMainChooser();
            return 1;
        case kScenarioViewId:
            m_scenarioView.reset();
            if (event.lParam == 0)
                Launch(kLaunchChooser);
            else if (event.lParam == 1 && Launch(kLaunchExit))
                SayWhichLandIsOpen();
            return 1;
        default: return 0;
        }
    }
    if (event.message != UM_COMMAND)
        return 0;
    const int value = int(event.lParam);
    if (sender == kMainChooserId && value == kLaunchChooser) {
        // The first way into the adventure goes through its intro.
        CIniFile *user = display ? display->GetUserIni() : nullptr;
        if (user && user->GetInt("MainChooser", "IntroSeen", 0) == 0) {
            ShowIntro();
            return 1;
        }
        return 0;
    }
    if (sender == kChooseScreenId) {
        if (!CanLaunchScenario()) {
            // The chooser stays: it has nothing to start yet.
            if (Root())
                Root()->ShowMessageBox(nullptr, NotYetText(), "", CMessageBox::kOk, CMessageBox::kNoNotify);
            return 1;
        }
        if (!LaunchScenario(value))
            Die(4);
        m_chooseScreen.reset();
        return 1;
    }
    if ((sender == kExitDialogId || sender == kExitDialogToQuitId) &&
        (value == kExitOnlineButton || value == kExitAdventureButton)) {
        if (Launch(value == kExitOnlineButton ? kLaunchOnline : kLaunchChooser))
            m_exitDialog.reset();
        return 1;
    }
    return 0;
}
