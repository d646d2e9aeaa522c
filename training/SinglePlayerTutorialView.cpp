/*
 * Switches between the list of lessons and a running lesson. The list's closing event goes through
 * ReceiveEvent to StartTutorial, which rebuilds the board, makes the panel, drops the list and
 * starts the script. The script's end, or the menu's list command, leads to BackToTheList, which
 * clears the panel and the script, resets m_position and m_model and opens a new list. The list
 * does not outlive the start of a lesson, so m_title carries the heading over to the panel.
 */
#include "training/SinglePlayerTutorialView.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "board/BoardControl.h"
#include "display/Display.h"
#include "training/TutorialControl.h"
#include "training/TutorialDialog.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "views/screens/MainScreen.h"

namespace {
constexpr int kListLayer = 10000;
constexpr int kMenuX = 10;
} // namespace

CSinglePlayerTutorialView::CSinglePlayerTutorialView(CDisplay *display) : CTutorialViewBase(display) { SetId(kViewId); }

CSinglePlayerTutorialView::~CSinglePlayerTutorialView() { m_selectionDialog.reset(); }

CPane *CSinglePlayerTutorialView::Make(CDisplay *display, CPane *parent)
{
    return CreateView<CSinglePlayerTutorialView>(display, parent);
}

int CSinglePlayerTutorialView::OnCreate()
{
    CDisplay *display = Display();
    std::string board, pieces;
    ReadTutorialSet(&board, &pieces);
    // The tutorial set from the start, so the list opens over the board
    // the lessons use.
    SetViewSettings(kSection, CTacticalViewSettings::k2d, kBackdrop, board.c_str(), pieces.c_str());
    CreateBoard(&m_model);
    PlaceBoard();
    LoadBackdrop(nullptr);
    CreatePanel("SinglePlayerPanel");
    // Lessons stay on the flat board: no board-style button.
    if (SidePanel())
        SidePanel()->RemoveButton(kBoardStyleButton);
    // Without a side panel its top is taken as 48 above the bottom; with no display either, 768 -
    // 48 gives 720 and the menu goes to 718.
    const int barTop = SidePanel() ? SidePanel()->Y() : (display ? display->Height() : 768) - 48;
    Bar().CreateMenu("SinglePlayerTutorialMenu", kMenuX, barTop - 2);

    Music().StartTheme();
    return ShowTutorialSelection();
}

int CSinglePlayerTutorialView::ShowTutorialSelection()
{
    // The old list goes before the new one is made, so if Create fails no list is open and the
    // caller gets 0.
    m_selectionDialog.reset();
    auto list = MakePane<CTutorialDialog>(Display(), this);
    if (!list->Create("TutorialSelDlg", kListId, Display() ? Display()->AppIni() : nullptr))
        return 0;
    list->SetLayer(kListLayer);
    if (Display())
        Display()->AddPane(list.get());
    list->CentreOnScreen();
    // Not modal: a side panel command can arrive while the list is open and bring it to the front
    // (see ReceiveEvent).
    list->SetModal(0);
    if (Root())
        Root()->Activate(list.get());
    m_selectionDialog = std::move(list);
    return 1;
}

void CSinglePlayerTutorialView::StartTutorial(std::string file)
{
    std::string board, pieces;
    ReadTutorialSet(&board, &pieces);
    SetViewSettings(kSection, CTacticalViewSettings::k2d, kBackdrop, board.c_str(), pieces.c_str());
    CreateBoard(&m_model);
    LoadBackdrop(nullptr);
    PlaceBoard();
    if (!MakePanel(kPanelId))
        return; // the list stays open for another choice
    m_panel->SetHeading(m_title.c_str());
    // The list goes first: a lesson that ends at once opens a new one.
    m_selectionDialog.reset();
    if (Root())
        Root()->SetFocus(this);
    LoadTutorial(file);
}

void CSinglePlayerTutorialView::LoadTutorial(const std::string &file)
{
    // StartTutorial has closed the list by now, so an empty name leaves the board and the panel
    // with no new script.
    if (file.empty())
        return;
    LoadScript(ScriptPathOf(file));
    StartScript();
}

void CSinglePlayerTutorialView::CloseTutorial()
{
    // The board is left alone here; BackToTheList resets it.
    DeletePanel();
    m_tutor.SetScript(nullptr);
}

void CSinglePlayerTutorialView::BackToTheList()
{
    CloseTutorial();
    // The order matters: the model is reset from the fresh position, and the board is then created
    // on that model, before the list opens over it.
    m_position.Initialize();
    m_model.Reset(m_position);
    CreateBoard(&m_model);
    PlaceBoard();
    ShowTutorialSelection();
}

void CSinglePlayerTutorialView::OnScriptEnd() { BackToTheList(); }

int CSinglePlayerTutorialView::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_DIALOG_CLOSED && event.wParam == kListId) {
        if (m_selectionDialog) {
            // Copied first, because StartTutorial puts m_title on the panel and then destroys the
            // list it came from.
            m_title = m_selectionDialog->SelectedTitle();
            StartTutorial(m_selectionDialog->SelectedFile());
        }
        return 0;
    }
    // This button carries the list's id. It brings an open list to the front and is then removed;
    // with no list open the command ends here without effect.
    if (event.message == UM_COMMAND && event.wParam == kSidePanelId && event.lParam == kListId) {
        if (m_selectionDialog) {
            if (Root())
                Root()->Activate(m_selectionDialog.get());
            if (SidePanel())
                SidePanel()->RemoveButton(kListId);
        }
        return 0;
    }
    return CTutorialViewBase::ReceiveEvent(event);
}

void CSinglePlayerTutorialView::OnMenuCommand(int command)
{
    switch (command) {
    case kMenuGame:
    case kMenuGame2:
    case kMenuGame3:
        if (Parent())
            PostToParent(UM_COMMAND, Id(), CMainScreen::kGamePage);
        break;
    case kMenuDrills:
        if (Parent())
            PostToParent(UM_COMMAND, Id(), CMainScreen::kDrillsPage);
        break;
    case kMenuList: BackToTheList(); break;
    default: break;
    }
}

int CSinglePlayerTutorialView::OnChar(int code, intptr_t data)
{
    const int key = code & 0xFF;
    if (key == 'M' || key == 'm') {
        Music().ToggleTheme();
        return 1;
    }
    // Goes straight to CTacticalView, past CTutorialViewBase.
    return CTacticalView::OnChar(code, data);
}

void CSinglePlayerTutorialView::ReportToParent(int result)
{
    // The main screen hears its views close with UM_MSGBOX_CLOSED.
    (void)result;
    if (Parent())
        PostToParent(UM_MSGBOX_CLOSED, Id(), 0);
}
