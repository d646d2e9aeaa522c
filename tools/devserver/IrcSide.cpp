// The IRC-style side: logins with accounts or guest names, the greeting,
// keep-alives, channels, chat between users (never echoed to the sender),
// and the private messages that carry PDU chunks to the services.

#include "tools/devserver/ServerCore.h"

#include <algorithm>
#include <cctype>

namespace devserver {

namespace {

bool Digits(const std::string &s, size_t from, size_t count)
{
    if (s.size() != from + count)
        return false;
    return std::all_of(s.begin() + long(from), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsGuestName(const std::string &nick) { return nick.compare(0, 6, "guest-") == 0 && Digits(nick, 6, 4); }

// The services' nicks: nobody may log in as one.
bool IsServiceNick(const std::string &nick)
{
    if (nick == "MatchBroker" || nick == "BuddyManager" || nick == "TournamentManager" || nick == "PatchManager")
        return true;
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
    std::string rest = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    if (command != "PASS") {
        auto &lines = m_linesFrom[c.nick];
        if (lines.size() < 2000)
            lines.push_back(line);
    }

    if (command == "PASS") {
        c.password = rest;
    } else if (command == "NICK" || command == "USER") {
        if (c.registered) {
            if (command == "NICK")
                Numeric(c, 432, rest + " :Nick changes are not allowed");
            return;
        }
        if (command == "NICK")
            c.nick = rest;
        else
            c.hasUser = true;
        if (c.nick.empty() || !c.hasUser)
            return;
        // Judge the login.
        const std::string nick = c.nick;
        if (!ValidNick(nick) || IsServiceNick(nick)) {
            SendLine(c, ":" + m_options.serverName + " 432 * " + nick + " :Erroneous nickname");
            c.nick.clear();
            c.password.clear();
            return;
        }
        if (m_users.count(nick)) {
            SendLine(c, ":" + m_options.serverName + " 433 * " + nick + " :Nickname is already in use");
            c.nick.clear();
            c.password.clear();
            return;
        }
        const bool guest = IsGuestName(nick);
        if (!guest && !m_accounts.Check(nick, c.password)) {
            SendLine(c, ":" + m_options.serverName + " 464 " + nick + " :Password incorrect");
            Event("login refused: " + nick);
            c.nick.clear();
            c.password.clear();
            return;
        }
        c.password.clear();
        c.registered = true;
        User &user = m_users[nick];
        user.nick = nick;
        user.guest = guest;
        user.connection = &c;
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
        const bool join = command == "JOIN";
        if (join)
            c.channels.insert(channel);
        else
            c.channels.erase(channel);
        // Everyone in the channel sees it, the joiner included.
        for (auto &[nick, user] : m_users)
            if (user.connection && user.connection->channels.count(channel))
                SendLine(*user.connection, ":" + c.nick + "!u@" + m_options.serverName + " " + command + " " + channel);
        if (channel.size() == 11 && channel[1] == 'G' && Digits(channel, 3, 8)) {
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
            ChunkJoin &join = c.joins[target];
            if (join.Size() + text.size() > 65536) {
                Event("PDU from " + c.nick + " too long, dropped");
                join.Take();
                return;
            }
            if (join.Add(text))
                HandlePdu(c.nick, target, join.Take());
            return;
        }
        Chat(c.nick, target, text, command == "NOTICE");
    }
}

void DevServer::Core::SendChatLine(Connection &c, const std::string &from, const std::string &target,
                                   const std::string &text, bool notice)
{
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
        if (Connection *c = FindConnection(from); c && !notice)
            Numeric(*c, 401, target + " :No such nick/channel");
        return;
    }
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
    if (m_options.malformedEvery > 0 && ++m_pdusSent % m_options.malformedEvery == 0)
        lines.push_back(":" + service + "!svc@" + m_options.serverName + " PRIVMSG " + nick + " :M UD GI=x\r\n");
    for (const std::string &chunk : CutChunks(pdu, size_t(std::max(8, m_options.chunkLimit))))
        lines.push_back(":" + service + "!svc@" + m_options.serverName + " PRIVMSG " + nick + " :" + chunk + "\r\n");
    for (std::string &line : lines) {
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
    AdjournGamesOf(nick);
    for (auto &[gid, game] : m_games)
        game->observers.erase(nick);
    m_seeks.erase(std::remove_if(m_seeks.begin(), m_seeks.end(), [&](const Seek &s) { return s.nick == nick; }),
                  m_seeks.end());
    m_challenges.erase(std::remove_if(m_challenges.begin(), m_challenges.end(),
                                      [&](const PendingChallenge &p) { return p.from == nick || p.to == nick; }),
                       m_challenges.end());
    m_users.erase(nick);
    c.registered = false;
    Presence(nick, false);
}

} // namespace devserver
