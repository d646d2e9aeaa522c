#include "views/screens/MainScreen.h"

#include "app/AppLog.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/dialogs/Dialog.h"
#include "views/SinglePlayerGameView.h"
#include "views/screens/ChooseScreen.h"
#include "views/screens/IntroScreen.h"
#include "views/screens/MainChooser.h"

#include <cstdlib>
#include <string>

namespace {

// The closing screen. Its leave button has the id a dialog's Escape
// presses (2); here Escape goes back to the menu instead, as Escape on the
// menu led to this screen.
class CExitDialog : public CDialog {
public:
    static constexpr int kBackToMenu = 0;
    CExitDialog(CDisplay *display, CPane *parent, const char *section, int id)
        : CDialog(display, parent, section, id, nullptr, nullptr)
    {}
    int OnChar(int character, intptr_t lParam) override
    {
        if (character == platform::VK_ESCAPE && IsVisible()) {
            EndDialog(kBackToMenu);
            return 1;
        }
        return CDialog::OnChar(character, lParam);
    }
};

} // namespace

namespace {

constexpr const char *kCursorFile = "Interface\\Cursors\\Tactical_DefaultCursor.txt";
constexpr const char *kDefaultWebLink = "https://vornal-chess.example/";

CMainScreen::ScreenMaker g_tutorialMaker = nullptr;
CMainScreen::ScreenMaker g_puzzleMaker = nullptr;
CMainScreen::ScreenMaker g_onlineMaker = nullptr;

} // namespace

void CMainScreen::SetScreenMaker(int id, ScreenMaker maker)
{
    if (id == kTutorialViewId)
        g_tutorialMaker = maker;
    else if (id == kPuzzleViewId)
        g_puzzleMaker = maker;
    else if (id == kOnlineViewId)
        g_onlineMaker = maker;
}

CMainScreen::CMainScreen(CDisplay *display) : CPane(display)
{
    SetType(kPaneMainScreen);
    SetPosition(0, 0);
    if (display)
        SetPaneSize(display->Width(), display->Height());
}

CMainScreen::~CMainScreen() { DeleteChildren(); }

void CMainScreen::DeleteChildren()
{
    Remove(m_gameView);
    Remove(m_tutorialView);
    Remove(m_puzzleView);
    Remove(m_onlineView);
    Remove(m_exitDialog);
    Remove(m_chooseScreen);
    Remove(m_introScreen);
    Remove(m_splashDialog);
    Remove(m_scenarioView);
    Remove(m_mainChooser);
}

int CMainScreen::Init(int width, int height)
{
    m_screenWidth = width;
    m_screenHeight = height;
    if (Root())
        Root()->LoadCursor("DefaultCursor_1", kCursorFile);
    ShowMainChooser();
    return 1;
}

bool CMainScreen::CanLaunch(int menuId)
{
    return menuId == kLaunchGame || menuId == kLaunchExit || menuId == kLaunchExitToQuit || menuId == kLaunchChooser ||
           menuId == kLaunchSplash || (menuId == kTutorialViewId && g_tutorialMaker) ||
           (menuId == kPuzzleViewId && g_puzzleMaker) ||
           ((menuId == kLaunchOnline || menuId == kOnlineViewId) && g_onlineMaker);
}

int CMainScreen::ShowMainChooser()
{
    SetPaneSize(0, 0);
    Remove(m_mainChooser);
    auto made = MakePane<CMainChooser>(Display(), this, "DemoMainScreen", kMainChooserId);
    if (made->GetControlCount() == 0)
        return 0;
    CMainChooser *chooser = made.get();
    // The choices whose screens are not in the game yet stay in sight, disabled.
    for (int id : {int(kLaunchChooser), int(kLaunchOnline), int(kLaunchSplash)})
        if (auto *button = chooser->GetControlAs<CButton>(id); button && !CanLaunch(id)) {
            button->SetState(CButton::kDisabled, 1);
            button->SetCaptionOpacity(120);
            button->ApplyAlpha(button->Opacity());
        }
    chooser->MoveTo(0, 0);
    m_mainChooser = std::move(made);
    if (Display())
        Display()->AddPane(chooser);
    if (Root())
        Root()->SetFocus(chooser);
    return 1;
}

int CMainScreen::LaunchTutorial()
{
    CPane *view = g_tutorialMaker ? g_tutorialMaker(Display(), this) : nullptr;
    if (!view)
        return 0;
    view->SetPaneSize(m_screenWidth, m_screenHeight);
    view->SetId(kTutorialViewId);
    view->SetLayer(1);
    if (Root())
        Root()->SetFocus(view);
    m_tutorialView.reset(view);
    return 1;
}

int CMainScreen::LaunchPuzzle()
{
    CPane *view = g_puzzleMaker ? g_puzzleMaker(Display(), this) : nullptr;
    if (!view)
        return 0;
    view->MoveTo(0, 0);
    view->SetPaneSize(m_screenWidth, m_screenHeight);
    view->SetId(kPuzzleViewId);
    view->SetLayer(1);
    if (Root())
        Root()->SetFocus(view);
    m_puzzleView.reset(view);
    return 1;
}

int CMainScreen::LaunchOnline()
{
    CPane *view = g_onlineMaker ? g_onlineMaker(Display(), this) : nullptr;
    if (!view)
        return 0;
    view->MoveTo(0, 0);
    view->SetPaneSize(m_screenWidth, m_screenHeight);
    view->SetId(kOnlineViewId);
    view->SetLayer(1);
    m_onlineView.reset(view);
    return 1;
}

int CMainScreen::Launch(int menuId)
{
    CDisplay *display = Display();
    switch (menuId) {
    case kTutorialViewId: return LaunchTutorial();
    case kLaunchChooser: return LaunchChooser();
    case kLaunchSplash: return LaunchSplash();
    case kIntroId: return ShowIntro();
    case kPuzzleViewId: return LaunchPuzzle();
    case kLaunchOnline:
    case kOnlineViewId: return LaunchOnline();
    case kLaunchGame: {
        auto *view = CreateView<CSinglePlayerGameView>(display, this);
        if (!view)
            return 0;
        view->SetPaneSize(m_screenWidth, m_screenHeight);
        view->SetId(kGameViewId);
        view->SetLayer(1);
        if (Root())
            Root()->SetFocus(view);
        m_gameView.reset(view);
        return 1;
    }
    case kLaunchExit:
    case kLaunchExitToQuit: {
        Remove(m_exitDialog);
        const int id = menuId == kLaunchExit ? kExitDialogId : kExitDialogToQuitId;
        auto made = MakePane<CExitDialog>(display, this, "ExitSS", id);
        if (made->GetControlCount() == 0)
            return 0;
        CExitDialog *dialog = made.get();
        dialog->SetTitleDrag(0);
        dialog->SetFadeStep(255);
        dialog->SetPaneSize(m_screenWidth, m_screenHeight);
        dialog->SetLayer(1);
        dialog->SetAlpha(254);
        for (int button : {kExitOnlineButton, kExitAdventureButton})
            if (auto *b = dialog->GetControlAs<CButton>(button);
                b && !CanLaunch(button == kExitOnlineButton ? kLaunchOnline : kLaunchChooser))
                b->SetState(CButton::kDisabled, 1);
        // Left from the adventure, the leave button goes back to the main
        // menu rather than out of the game: it says so.
        if (id == kExitDialogId)
            if (auto *leave = dialog->GetControlAs<CButton>(kExitLeaveButton))
                if (const char *caption = CDisplay::GetString(IDS_BTNTXT_MAINMENU); caption && *caption)
                    leave->SetCaption(caption);
        m_exitDialog = std::move(made);
        if (display)
            display->AddPane(dialog);
        if (Root())
            Root()->Activate(dialog);
        return 1;
    }
    default: return 0;
    }
}

int CMainScreen::OpenWebLink(const char *address)
{
    if (!address || !*address)
        return 0;
    // The desktop's own handler opens the address; nothing of it is run here.
    std::string command = "xdg-open '";
    for (const char *p = address; *p; ++p) {
        if (*p == '\'')
            return 0; // an address never holds a quote
        command += *p;
    }
    command += "' >/dev/null 2>&1 &";
    return std::system(command.c_str()) == 0 ? 1 : 0;
}

void CMainScreen::Die(int reason)
{
    LogPrintf(kLogError, "CMainScreen: Died for reason %d.\n", reason);
    Quit();
}

void CMainScreen::Quit()
{
    if (m_quit) {
        m_quit();
        return;
    }
    if (Display() && Display()->Window())
        Display()->Window()->Post(platform::WM_CLOSE);
}

int CMainScreen::ReceiveEvent(const PaneEvent &event)
{
    if (OnScreensEvent(event))
        return 1;
    switch (event.message) {
    case UM_MSGBOX_CLOSED:
        switch (event.wParam) {
        case kMainChooserId: Quit(); break;
        case kGameViewId:
            Remove(m_gameView);
            ShowMainChooser();
            break;
        case kTutorialViewId:
            Remove(m_tutorialView);
            ShowMainChooser();
            break;
        case kPuzzleViewId:
            Remove(m_puzzleView);
            ShowMainChooser();
            break;
        case kOnlineViewId:
            Remove(m_onlineView);
            ShowMainChooser();
            break;
        case kExitDialogId:
            Remove(m_exitDialog);
            ShowMainChooser();
            break;
        default: break;
        }
        return 1;
    case UM_MENU_DONE:
        if (event.wParam == kMainChooserId) {
            DeleteChildren();
            if (!Launch(kLaunchExitToQuit))
                Quit();
        }
        return 1;
    case UM_COMMAND: {
        const int sender = int(event.wParam);
        const int value = int(event.lParam);
        if (sender == kMainChooserId) {
            if (value == kLaunchGame || value == kLaunchOnline || value == kLaunchSplash || value == kLaunchExit ||
                value == kLaunchChooser) {
                if (!CanLaunch(value))
                    return 1; // a screen the game does not have yet: the menu stays
                Remove(m_mainChooser);
                if (!Launch(value))
                    Die(1);
            }
        } else if (sender == kGameViewId && value == kTutorialsPage && CanLaunch(kTutorialViewId)) {
            Remove(m_gameView);
            if (!LaunchTutorial())
                Die(2);
        } else if ((sender == kGameViewId || sender == kTutorialViewId) && value == kDrillsPage &&
                   CanLaunch(kPuzzleViewId)) {
            // To the drills; the old screen goes first.
            if (sender == kGameViewId)
                Remove(m_gameView);
            else
                Remove(m_tutorialView);
            if (!LaunchPuzzle())
                Die(3);
        } else if (sender == kPuzzleViewId && value == kGamePage) {
            Remove(m_puzzleView);
            if (!Launch(kLaunchGame))
                Die(1);
        } else if (sender == kPuzzleViewId && value == kTutorialsPage && CanLaunch(kTutorialViewId)) {
            Remove(m_puzzleView);
            if (!LaunchTutorial())
                Die(2);
        } else if (sender == kTutorialViewId && value == kGamePage) {
            Remove(m_tutorialView);
            if (!Launch(kLaunchGame))
                Die(1);
        } else if (sender == kExitDialogId || sender == kExitDialogToQuitId) {
            if (value == CExitDialog::kBackToMenu) {
                Remove(m_exitDialog);
                ShowMainChooser();
            } else if (value == kExitLeaveButton) {
                Remove(m_exitDialog);
                if (sender == kExitDialogToQuitId)
                    Quit();
                else
                    ShowMainChooser();
            } else if (value == kExitWebButton) {
                CIniFile *app = Display() ? Display()->AppIni() : nullptr;
                OpenWebLink(app ? app->GetString("MainScreen", "WebLink", kDefaultWebLink) : kDefaultWebLink);
            }
        }
        return 1;
    }
    default: return 1;
    }
}
