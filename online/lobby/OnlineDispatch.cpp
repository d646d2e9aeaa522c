// The online view's received messages: taken from the receiver and handed
// to their handlers by message code, then by the type of their record;
// replies are matched to their requests by the request tag.

#include "online/lobby/OnlineGameView.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BuddyListDlg.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/LoginStatusDlg.h"
#include "online/lobby/OnlineChallengeDlg.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlinePlayerDlg.h"
#include "online/lobby/OnlineRespondChallengeDlg.h"
#include "online/lobby/OnlineSeekChallengeDlg.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/lobby/PatchUpdater.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "views/PlayerDlg.h"

#include <chrono>
#include <strings.h>

namespace {

bool TagIs(const Message &message, const char *tag) { return COnlineSession::TagIs(message, tag); }

constexpr size_t kMaxMotd = 1020;

} // namespace

bool COnlineGameView::PollMsgs()
{
    return m_session.Poll([this](Message &message) { return Dispatch(message); });
}

bool COnlineGameView::Dispatch(Message &message)
{
    switch (message.message_code) {
    case Message::MessageOfTheDay: RcvMessageOfTheDay(message); break;
    case Message::LoginSuccessful: RcvLoginSuccessful(message); break;
    case Message::DrawOffer: RcvDrawOffer(message); break;
    case Message::TakebackRequest:
        m_takebackPly = message.nbr;
        ShowMessage(StringEntry(333), StringEntry(334), CMessageBox::kYesNo, kTakebackBox);
        break;
    case Message::Error: RcvError(message); break;
    default: break;
    }
    Aggregate *record = message.message_data;
    if (!record)
        return false;
    switch (record->GetType()) {
    case AT_GameState:
        if (message.message_code == Message::GameUpdate)
            RcvGameUpdate(*static_cast<GameState *>(record));
        break;
    case AT_Advertisement: RcvAdvertisement(message); break;
    case AT_Challenge: RcvChallenge(message); break;
    case AT_UserData: RcvUserData(message); break;
    case AT_UserExtendedData: RcvUserExtendedData(message); break;
    case AT_GameData: RcvGameData(message); break;
    case AT_ActionResponse: RcvActionResponse(message); break;
    case AT_ChatMessage:
        if (m_chatDlg)
            RcvChatMessage(message);
        break;
    case AT_PatchData: m_updater->OnPatchData(message); break;
    default: break;
    }
    return true;
}

void COnlineGameView::RcvLoginSuccessful(Message &message)
{
    m_session.SetLoginAwaited(false);
    if (m_loginStatusDlg)
        m_loginStatusDlg->SetStatusLine(StringEntry(139));
    m_session.SetState(kViewLoggedIn);
    SetLoginStage(4);
    m_updater->RequestPatcherPatches();
    m_updater->RequestAppPatches();
    if (message.message_data && message.message_data->GetType() == AT_StringMessage) {
        const std::string &name = static_cast<StringMessage *>(message.message_data)->s;
        if (m_session.IsGuest()) {
            SetUserName(name);
        } else if (CIniFile *user = Display() ? Display()->GetUserIni() : nullptr) {
            user->SetValueAndSave("User", "MultiName", name.c_str());
        }
    }
}

void COnlineGameView::RcvMessageOfTheDay(Message &message)
{
    if (!m_loginStatusDlg || !message.message_data || message.message_data->GetType() != AT_StringMessage)
        return;
    const std::string text = static_cast<StringMessage *>(message.message_data)->s.substr(0, kMaxMotd);
    size_t at = 0;
    for (size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', at)) {
        if (feed > at)
            m_loginStatusDlg->AddLine(text.substr(at, feed - at));
        at = feed + 1;
    }
    if (at < text.size())
        m_loginStatusDlg->AddLine(text.substr(at));
}

void COnlineGameView::RcvDrawOffer(Message &)
{
    ShowMessage(StringEntry(331), StringEntry(332), CMessageBox::kYesNo, kDrawOfferBox);
}

void COnlineGameView::RcvError(Message &message)
{
    if (message.ErrorCode != ErrorLoginFailed)
        return;
    m_session.SetLoginAwaited(false);
    if (m_loginStatusDlg) {
        m_loginStatusDlg->OnLoginFailed();
        if (message.message_data && message.message_data->GetType() == AT_StringMessage) {
            // The server's reason, without the colon that starts it on the wire.
            std::string reason = static_cast<StringMessage *>(message.message_data)->s;
            if (!reason.empty() && reason[0] == ':')
                reason.erase(0, 1);
            m_loginStatusDlg->AddLine(reason);
        }
    }
    AddStatusLine(379);
}

void COnlineGameView::RcvUserData(Message &message)
{
    const UserData &user = *static_cast<UserData *>(message.message_data);
    if (user.uid == -1) {
        if (TagIs(message, "os")) {
            m_session.EndSearch(kUsersPending);
            if (m_userDlg)
                m_userDlg->SweepUnmarked();
            if (m_adjournedDlg && m_userDlg)
                m_adjournedDlg->UpdateOnline(m_userDlg->Table());
            if (m_createChallengeDlg && !m_challengeTarget.empty())
                m_createChallengeDlg->ShowResponse(StringEntry(287));
        } else if (TagIs(message, "bs")) {
            m_session.EndSearch(kBuddiesPending);
        } else if (TagIs(message, "ss")) {
            m_session.EndSearch(kSquelchesPending);
        }
        return;
    }
    const bool own = user.uname == m_session.UserName();
    if (TagIs(message, "os")) {
        if (!m_userDlg || !user.online)
            return;
        if (own)
            m_userDlg->SetOwnKey(user.uid);
        m_userDlg->AddPlayer(user.uname, user.uid,
                             OnlinePlayerRecord::kListed | (user.guest ? OnlinePlayerRecord::kGuest : 0) |
                                 (user.buddy ? OnlinePlayerRecord::kBuddy : 0));
        if (m_createChallengeDlg && !m_challengeTarget.empty() && m_challengeTarget == user.uname)
            m_challengeTarget.clear();
    } else if (TagIs(message, "bs")) {
        if (m_buddyDlg)
            m_buddyDlg->AddBuddy(user);
    } else if (TagIs(message, "ss")) {
        if (m_buddyDlg)
            m_buddyDlg->AddSquelch(user);
    } else if (!own && user.buddy && m_buddyDlg) {
        m_buddyDlg->AddBuddy(user);
    }
}

int COnlineGameView::StandardEntry(const UserExtendedData &profile) const
{
    const int n = profile.EntriesInUse();
    for (int i = 0; i < n; ++i)
        if (profile.rtypes[i] == RT_Standard)
            return i;
    return -1;
}

void COnlineGameView::ProfileInto(COnlinePlayerDlg *dialog, const UserExtendedData &profile, const std::string &name,
                                  int rating)
{
    if (!dialog)
        return;
    dialog->SetName(name);
    dialog->SetRating(rating);
    dialog->SetProfileText(profile.pprofile);
    dialog->SetEmail(profile.email);
    const int standard = StandardEntry(profile);
    if (standard >= 0)
        dialog->SetRecord(profile.results[standard].won, profile.results[standard].lost,
                          profile.results[standard].drawn);
    else
        dialog->SetRecord(0, 0, 0);
}

void COnlineGameView::RcvUserExtendedData(Message &message)
{
    const UserExtendedData &profile = *static_cast<UserExtendedData *>(message.message_data);
    const int defaultRating = m_session.IsGuest() ? 0 : 1200;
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
    if (TagIs(message, "edl")) {
        for (int i = 1; i < 5; ++i)
            m_ratings[i] = defaultRating;
        if (bullet != -1)
            m_ratings[2] = bullet;
        if (blitz != -1)
            m_ratings[3] = blitz;
        if (standard != -1)
            m_ratings[1] = m_ratings[4] = standard;
        if (m_advertDlg)
            m_advertDlg->SetRatings(m_ratings);
        if (m_seekDlg)
            m_seekDlg->SetRatings(m_ratings);
        m_avatar = profile.avatar.empty() ? kDefaultAvatar : profile.avatar;
        if (m_ownProfileDlg) {
            ProfileInto(m_ownProfileDlg, profile, m_session.UserName(), m_ratings[1]);
            m_ownProfileDlg->SetAvatar(m_avatar);
        }
        return;
    }
    if (TagIs(message, "edb") || TagIs(message, "edw")) {
        const bool white = TagIs(message, "edw");
        PlayerSetup &side = white ? m_header.white : m_header.black;
        side.avatar = profile.avatar.empty() ? kDefaultAvatar : profile.avatar;
        for (CPlayerDlg *panel : {PlayerPanel1(), PlayerPanel2()})
            if (panel && panel->IsWhite() == (white ? 1 : 0)) {
                panel->SetPlayer(&side);
                panel->UpdatePlayer(CPlayerDlg::kUpdateClock | CPlayerDlg::kUpdateTexts);
            }
        return;
    }
    // Another player's profile comes back under "u:" and the name, so no
    // name can pass for one of the fixed tags.
    std::string name;
    if (!COnlineSession::NameOfProfileTag(message, &name))
        return;
    if (!m_otherProfileDlg) {
        auto *dialog = new COnlinePlayerDlg(Display(), this);
        if (!dialog->Create("OnlinePlayerDlg", kOtherProfileId, nullptr, true)) {
            delete dialog;
            return;
        }
        dialog->SetModal(0);
        dialog->SetEditable(false);
        dialog->SetOpacity(220);
        dialog->SetAlpha(254);
        if (Display())
            Display()->AddPane(dialog);
        if (!HasSetting("GetPlyrProfile") || !dialog->RestorePosition(kSection, "GetPlyrProfile", nullptr, 0, 1))
            dialog->CentreOnScreen();
        m_otherProfileDlg = dialog;
    }
    ProfileInto(m_otherProfileDlg, profile, name, standard != -1 ? standard : defaultRating);
    m_otherProfileDlg->SetAvatar(profile.avatar.empty() ? kDefaultAvatar : profile.avatar);
    if (Root())
        Root()->Activate(m_otherProfileDlg);
}

void COnlineGameView::RcvGameData(Message &message)
{
    if (message.message_code != Message::SearchResult || !m_gameListDlg)
        return;
    const GameData &game = *static_cast<GameData *>(message.message_data);
    if (TagIs(message, "pl")) {
        if (game.gid == -1) {
            m_session.EndSearch(kPlayingPending);
            m_gameListDlg->RemoveUnlisted();
        } else {
            m_gameListDlg->AddGame(game);
        }
    } else if (TagIs(message, "sv")) {
        if (game.gid == -1) {
            m_session.EndSearch(kAdjournedPending);
            // Opponents who are online now are shown so at once.
            if (m_adjournedDlg && m_userDlg)
                m_adjournedDlg->UpdateOnline(m_userDlg->Table());
        } else if (m_adjournedDlg) {
            m_adjournedDlg->AddGame(game);
        }
    } else if (TagIs(message, "fn")) {
        if (game.gid == -1)
            m_session.EndSearch(kFinishedPending);
    }
}

void COnlineGameView::RcvAdvertisement(Message &message)
{
    if (message.message_code == Message::AdvertisementPostAck)
        return;
    const Advertisement &ad = *static_cast<Advertisement *>(message.message_data);
    if (ad.aid == -1) {
        if (m_advertDlg)
            m_advertDlg->RemoveUnlisted();
        m_session.EndSearch(kAdvertsPending);
        return;
    }
    const int ownId = m_userDlg ? m_userDlg->KeyByName(m_session.UserName()) : -1;
    if (m_advertDlg && (ownId == -1 || ad.uid != ownId))
        m_advertDlg->AddAdvertisement(ad);
}

void COnlineGameView::RcvChallenge(Message &message)
{
    if (message.message_code == Message::ChallengeAck)
        return;
    const Challenge &challenge = *static_cast<Challenge *>(message.message_data);
    // The challenger is the record's uname.
    if (IsPlaying() || m_createChallengeDlg || m_respondDlg) {
        AnswerChallenge(false, challenge.cid, challenge.uname, StringEntry(286));
        return;
    }
    RunRespondChallenge(challenge);
}

void COnlineGameView::RcvActionResponse(Message &message)
{
    const ActionResponse &response = *static_cast<ActionResponse *>(message.message_data);
    switch (response.response) {
    case RESPONSE_Unspecified:
        // An acceptance the server did not carry out (exact tag).
        if (message.MessageId == "ChalAcc" && Root())
            Root()->ShowMessageBox(nullptr, StringEntry(285).c_str(), nullptr, CMessageBox::kOk, -1);
        break;
    case RESPONSE_AcceptChallenge:
        ResetBoard();
        CloseDialog(m_createChallengeDlg);
        break;
    case RESPONSE_DeclineChallenge:
        if (m_createChallengeDlg && response.uname != m_session.UserName())
            m_createChallengeDlg->ShowResponse(response.information);
        break;
    default: break;
    }
}

void COnlineGameView::RcvChatMessage(Message &message)
{
    const ChatMessage &chat = *static_cast<ChatMessage *>(message.message_data);
    ShowChatLine(chat.to, chat.from, ChatTextToShow(chat.msg));
}
