/*
 * The lobby's windows are made, placed, put away in the side panel and closed here, with one
 * pointer for each, null while there is no window. The chat, the two lists of seeks and the games
 * become pages of one tabbed window; profile, buddies and adjourned games become pages of another.
 * Pages are made before the window that holds them and closed after it. The view supplies display,
 * root pane and session, and does the closing and putting away of single dialogs. Positions are
 * saved on closing under the same keys they are restored from.
 */
#include "online/lobby/LobbyWindows.h"

#include "app/AppLog.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BuddyListDlg.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/LobbyController.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/OnlineChallengeDlg.h"
#include "online/lobby/OnlineChannelDlg.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlineGameView.h"
#include "online/lobby/OnlinePlayerDlg.h"
#include "online/lobby/OnlineRespondChallengeDlg.h"
#include "online/lobby/OnlineSeekChallengeDlg.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/protocol/OnlineSender.h"
#include "ui/RootPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/dialogs/TabbedDialog.h"

// The display is used without a test, so it must not be null.
void AddToDisplay(CDisplay *display, CPane *pane) { display->AddPane(pane); }

CLobbyWindows::CLobbyWindows(COnlineGameView &view) : m_view(view) {}

// No window is closed or saved from here; CloseAll has to run first.
CLobbyWindows::~CLobbyWindows() = default;

// This may be null: the code below tests it before adding or removing a pane and has a default
// width for centring.
CDisplay *CLobbyWindows::Display() const { return m_view.Display(); }

CRootPane *CLobbyWindows::Root() const { return m_view.Root(); }

COnlineSession &CLobbyWindows::Session() const { return m_view.Session(); }

// ---- making them ---------------------------------------------------------------------------------------------

bool CLobbyWindows::CreateGameListDialog()
{
    // The old list and its side panel button go first, so that no button is left for a window that
    // no longer exists. Unlike the chat and the seeks, this list does not ask for an operational
    // session.
    m_view.CloseDialog(m_gameListDlg);
    if (m_view.SidePanel())
        m_view.SidePanel()->RemoveButton(COnlineGameView::kGameListId);
    auto *dialog = new COnlineGameListDlg(Display(), &m_view);
    if (!dialog->Create()) {
        DebugTrace("CLobbyWindows::OnChar - failed to alloc game list dialog\n");
        delete dialog;
        return false;
    }
    dialog->SetModal(0);
    // The pointer is stored only once Create has succeeded; a dialog that failed is deleted above
    // and never seen by others.
    m_gameListDlg = dialog;
    return true;
}

bool CLobbyWindows::CreateChatDialog()
{
    // The test stands before the closing, so a call at the wrong time leaves an open chat as it
    // is.
    if (Session().State() != kViewOperational)
        return false;
    m_view.CloseDialog(m_chatDlg);
    if (m_view.SidePanel())
        m_view.SidePanel()->RemoveButton(COnlineGameView::kChatId);
    auto *dialog = new CChatDialog(Display(), &m_view);
    if (!dialog->Create("ChatDlg", nullptr, COnlineGameView::kChatId, Session().UserName())) {
        DebugTrace("CLobbyWindows::OnChar - failed to alloc chat dialog\n");
        delete dialog;
        return false;
    }
    dialog->SetGuest(Session().IsGuest());
    dialog->SetLayer(kDialogLayer);
    m_chatDlg = dialog;
    return true;
}

// Others' seeks and the user's own are lists made alike.
template <class T> bool CLobbyWindows::CreateSeekList(T *&slot, const char *layout, int id)
{
    // `slot` is the member itself, passed by reference, so this code replaces either list. Each
    // type used for T needs the same Create arguments and a SetRatings.
    if (Session().State() != kViewOperational)
        return false;
    m_view.CloseDialog(slot);
    if (m_view.SidePanel())
        m_view.SidePanel()->RemoveButton(id);
    auto *dialog = new T(Display(), &m_view);
    if (!dialog->Create(layout, id, nullptr, Session().UserName(), Session().IsGuest())) {
        DebugTrace("CLobbyWindows::CreateSeekList - failed to alloc a list of seeks\n");
        delete dialog;
        return false;
    }
    dialog->SetModal(0);
    dialog->SetLayer(kDialogLayer);
    dialog->SetRatings(m_view.Ratings());
    slot = dialog;
    return true;
}

bool CLobbyWindows::CreateChallengeDialog()
{
    // This list goes on the tab named by IDS_ONLINE_SEEKSTAB; the one made by
    // CreateSeekChallengeDialog goes on IDS_ONLINE_MYSEEKS.
    return CreateSeekList(m_advertDlg, "OnlineChallengeDlg", COnlineGameView::kAdvertListId);
}

bool CLobbyWindows::CreateSeekChallengeDialog()
{
    return CreateSeekList(m_seekDlg, "OnlineSeekChallengeDlg", COnlineGameView::kSeekListId);
}

bool CLobbyWindows::CreateOnlineTabs()
{
    // Only missing pages are made, so the call can be repeated after a failure. The results are
    // not looked at here, as the test of all four pointers below covers them: outside the
    // operational state the game list may be made while the others are not, and the answer is
    // false.
    if (!m_gameListDlg)
        CreateGameListDialog();
    if (!m_chatDlg)
        CreateChatDialog();
    if (!m_seekDlg)
        CreateSeekChallengeDialog();
    if (!m_advertDlg)
        CreateChallengeDialog();
    if (!m_gameListDlg || !m_chatDlg || !m_seekDlg || !m_advertDlg)
        return false;
    // The tabbed window already exists, and adding its pages again would double the tabs.
    if (m_onlineTabs)
        return true;
    auto *tabs = new CTabbedDialog(Display());
    tabs->Create("OnlineTabbedDlg", nullptr, COnlineGameView::kOnlineTabsId);
    tabs->SetParent(&m_view);
    tabs->SetTabsRightAligned(0);
    tabs->SetCaption(StringEntry(IDS_ONLINE_LOBBY).c_str());
    // The order of these calls is the order in which the tabs are added: chat, own seeks, seeks,
    // games.
    tabs->AddTab(m_chatDlg, StringEntry(IDS_ONLINE_CHATTAB).c_str());
    tabs->AddTab(m_seekDlg, StringEntry(IDS_ONLINE_MYSEEKS).c_str());
    tabs->AddTab(m_advertDlg, StringEntry(IDS_ONLINE_SEEKSTAB).c_str());
    tabs->AddTab(m_gameListDlg, StringEntry(IDS_ONLINE_GAMESTAB).c_str());
    tabs->SetLayer(kTabsLayer);
    m_onlineTabs = tabs;
    if (Display())
        Display()->AddPane(tabs);
    tabs->RestorePosition(COnlineGameView::kSection, "OnlineTabDlg", nullptr, 1, 1);
    // Restoring the position also brings back whether the window was shown. One that was not is
    // taken off the display again and handed to the side panel; it still exists, so the result is
    // true.
    if (!tabs->IsVisible()) {
        if (Display())
            Display()->RemovePane(tabs);
        m_view.PutAway(tabs, COnlineGameView::kOnlineTabsId, StringEntry(IDS_ONLINE_LOBBY).c_str());
    }
    return true;
}

bool CLobbyWindows::CreateBuddyDialog()
{
    // m_buddyDlg must be null on entry, as CreatePlayerInfoDialog sees to, because the pointer is
    // simply overwritten.
    auto *dialog = new CBuddyListDlg(Display(), &m_view);
    if (!dialog->Create()) {
        DebugTrace("CLobbyWindows::Create failed to create buddy dialogl\n");
        delete dialog;
        return false;
    }
    m_buddyDlg = dialog;
    return true;
}

bool CLobbyWindows::CreateAdjournedDialog()
{
    if (m_adjournedDlg)
        return true;
    auto *dialog = new CAdjournedListDlg(Display(), &m_view);
    if (!dialog->Create("AdjournedListDlg", COnlineGameView::kAdjournedId, nullptr, Session().UserName())) {
        DebugTrace("COnlineGameView - Failed to create adjourn games dlg\n");
        delete dialog;
        return false;
    }
    // The dialog is stored before the games are asked for, so that the answer finds a list to
    // fill.
    m_adjournedDlg = dialog;
    m_view.SearchGames(COnlineSession::kAdjournedGames);
    return true;
}

bool CLobbyWindows::CreateOwnProfileDialog()
{
    if (m_ownProfileDlg)
        return true;
    auto *dialog = new COnlinePlayerDlg(Display(), &m_view);
    if (!dialog->Create("OnlinePlayerDlg", COnlineGameView::kOwnProfileId, nullptr, false)) {
        DebugTrace("COnlineGameView - Failed to create player profile dlg\n");
        delete dialog;
        return false;
    }
    dialog->SetModal(0);
    // A guest can look at the profile but not edit it.
    dialog->SetEditable(!Session().IsGuest());
    dialog->SetName(Session().UserName());
    dialog->SetAvatar(m_view.Lobby().Avatar());
    m_ownProfileDlg = dialog;
    // Without a sender the dialog still opens, holding just the name and avatar set above. The
    // request carries the tag "edl", by which the answer is known as the own profile.
    if (COnlineSender *client = Session().Sender())
        client->GetUserExtendedData(Session().UserName(), "edl");
    return true;
}

bool CLobbyWindows::CreatePlayerInfoDialog()
{
    // As with the lobby's tabs, only missing pages are made and a repeated call is harmless.
    if (!m_buddyDlg)
        CreateBuddyDialog();
    if (!m_adjournedDlg)
        CreateAdjournedDialog();
    if (!m_ownProfileDlg)
        CreateOwnProfileDialog();
    // Buddies and adjourned games are required but the profile is not: if it could not be made,
    // the window opens with two tabs.
    if (!m_buddyDlg || !m_adjournedDlg)
        return false;
    if (m_playerInfo)
        return true;
    auto *tabs = new CTabbedDialog(Display());
    tabs->Create("OnlinePlayerInfo", nullptr, COnlineGameView::kPlayerInfoId);
    tabs->SetParent(&m_view);
    tabs->SetTabsRightAligned(0);
    tabs->SetCaption(Session().UserName().c_str());
    if (m_ownProfileDlg)
        tabs->AddTab(m_ownProfileDlg, StringEntry(IDS_ONLINE_MYPROFILE).c_str());
    tabs->AddTab(m_buddyDlg, StringEntry(IDS_ONLINE_BUDDIES).c_str());
    tabs->AddTab(m_adjournedDlg, StringEntry(IDS_ONLINE_ADJOURNED).c_str());
    tabs->SetLayer(kTabsLayer);
    m_playerInfo = tabs;
    if (Display())
        Display()->AddPane(tabs);
    tabs->RestorePosition(COnlineGameView::kSection, "PlayerInfo", nullptr, 1, 1);
    // A window that was hidden when last saved goes straight to the side panel.
    if (!tabs->IsVisible()) {
        if (Display())
            Display()->RemovePane(tabs);
        m_view.PutAway(tabs, COnlineGameView::kPlayerInfoId, StringEntry(IDS_ONLINE_MYPROFILE).c_str());
    }
    return true;
}

bool CLobbyWindows::CreateUserListDialog()
{
    if (Session().State() != kViewOperational)
        return false;
    m_view.CloseDialog(m_userDlg);
    auto *dialog = new COnlineUserDlg(Display(), &m_view);
    // Create runs as an argument of this call, so Adopt receives the dialog, its success and the
    // slot together. The guest flag is set only after that has worked.
    if (!CLobbyWindows::Adopt(Display(), dialog, dialog->Create(), &m_userDlg, kDialogLayer,
                              "CChatDialog::Create failed to create player display\n"))
        return false;
    dialog->SetGuest(Session().IsGuest());
    return true;
}

bool CLobbyWindows::CreateChannelDialog()
{
    if (Session().State() != kViewOperational)
        return false;
    m_view.CloseDialog(m_channelDlg);
    auto *dialog = new COnlineChannelDlg(Display(), &m_view);
    if (!CLobbyWindows::Adopt(Display(), dialog,
                              dialog->Create("OnlineChannelDlg", nullptr, COnlineGameView::kChannelListId),
                              &m_channelDlg, kDialogLayer, "CChatDialog::Create failed to create channel display\n"))
        return false;
    // AddChannel writes the new channel's number here. The same number then names the chat window,
    // which keeps the channel list and the chat on the same channel.
    int common = -1;
    dialog->AddChannel("common", &common);
    dialog->SelectChannel(common);
    // With no chat dialog yet, "common" gets no chat window here, so the tabs should be made
    // before this list.
    if (m_chatDlg) {
        m_chatDlg->AddChatWindow(common);
        m_chatDlg->SelectChatWindow(common);
    }
    dialog->RestorePosition(COnlineGameView::kSection, "ChanDisp", nullptr, 0, 1);
    return true;
}

bool CLobbyWindows::RunCreateChallenge(const OnlinePlayerRecord &opponent)
{
    // There is one such form at a time: a new opponent replaces a form still open.
    m_view.CloseDialog(m_createChallengeDlg);
    auto *dialog = new COnlineCreateChallengeDlg(Display(), &m_view);
    if (!CLobbyWindows::Adopt(Display(), dialog,
                              dialog->Create("OnlineCreateChallengeDlg", COnlineGameView::kCreateChallengeId, nullptr,
                                             &opponent, Session().IsGuest()),
                              &m_createChallengeDlg, kFrontLayer, "RunCreateChallenge failed to create dialog\n"))
        return false;
    dialog->SetModal(1);
    // Without a display a width of 1024 is assumed for centring: a form 400 wide then starts at x
    // = 312.
    const int width = Display() ? Display()->Width() : 1024;
    // The form is centred only when no setting of its own exists, so that a saved position is not
    // overridden.
    if (!m_view.HasSetting("OnlineCreateChallengeDlg"))
        dialog->MoveTo((width - dialog->Width()) / 2, kFormTop);
    // The fields are filled from the lobby's default challenge once the controls exist, as they
    // are made by Create.
    dialog->ApplyChallenge(&m_view.Lobby().DefaultChallenge());
    if (Root())
        Root()->Activate(dialog);
    return true;
}

bool CLobbyWindows::RunRespondChallenge(const Challenge &challenge)
{
    m_view.PlayViewSound("ButtonHover");
    // A second challenge replaces the one being shown, so only the latest can be answered in this
    // form.
    m_view.CloseDialog(m_respondDlg);
    auto *dialog = new COnlineRespondChallengeDlg(Display(), &m_view);
    if (!CLobbyWindows::Adopt(
            Display(), dialog,
            dialog->Create("OnlineRespondChallengeDlg", COnlineGameView::kRespondId, nullptr, &challenge),
            &m_respondDlg, kFrontLayer, "RunRespondChallenge failed to create dialog\n"))
        return false;
    dialog->SetModal(1);
    const int width = Display() ? Display()->Width() : 1024;
    // This form is centred each time, whatever the settings hold, unlike the one for making a
    // challenge.
    dialog->MoveTo((width - dialog->Width()) / 2, kFormTop);
    if (Root())
        Root()->Activate(dialog);
    return true;
}

COnlinePlayerDlg *CLobbyWindows::OpenOtherProfile()
{
    // A profile window already open is handed back as it is, still showing the former player, so
    // the caller has to fill it anew. When none can be made the result is null and must be tested.
    if (m_otherProfileDlg)
        return m_otherProfileDlg;
    auto *dialog = new COnlinePlayerDlg(Display(), &m_view);
    if (!dialog->Create("OnlinePlayerDlg", COnlineGameView::kOtherProfileId, nullptr, true)) {
        delete dialog;
        return nullptr;
    }
    dialog->SetModal(0);
    dialog->SetEditable(false);
    dialog->SetOpacity(220);
    dialog->SetAlpha(254);
    if (Display())
        Display()->AddPane(dialog);
    // RestorePosition is tried only when a setting exists; the window is centred if there is none
    // or if restoring fails.
    if (!m_view.HasSetting("GetPlyrProfile") ||
        !dialog->RestorePosition(COnlineGameView::kSection, "GetPlyrProfile", nullptr, 0, 1))
        dialog->CentreOnScreen();
    m_otherProfileDlg = dialog;
    return dialog;
}

// ---- taking them away ------------------------------------------------------------------------------------------

void CLobbyWindows::DeleteTabs(CTabbedDialog *&tabs, const char *key, int id)
{
    if (!tabs)
        return;
    // The position has to be saved while the window still exists, and `key` must be the one its
    // maker passes to RestorePosition.
    tabs->SaveSettings(COnlineGameView::kSection, key, nullptr);
    if (m_view.SidePanel())
        m_view.SidePanel()->RemoveButton(id);
    // `tabs` is a reference to the member. It is cleared before the window is removed and deleted,
    // so that code reached meanwhile finds null and not a window half gone.
    CTabbedDialog *gone = tabs;
    tabs = nullptr;
    if (Display())
        Display()->RemovePane(gone);
    delete gone;
}

void CLobbyWindows::ClosePlayerInfoDialog()
{
    // The tabbed window goes first, while the pages it was given are still alive; the other order
    // would leave it with pointers to deleted dialogs.
    DeleteTabs(m_playerInfo, "PlayerInfo", COnlineGameView::kPlayerInfoId);
    m_view.CloseDialog(m_buddyDlg);
    m_view.CloseDialog(m_adjournedDlg);
    m_view.CloseDialog(m_ownProfileDlg);
}

void CLobbyWindows::CloseOnlineTabs()
{
    // If the tabbed window was never made, this returns at once and the pages that do exist are
    // still closed below.
    DeleteTabs(m_onlineTabs, "OnlineTabDlg", COnlineGameView::kOnlineTabsId);
    m_view.CloseDialog(m_chatDlg);
    m_view.CloseDialog(m_seekDlg);
    m_view.CloseDialog(m_advertDlg);
    m_view.CloseDialog(m_gameListDlg);
}

void CLobbyWindows::CloseOtherProfile()
{
    if (!m_otherProfileDlg)
        return;
    // The position is saved under the name OpenOtherProfile looks for.
    m_otherProfileDlg->SaveSettings(COnlineGameView::kSection, "GetPlyrProfile", nullptr);
    m_view.CloseDialog(m_otherProfileDlg);
}

void CLobbyWindows::CloseCreateChallenge() { m_view.CloseDialog(m_createChallengeDlg); }

void CLobbyWindows::CloseRespond() { m_view.CloseDialog(m_respondDlg); }

void CLobbyWindows::CloseAll()
{
    ClosePlayerInfoDialog();
    CloseOnlineTabs();
    CloseOtherProfile();
    m_view.CloseDialog(m_userDlg);
    // The test guards the saving, which goes through the pointer. CreateChannelDialog restores the
    // position from "ChanDisp".
    if (m_channelDlg) {
        m_channelDlg->SaveSettings(COnlineGameView::kSection, "ChanDisp", nullptr);
        m_view.CloseDialog(m_channelDlg);
    }
    CloseCreateChallenge();
    CloseRespond();
}

bool CLobbyWindows::PutAway(int id)
{
    CDisplay *display = Display();
    // True means the id is one of the lobby's, even when its window does not exist and nothing
    // happens; false leaves the id to the caller.
    switch (id) {
    case COnlineGameView::kPlayerInfoId:
        if (m_playerInfo) {
            // The tabbed windows were added to the display here and so are taken off it here
            // before the view puts them away. The two lists below go to the view directly.
            if (display)
                display->RemovePane(m_playerInfo);
            m_view.PutAway(m_playerInfo, id, StringEntry(IDS_ONLINE_PROFILE).c_str());
        }
        return true;
    case COnlineGameView::kUserListId:
        m_view.PutAway(m_userDlg, id, StringEntry(IDS_ONLINE_PLAYERS).c_str());
        return true;
    case COnlineGameView::kChannelListId:
        m_view.PutAway(m_channelDlg, id, StringEntry(IDS_ONLINE_CHANNELS).c_str());
        return true;
    case COnlineGameView::kOnlineTabsId:
        if (m_onlineTabs) {
            if (display)
                display->RemovePane(m_onlineTabs);
            m_view.PutAway(m_onlineTabs, id, StringEntry(IDS_ONLINE_LOBBY).c_str());
        }
        return true;
    default: return false;
    }
}

CPane *CLobbyWindows::WindowOfId(int id) const
{
    // These are the same four ids as in PutAway, and a new one belongs in both. Null means either
    // a foreign id or a window not made yet.
    switch (id) {
    case COnlineGameView::kPlayerInfoId: return m_playerInfo;
    case COnlineGameView::kUserListId: return m_userDlg;
    case COnlineGameView::kChannelListId: return m_channelDlg;
    case COnlineGameView::kOnlineTabsId: return m_onlineTabs;
    default: return nullptr;
    }
}
