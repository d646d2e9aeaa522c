/*
 * Keeps the one server connection together with the flags around it: the view's login state,
 * whether a login waits, and which searches wait. Login reuses or makes the connection and hands
 * the name and password to its receiver; afterwards CheckConnection notices a loss and Poll passes
 * received messages to the caller's dispatcher. A search goes out through Sender and raises its
 * pending flag, which the caller lowers with EndSearch. The caller also moves the login state on,
 * through SetState and SetLoginAwaited.
 */
#include "online/protocol/OnlineSession.h"

#include "app/AppLog.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"
#include "online/protocol/RecordFill.h"

#include <chrono>
#include <strings.h>

namespace {

constexpr int kLoginTries = 3;

} // namespace

COnlineSession::COnlineSession() = default;

COnlineSession::~COnlineSession() = default;

bool COnlineSession::TagIs(const Message &message, const char *tag)
{
    // Case is ignored but the whole text counts: "PL" matches "pl", while "pl2" does not.
    return strcasecmp(message.MessageId.c_str(), tag) == 0;
}

bool COnlineSession::NameOfProfileTag(const Message &message, std::string *name)
{
    const std::string &tag = message.MessageId;
    // The prefix must match in case and be followed by a name: "u:Anna" gives "Anna", while "u:"
    // alone is refused. On false, `name` keeps what it held.
    const size_t prefix = std::char_traits<char>::length(kProfileTagPrefix);
    if (tag.compare(0, prefix, kProfileTagPrefix) != 0 || tag.size() <= prefix)
        return false;
    *name = tag.substr(prefix);
    return true;
}

// ---- the connection ----------------------------------------------------------------------------------------

void COnlineSession::SetServer(const std::string &host, int port)
{
    // Takes effect at the next Connect; an open connection stays with the server it was made for.
    m_host = host;
    m_port = port;
}

bool COnlineSession::Connect()
{
    // The old connection is destroyed before the new one is built, so the session never owns two
    // at once.
    m_connection.reset();
    m_connection = std::make_unique<COnlineConnection>(m_host, m_port);
    return m_connection != nullptr;
}

void COnlineSession::Disconnect() { m_connection.reset(); }

// The pointer leads into the current connection, so fetch it anew after Connect, Disconnect or
// Login, which may replace or drop that connection.
COnlineSender *COnlineSession::Sender() { return m_connection ? &m_connection->Sender() : nullptr; }

int COnlineSession::ConnectionState() const { return m_connection ? m_connection->GetState() : kNotOperational; }

// ---- the login -----------------------------------------------------------------------------------------------

bool COnlineSession::Login(bool asGuest, const std::string &name, const std::string &password)
{
    if (m_state == kViewLoginSent && m_loginAwaited && m_connection) {
        m_connection.reset();
        m_loginAwaited = false;
    }
    bool connected = false;
    // A connection in any state but these two is replaced and its state read again straight away,
    // with no pause between tries. One already logged in ends the call without sending anything or
    // touching m_state.
    for (int attempt = 0; attempt < kLoginTries && !connected; ++attempt) {
        const int state = ConnectionState();
        if (state == kLoggedIn)
            return true;
        if (state == kConnected) {
            connected = true;
            break;
        }
        if (!Connect())
            return false;
        connected = m_connection->GetState() == kConnected;
    }
    if (!connected || !Sender()) {
        DebugTrace("  Login Failed\n");
        return false;
    }
    m_connection->Receiver().Login(true, asGuest, name, password);
    // m_loginAwaited is not raised here but by the caller. Until it is, CheckConnection does not
    // report a lost connection as a failed login.
    m_state = kViewLoginSent;
    return true;
}

COnlineSession::Check COnlineSession::CheckConnection()
{
    if (!m_connection)
        return Check::kNothing;
    const int state = m_connection->GetState();
    const bool lost = state == kNotOperational || state == 3;
    // Lowering the flag makes the failure reported once; m_state stays at "login sent".
    if (lost && m_state == kViewLoginSent && m_loginAwaited) {
        m_loginAwaited = false;
        return Check::kLostWhileLoggingIn;
    }
    if (!lost || (m_state != kViewLoggedIn && m_state != kViewOperational))
        return Check::kNothing;
    // Going offline stops Poll and keeps the next call from reporting the same loss again. The
    // connection object stays until it is replaced or cut.
    m_state = kViewOffline;
    for (int flag :
         {kUsersPending, kBuddiesPending, kSquelchesPending, kPlayingPending, kAdjournedPending, kFinishedPending})
        m_pending[flag] = false;
    return Check::kLost;
}

// ---- searches --------------------------------------------------------------------------------------------------

bool COnlineSession::SearchUsers(bool onlineOnly)
{
    // Unlike SearchGames, this sends a new request even while an earlier one waits; the buddy and
    // squelch searches do the same.
    COnlineSender *client = Sender();
    if (!client)
        return false;
    UserCriteria criteria;
    criteria.rrange = {0, kMaxRating};
    criteria.cmask = onlineOnly ? CM_OnlineOnly : 0;
    client->SearchUsers(criteria, 0, 1000, kTagOnline);
    m_pending[kUsersPending] = true;
    return true;
}

bool COnlineSession::SearchBuddies()
{
    COnlineSender *client = Sender();
    if (!client)
        return false;
    client->GetBuddyList(0, 100, kTagBuddies);
    m_pending[kBuddiesPending] = true;
    return true;
}

bool COnlineSession::SearchSquelches()
{
    COnlineSender *client = Sender();
    if (!client)
        return false;
    client->GetSquelchList(0, 100, kTagSquelches);
    m_pending[kSquelchesPending] = true;
    return true;
}

int COnlineSession::PendingOfGames(int kind)
{
    // Any kind but the first two counts as finished, just as in the last branch of SearchGames, so
    // flag and request agree.
    return kind == kPlayingGames ? kPlayingPending : kind == kAdjournedGames ? kAdjournedPending : kFinishedPending;
}

bool COnlineSession::SearchGames(int kind)
{
    const int flag = PendingOfGames(kind);
    COnlineSender *client = Sender();
    if (m_pending[flag] || !client)
        return false;
    GameCriteria criteria;
    criteria.variant = 0;
    criteria.tcontrol = {-1, -1};
    criteria.rrange = {0, 10000};
    const char *tag = kTagPlaying;
    if (kind == kPlayingGames) {
        criteria.gs = GS_Playing;
    } else if (kind == kAdjournedGames) {
        criteria.gs = GS_Adjourned;
        criteria.uname = m_userName;
        criteria.cmask = CM_WhiteOnly | CM_BlackOnly | CM_Adjourned;
        tag = kTagAdjourned;
    } else {
        criteria.gs = GS_Finished;
        criteria.uname = m_userName;
        criteria.cmask = CM_WhiteOnly | CM_BlackOnly | CM_Complete;
        tag = kTagFinished;
    }
    client->SearchGames(criteria, 0, 100, tag);
    m_pending[flag] = true;
    return true;
}

bool COnlineSession::SearchAdvertisements()
{
    COnlineSender *client = Sender();
    if (m_pending[kAdvertsPending] || !client)
        return false;
    Advertisement criteria;
    criteria.rating_advertiser = 0;
    client->SearchAdvertisements(criteria, 0, 25, "");
    m_pending[kAdvertsPending] = true;
    return true;
}

// ---- messages ----------------------------------------------------------------------------------------------------

bool COnlineSession::Poll(const std::function<bool(Message &)> &dispatch)
{
    if (!m_connection || m_state == kViewOffline)
        return false;
    // One message a frame made a long list take seconds: take them until
    // none waits or the frame's share of time is spent.
    const auto start = std::chrono::steady_clock::now();
    bool handled = false;
    // Tested on every turn because the dispatcher may have dropped the connection.
    while (m_connection) {
        if (m_connection->Receiver().Poll() <= 0)
            break;
        Message *message = m_connection->Receiver().PopMessage();
        if (!message)
            break;
        // The dispatcher stands first in the condition, so it runs for each message even when
        // `handled` is already true.
        handled = dispatch(*message) || handled;
        // The clock is read after the dispatch, so a waiting message is handled however slow it
        // is; one that takes 10 ms simply ends the loop.
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kPollBudgetMs))
            break;
    }
    return handled;
}
