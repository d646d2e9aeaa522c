/*
 * Connects the lobby's windows with the online session: notifications from dialogs become requests
 * to the session's sender, and the server's records go into the lists, profiles, challenge boxes
 * and chat. Windows are looked up through m_windows when they are needed, since one may not be
 * open. A search is asynchronous: a Search method starts it, the matching Rcv method takes its
 * records one by one, and a record with the id -1 ends it. RefreshLists repeats the user and game
 * searches whenever a deadline has passed. Challenges and seeks draw their numbers from one shared
 * counter.
 */
#include "online/lobby/LobbyController.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BadWordFilter.h"
#include "online/lobby/BuddyListDlg.h"
#include "online/lobby/ChallengeForm.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/LoginController.h"
#include "online/lobby/OnlineChallengeDlg.h"
#include "online/lobby/OnlineChannelDlg.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlineGameView.h"
#include "online/lobby/OnlinePlayerDlg.h"
#include "online/lobby/OnlineRespondChallengeDlg.h"
#include "online/lobby/OnlineSeekChallengeDlg.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineSender.h"
#include "online/protocol/OnlineSession.h"
#include "platform/MessageBox.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TabbedDialog.h"

namespace {

bool TagIs(const Message &message, const char *tag) { return COnlineSession::TagIs(message, tag); }

// The signed difference keeps the comparison right when the 32-bit clock wraps: with a deadline of
// 0xFFFFFFFE and now at 5 the difference is 7, so it has passed. This holds while the two are less
// than 2^31 apart. At the exact deadline the answer is still false.
bool Passed(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) > 0; }

// The profile's entry of the rating the lobby plays for (the standard
// rating), whose rating and results the player is shown; -1 without one.
int ShownEntryOf(const UserExtendedData &profile)
{
    const int n = profile.EntriesInUse();
    for (int i = 0; i < n; ++i)
        if (profile.rtypes[i] == kLobbyRatingType)
            return i;
    return -1;
}

} // namespace

CLobbyController::CLobbyController(COnlineGameView &view)
    : m_view(view), m_windows(view), m_avatar(COnlineGameView::kDefaultAvatar)
{
    m_defaultChallenge.variant = V_Standard;
    m_defaultChallenge.tcontrol = {30000, 300};
    m_filter = std::make_unique<CBadWordFilter>(view.Display());
    // With the deadline at the present time, RefreshLists is due as soon as the clock moves on,
    // unless OpenLists sets a later one first.
    m_refreshDeadline = view.Now();
}

// Defined here, where BadWordFilter.h is included, because the unique_ptr needs the complete
// filter type to delete it.
CLobbyController::~CLobbyController() = default;

COnlineSession &CLobbyController::Session() const { return m_view.Session(); }

// ---- the lobby's windows -----------------------------------------------------------------------------------

void CLobbyController::OpenTabs()
{
    // Without a display there are no user settings to read, and the player info window then stays
    // closed; the online tabs are created in either case.
    CIniFile *user = m_view.Display() ? m_view.Display()->GetUserIni() : nullptr;
    if (m_view.HasSetting("PlayerInfo") && user && user->GetIntN(COnlineGameView::kSection, "Windows", 0, 1) != 0)
        m_windows.CreatePlayerInfoDialog();
    m_windows.CreateOnlineTabs();
}

void CLobbyController::OpenLists()
{
    // Only a list that does not exist yet is created, so a repeated call keeps the open ones and
    // their rows.
    if (!m_windows.UserList())
        m_windows.CreateUserListDialog();
    if (!m_windows.Channels())
        m_windows.CreateChannelDialog();
    // Puts the first periodic refresh off by kFirstRefreshMs; after that RefreshLists sets its own
    // deadlines.
    m_refreshDeadline = m_view.Now() + kFirstRefreshMs;
}

void CLobbyController::ShowPlayerInfo()
{
    // GuestRefused has already told the guest why, so there is nothing more to do here.
    if (GuestRefused())
        return;
    if (!m_windows.PlayerInfo()) {
        m_windows.CreatePlayerInfoDialog();
        // Centred only when no setting for the window is stored; otherwise it stays where creation
        // put it.
        if (m_windows.PlayerInfo() && !m_view.HasSetting("PlayerInfo"))
            m_windows.PlayerInfo()->CentreOnScreen();
    } else if (!m_windows.PlayerInfo()->IsVisible()) {
        m_view.ShowDialogAgain(COnlineGameView::kPlayerInfoId);
    }
    if (m_windows.PlayerInfo() && m_view.Root())
        m_view.Root()->Activate(m_windows.PlayerInfo());
    // Buddies and squelches are asked for anew each time the window is called up. A search still
    // running is left to finish, since its records will fill the list anyway.
    if (m_windows.Buddies()) {
        if (!Session().SearchPending(COnlineSession::kBuddiesPending))
            SearchBuddies();
        if (!Session().SearchPending(COnlineSession::kSquelchesPending))
            SearchSquelches();
    }
}

bool CLobbyController::CloseBox(CPane *window)
{
    // The result tells the caller whether the window was dealt with here. A null or unknown window
    // gives false, which leaves it to the view.
    if (!window)
        return false;
    if (window == m_windows.PlayerInfo())
        return m_windows.PutAway(COnlineGameView::kPlayerInfoId);
    if (window == m_windows.OnlineTabs())
        return m_windows.PutAway(COnlineGameView::kOnlineTabsId);
    if (window == m_windows.OtherProfile()) {
        OnOtherProfileCommand(COnlinePlayerDlg::kDone);
        return true;
    }
    // The challenge being made and the one received are modal: the view
    // closes each with its own Escape (IDCANCEL, OnCreateChallengeCommand
    // and OnRespondCommand), before asking here.
    return false;
}

// ---- the dialogs' notifications: one handler per dialog ----------------------------------------------------

bool CLobbyController::OnDialogCommand(int sender, intptr_t value)
{
    // The value is a command number for every sender but the chat text, where it carries a
    // pointer. That case must use the full value, as an int would cut a 64-bit pointer short.
    const int v = int(value);
    switch (sender) {
    case COnlineGameView::kAdvertListId: OnAdvertListCommand(v); return true;
    case COnlineGameView::kBuddyId: OnBuddyCommand(v); return true;
    case COnlineGameView::kChatId: OnChatCommand(v); return true;
    case COnlineGameView::kGameListId: OnGameListCommand(v); return true;
    case COnlineGameView::kOwnProfileId: OnOwnProfileCommand(v); return true;
    case COnlineGameView::kUserListId: OnUserListCommand(v); return true;
    case COnlineGameView::kChannelListId: OnChannelListCommand(); return true;
    case COnlineGameView::kCreateChallengeId: OnCreateChallengeCommand(v); return true;
    case COnlineGameView::kRespondId: OnRespondCommand(v); return true;
    case COnlineGameView::kAdjournedId: OnAdjournedCommand(v); return true;
    case COnlineGameView::kSeekListId: OnSeekListCommand(v); return true;
    case COnlineGameView::kOtherProfileId: OnOtherProfileCommand(v); return true;
    // A null pointer is sent on as an empty line. The true returned means that the sender was
    // recognised, not that SendChat delivered anything.
    case COnlineGameView::kChatTextId: SendChat(value ? reinterpret_cast<const char *>(value) : ""); return true;
    default: return false;
    }
}

void CLobbyController::OnAdvertListCommand(int command)
{
    COnlineChallengeDlg *adverts = m_windows.AdvertList();
    COnlineSender *client = Session().Sender();
    // The order of the tests matters for a refresh: the marks are cleared only after the search
    // has really started. RcvAdvertisement drops the unmarked rows when the search ends, so
    // clearing them without a search would leave current rows looking outdated.
    if (command == COnlineChallengeDlg::kAccept && client && adverts)
        client->AcceptAdvertisement(adverts->SelectedAdvertiser(), adverts->SelectedAid(), "");
    else if (command == COnlineChallengeDlg::kRefresh && !Session().SearchPending(COnlineSession::kAdvertsPending) &&
             SearchAdvertisements() && adverts)
        adverts->ClearListedMarks();
}

void CLobbyController::OnBuddyCommand(int command)
{
    CBuddyListDlg *buddies = m_windows.Buddies();
    COnlineSender *client = Session().Sender();
    if (!buddies)
        return;
    if (command == CBuddyListDlg::kRemoveBuddy) {
        // An empty name means that no buddy is selected, and nothing is sent.
        const std::string name = buddies->SelectedBuddyName();
        if (!name.empty() && client) {
            client->RemoveBuddyByName(name, "");
            // The list is asked for again instead of taking the row out by hand, so it shows what
            // the server holds after the removal.
            if (!Session().SearchPending(COnlineSession::kBuddiesPending))
                SearchBuddies();
        }
    } else if (command == CBuddyListDlg::kRemoveSquelch) {
        const std::string name = buddies->SelectedSquelchName();
        if (!name.empty() && client) {
            client->RemoveSquelchByName(name, "");
            if (!Session().SearchPending(COnlineSession::kSquelchesPending))
                SearchSquelches();
        }
    } else if (command == CBuddyListDlg::kChallengeBuddy) {
        ChallengeListedPlayer(buddies->PickedBuddy());
    } else if (command == CBuddyListDlg::kClose) {
        m_windows.ClosePlayerInfoDialog();
    }
}

// The chat's menu on a name and the player list's menu offer the same
// player commands.
void CLobbyController::OnChatCommand(int command)
{
    if (!m_windows.Chat())
        return;
    // The row is null when the clicked name is not in the user list, for instance after that
    // player has left. Each of the four commands below checks for it.
    OnlinePlayerRecord *row = RowOfName(m_windows.Chat()->ClickedName());
    switch (command) {
    case COnlineUserDlg::kAddBuddy: AddBuddy(row); break;
    case COnlineUserDlg::kIgnore: Ignore(row); break;
    case COnlineUserDlg::kMenuChallenge: ChallengePlayer(row); break;
    case COnlineUserDlg::kProfile: AskProfile(row); break;
    default: break;
    }
}

void CLobbyController::OnUserListCommand(int command)
{
    OnlinePlayerRecord *row = SelectedRow();
    COnlineChannelDlg *channels = m_windows.Channels();
    CChatDialog *chat = m_windows.Chat();
    switch (command) {
    case COnlineUserDlg::kAddBuddy: AddBuddy(row); break;
    case COnlineUserDlg::kIgnore: Ignore(row); break;
    case COnlineUserDlg::kProfile: AskProfile(row); break;
    case COnlineUserDlg::kChallenge: ChallengePlayer(row); break;
    case COnlineUserDlg::kList:
        // The list's selection decides where typed chat goes. With a player selected the channel
        // selection is dropped and the chat turns to that player; without one both fall back to
        // the "common" channel.
        if (row) {
            if (channels)
                channels->SelectChannel(-1);
            if (chat)
                chat->SetSendMode(CChatDialog::kToPlayer);
        } else {
            // Stays -1 without a channel window, and the chat is then told to select no known
            // channel.
            const int common = channels ? channels->Table().FindChannelId("common") : -1;
            if (channels)
                channels->SelectChannel(common);
            if (chat) {
                chat->SelectChatWindow(common);
                chat->SetSendMode(CChatDialog::kToChannel);
            }
        }
        break;
    case COnlineUserDlg::kFindOpponent:
        if (m_view.IsPlaying())
            m_windows.UserList()->SelectByName(m_view.Opponent());
        break;
    default: break;
    }
}

void CLobbyController::AddBuddy(const OnlinePlayerRecord *row)
{
    COnlineSender *client = Session().Sender();
    // The guest test comes first, so a guest gets the message even when no player is selected.
    if (GuestRefused() || !row || !client)
        return;
    client->AddBuddyByName(row->name, "");
    if (!Session().SearchPending(COnlineSession::kBuddiesPending))
        SearchBuddies();
}

void CLobbyController::Ignore(const OnlinePlayerRecord *row)
{
    COnlineSender *client = Session().Sender();
    if (GuestRefused() || !row || !client)
        return;
    client->AddSquelchByName(row->name, "");
    if (!Session().SearchPending(COnlineSession::kSquelchesPending))
        SearchSquelches();
    // The ignored player must not stay selected, because SendChat would go on sending typed lines
    // to them. The chat's target moves to "common" instead.
    if (m_windows.UserList())
        m_windows.UserList()->SelectById(-1);
    if (COnlineChannelDlg *channels = m_windows.Channels())
        channels->SelectChannel(channels->Table().FindChannelId("common"));
}

void CLobbyController::AskProfile(const OnlinePlayerRecord *row)
{
    // The tag carries the player's name, because the reply is matched by tag alone:
    // RcvUserExtendedData takes the name for the window from it. Guests may ask too, as there is
    // no guest test here.
    if (COnlineSender *client = Session().Sender(); row && client)
        client->GetUserExtendedData(row->name, COnlineSession::ProfileTag(row->name));
}

void CLobbyController::ChallengePlayer(const OnlinePlayerRecord *row)
{
    // Does nothing during a game, without a row, or for the user's own row, so nobody can
    // challenge themselves.
    if (!m_view.IsPlaying() && row && row->name != Session().UserName())
        m_windows.RunCreateChallenge(*row);
}

void CLobbyController::OnGameListCommand(int command)
{
    COnlineGameListDlg *games = m_windows.GameList();
    COnlineSender *client = Session().Sender();
    if (command == COnlineGameListDlg::kRefresh || command == COnlineGameListDlg::kRefresh2) {
        // No test for a running search is needed here, as SearchGames refuses a second one itself.
        SearchGames(COnlineSession::kPlayingGames);
    } else if (command == COnlineGameListDlg::kObserve && games && !m_view.IsPlaying() && client) {
        m_view.Game().ObserveGame(games->SelectedGame());
        // The selection is used up by the request, so a second press does not ask for the same
        // game again.
        games->SetSelectedGame(-1);
    }
}

void CLobbyController::OnOwnProfileCommand(int command)
{
    if (command == COnlinePlayerDlg::kDone)
        m_windows.ClosePlayerInfoDialog();
    else if (command == COnlinePlayerDlg::kSave)
        m_view.LoginPart().SaveOwnProfile();
}

void CLobbyController::OnChannelListCommand()
{
    if (m_windows.Chat() && m_windows.Channels()) {
        // The chat window follows the channel just picked, and the send mode turns from a player
        // back to the channel.
        m_windows.Chat()->SelectChatWindow(m_windows.Channels()->SelectedChannel());
        m_windows.Chat()->SetSendMode(CChatDialog::kToChannel);
    }
    // Cleared quietly: the user list's own notice would pick "common".
    if (m_windows.UserList())
        m_windows.UserList()->ClearSelection();
}

void CLobbyController::OnCreateChallengeCommand(int command)
{
    COnlineCreateChallengeDlg *form = m_windows.ChallengeForm();
    if (command == IDOK) {
        m_windows.CloseCreateChallenge();
    } else if (command == IDCANCEL) {
        COnlineSender *client = Session().Sender();
        // The id stays -1 until SendCreatedChallenge has sent the challenge, so there is something
        // to withdraw only after that. It must be read before the form is closed.
        if (form && form->ChallengeId() != -1 && client)
            client->CancelChallenge(form->ChallengeId(), "");
        m_windows.CloseCreateChallenge();
    } else if (command == COnlineCreateChallengeDlg::kSend) {
        SendCreatedChallenge();
    }
}

void CLobbyController::OnRespondCommand(int command)
{
    if (command == COnlineRespondChallengeDlg::kAccept) {
        // The board is cleared once the server has set the game up
        // (RESPONSE_AcceptChallenge): a challenge gone meanwhile (its
        // challenger left) is refused, and the board stays as it was.
        AnswerPendingChallenge(true, 0);
    } else if (command == COnlineRespondChallengeDlg::kDecline || command == IDCANCEL) {
        // Escape in the box (IDCANCEL) closes it as Decline does: nobody
        // waits for an answer that never comes.
        AnswerPendingChallenge(false, IDS_ONLINE_DECLINED);
    }
}

void CLobbyController::OnAdjournedCommand(int command)
{
    // An opponent id of -1, or one not in the user list, is turned away inside
    // ChallengeListedPlayer.
    if (command == CAdjournedListDlg::kChallenge && m_windows.Adjourned())
        ChallengeListedPlayer(m_windows.Adjourned()->OpponentId());
    else if (command == CAdjournedListDlg::kClose)
        m_windows.ClosePlayerInfoDialog();
}

void CLobbyController::OnSeekListCommand(int command)
{
    COnlineSeekChallengeDlg *seeks = m_windows.SeekList();
    if (command == COnlineSeekChallengeDlg::kPost) {
        PostSeek();
    } else if (command == COnlineSeekChallengeDlg::kWithdraw && seeks) {
        // With no seek selected the id is -1 and nothing is withdrawn at the server. The row is
        // removed at once, without waiting for an answer.
        const int aid = seeks->GetSelectedSeekId();
        COnlineSender *client = Session().Sender();
        if (client && aid != -1)
            client->CancelAdvertisement(aid, "");
        seeks->RemoveSeek(aid);
    }
}

void CLobbyController::OnOtherProfileCommand(int command)
{
    if (command == COnlinePlayerDlg::kDone)
        m_windows.CloseOtherProfile();
}

// ---- the lists and records ---------------------------------------------------------------------------------

void CLobbyController::RefreshLists()
{
    // Meant to be called often: until the deadline has passed it returns without doing anything.
    if (!Passed(m_view.Now(), m_refreshDeadline))
        return;
    // The next deadline is set before the connection is tested, so an offline lobby looks again
    // after a full interval instead of at every call.
    m_refreshDeadline = m_view.Now() + kRefreshMs;
    if (!Session().Connection() || Session().State() != kViewOperational)
        return;
    // The pending test has to stand here, because SearchUsers clears the marks before it asks the
    // session. Clearing them in mid-search would make players already reported look gone.
    // SearchGames does the same test itself.
    if (m_windows.UserList() && !Session().SearchPending(COnlineSession::kUsersPending))
        SearchUsers(true);
    if (m_windows.GameList())
        SearchGames(COnlineSession::kPlayingGames);
}

bool CLobbyController::GuestRefused()
{
    // True means that the user is a guest and the action must stop. The refusal holds even without
    // a root pane, when no message can be shown.
    if (!Session().IsGuest())
        return false;
    if (m_view.Root())
        m_view.Root()->ShowMessageBox(nullptr, StringEntry(IDS_ONLINE_GUESTSCANNOT).c_str(), nullptr, CMessageBox::kOk,
                                      -1);
    return true;
}

OnlinePlayerRecord *CLobbyController::RowOfName(const std::string &name)
{
    if (!m_windows.UserList())
        return nullptr;
    // The name is turned into a key first, and -1 stands for a name that is not listed.
    const int key = m_windows.UserList()->KeyByName(name);
    return key == -1 ? nullptr : m_windows.UserList()->FindByKey(key);
}

OnlinePlayerRecord *CLobbyController::SelectedRow()
{
    const int key = m_windows.UserList() ? m_windows.UserList()->SelectedKey() : -1;
    return key == -1 ? nullptr : m_windows.UserList()->FindByKey(key);
}

void CLobbyController::ChallengeListedPlayer(int userId)
{
    // Callers pass ids from the buddy and adjourned lists. A challenge needs the player's row in
    // the user list, so an opponent who is not listed there is passed over.
    if (m_view.IsPlaying() || !m_windows.UserList() || userId == -1)
        return;
    OnlinePlayerRecord *row = m_windows.UserList()->FindByKey(userId);
    if (row && row->name != Session().UserName())
        m_windows.RunCreateChallenge(*row);
}

void CLobbyController::RcvUserData(Message &message)
{
    const UserData &user = *static_cast<UserData *>(message.message_data);
    // A uid of -1 is no player but the end of a search; the tag tells which one, and its pending
    // flag is cleared so that the next can start.
    if (user.uid == -1) {
        if (TagIs(message, COnlineSession::kTagOnline)) {
            Session().EndSearch(COnlineSession::kUsersPending);
            // Completes the refresh begun by ClearMarks in SearchUsers. If the list held A, B and
            // C and only A and C were reported again, B is still unmarked and goes now.
            if (m_windows.UserList())
                m_windows.UserList()->SweepUnmarked();
            // Done after the sweep, so opponents who have just left are not shown as online.
            if (m_windows.Adjourned() && m_windows.UserList())
                m_windows.Adjourned()->UpdateOnline(m_windows.UserList()->Table());
            // The target is emptied when the opponent turns up during the search. A name still
            // there at the end was not reported, so the form says that the player is gone.
            if (m_windows.ChallengeForm() && !m_challengeTarget.empty())
                m_windows.ChallengeForm()->ShowResponse(StringEntry(IDS_ONLINE_PLAYERGONE));
        } else if (TagIs(message, COnlineSession::kTagBuddies)) {
            Session().EndSearch(COnlineSession::kBuddiesPending);
        } else if (TagIs(message, COnlineSession::kTagSquelches)) {
            Session().EndSearch(COnlineSession::kSquelchesPending);
        }
        return;
    }
    const bool own = user.uname == Session().UserName();
    if (TagIs(message, COnlineSession::kTagOnline)) {
        // Offline players are not marked either, so one who was listed before falls to the sweep
        // at the end.
        if (!m_windows.UserList() || !user.online)
            return;
        if (own)
            m_windows.UserList()->SetOwnKey(user.uid);
        m_windows.UserList()->AddPlayer(user.uname, user.uid,
                                        OnlinePlayerRecord::kListed | (user.guest ? OnlinePlayerRecord::kGuest : 0) |
                                            (user.buddy ? OnlinePlayerRecord::kBuddy : 0));
        // The form's opponent is still online, so the end of this search has nothing to report
        // about them.
        if (m_windows.ChallengeForm() && !m_challengeTarget.empty() && m_challengeTarget == user.uname)
            m_challengeTarget.clear();
    } else if (TagIs(message, COnlineSession::kTagBuddies)) {
        if (m_windows.Buddies())
            m_windows.Buddies()->AddBuddy(user);
    } else if (TagIs(message, COnlineSession::kTagSquelches)) {
        if (m_windows.Buddies())
            m_windows.Buddies()->AddSquelch(user);
    } else if (!own && user.buddy && m_windows.Buddies()) {
        // A record that belongs to none of the three searches also updates the buddy list, if it
        // is flagged as a buddy and is not the user's own.
        m_windows.Buddies()->AddBuddy(user);
    }
}

void CLobbyController::ProfileInto(COnlinePlayerDlg *dialog, const UserExtendedData &profile, const std::string &name,
                                   int rating)
{
    if (!dialog)
        return;
    dialog->SetName(name);
    dialog->SetRating(rating);
    dialog->SetProfileText(profile.pprofile);
    dialog->SetEmail(profile.email);
    // A profile without an entry for the lobby's rating shows a record of 0, 0, 0, so figures from
    // a profile shown earlier do not remain.
    const int shown = ShownEntryOf(profile);
    if (shown >= 0)
        dialog->SetRecord(profile.results[shown].won, profile.results[shown].lost, profile.results[shown].drawn);
    else
        dialog->SetRecord(0, 0, 0);
}

void CLobbyController::RcvUserExtendedData(Message &message)
{
    const UserExtendedData &profile = *static_cast<UserExtendedData *>(message.message_data);
    const int defaultRating = Session().IsGuest() ? 0 : 1200;
    // Here -1 means that the profile holds no rating of that type, which keeps it apart from a
    // real rating of 0.
    int bullet = -1, blitz = -1, standard = -1;
    const int n = profile.EntriesInUse();
    for (int i = 0; i < n; ++i) {
        if (profile.rtypes[i] == RT_Bullet)
            bullet = profile.ratings[i];
        else if (profile.rtypes[i] == RT_Blitz)
            blitz = profile.ratings[i];
        else if (profile.rtypes[i] == RT_Standard)
            standard = profile.ratings[i];
    }
    // Tags are compared in full, so no user name can pass for one.
    if (TagIs(message, COnlineSession::kTagOwnProfile)) {
        // Slots 1 to 4 start at the default and known ratings replace it: 2 is bullet, 3 is blitz,
        // 1 and 4 are both standard. A registered user with only a blitz rating of 1350 ends up
        // with 1200, 1200, 1350, 1200.
        for (int i = 1; i < 5; ++i)
            m_ratings[i] = defaultRating;
        if (bullet != -1)
            m_ratings[2] = bullet;
        if (blitz != -1)
            m_ratings[3] = blitz;
        if (standard != -1)
            m_ratings[1] = m_ratings[4] = standard;
        if (m_windows.AdvertList())
            m_windows.AdvertList()->SetRatings(m_ratings);
        if (m_windows.SeekList())
            m_windows.SeekList()->SetRatings(m_ratings);
        m_avatar = profile.avatar.empty() ? COnlineGameView::kDefaultAvatar : profile.avatar;
        // The ratings and the avatar are kept even when the profile window is closed, since
        // challenges and seeks read m_ratings later.
        if (m_windows.OwnProfile()) {
            ProfileInto(m_windows.OwnProfile(), profile, Session().UserName(), m_ratings[1]);
            m_windows.OwnProfile()->SetAvatar(m_avatar);
        }
        return;
    }
    // Another player's profile comes back under "u:" and the name, so no
    // name can pass for one of the fixed tags.
    std::string name;
    // A reply with any other tag is dropped before a window is opened for it.
    if (!COnlineSession::NameOfProfileTag(message, &name))
        return;
    COnlinePlayerDlg *other = m_windows.OpenOtherProfile();
    if (!other)
        return;
    ProfileInto(other, profile, name, standard != -1 ? standard : defaultRating);
    other->SetAvatar(profile.avatar.empty() ? COnlineGameView::kDefaultAvatar : profile.avatar);
    if (m_view.Root())
        m_view.Root()->Activate(other);
}

void CLobbyController::RcvGameData(Message &message)
{
    if (message.message_code != Message::SearchResult || !m_windows.GameList())
        return;
    const GameData &game = *static_cast<GameData *>(message.message_data);
    if (TagIs(message, COnlineSession::kTagPlaying)) {
        // A gid of -1 ends the search. RemoveUnlisted then drops the games not reported since
        // SearchGames cleared the marks, which are those no longer being played.
        if (game.gid == -1) {
            Session().EndSearch(COnlineSession::kPlayingPending);
            m_windows.GameList()->RemoveUnlisted();
        } else {
            m_windows.GameList()->AddGame(game);
        }
    } else if (TagIs(message, COnlineSession::kTagAdjourned)) {
        if (game.gid == -1) {
            Session().EndSearch(COnlineSession::kAdjournedPending);
            // Opponents who are online now are shown so at once.
            if (m_windows.Adjourned() && m_windows.UserList())
                m_windows.Adjourned()->UpdateOnline(m_windows.UserList()->Table());
        } else if (m_windows.Adjourned()) {
            m_windows.Adjourned()->AddGame(game);
        }
    } else if (TagIs(message, COnlineSession::kTagFinished)) {
        // Finished games are not shown in any list here; only the end of their search matters, so
        // that another can start.
        if (game.gid == -1)
            Session().EndSearch(COnlineSession::kFinishedPending);
    }
}

void CLobbyController::RcvAdvertisement(Message &message)
{
    // An acknowledgement is turned away before its data is read as an advertisement.
    if (message.message_code == Message::AdvertisementPostAck)
        return;
    const Advertisement &ad = *static_cast<Advertisement *>(message.message_data);
    if (ad.aid == -1) {
        if (m_windows.AdvertList())
            m_windows.AdvertList()->RemoveUnlisted();
        Session().EndSearch(COnlineSession::kAdvertsPending);
        return;
    }
    // The user's own advertisements are kept out of this list. As long as the own id is unknown
    // (-1) they cannot be told apart, and every one is added.
    const int ownId = m_windows.UserList() ? m_windows.UserList()->KeyByName(Session().UserName()) : -1;
    if (m_windows.AdvertList() && (ownId == -1 || ad.uid != ownId))
        m_windows.AdvertList()->AddAdvertisement(ad);
}

void CLobbyController::RcvChallenge(Message &message)
{
    if (message.message_code == Message::ChallengeAck)
        return;
    const Challenge &challenge = *static_cast<Challenge *>(message.message_data);
    // The challenger is the record's uname.
    if (m_view.IsPlaying() || m_windows.ChallengeForm() || m_windows.Respond()) {
        // Only one challenge is handled at a time. During a game, or with either challenge box
        // open, the challenger gets the busy text straight away and the user is not disturbed.
        AnswerChallenge(false, challenge.cid, challenge.uname, StringEntry(IDS_ONLINE_BUSYREPLY));
        return;
    }
    m_windows.RunRespondChallenge(challenge);
}

void CLobbyController::RcvActionResponse(Message &message)
{
    const ActionResponse &response = *static_cast<ActionResponse *>(message.message_data);
    switch (response.response) {
    case RESPONSE_Unspecified:
        // An acceptance the server did not carry out (exact tag).
        if (message.MessageId == COnlineSession::kTagAcceptance && m_view.Root())
            m_view.Root()->ShowMessageBox(nullptr, StringEntry(IDS_ONLINE_DECLINED).c_str(), nullptr, CMessageBox::kOk,
                                          -1);
        break;
    case RESPONSE_AcceptChallenge:
        // The game now exists, so the board is cleared for it and the challenger's form closes.
        // The accepting side's box was already closed by AnswerPendingChallenge.
        m_view.ResetBoard();
        m_windows.CloseCreateChallenge();
        break;
    case RESPONSE_DeclineChallenge:
        // The form stays open with the reason in it, so the user can change the challenge and send
        // it again. A refusal under the user's own name is not shown.
        if (m_windows.ChallengeForm() && response.uname != Session().UserName())
            m_windows.ChallengeForm()->ShowResponse(response.information);
        break;
    case RESPONSE_CancelChallenge:
        // The challenger withdrew the challenge shown: nobody waits for an
        // answer any more, and Accept could only be refused.
        if (COnlineRespondChallengeDlg *respond = m_windows.Respond();
            respond && respond->ChallengeId() == response.cid && respond->Challenger() == response.uname) {
            // Both the number and the name had to match, because each client numbers its
            // challenges with its own counter and two challengers can use the same number.
            m_windows.CloseRespond();
            m_view.AddStatusLine(IDS_ONLINE_CHALLENGEWITHDRAWN);
        }
        break;
    default: break;
    }
}

void CLobbyController::RcvChatMessage(Message &message)
{
    const ChatMessage &chat = *static_cast<ChatMessage *>(message.message_data);
    ShowChatLine(chat.to, chat.from, ChatTextToShow(chat.msg));
}

bool CLobbyController::SearchUsers(bool onlineOnly)
{
    // From here on a player counts as listed only when reported again; RcvUserData marks those and
    // sweeps out the rest at the end.
    if (m_windows.UserList())
        m_windows.UserList()->ClearMarks();
    if (m_windows.ChallengeForm()) {
        std::string name;
        m_windows.ChallengeForm()->GetOpponentName(&name);
        // Remembers whom the open form is addressed to, so that this search can also show whether
        // that player is still online.
        m_challengeTarget = name;
    }
    return Session().SearchUsers(onlineOnly);
}

bool CLobbyController::SearchBuddies()
{
    // The rows are cleared only once the search has started, so a failed request leaves the old
    // list standing.
    if (!Session().SearchBuddies())
        return false;
    if (m_windows.Buddies())
        m_windows.Buddies()->ClearBuddies();
    return true;
}

bool CLobbyController::SearchSquelches()
{
    if (!Session().SearchSquelches())
        return false;
    if (m_windows.Buddies())
        m_windows.Buddies()->ClearSquelches();
    return true;
}

bool CLobbyController::SearchGames(int kind)
{
    // This test must precede the clearing below: wiping marks or rows in mid-search would lose the
    // games already reported.
    if (Session().SearchPending(COnlineSession::PendingOfGames(kind)))
        return false;
    // Running games are only unmarked and stay visible until the search ends, while the adjourned
    // list is emptied and filled again.
    if (kind == COnlineSession::kPlayingGames && m_windows.GameList())
        m_windows.GameList()->ClearListedMarks();
    else if (kind == COnlineSession::kAdjournedGames && m_windows.Adjourned())
        m_windows.Adjourned()->Clear(true);
    return Session().SearchGames(kind);
}

// Clearing the marks is left to the caller, which does it once this has returned true.
bool CLobbyController::SearchAdvertisements() { return Session().SearchAdvertisements(); }

bool CLobbyController::SendChallenge(const Challenge &challenge)
{
    COnlineSender *client = Session().Sender();
    // False means that there is no sender. True means only that the challenge was handed over; the
    // opponent's answer comes later through RcvActionResponse.
    if (!client)
        return false;
    client->SendChallenge(challenge, "");
    return true;
}

void CLobbyController::SendCreatedChallenge()
{
    if (!m_windows.ChallengeForm() || !m_windows.UserList())
        return;
    Challenge challenge;
    // A form that does not pass sends nothing.
    if (!m_windows.ChallengeForm()->FillChallenge(&challenge))
        return;
    // PostSeek uses the same counter, so a challenge and a seek never get the same number from it:
    // at 7 the challenge takes 7 and the next seek 8. The number is used up even if sending fails.
    challenge.cid = m_challengeCounter++;
    challenge.uname = Session().UserName();
    challenge.uid = m_windows.UserList()->KeyByName(Session().UserName());
    challenge.rating_challenger = m_ratings[1];
    if (!SendChallenge(challenge))
        return;
    // Only a challenge that was sent becomes the new default.
    m_defaultChallenge = challenge;
    // With the id set, Cancel in the form withdraws the challenge at the server; before this it
    // merely closes the form.
    m_windows.ChallengeForm()->SetChallengeId(challenge.cid);
}

bool CLobbyController::PostAdvertisement(const Advertisement &advertisement)
{
    COnlineSender *client = Session().Sender();
    if (!client)
        return false;
    client->PostAdvertisement(advertisement, "");
    return true;
}

bool CLobbyController::CancelOwnAdvertisements()
{
    COnlineSender *client = Session().Sender();
    if (!client)
        return false;
    if (m_windows.SeekList()) {
        // PopFirstSeek takes each seek off the list and returns -1 when none is left, so the loop
        // ends. The rows are rebuilt once afterwards, not per seek. Without a sender the method
        // returned earlier and the list is untouched.
        for (int aid = m_windows.SeekList()->PopFirstSeek(); aid != -1; aid = m_windows.SeekList()->PopFirstSeek())
            client->CancelAdvertisement(aid, "");
        m_windows.SeekList()->RebuildRows();
    }
    return true;
}

void CLobbyController::PostSeek()
{
    if (m_view.IsPlaying() || !m_windows.SeekList())
        return;
    Advertisement seek;
    // A form that does not pass posts nothing.
    if (!m_windows.SeekList()->FillAdvertisement(&seek))
        return;
    // Earlier seeks are withdrawn only after the form has passed, so a faulty entry does not cost
    // the user the seek already posted.
    CancelOwnAdvertisements();
    seek.aid = m_challengeCounter++;
    seek.uid = m_windows.UserList() ? m_windows.UserList()->KeyByName(Session().UserName()) : -1;
    seek.uname = Session().UserName();
    if (!PostAdvertisement(seek))
        return;
    // Filled in after posting, so this value goes into the user's own seek list.
    seek.rating_advertiser = m_ratings[1];
    m_windows.SeekList()->AddSeek(seek);
}

bool CLobbyController::AnswerChallenge(bool accept, int challengeId, const std::string &challenger,
                                       const std::string &reason)
{
    COnlineSender *client = Session().Sender();
    if (!client)
        return false;
    if (accept) {
        Challenge challenge;
        challenge.cid = challengeId;
        // The sender names the challenger from the opponent field.
        challenge.uname_opponent = challenger;
        // The tag lets RcvActionResponse recognise an acceptance that the server did not carry out
        // and tell the user. A refusal needs no such answer and goes with an empty tag.
        client->AcceptChallenge(challenge, COnlineSession::kTagAcceptance);
    } else {
        client->DeclineChallenge(challenger, challengeId, reason, "");
    }
    return true;
}

bool CLobbyController::AnswerPendingChallenge(bool accept, int reasonEntry)
{
    if (!Session().Sender() || !m_windows.Respond())
        return false;
    // The id and the challenger are read from the box, so it can be closed only after this call.
    // The reason text is looked up only for a refusal; accepting passes 0, which is not used.
    AnswerChallenge(accept, m_windows.Respond()->ChallengeId(), m_windows.Respond()->Challenger(),
                    accept ? std::string() : StringEntry(reasonEntry));
    m_windows.CloseRespond();
    return true;
}

bool CLobbyController::SendChat(const std::string &typed)
{
    const std::string text = ChatTextToSend(typed);
    const int selected = m_windows.UserList() ? m_windows.UserList()->SelectedKey() : -1;
    std::string player;
    if (selected != -1)
        m_windows.UserList()->NameOfKey(selected, &player);
    const int channel = m_windows.Channels() ? m_windows.Channels()->SelectedChannel() : -1;
    // Lines to oneself are refused before anything is sent or shown.
    if (selected != -1 && player == Session().UserName())
        return false;
    // Sending and showing are separate: without a sender the line still appears in the chat,
    // although it goes nowhere.
    COnlineSender *client = Session().Sender();
    // A line with a listed word is shown here but never sent.
    const bool clean = m_filter && !m_filter->ContainsBadWord(text);
    // A selected player goes before a selected channel: with both set the line is private. Only
    // when neither is set does it go to "common", which needs the channel window.
    if (selected == -1 && channel == -1) {
        if (!m_windows.Channels()) {
            DebugTrace("CChatDialog::SendChat - error - message not sent, no destination\n");
            return false;
        }
        // Selecting "common" here makes it the target of the following lines too, which then take
        // the ordinary channel path.
        m_windows.Channels()->SelectChannel(m_windows.Channels()->Table().FindChannelId("common"));
        if (client && clean)
            client->SendChannelText("#common", text);
        ShowChatLine("#common", Session().UserName(), text);
        return true;
    }
    std::string channelName;
    if (m_windows.Channels() && channel != -1)
        m_windows.Channels()->GetChannelName(channel, &channelName);
    if (selected == -1) {
        // The channel's name is kept without the '#'; it is added here because ShowChatLine tells
        // a channel from a player by it.
        if (client && clean)
            client->SendChannelText("#" + channelName, text);
        ShowChatLine("#" + channelName, Session().UserName(), text);
        return true;
    }
    if (client && clean)
        client->SendUserText(player, text);
    // The echo of a private line: shown where the user looks.
    ShowChatLine(player, Session().UserName(), text);
    return true;
}

void CLobbyController::ShowChatLine(const std::string &destination, const std::string &sender, const std::string &text)
{
    if (text.empty() || !m_windows.Chat())
        return;
    // Only a destination with '#' is a channel; a private line (to the user,
    // or the echo of one to a player) registers none.
    const bool isChannel = !destination.empty() && destination[0] == '#';
    const std::string channel = isChannel ? destination.substr(1) : destination;
    // A line on an unknown channel creates that channel, and a chat window is added only when
    // AddChannel returns true. A channel named like the user is not registered.
    if (isChannel && channel != Session().UserName() && m_windows.Channels()) {
        int id = -1;
        if (m_windows.Channels()->AddChannel(channel, &id))
            m_windows.Chat()->AddChatWindow(id);
    }
    // Looked up after the registration above, so a channel that has just been added is found. For
    // "#chess" the table is searched for "chess"; for the player name "bob" the id is -1, and the
    // line is filed by its destination text.
    const int id = m_windows.Channels() && isChannel ? m_windows.Channels()->Table().FindChannelId(channel) : -1;
    m_windows.Chat()->AddChatLine(id, destination, sender, text);
}
