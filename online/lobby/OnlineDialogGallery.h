#pragma once

// The lobby test screen: every online dialog opened over a plain backdrop
// and filled with sample records (LobbyFixtures.h), without a server.
//
//   VornalChess --online-dialogs [which]
//
// which is one of: lobby (the default: the lobby's tab set with the chat,
// the players and the channels), seeks, adverts, games (the tab set on
// that page), info, buddies, adjourned (the player-information tab set on
// that page), profile (another player's profile), login, status,
// challenge, respond. With --frames and --dump-frame it leaves a picture
// of it. The screen stands in for the online view: it is the dialogs'
// parent, shows their last notification at the foot of the screen, echoes
// chat lines and follows the channel and player selection.

#include "ui/Pane.h"

#include <memory>
#include <string>
#include <vector>

class CAdjournedListDlg;
class CBuddyListDlg;
class CChatDialog;
class CDialog;
class CLoginDlg;
class CLoginStatusDlg;
class COnlineChallengeDlg;
class COnlineChannelDlg;
class COnlineCreateChallengeDlg;
class COnlineGameListDlg;
class COnlinePlayerDlg;
class COnlineRespondChallengeDlg;
class COnlineSeekChallengeDlg;
class COnlineUserDlg;
class CTabbedDialog;
class CTextDX8;

class COnlineDialogGallery : public CPane {
public:
    explicit COnlineDialogGallery(CDisplay *display);
    ~COnlineDialogGallery() override;

    // The names `which` can take.
    static const std::vector<std::string> &Modes();
    // Builds the screen; false (and a line in the log) for an unknown name
    // or a dialog that cannot be built.
    bool Create(const std::string &which);
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;

    // Made, shown and activated; null when it cannot be built.
    static std::unique_ptr<COnlineDialogGallery> Start(CDisplay *display, const std::string &which);

    const std::string &LastNotice() const { return m_lastNotice; }
    CChatDialog *Chat() const { return m_chat; }
    COnlineChannelDlg *Channels() const { return m_channels; }
    COnlineUserDlg *Players() const { return m_players; }
    COnlineChallengeDlg *Adverts() const { return m_adverts; }
    COnlineSeekChallengeDlg *Seeks() const { return m_seeks; }
    COnlineGameListDlg *Games() const { return m_games; }
    CBuddyListDlg *Buddies() const { return m_buddies; }
    CAdjournedListDlg *Adjourned() const { return m_adjourned; }
    COnlinePlayerDlg *OwnProfile() const { return m_ownProfile; }
    COnlinePlayerDlg *OtherProfile() const { return m_otherProfile; }
    CTabbedDialog *LobbyTabs() const { return m_lobbyTabs; }
    CTabbedDialog *InfoTabs() const { return m_infoTabs; }
    CDialog *Modal() const { return m_modal; }

private:
    bool OpenLobby(int page);
    bool OpenInfo(int page);
    bool OpenModal(const std::string &which);
    void Show(CPane *pane, int layer);
    void Notice(const std::string &text);
    void OnCommand(int sender, intptr_t value);

    std::vector<CPane *> m_owned;  // dialogs and tab sets, deleted in reverse order
    CTextDX8 *m_caption = nullptr; // in the element list
    CTextDX8 *m_notice = nullptr;  // in the element list
    std::string m_lastNotice;
    CTabbedDialog *m_lobbyTabs = nullptr;
    CTabbedDialog *m_infoTabs = nullptr;
    CChatDialog *m_chat = nullptr;
    COnlineChannelDlg *m_channels = nullptr;
    COnlineUserDlg *m_players = nullptr;
    COnlineChallengeDlg *m_adverts = nullptr;
    COnlineSeekChallengeDlg *m_seeks = nullptr;
    COnlineGameListDlg *m_games = nullptr;
    CBuddyListDlg *m_buddies = nullptr;
    CAdjournedListDlg *m_adjourned = nullptr;
    COnlinePlayerDlg *m_ownProfile = nullptr;
    COnlinePlayerDlg *m_otherProfile = nullptr;
    CDialog *m_modal = nullptr;
    int m_commonChannel = -1;
};
