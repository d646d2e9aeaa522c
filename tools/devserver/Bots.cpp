// The bots: Rookie takes every challenge (and, unless told not to, every
// seek a user posts), accepts draws (unless told not to) and takebacks, and
// plays its script, then a mate in one, a capture or the first legal move;
// Sofia keeps a seek posted and plays whoever takes it the same way; Chatty
// greets #common, answers private lines and, asked "challenge me", has
// Rookie challenge the asker. Bots play rated games as any account does:
// their ratings and results are kept for as long as the server runs, and
// their profiles carry them. Bots are users without a connection: what the
// services send them arrives here, and they answer through the same
// handlers a client's PDUs reach.

#include "tools/devserver/ServerCore.h"

#include "chess/ChessMove.h"
#include "chess/ChessTypes.h"
#include "chess/HistoryMove.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace devserver {

namespace {

std::string MoveText(const ChessMoveClass &m)
{
    std::string text;
    for (unsigned char square : {m.GetFromSquare(), m.GetToSquare()}) {
        text += char('a' + (square & 15));
        text += char('8' - (square >> 4));
    }
    if (m.GetPiecePromotedTo())
        text += "xqrbn"[m.GetPiecePromotedTo() - 1];
    return text;
}

WirePdu Request(const std::string &cls, const std::string &verb,
                std::vector<std::pair<std::string, std::string>> fields)
{
    WirePdu pdu;
    pdu.cls = cls;
    pdu.verb = verb;
    pdu.fields = std::move(fields);
    return pdu;
}

} // namespace

void DevServer::Core::AddBots()
{
    for (const auto &[nick, uid] : {std::pair<std::string, int>{"Rookie", 900}, {"Chatty", 901}, {"Sofia", 902}}) {
        if (nick == "Sofia" && !m_options.botsTakeSeeks)
            continue;
        User &bot = m_users[nick];
        bot.nick = nick;
        bot.uid = uid;
        bot.bot = true;
    }
    for (int i = 1; i <= m_options.idlePlayers; ++i) {
        char nick[16];
        std::snprintf(nick, sizeof nick, "idle%04d", i);
        User &idle = m_users[nick];
        idle.nick = nick;
        idle.uid = 10000 + i;
        idle.bot = true;
    }
    if (m_options.botsTakeSeeks)
        BotPostsSeek("Sofia");
}

bool DevServer::Core::IsBot(const std::string &nick)
{
    User *user = FindUser(nick);
    return user && user->bot;
}

void DevServer::Core::BotPostsSeek(const std::string &bot)
{
    User *user = FindUser(bot);
    if (!user)
        return;
    for (const Seek &s : m_seeks)
        if (s.nick == bot)
            return;
    Seek seek;
    seek.aid = m_nextAid++;
    seek.nick = bot;
    seek.uid = user->uid;
    seek.tcBase = 5 * 6000;
    seek.tcIncrement = 3 * 100;
    seek.mrig = "WBRC";
    seek.rtype = "U";
    seek.cmask = 0x400 | 0x200; // viewable, unrated
    m_seeks.push_back(seek);
    Event("seek " + std::to_string(seek.aid) + " by " + bot);
}

bool DevServer::Core::BotHasGameWith(const std::string &bot, const std::string &nick, bool adjournedToo)
{
    for (auto &[gid, g] : m_games)
        if (g->ColourOf(bot) && g->ColourOf(nick) &&
            (g->status == ServerGame::kPlaying || (adjournedToo && g->status == ServerGame::kAdjourned)))
            return true;
    return false;
}

void DevServer::Core::BotTakesSeek(int aid)
{
    for (const Seek &s : m_seeks)
        if (s.aid == aid) {
            // One game with each player at a time.
            if (BotHasGameWith("Rookie", s.nick, true)) {
                Event("Rookie leaves seek " + std::to_string(aid) + ": a game with " + s.nick + " already");
                return;
            }
            Broker("Rookie", Request("M", "ACTION", {{"A", "AA"}, {"AI", std::to_string(aid)}}), "");
            return;
        }
}

void DevServer::Core::BotChallenges(const std::string &bot, const std::string &nick)
{
    if (!FindUser(nick))
        return;
    Broker(bot,
           Request("M", "C",
                   {{"CI", "1"},
                    {"UN", nick},
                    {"Variant", "S"},
                    {"TC", "5 3"},
                    {"MRIG", "WBRC"},
                    {"RT", "U"},
                    {"CM", std::to_string(0x400 | 0x200)}}),
           "");
}

void DevServer::Core::BotReceives(const std::string &bot, const std::string & /*service*/, const std::string &text)
{
    if (bot != "Rookie" && bot != "Sofia")
        return;
    WirePdu pdu;
    if (!ReadPdu(text, pdu))
        return;
    const int delay = m_options.botDelayMs;
    if (pdu.cls == "M" && pdu.verb == "C" && bot == "Rookie") {
        const std::string cid = pdu.Text("CI");
        std::string challenger;
        for (const PendingChallenge &c : m_challenges)
            if (std::to_string(c.cid) == cid)
                challenger = c.from;
        // A challenge from a player it is playing already is declined (an
        // adjourned game between them is taken up again instead).
        const char *answer = BotHasGameWith(bot, challenger, false) ? "DC" : "AC";
        After(delay, [this, cid, challenger, answer] {
            Broker("Rookie", Request("M", "ACTION", {{"A", answer}, {"CI", cid}, {"UN", challenger}}), "");
        });
        return;
    }
    if (pdu.cls != "G")
        return;
    const int gid = pdu.Int("GI", -1);
    if (pdu.verb == "S" || pdu.verb == "G" || (pdu.verb == "ACTION" && pdu.Text("A") == "T")) {
        After(delay, [this, gid, bot] { BotMoves(gid, bot); });
    } else if (pdu.verb == "R" && pdu.Text("R") == "D" && m_botAcceptsDraws) {
        After(delay, [this, gid, bot] {
            GamePdu(bot, gid, Request("G", "R", {{"GI", std::to_string(gid)}, {"R", "D"}}));
        });
    } else if (pdu.verb == "R" && pdu.Text("R") == "T") {
        const std::string ply = pdu.Text("C");
        After(delay, [this, gid, ply, bot] {
            GamePdu(bot, gid, Request("G", "R", {{"GI", std::to_string(gid)}, {"R", "T"}, {"C", ply}}));
        });
    } else if (pdu.verb == "RESULT" && bot == "Sofia" && m_options.botsTakeSeeks) {
        After(delay, [this] { BotPostsSeek("Sofia"); });
    }
}

void DevServer::Core::BotMoves(int gid, const std::string &bot)
{
    auto found = m_games.find(gid);
    if (found == m_games.end())
        return;
    ServerGame &g = *found->second;
    const int colour = g.ColourOf(bot);
    if (!colour || g.status != ServerGame::kPlaying || (colour == 1) != g.WhiteToMove())
        return;
    const std::string id = std::to_string(gid);
    while (bot == "Rookie" && !m_botScript.empty()) {
        std::string token = m_botScript.front();
        m_botScript.erase(m_botScript.begin());
        if (token == "draw") {
            GamePdu(bot, gid, Request("G", "R", {{"GI", id}, {"R", "D"}}));
            continue; // and move as well
        }
        if (token == "resign") {
            GamePdu(bot, gid, Request("G", "R", {{"GI", id}, {"R", "Resign"}}));
            return;
        }
        if (token == "takeback") {
            if (g.Ply() >= 2)
                GamePdu(bot, gid, Request("G", "R", {{"GI", id}, {"R", "T"}, {"C", std::to_string(g.Ply() - 2)}}));
            return; // waits for the answer
        }
        GamePdu(bot, gid, Request("G", "M", {{"GI", id}, {"M", token}, {"C", std::to_string(g.Ply())}}));
        return;
    }
    // By itself: a mate in one, else a capture, else the first legal move.
    ChessMoveClass choice, capture, first;
    bool haveMate = false, haveCapture = false;
    const int n = g.model.GetLegalMoveCount();
    if (n == 0)
        return;
    for (int i = 0; i < n && !haveMate; ++i) {
        ChessMoveClass m;
        g.model.GetLegalMove(i, m);
        if (i == 0)
            first = m;
        CChessModel after(g.model);
        after.AddMove(HistoryMoveClass(m));
        EGameStatus s = after.GetGameStatus();
        if (s == GameStatusWhiteMated || s == GameStatusBlackMated) {
            choice = m;
            haveMate = true;
        } else if (!haveCapture && g.model.GetBoard().GetPiece(m.GetToSquare())) {
            capture = m;
            haveCapture = true;
        }
    }
    const ChessMoveClass &move = haveMate ? choice : haveCapture ? capture : first;
    GamePdu(bot, gid, Request("G", "M", {{"GI", id}, {"M", MoveText(move)}, {"C", std::to_string(g.Ply())}}));
}

void DevServer::Core::ChattyGreets(const std::string &nick)
{
    // A moment later, as a person would: the game shows the lobby's chat
    // only once the login is through.
    if (m_options.bots)
        After(std::max(m_options.botDelayMs * 30, 600),
              [this, nick] { Chat("Chatty", "#common", "Welcome, " + nick + "!"); });
}

void DevServer::Core::ChattyAnswers(const std::string &from, const std::string &text)
{
    std::string lower = text;
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("challenge me") != std::string::npos) {
        Chat("Chatty", from, "Rookie will challenge you.");
        After(m_options.botDelayMs, [this, from] { BotChallenges("Rookie", from); });
        return;
    }
    Chat("Chatty", from, "You said: " + text);
}

void DevServer::Core::BurstTo(const std::string &nick, int lines)
{
    Connection *c = FindConnection(nick);
    if (!c)
        return;
    std::string burst;
    for (int i = 0; i < lines; ++i)
        burst += ":Chatty!u@" + m_options.serverName + " PRIVMSG " + nick + " :line " + std::to_string(i) + "\r\n";
    SendRaw(*c, burst);
}

} // namespace devserver
