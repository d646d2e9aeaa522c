/*
 * Gives a drill session its windows: the selection dialog, the best times, the status panel and
 * the menu. The session in m_trainer holds the kind and the mode, while the view keeps the
 * dialog's last choices. A choice passes through OnDrillCommand and OnDrillsChosen to BeginDrills;
 * the menu's practice and timed-set commands go there without the dialog. On each path the session
 * is told its mode first, because BeginDrills reads it to set up the status panel.
 */
#include "training/SinglePlayerPuzzleView.h"

#include "board/BoardControl.h"
#include "display/Display.h"
#include "training/DrillStatusControl.h"
#include "training/HighscoreDlg.h"
#include "training/PuzzleSelDlg.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "views/screens/MainScreen.h"

namespace {

constexpr int kMenuX = 10;

} // namespace

CSinglePlayerPuzzleView::CSinglePlayerPuzzleView(CDisplay *display) : CDrillView(display, kMessageBoxId, kStatusLayout)
{
    SetId(kViewId);
    auto session = std::make_unique<SinglePlayerDrillSession>(Host(), Store());
    // The plain pointer is taken before the move, which leaves session empty; from then on the
    // base owns the object.
    m_trainer = session.get();
    SetSession(std::move(session));
}

CSinglePlayerPuzzleView::~CSinglePlayerPuzzleView()
{
    // The dialogs were made with this view, so they go while it is still whole, before its base
    // classes are destroyed.
    m_selectionDialog.reset();
    m_highscoreDialog.reset();
}

CPane *CSinglePlayerPuzzleView::Make(CDisplay *display, CPane *parent)
{
    return CreateView<CSinglePlayerPuzzleView>(display, parent);
}

int CSinglePlayerPuzzleView::OnCreate()
{
    CDisplay *display = Display();
    OpenStore();
    SetViewSettings(kSection, CTacticalViewSettings::kNotRead, nullptr, nullptr, nullptr);
    CreateBoard(&m_trainer->Model());
    LoadBackdrop(nullptr);
    CreatePanel("SinglePlayerPanel");
    // The menu sits 2 above the side panel. Without a panel, a top 48 above the bottom is assumed:
    // a height of 768 gives 720, and so a menu at 718.
    const int barTop = SidePanel() ? SidePanel()->Y() : (display ? display->Height() : 768) - 48;
    Bar().CreateMenu("SinglePlayerPuzzleMenu", kMenuX, barTop - 2);

    // Sound, theme and music are the single-player screens' shared settings.
    Music().StartTheme();
    return m_trainer->ShowSelection() ? 1 : 0;
}

// The result is dropped: the parent hears only that the view has closed.
void CSinglePlayerPuzzleView::ReportToParent(int) { PostToParent(UM_MSGBOX_CLOSED, Id(), 0); }

// ---- the dialogs ------------------------------------------------------------------------------------------

int CSinglePlayerPuzzleView::ShowSelectionDialog()
{
    // An old dialog goes first, so two are never open. The new one is held locally until Create
    // succeeds; on failure it is destroyed on return and m_selectionDialog stays empty.
    m_selectionDialog.reset();
    auto dialog = MakePane<CPuzzleSelDlg>(Display(), this);
    if (!dialog->Create("PuzzleSelDlg", kSelectionId, Display() ? Display()->AppIni() : nullptr, m_easyChoice,
                        m_practiceChoice, m_kindChoice))
        return 0;
    m_selectionDialog = std::move(dialog);
    PutUp(m_selectionDialog.get());
    return 1;
}

void CSinglePlayerPuzzleView::PutUp(CPane *dialog)
{
    dialog->SetLayer(kDialogLayer);
    if (Display())
        Display()->AddPane(dialog);
    dialog->CentreOnScreen();
    if (Board())
        Board()->CancelDrag();
}

void CSinglePlayerPuzzleView::OnDrillsChosen()
{
    CPuzzleSelDlg *dialog = m_selectionDialog.get();
    if (!dialog)
        return;
    // Everything is read out before reset destroys the dialog. The three choices are handed to the
    // next dialog's Create.
    m_easyChoice = dialog->Easy();
    m_practiceChoice = dialog->Practice();
    m_kindChoice = dialog->KindButton();
    m_trainer->Choose(dialog->Kind(), dialog->TimedSet());
    m_selectionDialog.reset();
    if (Root())
        Root()->SetFocus(this);
    BeginDrills();
}

void CSinglePlayerPuzzleView::BeginDrills()
{
    // No series starts without a status panel, which the two settings below also need.
    if (!CreateDrillStatusControl())
        return;
    StatusControl()->SetShowName(1);
    StatusControl()->SetShowCount(m_trainer->TimedSet());
    m_trainer->BeginDrills();
}

int CSinglePlayerPuzzleView::ShowHighscores()
{
    m_highscoreDialog.reset();
    auto dialog = MakePane<CHighscoreDlg>(Display(), this);
    if (!dialog->Create("HighscoreDlg", kHighscoreId, Display() ? Display()->AppIni() : nullptr, &Store()))
        return 0;
    m_highscoreDialog = std::move(dialog);
    PutUp(m_highscoreDialog.get());
    return 1;
}

int CSinglePlayerPuzzleView::OnDrillCommand(int sender, intptr_t value)
{
    switch (sender) {
    case kSelectionId:
        if (value == IDCANCEL) {
            m_selectionDialog.reset(); // the view waits for the menu
            if (Root())
                Root()->SetFocus(this);
        } else {
            OnDrillsChosen();
        }
        return 1;
    case kHighscoreId:
        m_highscoreDialog.reset();
        if (Root())
            Root()->SetFocus(this);
        return 1;
    default: return 0;
    }
}

// ---- menu and keys ----------------------------------------------------------------------------------------

void CSinglePlayerPuzzleView::OnMenuCommand(int command)
{
    switch (command) {
    case kMenuGame:
    case kMenuGame2:
    case kMenuGame3: PostToParent(UM_COMMAND, Id(), CMainScreen::kGamePage); break;
    case kMenuTutorials: PostToParent(UM_COMMAND, Id(), CMainScreen::kTutorialsPage); break;
    case kMenuChoose:
        m_trainer->CloseMessageForMenu();
        m_trainer->ShowSelection();
        break;
    case kMenuPractice:
        // This way round the dialog closes an open one without keeping its choices.
        m_selectionDialog.reset();
        m_trainer->StartPractice();
        BeginDrills();
        break;
    case kMenuTimedSet:
        m_selectionDialog.reset();
        m_trainer->StartTimedSet();
        BeginDrills();
        break;
    case kMenuHighscores: ShowHighscores(); break;
    case kMenuChessSet: ShowSetChooser(); break;
    default: break;
    }
}

int CSinglePlayerPuzzleView::OnChar(int code, intptr_t data)
{
    const int key = code & 0xFF;
    if (key == 'M' || key == 'm') {
        Music().ToggleTheme();
        return 1;
    }
    // Escape closes what is open on top (a menu, then a message), then asks
    // as the Exit button does: the set is left only on Yes.
    if (key == 27 && Bar().CloseOpenMenu())
        return 1;
    // With a message up, a key that gets this far only closes it, Escape included, so leaving
    // takes another Escape. M is caught earlier and leaves the message open.
    if (m_trainer->State() == kDrillMessage) {
        m_trainer->MessageBoxClosed();
        return 0;
    }
    if (key == 27)
        return EscapeToLeave();
    return CTacticalView::OnChar(code, data);
}
