#pragma once

// The lobby's windows, for the online view: the lobby's tabs (chat, seeks,
// others' seeks, the game list), the player's own tabs (profile, buddies,
// adjourned games), the players online, the channels, another player's
// profile and the two challenge forms. It makes them, owns them, puts them
// away to the side panel and takes them off the screen; what they do is
// the lobby controller's. Every dialog posts to the view, which routes its
// notifications.

#include "app/AppLog.h"
#include "ui/PaneEvent.h"

#include <string>

class CAdjournedListDlg;
class CBuddyListDlg;
class CChatDialog;
class CDisplay;
class COnlineChallengeDlg;
class COnlineChannelDlg;
class COnlineCreateChallengeDlg;
class COnlineGameListDlg;
class COnlineGameView;
class COnlinePlayerDlg;
class COnlineRespondChallengeDlg;
class COnlineSeekChallengeDlg;
class COnlineSession;
class COnlineUserDlg;
class CPane;
class CRootPane;
class CTabbedDialog;
struct Challenge;
struct OnlinePlayerRecord;

// Adds a pane to the display (kept out of the header's includes).
void AddToDisplay(CDisplay *display, CPane *pane);

class CLobbyWindows {
public:
    // The layers the lobby's windows start on (the window stack orders them
    // once shown): dialogs, a form in front of them, the tab sets behind.
    static constexpr int kDialogLayer = kLayerFrontWindow - 10;
    static constexpr int kFrontLayer = kLayerFrontWindow;
    static constexpr int kTabsLayer = kDialogLayer - 1;
    // The top of a challenge or account form, centred across the screen.
    static constexpr int kFormTop = 160;

    explicit CLobbyWindows(COnlineGameView &view);
    ~CLobbyWindows();
    CLobbyWindows(const CLobbyWindows &) = delete;
    CLobbyWindows &operator=(const CLobbyWindows &) = delete;

    // A dialog just made takes its slot, its layer and its place on the
    // display; one that could not be made is deleted with a trace line.
    template <class T>
    static bool Adopt(CDisplay *display, T *dialog, bool built, T **slot, int layer, const char *failure);

    // ---- making them (false when the dialog could not be made, or before
    // the lobby is operational for those of the lobby)
    bool CreateOnlineTabs();
    bool CreateGameListDialog();
    bool CreateChatDialog();
    bool CreateChallengeDialog();
    bool CreateSeekChallengeDialog();
    bool CreatePlayerInfoDialog();
    bool CreateBuddyDialog();
    bool CreateAdjournedDialog();
    bool CreateOwnProfileDialog();
    bool CreateUserListDialog();
    bool CreateChannelDialog();
    // Another player's profile, made on its first answer; null on failure.
    COnlinePlayerDlg *OpenOtherProfile();
    bool RunCreateChallenge(const OnlinePlayerRecord &opponent);
    bool RunRespondChallenge(const Challenge &challenge);

    // ---- taking them away
    void ClosePlayerInfoDialog();
    void CloseOnlineTabs();
    void CloseOtherProfile();
    void CloseCreateChallenge();
    void CloseRespond();
    // Every window goes, their places saved (the view closes).
    void CloseAll();
    // A window closed with its close button waits on the side panel; true
    // when the id is one of the lobby's.
    bool PutAway(int id);
    // The window a side-panel id brings back, or null.
    CPane *WindowOfId(int id) const;

    // ---- the windows (null while not made)
    CTabbedDialog *OnlineTabs() const { return m_onlineTabs; }
    CTabbedDialog *PlayerInfo() const { return m_playerInfo; }
    COnlineGameListDlg *GameList() const { return m_gameListDlg; }
    CChatDialog *Chat() const { return m_chatDlg; }
    COnlineChallengeDlg *AdvertList() const { return m_advertDlg; }
    COnlineSeekChallengeDlg *SeekList() const { return m_seekDlg; }
    COnlinePlayerDlg *OwnProfile() const { return m_ownProfileDlg; }
    CBuddyListDlg *Buddies() const { return m_buddyDlg; }
    CAdjournedListDlg *Adjourned() const { return m_adjournedDlg; }
    COnlinePlayerDlg *OtherProfile() const { return m_otherProfileDlg; }
    COnlineUserDlg *UserList() const { return m_userDlg; }
    COnlineChannelDlg *Channels() const { return m_channelDlg; }
    COnlineCreateChallengeDlg *ChallengeForm() const { return m_createChallengeDlg; }
    COnlineRespondChallengeDlg *Respond() const { return m_respondDlg; }

private:
    CDisplay *Display() const;
    CRootPane *Root() const;
    COnlineSession &Session() const;
    template <class T> bool CreateSeekList(T *&slot, const char *layout, int id);
    // Takes a tab set off the screen and deletes it, its place saved.
    void DeleteTabs(CTabbedDialog *&tabs, const char *key, int id);

    COnlineGameView &m_view;
    CTabbedDialog *m_onlineTabs = nullptr;
    COnlineGameListDlg *m_gameListDlg = nullptr;
    CChatDialog *m_chatDlg = nullptr;
    COnlineChallengeDlg *m_advertDlg = nullptr;
    COnlineSeekChallengeDlg *m_seekDlg = nullptr;
    CTabbedDialog *m_playerInfo = nullptr;
    COnlinePlayerDlg *m_ownProfileDlg = nullptr;
    CBuddyListDlg *m_buddyDlg = nullptr;
    CAdjournedListDlg *m_adjournedDlg = nullptr;
    COnlinePlayerDlg *m_otherProfileDlg = nullptr;
    COnlineUserDlg *m_userDlg = nullptr;
    COnlineChannelDlg *m_channelDlg = nullptr;
    COnlineCreateChallengeDlg *m_createChallengeDlg = nullptr;
    COnlineRespondChallengeDlg *m_respondDlg = nullptr;
};

template <class T>
bool CLobbyWindows::Adopt(CDisplay *display, T *dialog, bool built, T **slot, int layer, const char *failure)
{
    if (!built) {
        DebugTrace(failure);
        delete dialog;
        return false;
    }
    *slot = dialog;
    if (layer)
        dialog->SetLayer(layer);
    if (display)
        AddToDisplay(display, dialog);
    return true;
}
