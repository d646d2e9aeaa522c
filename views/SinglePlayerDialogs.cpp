// The single-player view's dialogs: the new-game dialog, the opponent
// editor's end, the player's profile, and the profile's record of each
// finished game.

#include "views/SinglePlayerGameView.h"

#include "display/Display.h"
#include "ui/RootPane.h"
#include "views/PlayerProfile.h"
#include "views/dialogs/ProfileDlg.h"

int CSinglePlayerGameView::OnCommand(int id, intptr_t value)
{
    switch (id) {
    case CProfileDlg::kDialogId: m_profileDialog.reset(); return 1;
    case kGameDialogId:
        Dialogs().Close(kGameDialogId);
        if (value == 1) {
            // The dialog names engines by their keys; the set-up keeps the
            // names the list shows.
            m_players.KeysToNames(&m_loaded.ScratchHeader());
            m_players.Save(m_loaded.ScratchHeader());
            m_hold.Release();
            NewGame();
        } else {
            m_hold.ResumeAfterDialog();
        }
        return 1;
    default: break;
    }
    const int result = CTacticalView::OnCommand(id, value);
    if (id == kCreateOpponentId)
        m_hold.ResumeAfterDialog();
    return result;
}

int CSinglePlayerGameView::ShowNewGameDialog()
{
    CommitAnnotation();
    PGNHeaderClass &players = m_loaded.ScratchHeader();
    players = m_header;
    // A loaded or famous game's players are not the player's: the dialog
    // starts from the player's own last set-up.
    if (m_gameIsLoaded)
        m_players.PlayersInto(&players);
    // The dialog offers the opponents by their keys.
    m_players.NamesToKeys(&players);
    m_hold.StopForDialog();
    if (Dialogs().ShowGameDialog(&players))
        return 1;
    m_hold.ResumeAfterDialog();
    return 0;
}

int CSinglePlayerGameView::ShowProfile()
{
    CDisplay *display = Display();
    if (!display)
        return 0;
    m_profileDialog.reset();
    auto dialog = MakePane<CProfileDlg>(display, this);
    if (!dialog->Create("ProfileDlg", CProfileDlg::kDialogId, display->AppIni(), CProfileDlg::kSinglePlayer))
        return 0;
    dialog->CentreOnScreen();
    Dialogs().ShowInFront(dialog.get());
    m_profileDialog = std::move(dialog);
    return 1;
}

void CSinglePlayerGameView::RecordResult()
{
    // Only a game played from the start position is a rated result: a set-up
    // or a loaded game proves nothing about the player.
    if (m_resultRecorded || m_gameIsLoaded || m_model.NonDefaultStartingPosition())
        return;
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    if (RecordSinglePlayerResult(user, m_header, m_model.GetGameStatus())) {
        m_resultRecorded = 1;
        user->Save();
    }
}
