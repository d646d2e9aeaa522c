/*
 * Shows the online dialogs filled with sample data and without a server, one mode name at a time.
 * Start puts the gallery on the display, and Create picks from the name the lobby tab set, the
 * player-information tab set or a single dialog. The dialogs have the gallery as parent, so their
 * notifications arrive in ReceiveEvent, which writes them to the notice line and imitates how the
 * chat, channel and player lists steer one another. The dialogs are owned through m_owned, while
 * the tab sets are kept apart because they must be taken down first.
 */
#include "online/lobby/OnlineDialogGallery.h"

#include "app/AppLog.h"
#include "display/Display.h"
#include "display/RectDX8.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BuddyListDlg.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/LobbyFixtures.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/LobbyWindows.h"
#include "online/lobby/LoginDlg.h"
#include "online/lobby/LoginStatusDlg.h"
#include "online/lobby/NewOnlineUserDlg.h"
#include "online/lobby/OnlineChallengeDlg.h"
#include "online/lobby/OnlineChannelDlg.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlineGameView.h"
#include "online/lobby/OnlinePlayerDlg.h"
#include "online/lobby/OnlineRespondChallengeDlg.h"
#include "online/lobby/OnlineSeekChallengeDlg.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/lobby/PatchControlDlg.h"
#include "ui/RootPane.h"
#include "ui/dialogs/TabbedDialog.h"

namespace fx = lobbyfixtures;

namespace {

constexpr uint32_t kBackdrop = 0x2A2316; // colour reference of a deep teal
constexpr uint32_t kCream = 0xF2EAD6;    // text colours are 0x00RRGGBB
constexpr int kRatings[5] = {0, 1540, 1490, 1515, 1540};

// These values are passed to SelectTab as page numbers, so they must follow the order of the
// AddTab calls in OpenLobby.
enum Page : int { kChatPage = 0, kSeekPage = 1, kAdvertPage = 2, kGamePage = 3 };
// Tied in the same way to the AddTab order in OpenInfo.
enum InfoPage : int { kProfilePage = 0, kBuddyPage = 1, kAdjournedPage = 2 };

// Translates a user record into the player table's flag bits. kListed is set for everyone, so a
// guest who is also a buddy gets all three bits.
int Flags(const UserData &user)
{
    return OnlinePlayerRecord::kListed | (user.guest ? OnlinePlayerRecord::kGuest : 0) |
           (user.buddy ? OnlinePlayerRecord::kBuddy : 0);
}

} // namespace

COnlineDialogGallery::COnlineDialogGallery(CDisplay *display) : CPane(display) { SetCanFocus(1); }

COnlineDialogGallery::~COnlineDialogGallery()
{
    // Tab sets first (their pages are not theirs), then the dialogs.
    for (CTabbedDialog *tabs : {m_lobbyTabs, m_infoTabs})
        if (tabs && m_display)
            m_display->RemovePane(tabs);
    // Only one of the two sets is built per mode; deleting the other, a null pointer, does
    // nothing.
    delete m_lobbyTabs;
    delete m_infoTabs;
    // The dialogs go in reverse order of creation, and each leaves the display before it is freed,
    // so that the display is not left holding a dead pane.
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it) {
        if (m_display)
            m_display->RemovePane(*it);
        delete *it;
    }
}

// The names offered to callers. Create also takes "chat" as a second name for "lobby", which is
// not listed here.
const std::vector<std::string> &COnlineDialogGallery::Modes()
{
    static const std::vector<std::string> modes = {"lobby",     "seeks",     "adverts", "games",  "info",
                                                   "buddies",   "adjourned", "profile", "login",  "status",
                                                   "challenge", "respond",   "account", "patches"};
    return modes;
}

std::unique_ptr<COnlineDialogGallery> COnlineDialogGallery::Start(CDisplay *display, const std::string &which)
{
    auto gallery = std::make_unique<COnlineDialogGallery>(display);
    // The gallery joins the display before Create runs, because the dialogs are shown from inside
    // Create. On failure it has to be taken off again before the unique_ptr frees it, along with
    // any dialogs already built.
    display->AddPane(gallery.get());
    if (!gallery->Create(which)) {
        display->RemovePane(gallery.get());
        return nullptr;
    }
    return gallery;
}

// Covers the whole display, then hands the name on. A name that matches no lobby or information
// page is tried as a single dialog, and OpenModal is what turns down an unknown one.
bool COnlineDialogGallery::Create(const std::string &which)
{
    SetPosition(0, 0);
    SetPaneSize(m_display->Width(), m_display->Height());
    SetLayer(5);
    CRectDX8 *backdrop = nullptr;
    if (m_display->CreateRect(&backdrop, {0, 0}, {m_width, m_height}, kBackdrop, 0, 0, 255))
        AddElement(backdrop);
    if (m_display->CreateText(&m_caption, nullptr, {176, 12}, {672, 24}, ("Online dialogs: " + which).c_str(), kCream,
                              DT_LEFT, "CaptionFont"))
        AddElement(m_caption);
    // Starts empty and is rewritten by Notice, which copes with the text being absent if it could
    // not be created.
    if (m_display->CreateText(&m_notice, nullptr, {176, 736}, {840, 24}, "", kCream, DT_LEFT, "DialogFont"))
        AddElement(m_notice);

    bool built = false;
    if (which == "lobby" || which == "chat")
        built = OpenLobby(kChatPage);
    else if (which == "seeks")
        built = OpenLobby(kSeekPage);
    else if (which == "adverts")
        built = OpenLobby(kAdvertPage);
    else if (which == "games")
        built = OpenLobby(kGamePage);
    else if (which == "info")
        built = OpenInfo(kProfilePage);
    else if (which == "buddies")
        built = OpenInfo(kBuddyPage);
    else if (which == "adjourned")
        built = OpenInfo(kAdjournedPage);
    else
        built = OpenModal(which);
    if (!built)
        LogPrintf(kLogError,
                  "COnlineDialogGallery::Create, cannot show \"%s\" (one of: lobby, seeks, adverts, "
                  "games, info, buddies, adjourned, profile, login, status, challenge, respond)\n",
                  which.c_str());
    return built;
}

// The pane is added first, then layered and activated through the root. As each call activates its
// pane, the last one shown ends up active, which is why the tab sets come after the loose lists.
void COnlineDialogGallery::Show(CPane *pane, int layer)
{
    m_display->AddPane(pane);
    if (Root()) {
        Root()->SetPaneLayer(pane, layer);
        Root()->Activate(pane);
    }
}

// ---- the lobby: the tab set, the players and the channels --------------------------------------------

bool COnlineDialogGallery::OpenLobby(int page)
{
    // Each dialog goes into m_owned as soon as it exists, before its Create runs. If one of them
    // fails below, the early return leaks nothing, since the destructor frees the whole list.
    m_channels = new COnlineChannelDlg(m_display, this);
    m_owned.push_back(m_channels);
    m_chat = new CChatDialog(m_display, this);
    m_owned.push_back(m_chat);
    m_seeks = new COnlineSeekChallengeDlg(m_display, this);
    m_owned.push_back(m_seeks);
    m_adverts = new COnlineChallengeDlg(m_display, this);
    m_owned.push_back(m_adverts);
    m_games = new COnlineGameListDlg(m_display, this);
    m_owned.push_back(m_games);
    m_players = new COnlineUserDlg(m_display, this);
    m_owned.push_back(m_players);
    if (!m_chat->Create("ChatDlg", nullptr, CChatDialog::kPaneId, fx::kOwnNick) ||
        !m_channels->Create("OnlineChannelDlg", nullptr, COnlineChannelDlg::kPaneId) ||
        !m_seeks->Create("OnlineSeekChallengeDlg", COnlineSeekChallengeDlg::kPaneId, nullptr, fx::kOwnNick, false) ||
        !m_adverts->Create("OnlineChallengeDlg", COnlineChallengeDlg::kPaneId, nullptr, fx::kOwnNick, false) ||
        !m_games->Create() || !m_players->Create())
        return false;

    // Channels, each with its chat window, and the chat so far.
    for (const std::string &name : fx::Channels()) {
        // The id that AddChannel hands out serves both as the row's key and as the chat window's
        // id. A name already in the table returns false, so it gets no second window.
        int id = -1;
        if (m_channels->AddChannel(name, &id))
            m_chat->AddChatWindow(id);
    }
    // Kept in a member because OnCommand falls back to this channel when the player selection is
    // cleared.
    m_commonChannel = m_channels->Table().FindChannelId("common");
    m_channels->SelectChannel(m_commonChannel);
    m_chat->SelectChatWindow(m_commonChannel);
    for (const fx::ChatSample &line : fx::ChatLines()) {
        // A sample line with no channel goes to window id -1 under the user's own nick; one from
        // "common" goes to that channel's window under the title "#common".
        const int channel = line.channel.empty() ? -1 : m_channels->Table().FindChannelId(line.channel);
        m_chat->AddChatLine(channel, line.channel.empty() ? fx::kOwnNick : "#" + line.channel, line.sender, line.text);
    }

    m_players->SetOwnKey(fx::kOwnUid);
    for (const UserData &user : fx::Players())
        m_players->AddPlayer(user.uname, user.uid, Flags(user));

    m_adverts->SetRatings(kRatings);
    for (const Advertisement &ad : fx::Advertisements())
        m_adverts->AddAdvertisement(ad);
    m_seeks->SetRatings(kRatings);
    m_seeks->AddSeek(fx::OwnSeek());
    for (const GameData &game : fx::Games())
        m_games->AddGame(game);

    // The tab set is built once its pages exist and is deliberately kept out of m_owned. Its
    // constructor takes no parent, so SetParent is what routes its notifications to the gallery.
    m_lobbyTabs = new CTabbedDialog(m_display);
    m_lobbyTabs->Create("OnlineTabbedDlg", nullptr, COnlineGameView::kOnlineTabsId);
    m_lobbyTabs->SetParent(this);
    m_lobbyTabs->SetTabsRightAligned(0);
    m_lobbyTabs->SetCaption(StringEntry(IDS_ONLINE_LOBBY).c_str());
    m_lobbyTabs->AddTab(m_chat, StringEntry(IDS_ONLINE_CHATTAB).c_str());
    m_lobbyTabs->AddTab(m_seeks, StringEntry(IDS_ONLINE_MYSEEKS).c_str());
    m_lobbyTabs->AddTab(m_adverts, StringEntry(IDS_ONLINE_SEEKSTAB).c_str());
    m_lobbyTabs->AddTab(m_games, StringEntry(IDS_ONLINE_GAMESTAB).c_str());
    Show(m_players, CLobbyWindows::kDialogLayer);
    Show(m_channels, CLobbyWindows::kDialogLayer);
    Show(m_lobbyTabs, CLobbyWindows::kTabsLayer);
    m_lobbyTabs->SelectTab(page);
    return true;
}

// ---- the player-information tab set ---------------------------------------------------------------------

bool COnlineDialogGallery::OpenInfo(int page)
{
    // Follows the same pattern as the lobby: own each dialog first, create them together, fill
    // them, then wrap them in a tab set. Failure at any Create returns before the tab set exists.
    m_ownProfile = new COnlinePlayerDlg(m_display, this);
    m_owned.push_back(m_ownProfile);
    m_buddies = new CBuddyListDlg(m_display, this);
    m_owned.push_back(m_buddies);
    m_adjourned = new CAdjournedListDlg(m_display, this);
    m_owned.push_back(m_adjourned);
    if (!m_ownProfile->Create("OnlinePlayerDlg", COnlinePlayerDlg::kOwnPaneId, nullptr, false) ||
        !m_buddies->Create() ||
        !m_adjourned->Create("AdjournedListDlg", CAdjournedListDlg::kPaneId, nullptr, fx::kOwnNick))
        return false;
    // The profile is a page among others here, so it must not be modal and hold the input.
    m_ownProfile->SetModal(0);
    m_ownProfile->SetEditable(true);
    const fx::Profile own = fx::OwnProfile();
    m_ownProfile->SetName(own.name);
    m_ownProfile->SetAvatar(own.avatar);
    m_ownProfile->SetEmail(own.email);
    m_ownProfile->SetProfileText(own.text);
    m_ownProfile->SetRating(own.rating);
    m_ownProfile->SetRecord(own.won, own.lost, own.drawn);
    for (const UserData &buddy : fx::Buddies())
        m_buddies->AddBuddy(buddy);
    for (const UserData &squelched : fx::Squelches())
        m_buddies->AddSquelch(squelched);
    // The adjourned list needs to know which opponents are online. This local table stands in for
    // the player list, which this mode does not build, and is handed over after the games are
    // added so that their rows exist by then.
    COnlinePlayerTable online;
    for (const UserData &user : fx::Players())
        online.Append(user.uname, user.uid, Flags(user));
    for (const GameData &game : fx::AdjournedGames())
        m_adjourned->AddGame(game);
    m_adjourned->UpdateOnline(online);

    m_infoTabs = new CTabbedDialog(m_display);
    m_infoTabs->Create("OnlinePlayerInfo", nullptr, COnlineGameView::kPlayerInfoId);
    m_infoTabs->SetParent(this);
    m_infoTabs->SetTabsRightAligned(0);
    m_infoTabs->SetCaption(fx::kOwnNick);
    m_infoTabs->AddTab(m_ownProfile, StringEntry(IDS_ONLINE_MYPROFILE).c_str());
    m_infoTabs->AddTab(m_buddies, StringEntry(IDS_ONLINE_BUDDIES).c_str());
    m_infoTabs->AddTab(m_adjourned, StringEntry(IDS_ONLINE_ADJOURNED).c_str());
    Show(m_infoTabs, CLobbyWindows::kTabsLayer);
    m_infoTabs->SelectTab(page);
    return true;
}

// ---- one dialog at a time ---------------------------------------------------------------------------------

bool COnlineDialogGallery::OpenModal(const std::string &which)
{
    // Each branch records its dialog in m_modal and m_owned before Create, so a failed one is
    // still freed by the destructor. An unknown name enters no branch and leaves built false,
    // which the test at the end reports.
    bool built = false;
    if (which == "login") {
        auto *login = new CLoginDlg(m_display, this);
        m_modal = login;
        m_owned.push_back(login);
        built = login->Create();
        login->SetName(fx::kOwnNick);
    } else if (which == "status") {
        auto *status = new CLoginStatusDlg(m_display, this);
        m_modal = status;
        m_owned.push_back(status);
        built = status->Create();
        status->ShowGuest(true);
        status->AddLine("Welcome to the Vornal Chess game server.");
        status->AddLine("Be friendly, and have fun!");
        status->SetStatusLine(StringEntry(IDS_ONLINE_CONNECTING) + " . . .");
    } else if (which == "challenge") {
        auto *challenge = new COnlineCreateChallengeDlg(m_display, this);
        m_modal = challenge;
        m_owned.push_back(challenge);
        // A local record is enough, because the dialog copies it in Create. With no guest flag and
        // false for the guest argument, the rated toggle stays visible.
        OnlinePlayerRecord opponent;
        opponent.id = 26003;
        opponent.key = 103;
        opponent.name = "Celia";
        opponent.flags = OnlinePlayerRecord::kListed | OnlinePlayerRecord::kBuddy;
        built = challenge->Create("OnlineCreateChallengeDlg", COnlineCreateChallengeDlg::kPaneId, nullptr, &opponent,
                                  false);
        Challenge last;
        last.variant = V_Standard;
        // In hundredths of a second: 60000 shows as 10 minutes and 500 as 5 seconds, replacing the
        // form's defaults of 5 and 3.
        last.tcontrol = {10 * 6000, 5 * 100};
        challenge->ApplyChallenge(&last);
    } else if (which == "respond") {
        auto *respond = new COnlineRespondChallengeDlg(m_display, this);
        m_modal = respond;
        m_owned.push_back(respond);
        const Challenge record = fx::ReceivedChallenge();
        built = respond->Create("OnlineRespondChallengeDlg", COnlineRespondChallengeDlg::kPaneId, nullptr, &record);
    } else if (which == "account") {
        auto *account = new CNewOnlineUserDlg(m_display, this);
        m_modal = account;
        m_owned.push_back(account);
        built = account->Create();
        // The fields are filled only once the layout has loaded, since they do not exist before
        // that.
        if (built) {
            SetControlText(account, CNewOnlineUserDlg::kNickname, "Marek");
            SetControlText(account, CNewOnlineUserDlg::kFirstName, "Marek");
            SetControlText(account, CNewOnlineUserDlg::kLastName, "Nowak");
            SetControlText(account, CNewOnlineUserDlg::kEmail, "marek@example.org");
            SetControlText(account, CNewOnlineUserDlg::kDescription, "Endgames on weekday evenings.");
        }
    } else if (which == "patches") {
        auto *patches = new CPatchControlDlg(m_display, this);
        m_modal = patches;
        m_owned.push_back(patches);
        built = patches->Create();
        if (built) {
            patches->AddPatch("1.1", 1250000);
            patches->AddPatch("1.2", 3400000);
            patches->AddPatch("Updater 2.0", 180000);
            patches->AddSummaryRow();
            // The first figure equals the full size of "1.1"; the second, 1700000 of 3400000, is
            // half of "1.2". The sample thus shows one patch complete and the next midway.
            patches->SetProgress(1250000, true);
            patches->SetProgress(1700000, false);
        }
    } else if (which == "profile") {
        m_otherProfile = new COnlinePlayerDlg(m_display, this);
        m_modal = m_otherProfile;
        m_owned.push_back(m_otherProfile);
        built = m_otherProfile->Create("OnlinePlayerDlg", COnlinePlayerDlg::kOtherPaneId, nullptr, true);
        // Someone else's profile is shown read-only and, although held in m_modal, does not block
        // the rest of the gallery.
        m_otherProfile->SetModal(0);
        m_otherProfile->SetEditable(false);
        const fx::Profile other = fx::OtherProfile();
        m_otherProfile->SetName(other.name);
        m_otherProfile->SetAvatar(other.avatar);
        m_otherProfile->SetEmail(other.email);
        m_otherProfile->SetProfileText(other.text);
        m_otherProfile->SetRating(other.rating);
        m_otherProfile->SetRecord(other.won, other.lost, other.drawn);
        m_otherProfile->CentreOnScreen();
    }
    if (!built || !m_modal)
        return false;
    Show(m_modal, CLobbyWindows::kFrontLayer);
    return true;
}

// ---- what the dialogs say --------------------------------------------------------------------------------

void COnlineDialogGallery::Notice(const std::string &text)
{
    // The text is remembered even when there is no notice element to show it.
    m_lastNotice = text;
    if (m_notice)
        m_notice->SetText(text.c_str());
}

void COnlineDialogGallery::OnCommand(int sender, intptr_t value)
{
    // Here the sender is the chat's text control rather than a dialog, and the value is a pointer
    // to characters. It is copied into a string at once, and a null one becomes an empty line.
    if (sender == CChatDialog::kTextLine) {
        // The chat hands its text over by a direct call: echo it where the
        // view would send it.
        const std::string text = value ? reinterpret_cast<const char *>(value) : "";
        // GetChannelName leaves the string alone when no row has the id, so "common" remains the
        // title when no channel is selected.
        std::string channel = "common";
        if (m_channels)
            m_channels->GetChannelName(m_channels->SelectedChannel(), &channel);
        if (m_chat)
            m_chat->AddChatLine(m_chat->CurrentWindowId(), "#" + channel, fx::kOwnNick, text);
        Notice("Chat line: " + text);
        return;
    }
    Notice("Dialog " + std::to_string(sender) + " says " + std::to_string(int(value)));
    // The channel list and the player list are rivals for where chat goes. Picking a channel
    // brings up its window, sends to it and clears the player selection.
    if (sender == COnlineChannelDlg::kPaneId && m_channels && m_chat) {
        m_chat->SelectChatWindow(m_channels->SelectedChannel());
        m_chat->SetSendMode(CChatDialog::kToChannel);
        if (m_players)
            m_players->ClearSelection();
    } else if (sender == COnlineUserDlg::kPaneId && value == COnlineUserDlg::kList && m_players && m_chat &&
               m_channels) {
        // A key of -1 means no player is selected. Picking a player deselects the channel and
        // sends to that player; dropping the selection returns the list, the chat window and the
        // send mode together to the common channel, so the three do not disagree.
        if (m_players->SelectedKey() != -1) {
            m_channels->SelectChannel(-1);
            m_chat->SetSendMode(CChatDialog::kToPlayer);
        } else {
            m_channels->SelectChannel(m_commonChannel);
            m_chat->SelectChatWindow(m_commonChannel);
            m_chat->SetSendMode(CChatDialog::kToChannel);
        }
    }
}

int COnlineDialogGallery::ReceiveEvent(const PaneEvent &event)
{
    // wParam is the id of the sending dialog or control. Commands from the popup menu are left
    // unhandled and return 0, like any other event not dealt with here.
    if (event.message == UM_COMMAND && event.wParam != kPopupMenuId) {
        OnCommand(int(event.wParam), event.lParam);
        return 1;
    }
    if (event.message == UM_DIALOG_CLOSED) {
        // A close is only reported. The dialog object stays in m_owned until the gallery is
        // destroyed.
        Notice("Dialog " + std::to_string(int(event.wParam)) + " closed");
        return 1;
    }
    return 0;
}

void COnlineDialogGallery::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    DrawElements(area);
}
