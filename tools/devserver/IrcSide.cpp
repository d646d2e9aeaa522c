// The IRC-style side: logins with accounts or guest names, the greeting,
// keep-alives, channels, chat between users (never echoed to the sender),
// and the private messages that carry PDU chunks to the services.

#include "tools/devserver/ServerCore.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <strings.h>

namespace devserver {

namespace {

// Carries a connection from its first line to its logout and routes what it sends in between.
// HandleIrcLine dispatches the commands; once NICK and USER are both in, JudgeLogin admits a guest
// directly or sends an account name through CheckPassword to a worker, whose answer LoginVerdicts
// turns into CompleteLogin or LoginFailed. From then on the entry in m_users links the nick to its
// connection, and Chat, SendPdu and the channel broadcasts find their receivers there. Messages to
// service nicks are joined into PDUs instead of being chatted. UserLeft undoes all this, with the
// m_users entry removed late because the game cleanup still reads it.
bool Digits(const std::string &s, size_t from, size_t count)
{
    if (s.size() != from + count)
        return false;
    return std::all_of(s.begin() + long(from), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits checks the exact length too: "guest-0042" passes, while "guest-42", "guest-00421" and
// "Guest-0042" do not and are treated as account names.
bool IsGuestName(const std::string &nick) { return nick.compare(0, 6, "guest-") == 0 && Digits(nick, 6, 4); }

// The services' nicks, as they speak.
bool IsServiceNick(const std::string &nick)
{
    if (nick == "MatchBroker" || nick == "BuddyManager" || nick == "TournamentManager" || nick == "PatchManager")
        return true;
    // Two letters and exactly eight digits, such as "GM00000042". IsReservedName is broader,
    // taking any number of digits in any letter case.
    return (nick.compare(0, 2, "GM") == 0 || nick.compare(0, 2, "TM") == 0) && Digits(nick, 2, 8);
}

bool ValidNick(const std::string &nick)
{
    if (nick.empty() || nick.size() > 30)
        return false;
    return std::all_of(nick.begin(), nick.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

// The text cut to at most `bytes` bytes, never inside a UTF-8 sequence.
std::string CutUtf8(const std::string &text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // text[end] is the first byte left out. If it continues a sequence, the cut moves back to that
    // sequence's lead byte: "aé" is 61 C3 A9, and a limit of 2 steps from A9 to C3 and keeps only
    // "a". The index is in range because the text is longer than the limit.
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string Upper(std::string s)
{
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string Lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Compares without regard to case, so nobody can pass for a service or bot by writing
// "matchbroker". Any "GM" or "TM" followed by digits alone is reserved, so "GM7" is refused while
// "GMaster" is allowed.
bool IsReservedName(const std::string &name)
{
    for (const char *reserved : {"MatchBroker", "BuddyManager", "TournamentManager", "PatchManager", "Rookie", "Chatty",
                                 "Sofia", kModeratorNick})
        if (strcasecmp(name.c_str(), reserved) == 0)
            return true;
    if (name.size() > 2 && (strncasecmp(name.c_str(), "GM", 2) == 0 || strncasecmp(name.c_str(), "TM", 2) == 0))
        return std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; });
    return false;
}

// m_users is keyed by the exact spelling, so finding "anna" when "Anna" is online takes a walk
// over all users. Logins use this to keep two spellings of one name from being online together.
User *DevServer::Core::FindUserFolded(const std::string &nick)
{
    for (auto &[key, user] : m_users)
        if (strcasecmp(key.c_str(), nick.c_str()) == 0)
            return &user;
    return nullptr;
}

// Worker verdicts carry an id rather than a pointer, because the connection may be gone by the
// time the password is checked. Dead and closed connections count as not found.
Connection *DevServer::Core::FindConnectionById(int id)
{
    for (auto &c : m_connections)
        if (c->id == id && !c->dead && c->fd >= 0)
            return c.get();
    return nullptr;
}

void DevServer::Core::JudgeLogin(Connection &c)
{
    const std::string nick = c.nick;
    if (!ValidNick(nick) || IsReservedName(nick)) {
        SendLine(c, ":" + m_options.serverName + " 432 * " + nick + " :Erroneous nickname");
        // Clearing the nick lets the client try another: hasUser stays set, so the next NICK alone
        // starts a new login. The password is cleared too and must be sent again.
        c.nick.clear();
        c.password.clear();
        return;
    }
    if (FindUserFolded(nick)) {
        SendLine(c, ":" + m_options.serverName + " 433 * " + nick + " :Nickname is already in use");
        c.nick.clear();
        c.password.clear();
        return;
    }
    if (IsGuestName(nick)) {
        c.password.clear();
        CompleteLogin(c, true);
        return;
    }
    // A connection, or a name from this address, that failed before waits
    // its delay first, its lines held meanwhile, and holding no place at
    // the gate: a guesser's delay keeps nobody else out. Then the gate lets
    // the check in to the worker, or refuses it.
    c.loginPending = true;
    c.checkName = nick;
    // The later of two delays counts: one from this connection's own failures, one from failures
    // of this name at this address. Reconnecting therefore does not shed the second.
    c.checkDue = std::max(c.lastFailure + std::chrono::milliseconds(LoginGate::DelayMs(c.failedLogins)),
                          m_logins.Due(c.address, nick));
    if (c.checkDue <= Clock::now())
        CheckPassword(c);
}

void DevServer::Core::DueChecks()
{
    const auto now = Clock::now();
    // loginPending with check at kRefused marks a login still sitting out its delay. Once
    // AdmitCheck has let it in, check holds another value, so the same password is not submitted
    // twice.
    for (auto &c : m_connections)
        if (!c->dead && c->loginPending && c->check == LoginGate::Entry::kRefused && c->checkDue <= now)
            CheckPassword(*c);
}

void DevServer::Core::CheckPassword(Connection &c)
{
    const std::string nick = c.checkName;
    // The wait is over, so the flag is dropped; AdmitCheck sets it again if the gate lets the
    // check in. On refusal it stays clear and the connection closes.
    c.loginPending = false;
    if (!AdmitCheck(c, nick)) {
        SendLine(c, ":" + m_options.serverName + " 464 " + nick + " :Too many logins at once, try again in a moment");
        c.nick.clear();
        c.password.clear();
        c.checkName.clear();
        c.held.clear();
        c.closing = true;
        return;
    }
    PasswordWorker::Job job;
    job.connection = c.id;
    job.nick = nick;
    job.password = c.password;
    c.password.clear();
    StoredSecret(nick, job);
    job.source = c.address;
    job.trusted = c.check == LoginGate::Entry::kTrusted;
    job.suspect = c.failedLogins > 0 || m_logins.Failures(c.address, nick) > 0;
    m_passwords->Submit(std::move(job));
}

// Claims a place at the gate for one password check, for logins and account pages alike. A true
// result must be matched by EndCheck, which hands back the same entry and name; on false the
// connection is left unchanged.
bool DevServer::Core::AdmitCheck(Connection &c, const std::string &nick)
{
    const LoginGate::Entry entry = m_logins.Admit(c.address, nick, Clock::now());
    if (entry == LoginGate::Entry::kRefused) {
        Event("password check for " + nick + " from " + c.address + " refused: too many at once");
        return false;
    }
    c.loginPending = true;
    c.check = entry;
    c.checkName = nick;
    return true;
}

// Does nothing unless a check is pending, so a second call is harmless. Done needs the check and
// checkName values, so they are reset only after it.
void DevServer::Core::EndCheck(Connection &c)
{
    if (!c.loginPending)
        return;
    c.loginPending = false;
    m_passwords->Cancel(c.id);
    m_logins.Done(c.address, c.checkName, c.check);
    c.check = LoginGate::Entry::kRefused;
    c.checkName.clear();
}

void DevServer::Core::StoredSecret(const std::string &nick, PasswordWorker::Job &job)
{
    if (const Account *a = m_accounts.Find(nick)) {
        job.salt = a->salt;
        job.hash = a->hash;
        job.iterations = a->iterations;
    } else {
        // An unknown name costs the same as a known one.
        job.salt = "00";
        job.iterations = m_options.pbkdf2Iterations;
    }
}

void DevServer::Core::LoginVerdicts()
{
    for (PasswordWorker::Verdict &v : m_passwords->TakeVerdicts()) {
        Connection *c = FindConnectionById(v.connection);
        // The connection may have closed, or its check ended, while the worker was busy; such a
        // verdict is dropped.
        if (!c || !c->loginPending)
            continue;
        // Ending the check first clears loginPending, without which the held lines below would
        // never be handled.
        EndCheck(*c);
        if (v.page) {
            PageVerdict(*c, v);
            continue;
        }
        // A matching password is not enough: the account must still exist, and the nick must still
        // be the one that was checked.
        if (!v.matches || !m_accounts.Find(v.nick) || c->nick != v.nick) {
            LoginFailed(*c, v.nick);
        } else if (FindUserFolded(v.nick)) {
            // Someone took the name while the password was checked.
            SendLine(*c, ":" + m_options.serverName + " 433 * " + v.nick + " :Nickname is already in use");
            c->nick.clear();
        } else {
            m_logins.Succeeded(c->address, v.nick, Clock::now());
            CompleteLogin(*c, false);
        }
        // The lines that came meanwhile, in order, until a login waits again.
        while (!c->held.empty() && !c->loginPending && !c->dead) {
            std::string line = std::move(c->held.front());
            // Removed before it is handled, because the line may start another login whose refusal
            // clears c.held.
            c->held.pop_front();
            HandleIrcLine(*c, line);
        }
    }
}

// Counts the failure both on the connection and for the name at this address. The nick argument
// must not refer to c.nick, which is emptied before m_logins.Failed uses it.
void DevServer::Core::LoginFailed(Connection &c, const std::string &nick)
{
    SendLine(c, ":" + m_options.serverName + " 464 " + nick + " :Password incorrect");
    Event("login refused: " + nick);
    c.nick.clear();
    const auto now = Clock::now();
    ++c.failedLogins;
    c.lastFailure = now;
    m_logins.Failed(c.address, nick, now);
    if (c.failedLogins >= kMaxFailedLoginsPerConnection) {
        Event("too many failed logins on connection " + std::to_string(c.id) + ", cut");
        SendLine(c, "ERROR :Too many failed logins");
        c.held.clear();
        c.closing = true;
    }
}

void DevServer::Core::CompleteLogin(Connection &c, bool guest)
{
    const std::string nick = c.nick;
    // Set before the greeting, since Numeric addresses an unregistered connection as "*" instead
    // of by its nick.
    c.registered = true;
    User &user = m_users[nick];
    user.nick = nick;
    user.guest = guest;
    user.connection = &c;
    // Guests draw uids from their own counter. For an account Find must succeed, which
    // LoginVerdicts has checked just before.
    if (guest)
        user.uid = m_nextGuestUid++;
    else
        user.uid = m_accounts.Find(nick)->uid;
    Event("logged in: " + nick + (guest ? " (guest)" : ""));
    Numeric(c, 375, ":- " + m_options.serverName + " Message of the day -");
    Numeric(c, 372, ":- Welcome to the Vornal Chess development server.");
    Numeric(c, 372, ":- Be kind, play fair.");
    Numeric(c, 376, ":End of /MOTD command.");
    Presence(nick, true);
    if (m_options.longLines && m_options.bots)
        Chat("Chatty", nick, std::string(2000, 'L'));
}

User *DevServer::Core::FindUser(const std::string &nick)
{
    auto found = m_users.find(nick);
    return found == m_users.end() ? nullptr : &found->second;
}

void DevServer::Core::SendLine(Connection &c, const std::string &line) { SendRaw(c, line + "\r\n"); }

void DevServer::Core::Numeric(Connection &c, int number, const std::string &rest)
{
    char code[8];
    std::snprintf(code, sizeof code, "%03d", number);
    SendLine(c, ":" + m_options.serverName + " " + code + " " + (c.registered ? c.nick : "*") + " " + rest);
}

void DevServer::Core::HandleIrcLine(Connection &c, const std::string &line)
{
    std::string command = Upper(line.substr(0, line.find(' ')));
    // A command without a space has an empty rest; the substr above then takes the whole line.
    std::string rest = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    // What each nick sent, for tests, up to the bytes the options allow; a
    // connection that churns through names before logging in cannot make
    // the server keep more.
    if (command != "PASS" && m_linesFromBytes + line.size() <= m_options.recordLinesBytes &&
        (m_linesFrom.count(c.nick) || m_linesFrom.size() < 256)) {
        auto &lines = m_linesFrom[c.nick];
        if (lines.size() < 2000) {
            lines.push_back(line);
            m_linesFromBytes += line.size();
        }
    }

    if (command == "PASS") {
        if (!c.registered)
            c.password = rest;
    } else if (command == "NICK" || command == "USER") {
        if (c.registered) {
            if (command == "NICK")
                Numeric(c, 432, rest + " :Nick changes are not allowed");
            return;
        }
        if (command == "NICK")
            c.nick = rest.substr(0, 64);
        else
            c.hasUser = true;
        // NICK and USER may come in either order; the second to arrive starts the login. A PASS
        // has to precede it, as the password is read at that point.
        if (!c.nick.empty() && c.hasUser)
            JudgeLogin(c);
    } else if (command == "PING") {
        SendLine(c, "PONG " + rest);
    } else if (command == "PONG") {
        c.lastPong = rest;
        Event("pong from " + c.nick + ": " + rest);
    } else if (command == "QUIT") {
        c.closing = true;
    } else if (!c.registered) {
        Numeric(c, 451, ":You have not registered");
    } else if (command == "JOIN" || command == "PART") {
        std::string channel = rest.substr(0, rest.find(' '));
        if (channel.empty() || channel[0] != '#')
            return;
        // Joining and leaving chat channels counts as chat (everyone in the
        // channel is told); a game's channels come and go with the game.
        const bool gameChannel = channel.size() == 11 && channel[1] == 'G' && Digits(channel, 3, 8);
        if (!gameChannel && !ChatAllowed(c, line.size()))
            return;
        const bool join = command == "JOIN";
        if (join)
            c.channels.insert(channel);
        else
            c.channels.erase(channel);
        // Everyone in the channel sees it, the joiner included.
        for (auto &[nick, user] : m_users)
            if (user.connection && user.connection->channels.count(channel))
                SendLine(*user.connection, ":" + c.nick + "!u@" + m_options.serverName + " " + command + " " + channel);
        if (gameChannel) {
            int gid = std::stoi(channel.substr(3));
            if (join)
                ObserveGame(c.nick, gid);
            else if (channel[2] == 'A' || channel[2] == 'W') {
                auto found = m_games.find(gid);
                if (found != m_games.end())
                    found->second->observers.erase(c.nick);
            }
        } else if (join && channel == "#common") {
            ChattyGreets(c.nick);
        }
    } else if (command == "PRIVMSG" || command == "NOTICE") {
        size_t colon = rest.find(" :");
        if (colon == std::string::npos)
            return;
        std::string target = rest.substr(0, colon);
        while (!target.empty() && target.back() == ' ')
            target.pop_back();
        std::string text = rest.substr(colon + 2);
        if (IsServiceNick(target)) {
            // Chunks are gathered separately for each service, so PDUs to different services may
            // arrive interleaved. Add reports when the text is complete, and Take hands it over
            // and empties the join.
            ChunkJoin &join = c.joins[target];
            if (join.Size() + text.size() > 65536) {
                Event("PDU from " + c.nick + " too long, dropped");
                // The result is discarded on purpose: what was gathered is thrown away so the next
                // PDU starts afresh.
                join.Take();
                return;
            }
            if (join.Add(text))
                HandlePdu(c.nick, target, join.Take());
            return;
        }
        if (ChatAllowed(c, text.size()))
            Chat(c.nick, target, text, command == "NOTICE");
    }
}

bool DevServer::Core::ChatAllowed(Connection &c, size_t bytes)
{
    const auto now = Clock::now();
    // A line longer than the byte burst never fits; it costs the whole burst.
    const double cost = std::min(double(bytes), kChatByteBurst);
    if (c.toldChatTooFast && now - c.lastChatDropped > std::chrono::seconds(3))
        c.toldChatTooFast = false; // it slowed down: the next flood is told again
    // Both allowances are tested before either is spent, so a dropped line costs nothing. Each
    // drop renews lastChatDropped, so a steady flood gets one notice, and a new one only after
    // more than three seconds without drops.
    if (c.chatLines.Available(now) >= 1 && c.chatBytes.Available(now) >= cost) {
        c.chatLines.Spend(1);
        c.chatBytes.Spend(cost);
        return true;
    }
    c.lastChatDropped = now;
    if (!c.toldChatTooFast) {
        c.toldChatTooFast = true;
        Event("chat from " + c.nick + " too fast, dropped");
        SendLine(c, ":" + std::string(kModeratorNick) + "!u@" + m_options.serverName + " NOTICE " + c.nick +
                        " :Your lines come too fast and were not sent. Wait a moment.");
    }
    return false;
}

void DevServer::Core::SendChatLine(Connection &c, const std::string &from, const std::string &target,
                                   const std::string &text, bool notice)
{
    // A reader who does not keep up loses chat lines instead of growing the output buffer without
    // end.
    if (c.out.size() > kMaxChatBacklog)
        return;
    const std::string head =
        ":" + from + "!u@" + m_options.serverName + (notice ? " NOTICE " : " PRIVMSG ") + target + " :";
    std::string body = text;
    if (head.size() + body.size() > kMaxLineBytes && !m_options.longLines)
        body = CutUtf8(body, kMaxLineBytes - std::min(kMaxLineBytes, head.size()));
    if (m_options.nulBytes && body.size() > 1)
        body.insert(body.size() / 2, 1, '\0');
    std::string line = head + body + "\r\n";
    if (m_options.nulBytes)
        line += '\0';
    SendRaw(c, line);
}

void DevServer::Core::Chat(const std::string &from, const std::string &target, const std::string &text, bool notice)
{
    if (!target.empty() && target[0] == '#') {
        for (auto &[nick, user] : m_users)
            if (nick != from && user.connection && user.connection->channels.count(target))
                SendChatLine(*user.connection, from, target, text, notice);
        return;
    }
    User *to = FindUser(target);
    if (!to) {
        // Only a PRIVMSG to an unknown nick gets an error, as IRC notices must not cause automatic
        // replies. FindUser matches the exact spelling.
        if (Connection *c = FindConnection(from); c && !notice)
            Numeric(*c, 401, target + " :No such nick/channel");
        return;
    }
    // Bots are dealt with before the last line, which uses to->connection without a check.
    if (to->bot) {
        if (target == "Chatty" && !notice)
            ChattyAnswers(from, text);
        return;
    }
    SendChatLine(*to->connection, from, target, text, notice);
}

void DevServer::Core::SendPdu(const std::string &nick, const std::string &service, const std::string &text)
{
    User *user = FindUser(nick);
    if (!user)
        return;
    if (user->bot) {
        BotReceives(nick, service, text);
        return;
    }
    Connection &c = *user->connection;
    std::string pdu = text;
    if (m_options.unknownFields)
        pdu += " Zone=5 Note=\"development server\"";
    std::vector<std::string> lines;
    // With malformedEvery at 5, every fifth PDU is preceded by a broken line. The counter moves
    // only while the option is on.
    if (m_options.malformedEvery > 0 && ++m_pdusSent % m_options.malformedEvery == 0)
        lines.push_back(":" + service + "!svc@" + m_options.serverName + " PRIVMSG " + nick + " :M UD GI=x\r\n");
    for (const std::string &chunk : CutChunks(pdu, size_t(std::max(8, m_options.chunkLimit))))
        lines.push_back(":" + service + "!svc@" + m_options.serverName + " PRIVMSG " + nick + " :" + chunk + "\r\n");
    for (std::string &line : lines) {
        // Held lines go out when FlushChunks runs; within one service their order is kept, so its
        // PDU can still be joined.
        if (m_options.interleaveChunks)
            c.pendingChunks[service].push_back(std::move(line));
        else
            SendRaw(c, line);
    }
}

void DevServer::Core::FlushChunks(Connection &c)
{
    // One line of each service in turn, so PDUs of different services mix.
    bool any = true;
    // With a1 and a2 queued for the first service and b1 for the second, the rounds send a1, b1,
    // a2. The loop ends after a round that found every queue empty.
    while (any) {
        any = false;
        for (auto &[service, queue] : c.pendingChunks) {
            if (queue.empty())
                continue;
            SendRaw(c, queue.front());
            queue.pop_front();
            any = true;
        }
    }
}

void DevServer::Core::UserLeft(Connection &c)
{
    const std::string nick = c.nick;
    Event("logged out: " + nick);
    // The guest flag is read from the user entry, so this must run before m_users.erase: a guest's
    // games end, an account's are adjourned.
    if (const User *user = FindUser(nick); user && user->guest)
        EndGamesOfGuest(nick);
    else
        AdjournGamesOf(nick);
    for (auto &[gid, game] : m_games)
        game->observers.erase(nick);
    m_seeks.erase(std::remove_if(m_seeks.begin(), m_seeks.end(), [&](const Seek &s) { return s.nick == nick; }),
                  m_seeks.end());
    // A challenge of the player who left is gone: the player it waits on
    // is told so, as of one withdrawn, and answers nothing.
    for (auto challenge = m_challenges.begin(); challenge != m_challenges.end();)
        challenge = challenge->from == nick ? WithdrawChallenge(challenge) : std::next(challenge);
    // Challenges waiting on the player who left are removed here without a word to their senders.
    m_challenges.erase(std::remove_if(m_challenges.begin(), m_challenges.end(),
                                      [&](const PendingChallenge &p) { return p.to == nick; }),
                       m_challenges.end());
    // Removed before Presence reports the absence, so the entry's pointer to this connection is
    // gone by then.
    m_users.erase(nick);
    c.registered = false;
    Presence(nick, false);
}

} // namespace devserver
