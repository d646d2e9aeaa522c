// What the online view asks of the server for the lobby: the searches that
// fill its lists, challenges and seeks, answers to challenges, and chat.

#include "online/lobby/OnlineGameView.h"

#include "app/AppLog.h"
#include "online/lobby/AdjournedListDlg.h"
#include "online/lobby/BadWordFilter.h"
#include "online/lobby/BuddyListDlg.h"
#include "online/lobby/ChatDialog.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/OnlineChannelDlg.h"
#include "online/lobby/OnlineCreateChallengeDlg.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlineRespondChallengeDlg.h"
#include "online/lobby/OnlineSeekChallengeDlg.h"
#include "online/lobby/OnlineUserDlg.h"
#include "online/protocol/OnlineSender.h"

// The searches are the session's; the lists they fill are readied here.

bool COnlineGameView::SearchUsers(bool onlineOnly)
{
    if (m_userDlg)
        m_userDlg->ClearMarks();
    // Notes the opponent name from the challenge form as it stands when the search starts. Without
    // that dialog the earlier target is kept.
    if (m_createChallengeDlg) {
        std::string name;
        m_createChallengeDlg->GetOpponentName(&name);
        m_challengeTarget = name;
    }
    return m_session.SearchUsers(onlineOnly);
}

bool COnlineGameView::SearchBuddies()
{
    // The list is emptied only once the session has taken the search, so a refused one leaves the
    // rows on display. SearchSquelches keeps to the same order.
    if (!m_session.SearchBuddies())
        return false;
    if (m_buddyDlg)
        m_buddyDlg->ClearBuddies();
    return true;
}

bool COnlineGameView::SearchSquelches()
{
    if (!m_session.SearchSquelches())
        return false;
    if (m_buddyDlg)
        m_buddyDlg->ClearSquelches();
    return true;
}

bool COnlineGameView::SearchGames(int kind)
{
    // Has to come before the lists are touched: clearing them while the same search is still
    // running would drop what it has already brought in.
    if (m_session.SearchPending(COnlineSession::PendingOfGames(kind)))
        return false;
    if (kind == kPlayingGames && m_gameListDlg)
        m_gameListDlg->ClearListedMarks();
    else if (kind == kAdjournedGames && m_adjournedDlg)
        m_adjournedDlg->Clear(true);
    return m_session.SearchGames(kind);
}

bool COnlineGameView::SearchAdvertisements() { return m_session.SearchAdvertisements(); }

// True means only that a sender was there to take the challenge, not that the server accepted it.
bool COnlineGameView::SendChallenge(const Challenge &challenge)
{
    COnlineSender *client = GetOnlineClient();
    if (!client)
        return false;
    client->SendChallenge(challenge, "");
    return true;
}

void COnlineGameView::SendCreatedChallenge()
{
    if (!m_createChallengeDlg || !m_userDlg)
        return;
    Challenge challenge;
    // A form that does not pass sends nothing.
    if (!m_createChallengeDlg->FillChallenge(&challenge))
        return;
    // The counter also numbers the seeks in PostSeek, so a challenge and a seek made by this view
    // do not share a number. A number is used up even when sending fails.
    challenge.cid = m_challengeCounter++;
    challenge.uname = m_session.UserName();
    challenge.uid = m_userDlg->KeyByName(m_session.UserName());
    challenge.rating_challenger = m_ratings[1];
    if (!SendChallenge(challenge))
        return;
    // Reached only after the challenge was handed over, so a failed attempt changes neither the
    // stored default nor the id the dialog holds.
    m_defaultChallenge = challenge;
    m_createChallengeDlg->SetChallengeId(challenge.cid);
}

bool COnlineGameView::PostAdvertisement(const Advertisement &advertisement)
{
    COnlineSender *client = GetOnlineClient();
    if (!client)
        return false;
    client->PostAdvertisement(advertisement, "");
    return true;
}

bool COnlineGameView::CancelOwnAdvertisements()
{
    // Without a sender the function leaves before any seek is popped, so the local list does not
    // lose seeks that were never cancelled.
    COnlineSender *client = GetOnlineClient();
    if (!client)
        return false;
    if (m_seekDlg) {
        // PopFirstSeek removes the seek it returns and gives -1 at the end of the list, which is
        // what ends the loop. The rows are rebuilt once, after the last removal.
        for (int aid = m_seekDlg->PopFirstSeek(); aid != -1; aid = m_seekDlg->PopFirstSeek())
            client->CancelAdvertisement(aid, "");
        m_seekDlg->RebuildRows();
    }
    return true;
}

void COnlineGameView::PostSeek()
{
    if (IsPlaying() || !m_seekDlg)
        return;
    Advertisement seek;
    // A form that does not pass posts nothing.
    if (!m_seekDlg->FillAdvertisement(&seek))
        return;
    // Earlier seeks are withdrawn only after the form has passed, so a form with a mistake leaves
    // them standing.
    CancelOwnAdvertisements();
    seek.aid = m_challengeCounter++;
    seek.uid = m_userDlg ? m_userDlg->KeyByName(m_session.UserName()) : -1;
    seek.uname = m_session.UserName();
    if (!PostAdvertisement(seek))
        return;
    // Set after the post, so this rating goes only into the row added here, not into the
    // advertisement just sent.
    seek.rating_advertiser = m_ratings[1];
    m_seekDlg->AddSeek(seek);
}

// The reason is used only when declining. False means there was no sender, and nothing was sent.
bool COnlineGameView::AnswerChallenge(bool accept, int challengeId, const std::string &challenger,
                                      const std::string &reason)
{
    COnlineSender *client = GetOnlineClient();
    if (!client)
        return false;
    if (accept) {
        Challenge challenge;
        challenge.cid = challengeId;
        // The sender names the challenger from the opponent field.
        challenge.uname_opponent = challenger;
        client->AcceptChallenge(challenge, "ChalAcc");
    } else {
        client->DeclineChallenge(challenger, challengeId, reason, "");
    }
    return true;
}

bool COnlineGameView::AnswerPendingChallenge(bool accept, int reasonEntry)
{
    // Tested before anything else, so that without a sender the dialog stays open and the
    // challenge can still be answered.
    if (!GetOnlineClient() || !m_respondDlg)
        return false;
    // The id and the name are read from the dialog, so this call has to come before CloseDialog.
    AnswerChallenge(accept, m_respondDlg->ChallengeId(), m_respondDlg->Challenger(),
                    accept ? std::string() : StringEntry(reasonEntry));
    CloseDialog(m_respondDlg);
    return true;
}

// Picks one destination: a selected player wins over a selected channel, and with neither the line
// goes to "#common". With a player and a channel both selected, only the player gets it. The
// result tells whether a destination was accepted, not whether the text was sent.
bool COnlineGameView::SendChat(const std::string &typed)
{
    const std::string text = ChatTextToSend(typed);
    const int selected = m_userDlg ? m_userDlg->SelectedKey() : -1;
    std::string player;
    if (selected != -1)
        m_userDlg->NameOfKey(selected, &player);
    const int channel = m_channelDlg ? m_channelDlg->SelectedChannel() : -1;
    // A private line to oneself is refused, with no echo.
    if (selected != -1 && player == m_session.UserName())
        return false;
    // May be null: the line is then still echoed below but not sent. The same happens when there
    // is no filter, since the test that follows is then false.
    COnlineSender *client = GetOnlineClient();
    // A line with a listed word is shown here but never sent.
    const bool clean = m_filter && !m_filter->ContainsBadWord(text);
    if (selected == -1 && channel == -1) {
        if (!m_channelDlg) {
            DebugTrace("CChatDialog::SendChat - error - message not sent, no destination\n");
            return false;
        }
        // Moves the selection as well, so the user sees which channel the line went to.
        m_channelDlg->SelectChannel(m_channelDlg->Table().FindChannelId("common"));
        if (client && clean)
            client->SendChannelText("#common", text);
        ShowChatLine("#common", m_session.UserName(), text);
        return true;
    }
    std::string channelName;
    if (m_channelDlg && channel != -1)
        m_channelDlg->GetChannelName(channel, &channelName);
    // The case of no player and no channel has returned above, so a channel is selected here and
    // channelName has been looked up.
    if (selected == -1) {
        if (client && clean)
            client->SendChannelText("#" + channelName, text);
        ShowChatLine("#" + channelName, m_session.UserName(), text);
        return true;
    }
    if (client && clean)
        client->SendUserText(player, text);
    // The echo of a private line: shown where the user looks.
    ShowChatLine(player, m_session.UserName(), text);
    return true;
}

void COnlineGameView::ShowChatLine(const std::string &destination, const std::string &sender, const std::string &text)
{
    if (text.empty() || !m_chatDlg)
        return;
    // Only a destination with '#' is a channel; a private line (to the user,
    // or the echo of one to a player) registers none.
    const bool isChannel = !destination.empty() && destination[0] == '#';
    // Channels are kept without the '#', so "#common" is looked up as "common"; the chat dialog
    // still gets the destination in full.
    const std::string channel = isChannel ? destination.substr(1) : destination;
    // A channel that bears the user's own name is not added. For others a chat window is made only
    // when AddChannel returns true.
    if (isChannel && channel != m_session.UserName() && m_channelDlg) {
        int id = -1;
        if (m_channelDlg->AddChannel(channel, &id))
            m_chatDlg->AddChatWindow(id);
    }
    // Looked up after the step above, so that a channel added just now is found. Private lines
    // keep -1.
    const int id = m_channelDlg && isChannel ? m_channelDlg->Table().FindChannelId(channel) : -1;
    m_chatDlg->AddChatLine(id, destination, sender, text);
}
