/*
 * Builds a window of sample controls from a layout INI and answers their events. The constructor
 * loads the layout and Fill gives the controls their contents; Start then puts the finished window
 * and its command bar on the display. From there ReceiveEvent drives everything: button commands
 * open the tabbed window, the menu or a message box, and their answers come back as further events
 * that end up in labels. The tabbed window, its pages, the menu and the command bar are separate
 * panes that this class deletes itself, while the controls it adds with AddControl are left to the
 * dialog.
 */
#include "ui/dialogs/ControlGallery.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonMenu.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/ScrollText.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Spin.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"

#include <algorithm>

namespace {

// The numbers run up, slider, down, but LinkScrollControls is given up, down, slider, so pass
// these by name and not in numeric order.
constexpr int kListLinkUp = 61, kListLinkSlider = 62, kListLinkDown = 63;
constexpr int kStoryLinkUp = 81, kStoryLinkSlider = 82, kStoryLinkDown = 83;
constexpr int kProgress = 92;
constexpr uint32_t kProgressCycleMs = 8000;

// Name, number and remark of each opponent. The table shows all three columns and the combo box
// only the first; both loops in Fill count to 11, so a row added or removed here needs them
// changed too.
const char *const kOpponents[][3] = {
    {"Pim", "600", "Learning the moves"}, {"Clara", "800", "Careful"},
    {"Bertram", "950", "Trades early"},   {"Ida", "1400", "Steady"},
    {"Baxter", "1550", "Sacrifices"},     {"Selene", "1650", "Positional"},
    {"Ottoline", "1750", "Materialist"},  {"Fenwick", "1850", "Defender"},
    {"Orsolya", "2000", "Attacker"},      {"Vesna", "2150", "Long game"},
    {"Thaddeus", "2300", "Old master"},
};

} // namespace

CControlGallery::CControlGallery(CDisplay *display) : CDialog(display, nullptr)
{
    m_ini = display ? display->LoadIni(kLayoutFile, display->AppBaseDirectory().c_str(), 0) : nullptr;
    // Without the layout the window stays empty and m_ini stays null, which is what Start tests.
    if (!m_ini)
        return;
    LoadControls("ControlGallery", 1, nullptr, m_ini);
    // The gallery is the screen itself, not a modal window over one.
    SetModal(0);
    SetCaption("Control gallery");
    SetPopupMenu("GalleryPopup");
    Fill();
}

CControlGallery::~CControlGallery()
{
    // The tabbed window goes first, through the same path as when the user closes it. The menu and
    // the command bar were never handed to AddControl, so they are deleted here.
    CloseTabs();
    delete m_menu;
    delete m_panel;
}

std::unique_ptr<CControlGallery> CControlGallery::Start(CDisplay *display)
{
    auto gallery = std::make_unique<CControlGallery>(display);
    // A null display ends here as well, since the constructor then leaves m_ini null; below this
    // point display can be used unchecked.
    if (!gallery->m_ini) {
        LogPrintf(kLogError, "CControlGallery::Start, cannot read %s\n", kLayoutFile);
        return nullptr;
    }
    display->AddPane(gallery.get());
    // The command bar is a pane of its own beside the gallery, so it has to be added separately.
    // It is null when its section could not be loaded.
    if (gallery->m_panel)
        display->AddPane(gallery->m_panel);
    if (gallery->Root())
        gallery->Root()->Activate(gallery.get());
    return gallery;
}

// Does nothing when the window has no text control with this id, so callers need not check the
// layout.
void CControlGallery::SetLabel(int id, const std::string &text)
{
    if (auto *label = GetControlAs<CDlgTextPane>(id))
        label->SetText(text.c_str());
}

// Gives the loaded controls their sample contents and adds those the layout cannot build. Each
// lookup is tested, so a control left out of the layout is just skipped. It runs once, from the
// constructor, before the window is on the display.
void CControlGallery::Fill()
{
    // Inside this class a plain kDisabled is the control id 14; the button state of the same name
    // needs the CButton prefix.
    if (auto *disabled = GetControlAs<CButton>(kDisabled))
        disabled->SetState(CButton::kDisabled, 1);
    if (auto *normal = GetControlAs<CButton>(kNormal))
        normal->SetState(CButton::kDown, 1);
    if (auto *sound = GetControlAs<CButton>(kSound)) {
        sound->SetState(CButton::kDown, 1);
        // m_checked must start in step with the button's state, or the first click would be taken
        // the wrong way round. The music box has no entry yet and so counts as unchecked.
        m_checked[kSound] = true;
    }
    if (auto *password = GetControlAs<CEditPane>(kPassword)) {
        password->SetPasswordMode(1);
        password->SetText("secret");
    }
    if (auto *name = GetControlAs<CEditPane>(kName))
        name->SetText("Player");

    if (auto *list = GetControlAs<CListControl>(kList)) {
        list->SetColumnWidth(0, 130);
        list->SetColumnWidth(1, 130);
        static const char *const openings[] = {"Italian Game",  "Ruy Lopez",      "Sicilian Defence", "French Defence",
                                               "Caro-Kann",     "Queen's Gambit", "King's Indian",    "English Opening",
                                               "Dutch Defence", "Scandinavian",   "Pirc Defence",     "Nimzo-Indian",
                                               "Grunfeld",      "Slav Defence",   "Vienna Game"};
        static const char *const moves[] = {"1.e4 e5 2.Nf3 Nc6 3.Bc4",
                                            "1.e4 e5 2.Nf3 Nc6 3.Bb5",
                                            "1.e4 c5",
                                            "1.e4 e6",
                                            "1.e4 c6",
                                            "1.d4 d5 2.c4",
                                            "1.d4 Nf6 2.c4 g6",
                                            "1.c4",
                                            "1.d4 f5",
                                            "1.e4 d5",
                                            "1.e4 d6 2.d4 Nf6",
                                            "1.d4 Nf6 2.c4 e6",
                                            "1.d4 Nf6 2.c4 g6 3.Nc3 d5",
                                            "1.d4 d5 2.c4 c6",
                                            "1.e4 e5 2.Nc3"};
        // The two arrays are read in parallel, 15 entries each; a new opening needs a move text at
        // the same index and a higher loop limit.
        for (int i = 0; i < 15; ++i) {
            list->SetCellText(i, 0, openings[i], 0xF2EAD6);
            list->SetCellText(i, 1, moves[i], 0xA8C8D0);
            // GetRow's result is used untested, so the cell texts are set first and the row exists
            // by then. Keys run from 100 to 114.
            list->GetRow(i, 0)->SetKey(100 + i);
        }
        // Key 102 is 100 + 2, the third opening.
        list->SetSelectedKey(102);
        LinkScrollControls(kList, kListLinkUp, kListLinkDown, kListLinkSlider, 1);
    }
    if (auto *table = GetControlAs<CTableControl>(kTable)) {
        CListControl *body = table->Body();
        for (int i = 0; i < 11; ++i) {
            for (int c = 0; c < 3; ++c)
                body->SetCellText(i, c, kOpponents[i][c], c == 0 ? 0xF2EAD6 : 0xA8C8D0);
            body->GetRow(i, 0)->SetKey(i + 1);
        }
        // Keys here are the row index plus one, so key 4 selects the row at index 3. The combo box
        // below uses the same keys.
        body->SetSelectedKey(4);
    }
    if (auto *combo = GetControlAs<CComboBox>(kCombo)) {
        for (int i = 0; i < 11; ++i) {
            combo->SetCellText(i, 0, kOpponents[i][0], 0xF2EAD6);
            combo->GetRow(i, 0)->SetKey(i + 1);
        }
        combo->SetSelectedKey(4);
    }
    if (auto *volume = GetControlAs<CSlider>(kVolume))
        volume->SetRange(0, 50, 100);

    // The progress bar is made by hand. AddControl hands it to the dialog; if its section does not
    // load it is deleted here, m_progress stays null and the timer leaves it alone.
    auto *progress = new CProgressBar(m_display);
    if (progress->LoadFromIni(m_ini, "Progress")) {
        // The section's position is taken relative to the window, less 12 and 8: in a window at 0,
        // 0 a position of 112, 108 ends up at 100, 100.
        progress->MoveTo(m_x + (progress->X() - 12), m_y + (progress->Y() - 8));
        progress->SetRange(0, 0, 100);
        AddControl(progress, kProgress, kKindSlider, -1);
        m_progress = progress;
        m_progressStart = Now();
    } else {
        delete progress;
    }
    LinkScrollControls(kStory, kStoryLinkUp, kStoryLinkDown, kStoryLinkSlider, 1);

    if (auto *depth = GetControlAs<CSpin>(kDepth)) {
        depth->SetRange(1, 20);
        depth->SetValue(6);
    }
    if (auto *wand = GetControlAs<CPicturePane>(kWand))
        wand->SetDraggable(1);
    // The layout type ScrollText is registered without a factory, so this control is created in
    // code. Its rectangle is 310 by 102 pixels, counted from the window's corner.
    auto *scroll = new CScrollText(m_display, DisplayRect{m_x + 658, m_y + 548, m_x + 968, m_y + 650}, 0);
    if (scroll->Create("A scroll text breaks its text into lines itself. <br> When the lines do not fit, buttons "
                       "appear at its right edge and step it one line at a time. <br> It stops at the last line, "
                       "so the buttons never show an empty pane. <br> Text added to it is laid out once, before "
                       "the next frame.",
                       m_ini, "GalleryScrollText")) {
        AddControl(scroll, kScrollText, kKindStatic, -1);
    } else {
        delete scroll;
    }
    m_panel = new CButtonPanel(m_display);
    if (m_panel->LoadFromIni(m_ini, "GalleryPanel")) {
        m_panel->SetId(kPanel);
        // With the gallery as parent and kPanel as id, the bar's buttons can be answered in
        // ReceiveEvent, where lParam tells which one was pressed.
        m_panel->SetParent(this);
        m_panel->SetStatusText("Control gallery", 0);
    } else {
        delete m_panel;
        m_panel = nullptr;
    }
    SetLayer(m_layer);
}

void CControlGallery::OpenTabs()
{
    // At most one tabbed window exists; asking again only brings the open one to the front.
    if (m_tabs) {
        if (Root())
            Root()->Activate(m_tabs);
        return;
    }
    m_tabs = new CTabbedDialog(m_display);
    // The id kTabbedWindow is what ReceiveEvent looks for in the closing event.
    m_tabs->Create("GalleryTabs", m_ini, kTabbedWindow);
    m_tabs->SetParent(this);
    m_tabs->SetCaption("Tabs");
    m_tabs->SetTabsRightAligned(0);
    const char *captions[] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i) {
        std::string section = "GalleryPage" + std::to_string(i + 1);
        auto *page = new CDialog(m_display, this, section.c_str(), 800 + i, nullptr, m_ini);
        page->SetModal(0);
        // The pages are remembered apart from the window because CloseTabs deletes them itself.
        // Their sections are GalleryPage1 to GalleryPage3 and their ids 800 to 802.
        m_pages.push_back(page);
        m_tabs->AddTab(page, captions[i]);
    }
    m_display->AddPane(m_tabs);
    if (Root())
        Root()->Activate(m_tabs);
}

// Works as a switch: a visible menu is hidden, otherwise it is shown. The menu is built on first
// use and kept until the gallery is destroyed.
void CControlGallery::OpenMenu()
{
    if (m_menu && m_menu->IsVisible()) {
        m_menu->Show(0);
        return;
    }
    if (!m_menu) {
        m_menu = new CButtonMenu(m_display);
        m_menu->SetId(kMenu);
        m_menu->SetParent(this);
        m_menu->SetLayer(kLayerActivating);
        m_menu->LoadFromIni("GalleryMenu", m_ini);
        m_display->AddPane(m_menu);
    }
    // Rising from the button's top, kept on the screen.
    CPane *button = GetControl(kMenuButton);
    // Leaves 8 pixels at the right edge: on a 1024 pixel display a 200 pixel menu starts at 816 at
    // most, even if the button is at 900.
    const int x = std::min(button ? button->X() : m_x + 866, m_display->Width() - m_menu->Width() - 8);
    m_menu->ShowAt(x, button ? button->Y() : m_y + 376);
    if (Root())
        Root()->Activate(m_menu);
}

void CControlGallery::CloseTabs()
{
    if (!m_tabs)
        return;
    if (m_display)
        m_display->RemovePane(m_tabs);
    CTabbedDialog *tabs = m_tabs;
    // The members are emptied before anything is deleted, so a second call returns at once and
    // OpenTabs can build a new window while the old one still waits for deletion.
    m_tabs = nullptr;
    std::vector<CDialog *> pages;
    pages.swap(m_pages);
    if (Root()) {
        // The close button's handler may be running: the window goes when
        // the event is done, then its pages.
        Root()->DeleteLater(tabs);
        for (CDialog *page : pages)
            Root()->DeleteLater(page);
    } else {
        delete tabs;
        for (CDialog *page : pages)
            delete page;
    }
}

int CControlGallery::ReceiveEvent(const PaneEvent &event)
{
    // Read before any handler runs; the popup menu at the end is skipped for an event delivered
    // from the queue.
    const bool queued = Root() && Root()->InQueuedDelivery();
    if (event.message == UM_COMMAND) {
        const int id = int(event.wParam);
        switch (id) {
        case kEasy:
        case kNormal:
        case kHard: CheckRadioButton(id); return 1;
        case kSound:
        case kMusic:
            // A check box is a radio button of its own that the next press
            // releases.
            if (event.lParam == CButton::kClickedNotice) {
                // The sound box starts as true, so its first click makes it false and the button
                // is released by hand. The next click makes it true and the button stays down by
                // itself.
                bool &checked = m_checked[id];
                checked = !checked;
                if (auto *box = GetControlAs<CButton>(id); box && !checked)
                    box->SetState(CButton::kUp, 1);
            }
            return 1;
        case kPrevious:
        case kNext:
            if (event.lParam == CButton::kClickedNotice) {
                // Adding 4 modulo 5 is one step back without a negative remainder: from set 0,
                // previous gives 4 and the label reads Set 5. Next from 4 gives 5 % 5 = 0.
                m_set = (m_set + (id == kNext ? 1 : 4)) % 5;
                SetLabel(kSetLabel, "Set " + std::to_string(m_set + 1));
            }
            return 1;
        case kMessage:
            // The answer is not taken from this call; it is handled under kMessageBoxId below, for
            // both boxes.
            if (event.lParam == CButton::kClickedNotice && Root())
                Root()->ShowMessageBox(this, "The message box sizes itself to its text and centres one line.",
                                       "Message", CMessageBox::kOk, UM_COMMAND);
            return 1;
        case kQuestion:
            if (event.lParam == CButton::kClickedNotice && Root())
                Root()->ShowMessageBox(this,
                                       "Do you want to see a longer question? Its text wraps over several lines, "
                                       "and the box grows to hold them.",
                                       "Question", CMessageBox::kYesNo, UM_COMMAND);
            return 1;
        case kTabs:
            if (event.lParam == CButton::kClickedNotice)
                OpenTabs();
            return 1;
        case kMenuButton:
            if (event.lParam == CButton::kClickedNotice)
                OpenMenu();
            return 1;
        case kMenu: SetLabel(kAnswer, "Menu: item " + std::to_string(event.lParam) + "."); return 1;
        case kPanel: SetLabel(kAnswer, "Command bar: button " + std::to_string(event.lParam) + "."); return 1;
        case kDepth: SetLabel(kAnswer, "Depth: " + std::to_string(event.lParam) + "."); return 1;
        case kCredits: SetLabel(kAnswer, "The credits asked to close."); return 1;
        case kMessageBoxId: {
            // Every result other than yes, no or OK counts as Cancel.
            m_lastAnswer = event.lParam == IDYES  ? "Yes"
                           : event.lParam == IDNO ? "No"
                           : event.lParam == IDOK ? "OK"
                                                  : "Cancel";
            SetLabel(kAnswer, "The last answer was: " + m_lastAnswer + ".");
            return 1;
        }
        case kPopupMenuId:
            SetLabel(kAnswer, "Popup menu: item " + std::to_string(ListCommandKey(event.lParam)) + ".");
            return 1;
        default: break;
        }
    }
    // Only a closing event with lParam 1 from the tabbed window is taken here; others go on to
    // CDialog.
    if (event.message == UM_DIALOG_CLOSED && event.wParam == kTabbedWindow && event.lParam == 1) {
        CloseTabs();
        return 1;
    }
    if (event.message == UM_SET_POSITION && event.wParam == kVolume) {
        SetLabel(kVolumeLabel, std::to_string(event.lParam));
        return 1;
    }
    if (event.message == WM_TIMER && m_progress) {
        uint32_t t = (Now() - m_progressStart) % kProgressCycleMs;
        // Dividing by 7999 instead of 8000 lets the bar reach its end: the last millisecond gives
        // 7999 * 100 / 7999 = 100, where 8000 would stop at 99. At 4000 ms the result is 50.
        int percent = int(t * 100 / (kProgressCycleMs - 1));
        // The timer comes far more often than the percentage changes, so bar and label are touched
        // only for a new number. The event then still goes on to CDialog.
        if (percent != m_progress->Progress()) {
            m_progress->SetRange(0, percent, 100);
            SetLabel(kProgressLabel, std::to_string(percent) + " %");
        }
    }
    int result = CDialog::ReceiveEvent(event);
    // A right click that reached the window itself opens its popup menu.
    if (event.message == WM_RBUTTONUP && !queued)
        CPane::ReceiveEvent(event);
    return result;
}
