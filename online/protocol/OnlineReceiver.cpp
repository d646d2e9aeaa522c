/*
 * Turns the server's byte stream into messages for the program, and logs in. Poll reads the socket
 * and cuts the bytes into lines; service lines are joined into PDUs, decoded, and copied into
 * records that wait in a ring, while players' chat waits in a queue of its own. PopMessage takes
 * from both. When the ring is short of room, lines are deferred in order and reading pauses.
 * Handling a line can reconnect, so the loops compare the connection's generation before they go
 * on.
 */
#include "online/protocol/OnlineReceiver.h"

#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineLog.h"
#include "online/protocol/OnlineSender.h"
#include "online/protocol/ProtocolDump.h"
#include "online/protocol/RecordFill.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>

namespace {

bool IsNickCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// The leading run of nick characters of a prefix ("anna!a@host" -> "anna").
std::string NickOf(const std::string &prefix)
{
    size_t n = 0;
    while (n < prefix.size() && IsNickCharacter(prefix[n]))
        ++n;
    return prefix.substr(0, n);
}

bool IsDigits(const std::string &text, size_t from, size_t count)
{
    // The size must match exactly, so nothing may follow the digits: "GM00000012" has 2 + 8
    // characters and passes, "GM000000123" does not.
    if (text.size() != from + count)
        return false;
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// The services that speak PDUs: the four managers, and one nick per game
// ("GM" and eight digits) and per tournament ("TM" and eight digits).
bool IsServiceNick(const std::string &nick)
{
    if (nick == "MatchBroker" || nick == "BuddyManager" || nick == "TournamentManager" || nick == "PatchManager")
        return true;
    return (nick.compare(0, 2, "GM") == 0 || nick.compare(0, 2, "TM") == 0) && IsDigits(nick, 2, 8);
}

bool IsGuestName(const std::string &nick) { return nick.compare(0, 6, "guest-") == 0 && IsDigits(nick, 6, 4); }

// A name or password that can stand in a login line: no blanks, controls or
// bytes that would end the line.
bool FitsLoginLine(const std::string &text, bool allowBlanks)
{
    // Control bytes include CR and LF, which would end the line and start a second command. The
    // unsigned type lets bytes from 0x80 up pass. Empty text passes as well; Login tests for an
    // empty name itself.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || (!allowBlanks && c == ' '))
            return false;
    return true;
}

struct MessageLine {
    std::string nick;
    std::string target;
    std::string text;
};

// ":prefix PRIVMSG target :text" or the same with NOTICE: the sender's
// nick, the target and the text (not empty).
bool ParseMessageLine(const std::string &line, MessageLine &parts)
{
    if (line.empty() || line[0] != ':')
        return false;
    size_t blank = line.find(' ');
    // A blank at index 1 would mean an empty prefix.
    if (blank == std::string::npos || blank < 2)
        return false;
    size_t at;
    if (line.compare(blank, 9, " PRIVMSG ") == 0)
        at = blank + 9;
    else if (line.compare(blank, 8, " NOTICE ") == 0)
        at = blank + 8;
    else
        return false;
    while (at < line.size() && line[at] == ' ')
        ++at;
    size_t targetEnd = line.find(' ', at);
    if (targetEnd == std::string::npos || targetEnd == at)
        return false;
    // The text starts after the first colon behind the target, and later colons belong to it:
    // ":anna!a@host PRIVMSG bob :hi: all" gives "anna", "bob" and "hi: all".
    size_t colon = line.find(':', targetEnd);
    if (colon == std::string::npos || colon + 1 >= line.size())
        return false;
    parts.nick = NickOf(line.substr(1, blank - 1));
    if (parts.nick.empty())
        return false;
    parts.target = line.substr(at, targetEnd - at);
    parts.text = line.substr(colon + 1);
    return true;
}

unsigned long MillisecondsSinceStart()
{
    using namespace std::chrono;
    // The count runs from the steady clock's own epoch, which need not be the program's start.
    // Login uses it just to vary guest names.
    return static_cast<unsigned long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

COnlineReceiver::COnlineReceiver(COnlineConnection &connection) : m_connection(connection)
{
    m_generation = connection.Generation();
}

// Forgets what was half received from the old connection. Messages and chat already queued stay,
// as do the squelched names, the login name and the retry count; the guest retry relies on that
// count surviving a reconnect.
void COnlineReceiver::ResetStream()
{
    m_generation = m_connection.Generation();
    m_line.clear();
    m_deferred.clear();
    m_joiners.clear();
    m_serverName.clear();
    m_motd.clear();
    m_pendingHistories.clear();
    m_silentRefresh = false;
}

// ---- Reading and lines ----------------------------------------------------

int COnlineReceiver::Poll()
{
    // Waiting lines go before new bytes, which keeps the server's order. If the ring is still at
    // 32 or more afterwards, the socket is left unread.
    DrainDeferred();
    if (WaitingCount() < 32)
        ReadSocket();
    return WaitingCount() + static_cast<int>(m_chatLines.size());
}

Message *COnlineReceiver::PopMessage()
{
    // Chat gets a turn when no record waits, or after kRecordsPerChat records in a row, so a
    // stream of game updates cannot hold it back for good. With both queues empty PopChat returns
    // null.
    if (m_read == m_write || (m_recordsInRow >= kRecordsPerChat && !m_chatLines.empty())) {
        m_recordsInRow = 0;
        return PopChat();
    }
    ++m_recordsInRow;
    Message *message = &m_messages[m_read];
    // The slot counts as free from here on, so the returned message holds only until the ring
    // comes round to it again.
    m_read = (m_read + 1) % kRingSize;
    // A game update names its game: the record is looked up now, so a
    // message never points at a game removed since it was queued.
    if (message->message_code == Message::GameUpdate && message->ID != -1)
        message->message_data = m_connection.FindOrCreateGame(message->ID, false);
    return message;
}

void COnlineReceiver::ReadSocket()
{
    // Everything the socket has, as long as there is room for what it
    // brings and the poll's time lasts: a flood drains at socket speed, and
    // a window frame is never held long.
    const auto start = std::chrono::steady_clock::now();
    const unsigned generation = m_connection.Generation();
    // A backlog left by an earlier Send gets another try before reading.
    m_connection.SendUnsent();
    for (;;) {
        // Fetched anew in each round, because handling a line may have dropped or replaced the
        // socket.
        CTcpSocket *socket = m_connection.GetSocket();
        if (!socket || !socket->CanRead())
            return;
        int count = socket->Read(m_readBuffer.get(), kReadSize);
        // A count of zero or less ends the connection; an unfinished line in m_line is not
        // handled.
        if (count <= 0) {
            m_connection.Disconnect();
            OnlineLog("<0>Connection terminated by server\n");
            return;
        }
        SplitLines(m_readBuffer.get(), count);
        // Bytes left in the socket while the ring is full make TCP slow the server down, instead
        // of filling memory here.
        if (m_connection.Generation() != generation || WaitingCount() >= 32 || !m_deferred.empty())
            return;
        // Tested after a read, so even a slow poll handles at least one block when there is one.
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kReadBudgetMs))
            return;
    }
}

void COnlineReceiver::SplitLines(const char *bytes, int count)
{
    const unsigned generation = m_connection.Generation();
    for (int i = 0; i < count; ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // Skipping empty lines lets CR LF, a lone CR or a lone LF each end a line just once.
            if (m_line.empty())
                continue;
            std::string line;
            // The line is moved out first, because handling it may reset the stream and clear
            // m_line.
            line.swap(m_line);
            LineArrived(line);
            // A reconnect while handling the line: the rest of this read
            // belongs to the old connection.
            if (m_connection.Generation() != generation)
                return;
        } else if (c == 0) {
            continue; // a NUL ends nothing; it is dropped
        } else if (m_line.size() < kMaxLine) {
            m_line += c;
        } else {
            // The rest of an overlong line is skipped up to its end.
            while (i + 1 < count && bytes[i + 1] != '\r' && bytes[i + 1] != '\n')
                ++i;
        }
    }
}

void COnlineReceiver::LineArrived(std::string &line)
{
    OnlineLog("RAW IN <%s\n", line.c_str());
    // The keep-alive is answered at once, whatever waits.
    if (line.compare(0, 6, "PING :") == 0) {
        HandleIrcLine(line);
        return;
    }
    // Another player's chat line goes to its own queue: it needs no room
    // among the records.
    MessageLine parts;
    // Until the server's name is known, chat takes the ordinary path below, where
    // HandleMessageLine ignores it. Afterwards chat may overtake records that arrived earlier but
    // are still deferred.
    if (!m_serverName.empty() && ParseMessageLine(line, parts) && parts.nick != m_serverName &&
        !IsServiceNick(parts.nick)) {
        if (!m_squelchNames.count(parts.nick))
            QueueChat(parts.nick, parts.target, parts.text);
        return;
    }
    // A line can queue up to two messages; while there is no room for them
    // it waits, in order, behind the lines already waiting.
    if (!m_deferred.empty() || !HasRoom(2)) {
        if (m_deferred.size() >= kMaxDeferredLines) {
            OnlineLog("<!>Error: Full queue\n");
            return;
        }
        m_deferred.push_back(std::move(line));
        return;
    }
    HandleIrcLine(line);
}

void COnlineReceiver::DrainDeferred()
{
    const unsigned generation = m_connection.Generation();
    while (!m_deferred.empty() && HasRoom(2)) {
        // Taken out of the queue before it is handled, because a reconnect inside clears
        // m_deferred.
        std::string line = std::move(m_deferred.front());
        m_deferred.pop_front();
        HandleIrcLine(line);
        if (m_connection.Generation() != generation)
            return;
    }
}

void COnlineReceiver::SendLine(const std::string &line, bool log)
{
    if (!m_connection.GetSocket())
        return;
    if (log)
        OnlineLog("Raw OUT >%s", line.c_str());
    m_connection.Send(line);
}

void COnlineReceiver::HandleIrcLine(const std::string &line)
{
    if (line.compare(0, 6, "PING :") == 0) {
        // "PING :abc" becomes "PONG :abc" and a CR, since SplitLines removed the original line
        // end. A ping without a token gets no answer.
        if (line.size() > 6) {
            std::string reply = line;
            reply[1] = 'O';
            reply += '\r';
            OnlineLog("RAW OUT >%s", reply.c_str());
            m_connection.Send(reply);
        }
        return;
    }
    if (line.empty() || line[0] != ':')
        return;
    // A message line that was ignored still returns true, so it is not tried as a numeric reply.
    if (HandleMessageLine(line))
        return;
    HandleNumeric(line);
}

// ":prefix PRIVMSG target :text" or the same with NOTICE.
bool COnlineReceiver::HandleMessageLine(const std::string &line)
{
    MessageLine parts;
    if (!ParseMessageLine(line, parts))
        return false;
    // Nothing counts before the greeting is over, nor from the server itself.
    if (m_serverName.empty() || parts.nick == m_serverName)
        return true;
    if (IsServiceNick(parts.nick)) {
        HandleServiceChunk(parts.nick, parts.text);
        return true;
    }
    // LineArrived normally takes chat before this point. What gets here was deferred before the
    // greeting ended and is handled now that the server's name is known.
    if (!m_squelchNames.count(parts.nick))
        QueueChat(parts.nick, parts.target, parts.text);
    return true;
}

void COnlineReceiver::QueueChat(const std::string &nick, const std::string &target, const std::string &text)
{
    if (m_chatLines.size() >= kMaxChatLines) {
        // The first lost line of a run is logged and the rest are counted, so a flood of chat does
        // not flood the log too. The sum follows below, once a line fits again.
        if (m_chatDropped++ == 0)
            OnlineLog("<!>Chat comes faster than it is shown: lines dropped\n");
        ++m_chatDroppedTotal;
        return;
    }
    if (m_chatDropped) {
        OnlineLog("<!>%lu chat lines dropped\n", m_chatDropped);
        m_chatDropped = 0;
    }
    ChatMessage &chat = m_chatLines.emplace_back();
    chat.from = nick;
    chat.to = target;
    chat.msg = text;
}

Message *COnlineReceiver::PopChat()
{
    if (m_chatLines.empty())
        return nullptr;
    // Chat messages have their own ring and are built when taken, so waiting chat uses up no
    // record slot.
    Message &message = m_chatMessages[m_chatOut];
    m_chatOut = (m_chatOut + 1) % kRingSize;
    message.Reset();
    ChatMessage &chat = m_chats.Take();
    chat = std::move(m_chatLines.front());
    m_chatLines.pop_front();
    message.message_code = Message::ChatString;
    message.message_data = &chat;
    LogMessage(message);
    return &message;
}

void COnlineReceiver::HandleServiceChunk(const std::string &nick, const std::string &text)
{
    // There is one joiner per service nick, so chunks from two services may arrive interleaved
    // without mixing. The limit stops new nicks alone; a PDU already begun can still finish.
    auto found = m_joiners.find(nick);
    if (found == m_joiners.end()) {
        if (m_joiners.size() >= kMaxJoiners) {
            OnlineLog("<!>Too many PDUs being joined, chunk from %s dropped\n", nick.c_str());
            return;
        }
        found = m_joiners.emplace(nick, CLineEscaper(kMaxPduText)).first;
    }
    if (found->second.AddChunk(text))
        return; // more chunks follow
    // Read before TakeText, which clears the flag.
    const bool overflowed = found->second.Overflowed();
    found->second.TakeText(m_pduText);
    // Erasing the joiner frees its place under kMaxJoiners; a nick that speaks again gets a new
    // one.
    m_joiners.erase(found);
    if (overflowed) {
        OnlineLog("<!>PDU from %s longer than %zu characters dropped\n", nick.c_str(), kMaxPduText);
        return;
    }
    OnlineLog("PDU IN <%s\n", m_pduText.c_str());
    HandlePdu(m_pduText);
}

// ":server 376 nick :End of MOTD", with the rest after the target taken as
// it is.
bool COnlineReceiver::HandleNumeric(const std::string &line)
{
    size_t blank = line.find(' ');
    if (blank == std::string::npos || blank < 2)
        return false;
    size_t at = blank + 1;
    size_t digits = at;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
        ++digits;
    // At most nine digits keep the number within int for atoi.
    if (digits == at || digits - at > 9 || digits >= line.size() || line[digits] != ' ')
        return false;
    int number = std::atoi(line.substr(at, digits - at).c_str());
    at = digits;
    while (at < line.size() && line[at] == ' ')
        ++at;
    size_t targetEnd = line.find(' ', at);
    if (at >= line.size() || targetEnd == std::string::npos || targetEnd + 1 >= line.size())
        return false;
    // ":irc.host 376 anna :End of MOTD" gives 376, "irc.host" and ":End of MOTD". NickOf accepts
    // dots, so a host name comes through whole, and the rest keeps its colon.
    HandleNumber(number, NickOf(line.substr(1, blank - 1)), line.substr(targetEnd + 1));
    return true;
}

void COnlineReceiver::HandleNumber(int number, const std::string &prefix, const std::string &rest)
{
    switch (number) {
    case kRplMotdStart: m_motd.clear(); break;
    case kRplMotd:
        // The extra 1 counts the line feed added below. Just the line that does not fit is
        // dropped, and a shorter one may still follow.
        if (m_motd.size() + rest.size() + 1 > kMaxMotd) {
            OnlineLog("<!>Message of the day too long, line dropped\n");
            break;
        }
        m_motd += rest;
        m_motd += '\n';
        break;
    // The end of the greeting is what counts as logged in. Setting the server's name lets service
    // PDUs and chat through from now on. Two messages may be queued here, the success before the
    // greeting text, which is why callers make room for two.
    case kRplEndOfMotd: {
        m_serverName = prefix.substr(0, 127);
        m_connection.SetState(kLoggedIn);
        if (HasRoom(1))
            QueueText(Message::LoginSuccessful, ErrorNone, m_loginName);
        OnlineLog("<0>Logged in\n");
        if (HasRoom(1))
            QueueText(Message::MessageOfTheDay, ErrorNone, m_motd);
        SendLine("join #common\n");
        // m_silentRefresh is not set here, so the entries reach the program as search results as
        // well as filling m_squelchNames.
        m_connection.Sender().GetSquelchList(0, 1000, "");
        break;
    }
    case kErrNoSuchNick:
        if (HasRoom(1))
            QueueText(Message::Error, ErrorUnknownUserId, rest);
        break;
    case kErrErroneousNickname:
    case kErrNicknameInUse:
    case kErrPasswordMismatch:
        if (!HasRoom(1))
            break;
        // A refused guest gets a fresh connection and a newly made name, five times at most; the
        // sixth refusal is reported. Login is told not to reset the count, or the retries would
        // have no end. A refused player with a name of their own is told at once.
        if (m_guest && m_retries < 5) {
            ++m_retries;
            if (m_connection.Reconnect())
                Login(false, true, "", "");
        } else {
            QueueText(Message::Error, ErrorLoginFailed, rest);
        }
        break;
    default: break;
    }
}

// ---- Login ----------------------------------------------------------------

void COnlineReceiver::Login(bool resetRetries, bool asGuest, const std::string &nick, const std::string &password)
{
    if (resetRetries)
        m_retries = 0;
    // A nick of the guest form makes the login a guest login even without asGuest, so the password
    // is then neither checked nor sent.
    if (IsGuestName(nick)) {
        m_loginName = nick;
        m_guest = true;
    } else if (asGuest) {
        char name[16];
        // The sum of seconds and milliseconds changes quickly, so a retry is likely to get another
        // name: 1700000000 + 123456 leaves 3456 and gives "guest-3456". The zero padding, as in
        // "guest-0042", keeps the form that IsGuestName accepts.
        unsigned long n = (static_cast<unsigned long>(std::time(nullptr)) + MillisecondsSinceStart()) % 10000;
        std::snprintf(name, sizeof name, "guest-%04lu", n);
        m_loginName = name;
        m_guest = true;
    } else {
        m_loginName = nick;
        m_guest = false;
    }
    // The name and the guest flag are already stored, even when there is no socket to log in on.
    if (!m_connection.GetSocket())
        return;
    // What cannot stand in one login line is refused, never cut or sent.
    if (m_loginName.empty() || m_loginName.size() > kMaxLoginName || !FitsLoginLine(m_loginName, false) ||
        (!m_guest && (password.size() > kMaxPassword || !FitsLoginLine(password, true)))) {
        OnlineLog("<!>Login name or password cannot be sent\n");
        if (HasRoom(1))
            QueueText(Message::Error, ErrorLoginFailed, "Login name or password not allowed");
        return;
    }
    // IRC expects the password before the nick and user lines. It goes straight to Send because
    // SendLine may log what it is given.
    if (!m_guest)
        m_connection.Send("pass " + password + "\n"); // never logged
    SendLine("nick " + m_loginName + "\n");
    SendLine("user a b c :" + m_loginName + "\n");
}

void COnlineReceiver::RefreshSquelchList()
{
    // The set is emptied at once and refilled as the entries arrive, so chat from squelched
    // players can get through in between. The flag makes HandleListPdu take the entries without
    // passing them on.
    m_squelchNames.clear();
    m_silentRefresh = true;
    m_connection.Sender().GetSquelchList(0, 1000, "");
}

// ---- Messages -------------------------------------------------------------

Message &COnlineReceiver::Slot()
{
    // Hands out the slot at the write position without claiming it; Queue does that. A slot that
    // is not queued is reset and used again next time. Callers check HasRoom first, as nothing
    // here does.
    Message &message = m_messages[m_write];
    message.Reset();
    return message;
}

void COnlineReceiver::Queue(Message &message)
{
    // Logged before the write position moves on, so the log shows messages in queue order.
    LogMessage(message);
    m_write = (m_write + 1) % kRingSize;
}

void COnlineReceiver::QueueText(int code, int error, const std::string &text)
{
    Message &message = Slot();
    StringMessage &record = m_strings.Take();
    record.s = text;
    message.message_code = code;
    message.ErrorCode = error;
    message.message_data = &record;
    Queue(message);
}

void COnlineReceiver::LogMessage(const Message &message)
{
    OnlineLog("Received Message> message_code = %s\n", MessageCodeName(message.message_code));
    if (!message.MessageId.empty())
        OnlineLog("    > MessageId = %s\n", message.MessageId.c_str());
    if (message.message_code == Message::IrcNumberedResponse)
        OnlineLog("    > IrcNumberedResponse nbr = %d\n", message.nbr);
    CProtocolDump lines("    > ");
    lines.WriteErrorCode(message.ErrorCode);
    lines.WriteId(message.ID);
    if (!lines.Output().empty())
        OnlineLog("%s", lines.Output().c_str());
    const Aggregate *data = message.message_data;
    // A game update can be queued with no data attached, because PopMessage looks the game up
    // later. The log finds the record by id, and does not create one.
    if (!data && message.message_code == Message::GameUpdate && message.ID != -1)
        data = m_connection.FindOrCreateGame(message.ID, false);
    if (data) {
        CProtocolDump dump("    >  > ");
        dump.DumpAggregate(*data);
        OnlineLog("    > message_data, %s", dump.Output().c_str());
    }
}

// ---- PDUs -----------------------------------------------------------------

void COnlineReceiver::HandlePdu(const std::string &text)
{
    // The text is decoded into the one m_incoming, which the handlers below read, so a PDU has to
    // be dealt with completely before the next is decoded.
    if (m_incoming.Decode(text.c_str()) != kPduDecoded)
        return;
    // Checked before a handler copies fields, so one value out of range drops the whole PDU.
    if (const char *field = FieldOutOfRange(m_incoming)) {
        OnlineLog("<!>PDU with %s out of range dropped\n", field);
        return;
    }
    if (!HasRoom(1)) {
        OnlineLog("<!>Error: Full queue\n");
        return;
    }
    Message &message = Slot();
    if (m_incoming.Has(PF_MI))
        message.MessageId = m_incoming.Text(PF_MI);
    // Stays false for a PDU that is ignored; its slot is then not claimed and no message appears.
    bool queue = false;
    switch (m_incoming.pduClass) {
    case PC_M: queue = HandleMatchBrokerPdu(message); break;
    case PC_B:
    case PC_S: queue = HandleListPdu(message); break;
    case PC_T: queue = HandleTournamentPdu(message); break;
    case PC_P: queue = HandlePatchPdu(message); break;
    case PC_G:
    case PC_I:
        // Without a game id there is no game to apply the update to, so the PDU is dropped.
        if (m_incoming.Has(PF_GI))
            queue = HandleGameUpdate(m_incoming.Int(PF_GI), message);
        break;
    default: break; // class D
    }
    if (queue)
        Queue(message);
}

bool COnlineReceiver::HandleMatchBrokerPdu(Message &message)
{
    // The verb chooses the kind of record, which is taken from its pool, filled from the PDU and
    // attached to the message. A missing error code reads as ErrorNone and a missing index as 0.
    const CPdu &pdu = m_incoming;
    const int error = pdu.Has(PF_EC) ? pdu.Int(PF_EC) : ErrorNone;
    const int index = pdu.Has(PF_Index) ? pdu.Int(PF_Index) : 0;
    switch (pdu.verb) {
    case MV_UD: {
        UserData &user = m_users.Take();
        FillUserData(pdu, user);
        message.message_code = Message::SearchResult;
        message.ErrorCode = error;
        message.nbr = index;
        message.message_data = &user;
        return true;
    }
    case MV_ED: {
        UserExtendedData &profile = m_profiles.Take();
        FillUserExtendedData(pdu, profile);
        message.message_code = Message::SearchResult;
        message.message_data = &profile;
        return true;
    }
    case MV_GD: {
        GameData &game = m_gameData.Take();
        FillGameData(pdu, game);
        message.message_code = Message::SearchResult;
        message.ErrorCode = error;
        message.nbr = index;
        // The message takes its game id from the record, after FillGameData has set it.
        message.ID = game.gid;
        message.message_data = &game;
        return true;
    }
    case MV_APA: {
        Advertisement &seek = m_advertisements.Take();
        // An acknowledgement has just the new seek's id copied; the rest of the PDU is not read
        // into the record.
        pdu.CopyFields({{PF_AI, &seek.aid}});
        message.message_code = Message::AdvertisementPostAck;
        message.ErrorCode = error;
        message.message_data = &seek;
        return true;
    }
    case MV_A: {
        Advertisement &seek = m_advertisements.Take();
        FillAdvertisement(pdu, seek);
        message.message_code = Message::SearchResult;
        message.ErrorCode = error;
        message.nbr = index;
        message.message_data = &seek;
        return true;
    }
    case MV_C: {
        Challenge &challenge = m_challenges.Take();
        FillChallenge(pdu, challenge);
        message.message_code = Message::AsyncNotification;
        message.message_data = &challenge;
        return true;
    }
    case MV_CA: {
        Challenge &challenge = m_challenges.Take();
        pdu.CopyFields({{PF_CI, &challenge.cid}});
        message.message_code = Message::ChallengeAck;
        message.ErrorCode = error;
        message.message_data = &challenge;
        return true;
    }
    case MV_RESPONSE: {
        ActionResponse &response = m_responses.Take();
        FillActionResponse(pdu, response);
        message.message_code = Message::Response;
        message.ErrorCode = error;
        message.ID = response.gid;
        message.message_data = &response;
        return true;
    }
    default: return false; // requests of ours (US, UGED, GS, AS, AP, ACTION)
    }
}

bool COnlineReceiver::HandleListPdu(Message &message)
{
    const CPdu &pdu = m_incoming;
    const int error = pdu.Has(PF_EC) ? pdu.Int(PF_EC) : ErrorNone;
    const int index = pdu.Has(PF_Index) ? pdu.Int(PF_Index) : 0;
    // Buddy and squelch lists share their verbs, so the PDU's class tells which list an entry
    // belongs to.
    const bool squelchList = pdu.pduClass == PC_S;
    switch (pdu.verb) {
    case LV_D: {
        UserData &user = m_users.Take();
        FillListEntry(pdu, user, squelchList);
        // The closing entry adds no name. In a silent refresh it also switches the flag off and is
        // swallowed, so a refresh of two names brings three PDUs, two insertions and no message.
        if (error == ErrorEndOfSearch) {
            if (m_silentRefresh) {
                m_silentRefresh = false;
                m_users.GiveBack();
                return false;
            }
        } else if (squelchList && !user.uname.empty()) {
            // The limit bounds what a server can make the client remember. A name over it is
            // logged and its chat is still shown.
            if (m_squelchNames.size() < kMaxSquelchNames)
                m_squelchNames.insert(user.uname);
            else
                OnlineLog("<!>Squelch list too long, %s not added\n", user.uname.c_str());
        }
        if (m_silentRefresh) {
            // No message will point at this record, so it goes back to the pool.
            m_users.GiveBack();
            return false;
        }
        message.message_code = Message::SearchResult;
        message.ErrorCode = error;
        message.nbr = index;
        message.message_data = &user;
        return true;
    }
    case LV_DU: {
        UserData &user = m_users.Take();
        FillListEntry(pdu, user, false);
        message.message_code = Message::AsyncNotification;
        message.ErrorCode = error;
        message.nbr = index;
        message.message_data = &user;
        return true;
    }
    case LV_AA:
    // Both acknowledgements carry the name concerned. They leave m_squelchNames alone: in this
    // method the set grows from list entries, so a change takes effect in the chat filter when the
    // list is fetched again.
    case LV_RA: {
        UserData &user = m_users.Take();
        pdu.CopyFields({{PF_UN, &user.uname}});
        message.message_code = pdu.verb == LV_AA ? Message::ListAddAck : Message::ListRemoveAck;
        message.ErrorCode = error;
        message.message_data = &user;
        return true;
    }
    default: return false;
    }
}

bool COnlineReceiver::HandleTournamentPdu(Message &message)
{
    const CPdu &pdu = m_incoming;
    const int error = pdu.Has(PF_EC) ? pdu.Int(PF_EC) : ErrorNone;
    // Details and responses become messages; other tournament verbs return false, and HandlePdu
    // then queues nothing.
    if (pdu.verb == TV_D) {
        TournamentData &tournament = m_tournaments.Take();
        FillTournamentData(pdu, tournament);
        message.message_code = Message::SearchResult;
        message.ErrorCode = error;
        message.nbr = pdu.Has(PF_Index) ? pdu.Int(PF_Index) : 0;
        message.message_data = &tournament;
        return true;
    }
    if (pdu.verb == TV_RESPONSE) {
        ActionResponse &response = m_responses.Take();
        FillTournamentResponse(pdu, response);
        message.message_code = Message::Response;
        message.ErrorCode = error;
        message.message_data = &response;
        return true;
    }
    return false;
}

bool COnlineReceiver::HandlePatchPdu(Message &message)
{
    const CPdu &pdu = m_incoming;
    // Tested before a record is taken, so an unexpected verb uses nothing from the pool.
    if (pdu.verb != PV_D)
        return false;
    PatchData &patch = m_patches.Take();
    FillPatchData(pdu, patch);
    message.message_code = Message::SearchResult;
    message.ErrorCode = pdu.Has(PF_EC) ? pdu.Int(PF_EC) : ErrorNone;
    message.nbr = pdu.Has(PF_Index) ? pdu.Int(PF_Index) : 0;
    message.message_data = &patch;
    return true;
}
