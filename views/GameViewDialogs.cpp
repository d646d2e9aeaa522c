// The dialogs a game view opens, each made here, kept in its slot and
// deleted here when it ends.

#include "views/GameViewDialogs.h"

#include "app/AppLog.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "enginelink/CreateOpponentDlg.h"
#include "enginelink/PersonalityList.h"
#include "platform/Paths.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "views/dialogs/3DSettingsDlg.h"
#include "views/dialogs/CreditsDlg.h"
#include "views/dialogs/GameDlg.h"
#include "views/dialogs/PGNFileDlg.h"
#include "views/dialogs/PGNGameDlg.h"
#include "views/dialogs/SetChooserDlg.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

constexpr int kPgnNoFolderEntry = IDS_FILE_NOFOLDER;
constexpr int kPgnFolderGoneEntry = IDS_FILE_FOLDERGONE;
constexpr int kHistoricalCaptionEntry = IDS_FILE_FAMOUSCAPTION;

// The result dialog's box fits its text: the text is centred line by line
// and as tall as its lines (a long one scrolls past kMaxResultLines), the
// button sits centred below it, and the box shrinks around them, keeping
// the middle of the box where the layout put it.
constexpr int kMaxResultLines = 12;
// Both distances enter the box's height: the gap counts even when the layout has no OK button, the
// margin is added last, below whatever stands lowest.
constexpr int kResultButtonGap = 24;
constexpr int kResultBottomMargin = 20;

// Works downward from the text, then sets the height, then the place. Example: a box at y 200, 300
// high, its text at y 240 with three lines of 20. The text becomes 60 high and the button goes to
// 240 + 60 + 24 = 324. With a button 30 high the content ends at 354, so the height changes by 354
// + 20 - 500 = -126 to 174. The old middle, 350, then puts the box at y 350 - 87 = 263.
void FitResultDialog(CDialog *dialog, CDlgTextPane *text)
{
    // An empty text still gets the height of one line, and 40 lines get the height of 12.
    const int lines = std::clamp(text->LineCount(), 1, kMaxResultLines);
    // The text and its shadow take the same format, or their lines would not lie over each other.
    // DT_NOPREFIX keeps an ampersand in the text from being drawn as an underline.
    for (CTextDX8 *element : {text->TextElement(), text->ShadowElement()})
        if (element)
            element->SetFormat(DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    // The width stays as it is, because the line count above was taken with it.
    text->SetSize(text->Width(), lines * text->LineHeight());
    text->SetText(text->FullText().c_str());
    // From here on this is the lowest edge used so far, in the same coordinates as dialog->Y(), so
    // the two can be subtracted below.
    int bottom = text->Y() + text->Height() + kResultButtonGap;
    if (CPane *ok = dialog->GetControl(IDOK)) {
        ok->MoveTo(dialog->X() + (dialog->Width() - ok->Width()) / 2, bottom);
        bottom += ok->Height();
    }
    // Taken before the resize, since afterwards the old height is gone and the box could not be
    // put back around its middle.
    const int middle = dialog->Y() + dialog->Height() / 2;
    // ResizeBy takes a difference: the wanted lower edge less the present one, negative when the
    // box shrinks and positive when a long text makes it grow.
    dialog->ResizeBy(0, bottom + kResultBottomMargin - (dialog->Y() + dialog->Height()));
    dialog->MoveTo(dialog->X(), middle - dialog->Height() / 2);
}

} // namespace

// The three pointers are borrowed. The owner and the host are used without a null check and must
// outlive this object; the personalities may be null, and then nothing is reloaded.
CGameViewDialogs::CGameViewDialogs(CPane *owner, IGameViewDialogHost *host, CPersonalityList *personalities)
    : m_owner(owner), m_host(host), m_personalities(personalities)
{}

CGameViewDialogs::~CGameViewDialogs() { DeleteAll(); }

CDisplay *CGameViewDialogs::Display() const { return m_owner->Display(); }

// One id for each slot: kVictoryId also covers a failure, which shares its slot. A new kind of
// dialog needs its id here and in SlotOf.
void CGameViewDialogs::DeleteAll()
{
    for (const int id :
         std::initializer_list<int>{kVictoryId, kOptionsId, kCreateOpponentId, kGameDialogId, kPromotionId,
                                    CSetChooserDlg::kPaneId, kPgnFileId, kHistoricalGameId, kCreditsId})
        Close(id);
}

// The one place that ties ids to slots; Close, and through it DeleteAll and the Show calls, rely
// on it. An id it does not know gives null.
PanePtr<CDialog> *CGameViewDialogs::SlotOf(int id)
{
    switch (id) {
    case kPromotionId: return &m_promotion;
    case kGameDialogId: return &m_game;
    case kOptionsId: return &m_options;
    case kCreateOpponentId: return &m_createOpponent;
    case kPgnFileId: return &m_pgnFile;
    case kCreditsId: return &m_credits;
    // Both results share a slot, so a won and a lost box cannot stand together and closing either
    // id removes whichever is there.
    case kVictoryId:
    case kFailureId: return &m_result;
    case kHistoricalGameId: return &m_historical;
    case CSetChooserDlg::kPaneId: return &m_setChooser;
    default: return nullptr;
    }
}

// Harmless for an unknown id or an empty slot, so the Show calls use it without asking first
// whether a dialog stands.
void CGameViewDialogs::Close(int id)
{
    if (PanePtr<CDialog> *slot = SlotOf(id))
        slot->reset();
}

// Takes over a dialog that was built successfully. The raw pointer is used for showing while
// `made` still owns it, and only then does the slot take it; the callers have emptied the slot
// before. The 1 is passed on as the Show call's own success.
int CGameViewDialogs::Keep(PanePtr<CDialog> &slot, PanePtr<CDialog> made)
{
    made->CentreOnScreen();
    ShowInFront(made.get());
    slot = std::move(made);
    return 1;
}

// The layer is set before the pane joins the display, and activation comes last, when it is there
// to be activated. Ownership stays with the caller.
void CGameViewDialogs::ShowInFront(CPane *window)
{
    CRootPane *root = m_owner->Root();
    if (root)
        root->SetPaneLayer(window, kLayerFrontWindow);
    if (Display())
        Display()->AddPane(window);
    if (root)
        root->Activate(window);
}

// ---- what each dialog reports -------------------------------------------------------------------------------

std::optional<int> CGameViewDialogs::OnCommand(int id, intptr_t value)
{
    // Where a dialog ends here, it is closed before the host is called. The host may therefore
    // open another of the same kind from its callback; closing afterwards would delete the new
    // one.
    switch (id) {
    // The one case where the host's return value becomes the command's answer. The low byte alone
    // is passed: a value of 0x0103 gives 3.
    case kPromotionId: Close(id); return m_host->OnPromotionChosen(int(value & 0xFF));
    // The list is read again whatever value the editor reports, so changes made in it show up even
    // when it ends by cancelling.
    case kCreateOpponentId:
        Close(id);
        if (Display() && m_personalities)
            m_personalities->Reload(Display()->AppIni(), Display()->GetUserIni());
        return 1;
    case kPgnFileId:
        // Whatever it reports, the dialog is done.
        Close(id);
        m_host->OnLoadGameResult(int(value));
        return 1;
    // Other values are answered as handled but leave the credits standing.
    case kCreditsId:
        if (value == IDCANCEL)
            Close(id);
        return 1;
    // The result is told from the id the box was made with in ShowResult, not from the command's
    // value.
    case kVictoryId:
    case kFailureId:
        Close(id);
        m_host->ReportToParent(id == kVictoryId ? 1 : 0);
        return 1;
    case kHistoricalGameId:
        Close(id);
        m_host->OnHistoricalGameChosen(int(value));
        return 1;
    // The new-game dialog's command lands here for the view to handle; the options and the set
    // chooser end through OnClosed instead.
    default: return std::nullopt;
    }
}

void CGameViewDialogs::OnClosed(int id)
{
    if (id == CSetChooserDlg::kPaneId) {
        Close(id);
    } else if (id == kOptionsId) {
        // With these two calls swapped, Options() would already return null when the host asks for
        // the settings.
        m_host->OnOptionsDialogClosed();
        Close(id);
    }
}

// ---- the PGN dialogs ----------------------------------------------------------------------------------------

int CGameViewDialogs::ShowPGNFile(int mode, CChessModel *model, PGNHeaderClass *header)
{
    // Tries the last file's folder, then the fallback folder, then gives up with a message. 0
    // means no display or no dialog; having nothing to list still returns 1, since the player has
    // been told.
    CDisplay *display = Display();
    if (!display)
        return 0;
    Close(kPgnFileId);
    auto made = MakePane<CPGNFileDlg>(display, m_owner);
    if (!made->Create(display->AppIni(), kPgnFileId, "PGNFileDlg", model, header, mode)) {
        DebugTrace("CGameViewDialogs::ShowPGNFile, the dialog could not be made\n");
        return 0;
    }
    // Kept because `made` is moved into the slot below while the dialog is still needed. It must
    // not be used after the Close at the end.
    CPGNFileDlg *dialog = made.get();
    // Its value 2 is also Escape's: the game is known saved as it is written.
    dialog->OnSaved([host = m_host] { host->OnGameSaved(); });
    // The same steps as Keep, except that the slot is filled before the dialog is activated.
    dialog->CentreOnScreen();
    CRootPane *root = m_owner->Root();
    if (root)
        root->SetPaneLayer(dialog, kLayerFrontWindow);
    display->AddPane(dialog);
    m_pgnFile = std::move(made);
    // The dialog stands in front before anything is said over it: a box
    // shown first would stay behind it, holding the mouse (the modal box)
    // while the dialog took the keys.
    if (root)
        root->Activate(dialog);
    char folder[261] = "";
    if (display->GetLastFileFolder(folder, sizeof folder, 0) && dialog->FillList((std::string(folder) + "*").c_str()))
        return 1; // the folder of the last file
    // Reached when the first folder is unknown or FillList reports failure for it. The dialog
    // stays open on the fallback folder, and the box explains why the list differs.
    if (display->GetLastFileFolder(folder, sizeof folder, 1) && dialog->FillList((std::string(folder) + "*").c_str())) {
        // Said over the dialog, which has the mouse and the keys back once
        // the box is answered.
        if (root)
            root->ShowMessageBox(m_owner, CDisplay::GetString(kPgnFolderGoneEntry), "", CMessageBox::kOk,
                                 CMessageBox::kNoNotify);
        return 1;
    }
    // Nothing to list: said, and the dialog goes (the box gives the keys
    // back where the dialog found them).
    if (root)
        root->ShowMessageBox(m_owner, CDisplay::GetString(kPgnNoFolderEntry), "", CMessageBox::kOk,
                             CMessageBox::kNoNotify);
    Close(kPgnFileId);
    return 1;
}

int CGameViewDialogs::ShowHistoricalGames()
{
    // Without a display there is no INI, and without an INI the name is empty, so the one test
    // below covers all three cases. It returns before Close and leaves an earlier dialog standing.
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    const std::string file = app ? app->GetString("HistoricalGameFile", "filename", "") : "";
    if (file.empty())
        return 0;
    Close(kHistoricalGameId);
    auto dialog = MakePane<CPGNGameDlg>(display, m_owner);
    if (!dialog->Create(app, kHistoricalGameId, "HistoricalGameDlg"))
        return 0;
    // The INI's name is taken relative to the application's base directory, not the current
    // directory.
    dialog->Fill(platform::JoinPath(display->AppBaseDirectory(), file).c_str());
    if (const char *caption = CDisplay::GetString(kHistoricalCaptionEntry))
        dialog->SetCaption(caption);
    return Keep(m_historical, std::move(dialog));
}

// ---- the opponents' editor, the options, the credits and the new game ---------------------------------------

int CGameViewDialogs::ShowCreateOpponent()
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    Close(kCreateOpponentId);
    auto dialog = MakePane<CCreateOpponentDlg>(display, m_owner);
    if (!dialog->Create("CreateOpponentDlg", kCreateOpponentId, display->AppIni())) {
        DebugTrace("CGameViewDialogs::ShowCreateOpponent, the dialog could not be made\n");
        return 0;
    }
    // Set before the dialog is shown. Keep is not used, so the editor is not centred from here.
    dialog->SetModal(1);
    ShowInFront(dialog.get());
    m_createOpponent = std::move(dialog);
    return 1;
}

int CGameViewDialogs::ShowOptions()
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    Close(kOptionsId);
    auto dialog = MakePane<C3DSettingsDlg>(display, m_owner);
    if (!dialog->Create("3DSettingsDlg", kOptionsId, display->AppIni())) {
        DebugTrace("CGameViewDialogs::ShowOptions, the dialog could not be made\n");
        return 0;
    }
    return Keep(m_options, std::move(dialog));
}

// The slot holds a plain CDialog, so the type is recovered here; an empty slot gives null.
C3DSettingsDlg *CGameViewDialogs::Options() const { return dynamic_cast<C3DSettingsDlg *>(m_options.get()); }

int CGameViewDialogs::ShowCredits()
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    Close(kCreditsId);
    auto dialog = MakePane<CCreditsDlg>(display, m_owner);
    if (!dialog->Create("Credits", kCreditsId, display->AppIni()))
        return 0;
    dialog->SetFadeStep(255);
    return Keep(m_credits, std::move(dialog));
}

int CGameViewDialogs::ShowGameDialog(PGNHeaderClass *header)
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    Close(kGameDialogId);
    auto dialog = MakePane<CGameDlg>(header, display, m_owner, "GameDlg", kGameDialogId, display->AppIni());
    // The constructor builds the controls and returns no status, so a dialog without controls is
    // how a failed layout shows. It is deleted on return, before it reaches the slot.
    if (dialog->GetControlCount() == 0)
        return 0;
    return Keep(m_game, std::move(dialog));
}

int CGameViewDialogs::ShowSetChooser(const char *section)
{
    // Unlike the other Show calls this one does not rebuild: an open chooser stays, and a
    // different section is ignored until it is closed.
    if (m_setChooser)
        return 1;
    CDisplay *display = Display();
    if (!display)
        return 0;
    auto dialog = MakePane<CSetChooserDlg>(display, m_owner);
    CIniFile *user = display->GetUserIni();
    // The view's saved mode decides which mode button the chooser starts with; without a user INI
    // or an entry it is "2d".
    const char *mode = user ? user->GetString(section, "ViewMode", "2d") : "2d";
    if (!dialog->Create("SetChooserDlg", CSetChooserDlg::kPaneId, CSetChooserDlg::ModeButtonFor(mode), section))
        return 0;
    display->AddPane(dialog.get());
    m_setChooser = std::move(dialog);
    return 1;
}

// ---- over the board: the promotion and the result --------------------------------------------------------------

int CGameViewDialogs::ShowPromotion()
{
    Close(kPromotionId);
    // Goes straight into the slot, so a layout without controls has to be cleared out again below.
    m_promotion = MakePane<CDialog>(Display(), m_owner, "PromotionDlg", kPromotionId, nullptr, nullptr);
    CDialog *dialog = m_promotion.get();
    if (dialog->GetControlCount() == 0) {
        m_promotion.reset();
        return 0;
    }
    if (Display())
        Display()->AddPane(dialog);
    if (CRootPane *root = m_owner->Root())
        root->Activate(dialog);
    return 1;
}

int CGameViewDialogs::ShowResult(int passed, const char *text)
{
    // Removes an earlier failure as well, through the shared slot.
    Close(kVictoryId);
    // The same flag picks the layout and the id, and the id is what OnCommand later turns into 1
    // or 0 for the host.
    m_result = MakePane<CDialog>(Display(), m_owner, passed ? "TacVicDlg" : "TacFailDlg",
                                 passed ? kVictoryId : kFailureId, nullptr, nullptr);
    CDialog *dialog = m_result.get();
    // The text goes in before the fitting, which measures its lines. A layout without a text pane
    // keeps its own size.
    if (auto *pane = dialog->GetControlAs<CDlgTextPane>(kTextId)) {
        pane->SetText(text ? text : "");
        FitResultDialog(dialog, pane);
    }
    if (const char *caption = CDisplay::GetString(passed ? IDS_STCTXT_VICTORY : IDS_STCTXT_DEFEAT))
        dialog->SetCaption(caption);
    if (Display())
        Display()->AddPane(dialog);
    return 1;
}
