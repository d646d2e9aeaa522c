// The dialogs a game view opens: the set-up palette over the board, the
// PGN file and game lists, the famous games, the options, the opponent
// editor, the new-game dialog and the credits.

#include "display/StringIds.h"
#include "views/TacticalView.h"

#include "app/AppLog.h"
#include "board/BoardControl.h"
#include "board/SetupControl.h"
#include "display/Display.h"
#include "enginelink/CreateOpponentDlg.h"
#include "platform/Paths.h"
#include "ui/RootPane.h"
#include "views/dialogs/3DSettingsDlg.h"
#include "views/dialogs/CreditsDlg.h"
#include "views/dialogs/GameDlg.h"
#include "views/dialogs/PGNFileDlg.h"
#include "views/dialogs/PGNGameDlg.h"

namespace {

// Text shown when neither of the two remembered folders can be listed; the PGN file dialog is then
// taken away again.
constexpr int kPgnNoFolderEntry = IDS_FILE_NOFOLDER;
// Text shown when only the second remembered folder could be listed; the file dialog stays open on
// that one.
constexpr int kPgnFolderGoneEntry = IDS_FILE_FOLDERGONE;
constexpr int kHistoricalCaptionEntry = IDS_FILE_FAMOUSCAPTION;

} // namespace

// ---- the set-up palette -------------------------------------------------------------------------------

int CTacticalView::CreateSetupControl(const ChessBoardClass *start)
{
    // An existing palette has its place saved before it is deleted, so that RestorePosition below
    // can put the new one where the old one stood.
    if (m_setupControl) {
        SaveWindow(m_setupControl, "SetupControl");
        DeleteWindow(m_setupControl);
    }
    // The new palette is handed the board, so the model on show is remembered first. When the
    // layout turns out to be empty, the failure path gives the board this model back.
    CChessModel *shown = m_board ? m_board->ShownModel() : nullptr;
    auto *setup = new CSetupControl(Display(), this, "SetupDlg", kSetupControlId, m_board, start);
    // The constructor returns no result, so a palette without controls is the sign that its layout
    // was not found.
    if (setup->GetControlCount() == 0) {
        DebugTrace("CTacticalView::CreateSetupControl, no layout SetupDlg\n");
        delete setup;
        if (m_board)
            m_board->SetModel(shown);
        return 0;
    }
    // The optional buttons start hidden; a view that wants one shows it after this call succeeds.
    setup->ShowStartPositionButton(0);
    setup->ShowCancelButton(0);
    setup->ShowSideToMove(0);
    if (Display())
        setup->RestorePosition(m_settings.GetSection(), "SetupControl", Display()->GetUserIni(), 0, 1);
    m_setupControl = setup;
    return 1;
}

// ---- the PGN dialogs ----------------------------------------------------------------------------------------

int CTacticalView::ShowPGNFileDialog(int mode, CChessModel *model, PGNHeaderClass *header)
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    // The old dialog goes before the new one is made, so a failed Create leaves none open.
    DeleteWindow(m_pgnFileDialog);
    auto *dialog = new CPGNFileDlg(display, this);
    if (!dialog->Create(display->AppIni(), kPgnFileId, "PGNFileDlg", model, header, mode)) {
        DebugTrace("CTacticalView::ShowPGNFileDialog, the dialog could not be made\n");
        delete dialog;
        return 0;
    }
    dialog->CentreOnScreen();
    // The steps of ShowInFront are done separately here, because activation has to wait until the
    // list is filled and the dialog is known to stay.
    if (Root())
        Root()->SetPaneLayer(dialog, kLayerFrontWindow);
    display->AddPane(dialog);
    m_pgnFileDialog = dialog;
    char folder[261] = "";
    if (display->GetLastFileFolder(folder, sizeof folder, 0) && dialog->FillList((std::string(folder) + "*").c_str())) {
        // The folder of the last file.
    } else if (display->GetLastFileFolder(folder, sizeof folder, 1) &&
               dialog->FillList((std::string(folder) + "*").c_str())) {
        if (Root())
            Root()->ShowMessageBox(this, CDisplay::GetString(kPgnFolderGoneEntry), "", 0, -1);
    } else {
        if (Root())
            Root()->ShowMessageBox(this, CDisplay::GetString(kPgnNoFolderEntry), "", 0, -1);
        // The dialog is already on the display and held by the member, so it is removed through
        // the member. The function still returns 1 after this, so a caller that needs the dialog
        // must test the member and not the result.
        DeleteWindow(m_pgnFileDialog);
    }
    if (m_pgnFileDialog && Root())
        Root()->Activate(m_pgnFileDialog);
    return 1;
}

int CTacticalView::ShowHistoricalGameDialog()
{
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    // A missing display or application INI also ends as an empty name, so the one test below
    // covers all three cases and the display can be used freely after it.
    const std::string file = app ? app->GetString("HistoricalGameFile", "filename", "") : "";
    if (file.empty())
        return 0;
    DeleteWindow(m_historicalGameDialog);
    auto *dialog = new CPGNGameDlg(display, this);
    // Until Create succeeds the dialog is neither on the display nor in the member, so a plain
    // delete is enough to drop it. The other dialogs here follow the same order.
    if (!dialog->Create(app, kHistoricalGameId, "HistoricalGameDlg")) {
        delete dialog;
        return 0;
    }
    dialog->Fill(platform::JoinPath(display->AppBaseDirectory(), file).c_str());
    if (const char *caption = CDisplay::GetString(kHistoricalCaptionEntry))
        dialog->SetCaption(caption);
    dialog->CentreOnScreen();
    ShowInFront(dialog);
    m_historicalGameDialog = dialog;
    return 1;
}

// ---- the opponents' editor ----------------------------------------------------------------------------------

int CTacticalView::ShowCreateOpponentDialog()
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    DeleteWindow(m_createOpponentDialog);
    auto *dialog = new CCreateOpponentDlg(display, this);
    if (!dialog->Create("CreateOpponentDlg", kCreateOpponentId, display->AppIni())) {
        DebugTrace("CSinglePlayerGameView::failed to create Engine dialog \n");
        delete dialog;
        return 0;
    }
    // Made modal before it is put on the display, so it is never shown without being so.
    dialog->SetModal(1);
    ShowInFront(dialog);
    m_createOpponentDialog = dialog;
    return 1;
}

// ---- the options ----------------------------------------------------------------------------------------------

int CTacticalView::Show3DSettingsDialog()
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    DeleteWindow(m_optionsDialog);
    auto *dialog = new C3DSettingsDlg(display, this);
    if (!dialog->Create("3DSettingsDlg", kOptionsId, display->AppIni())) {
        DebugTrace("CTacticalView::failed to create 3DSettingsDlg \n");
        delete dialog;
        return 0;
    }
    dialog->CentreOnScreen();
    ShowInFront(dialog);
    m_optionsDialog = dialog;
    return 1;
}

// Null when no options dialog is open, or when the member holds a pane of another type; callers
// have to test the result.
C3DSettingsDlg *CTacticalView::OptionsDialog() const { return dynamic_cast<C3DSettingsDlg *>(m_optionsDialog); }

// Puts a finished dialog on show: the layer is chosen before the pane joins the display, and
// activation comes last, when the pane is there to receive it. Ownership stays with the caller,
// which stores the pointer in its member.
void CTacticalView::ShowInFront(CPane *window)
{
    if (Root())
        Root()->SetPaneLayer(window, kLayerFrontWindow);
    if (Display())
        Display()->AddPane(window);
    if (Root())
        Root()->Activate(window);
}

// Takes sound and theme from the open options dialog, and does nothing without one. The chosen
// theme goes back through themeIndex and is not written to User.ini here, while the music switch
// is.
void CTacticalView::ApplyOptionsSoundAndMusic(int *themeIndex, MusicTrack *track)
{
    C3DSettingsDlg *dialog = OptionsDialog();
    CDisplay *display = Display();
    if (!dialog || !display || !themeIndex || !track)
        return;
    CIniFile *app = display->AppIni();
    CIniFile *user = display->GetUserIni();
    // The theme still stored in User.ini stands for the old choice. A caller must save the new
    // index only after this call; saved earlier, both would be equal and a playing track would not
    // change.
    const int before = user ? user->GetInt("Settings", "Theme", 0) : 0;
    display->SetSoundOn(dialog->Sound());
    *themeIndex = dialog->ThemeIndex();
    // Music is switched on first for whichever theme was chosen; the silent entry below reverses
    // both the switch and the stored value.
    display->SetMusicOn(1);
    if (user)
        user->SetValue("Settings", "Music", "1");
    // Indexes count from 0, so with five themes listed index 4 is the silent one (4 + 1 == 5).
    // Adding a theme to the INI after it would make that new entry the silent one.
    if (app && *themeIndex + 1 == app->CountValues("Music", "theme")) {
        // The last theme is silence.
        display->SetMusicOn(0);
        display->DeleteMP3(track);
        if (user)
            user->SetValue("Settings", "Music", "0");
    } else if (display->IsMusicPlaying(track)) {
        // A playing track is replaced only when the theme changed, so confirming the options with
        // the same theme lets the music run on without a restart. If the new theme's music cannot
        // be read, the old track is still gone and nothing plays.
        if (*themeIndex != before) {
            display->DeleteMP3(track);
            if (ReadThemeMusic(app, *themeIndex, track))
                display->CreateMP3(track);
        }
    } else if (ReadThemeMusic(app, *themeIndex, track)) {
        // Nothing was playing, for example after the silent theme, so the track is started even
        // when the index is unchanged.
        display->CreateMP3(track);
    }
}

// ---- the credits and the new-game dialog --------------------------------------------------------------------

int CTacticalView::ShowCredits()
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    DeleteWindow(m_creditsDialog);
    auto *dialog = new CCreditsDlg(display, this);
    if (!dialog->Create("Credits", kCreditsId, display->AppIni())) {
        delete dialog;
        return 0;
    }
    dialog->CentreOnScreen();
    dialog->SetFadeStep(255);
    ShowInFront(dialog);
    m_creditsDialog = dialog;
    return 1;
}

int CTacticalView::ShowGameDialog(PGNHeaderClass *header)
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    DeleteWindow(m_gameDialog);
    auto *dialog = new CGameDlg(header, display, this, "GameDlg", kGameDialogId, display->AppIni());
    // As with the set-up palette, the constructor does the building and an empty control list
    // means it failed.
    if (dialog->GetControlCount() == 0) {
        delete dialog;
        return 0;
    }
    dialog->CentreOnScreen();
    ShowInFront(dialog);
    m_gameDialog = dialog;
    return 1;
}
