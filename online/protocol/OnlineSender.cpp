/*
 * Turns the client's requests into lines for the server and sends them over one connection. A
 * request is built in the shared m_outgoing: Begin empties it and sets class and verb, setters add
 * the fields, and Finish encodes it and passes the text to SendPdu, which cuts it into chunks,
 * each wrapped in a "privmsg" line to a service or game nick. As the PDU and its buffer are
 * reused, one request must run from Begin to Finish before the next begins. Chat, channel joins
 * and raw lines bypass the codec and go out as plain lines. Moves and game requests also update
 * the connection's own game record before they are sent.
 */
#include "online/protocol/OnlineSender.h"

#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineLog.h"
#include "online/protocol/OnlineReceiver.h"

#include <cstdio>

namespace {

// A nick or channel name that can stand in a line: no blanks, no controls.
bool IsTargetName(const std::string &name)
{
    if (name.empty() || name.size() > COnlineSender::kMaxTargetName)
        return false;
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 names, pass. As signed chars they would
    // be negative and count as controls.
    for (unsigned char c : name)
        if (c <= ' ' || c == 0x7F)
            return false;
    return true;
}

// Chat text goes out as it is, except that nothing in it can end the line.
std::string OneLine(const std::string &text)
{
    std::string line = text;
    // Each such byte is replaced one for one, so the length stays the same: "a\r\nb" becomes "a",
    // two blanks, "b".
    for (char &c : line)
        if (c == '\r' || c == '\n' || c == 0)
            c = ' ';
    return line;
}

std::string GameNick(int gameId)
{
    // The id is padded to eight digits, so 1234 gives "GM00001234". Even the longest int, eleven
    // characters with its sign, fits with the prefix and the closing zero.
    char nick[16];
    std::snprintf(nick, sizeof nick, "GM%08d", gameId);
    return nick;
}

} // namespace

// ---- Send path ------------------------------------------------------------

void COnlineSender::SendPdu(PduRecipient recipient, int gameId, const std::string &text)
{
    // Without a socket the PDU is dropped, not kept for later, and the caller is not told.
    if (!m_connection.GetSocket())
        return;
    OnlineLog("PDU OUT >%s\n", text.c_str());
    std::string nick;
    // gameId matters only for PduRecipient::Game; requests to the services pass 0.
    switch (recipient) {
    case PduRecipient::MatchBroker: nick = "MatchBroker"; break;
    case PduRecipient::BuddyManager: nick = "BuddyManager"; break;
    case PduRecipient::PatchManager: nick = "PatchManager"; break;
    case PduRecipient::Game: nick = GameNick(gameId); break;
    }
    m_chunker.SetText(text);
    std::string chunk;
    // NextChunk fills the chunk and tells whether another follows, so the chunk that comes with
    // false must still be sent. A text in three chunks returns true, true, false and gives three
    // lines.
    bool more = true;
    while (more) {
        more = m_chunker.NextChunk(chunk);
        std::string line = "privmsg " + nick + " :" + chunk + "\n";
        OnlineLog("RAW OUT >%s", line.c_str());
        m_connection.Send(line);
    }
}

void COnlineSender::Begin(int pduClass, int verb)
{
    // Fields of the previous request would otherwise go out with this one.
    m_outgoing.Clear();
    m_outgoing.pduClass = pduClass;
    m_outgoing.verb = verb;
}

void COnlineSender::Finish(PduRecipient recipient, int gameId, const std::string &tag)
{
    // An empty tag leaves the message id out of the PDU.
    if (!tag.empty())
        m_outgoing.SetMessageId(tag);
    // A request that fails to encode is dropped whole, so no part of it reaches the server.
    if (!m_outgoing.Encode(m_encoded, sizeof m_encoded))
        return; // the codec has logged it
    SendPdu(recipient, gameId, m_encoded);
}

void COnlineSender::AddRatingRange(int ratingType, const RatingRange &range)
{
    // An unspecified rating type adds no field at all, so the range is then ignored.
    if (ratingType == RT_Unspecified)
        return;
    m_outgoing.AddInt(PF_RT, ratingType);
    // Both bounds go under the same field and only their order tells them apart: a range of 1200
    // to 1600 is added as 1200, then 1600.
    m_outgoing.AddInt(PF_Rating, range.low);
    m_outgoing.AddInt(PF_Rating, range.high);
}

// ---- Lines ----------------------------------------------------------------

void COnlineSender::SendLine(const std::string &line, const char *logFormat)
{
    if (!m_connection.GetSocket())
        return;
    // logFormat is used as a printf format, so it must take exactly one string. The line must
    // bring its own line end, as none is added here.
    OnlineLog(logFormat, line.c_str());
    m_connection.Send(line);
}

void COnlineSender::JoinGameChannels(int gameId)
{
    // Game 1234 joins #GA00001234, #GD00001234 and #GW00001234, one line each.
    char line[32];
    for (const char *kind : {"GA", "GD", "GW"}) {
        std::snprintf(line, sizeof line, "join #%s%08d\n", kind, gameId);
        SendLine(line, "Raw OUT >%s");
    }
}

void COnlineSender::PartGameChannels(int gameId)
{
    char line[32];
    // The kinds and the padding must match those in JoinGameChannels, or a channel joined there
    // would not be left.
    for (const char *kind : {"GA", "GD", "GW"}) {
        std::snprintf(line, sizeof line, "part #%s%08d\n", kind, gameId);
        SendLine(line, "Raw OUT >%s");
    }
}

void COnlineSender::SendUserText(const std::string &nick, const std::string &text)
{
    if (!m_connection.GetSocket())
        return;
    // A bad name is refused, while bad characters in the text are only blanked: a changed name
    // would address somebody else, and a blank in it would end the target early.
    if (!IsTargetName(nick)) {
        OnlineLog("<!>Chat line to a name that cannot be sent to, not sent\n");
        return;
    }
    const std::string prefix = "privmsg " + nick + " :";
    const std::string message = OneLine(text);
    m_connection.Send(prefix + message + "\n");
    OnlineLog("Raw OUT >%s%s\n", prefix.c_str(), message.c_str());
}

void COnlineSender::SendChannelText(const std::string &channel, const std::string &text)
{
    // "privmsg" takes a channel where it takes a nick, so the name check and the text cleaning
    // apply here too.
    SendUserText(channel, text);
}

void COnlineSender::SendRawLine(const std::string &line)
{
    if (!m_connection.GetSocket())
        return;
    // One line: its own line end at most, and nothing that would end it early.
    size_t end = line.find_first_of(std::string("\r\n\0", 3));
    // The only break accepted is a single "\n" at the very end: "who\n" passes, while "who\r\n" is
    // refused because the "\r" is found first. The explicit length 3 above is what brings the zero
    // byte into the search.
    if (end != std::string::npos && !(end == line.size() - 1 && line[end] == '\n')) {
        OnlineLog("<!>Raw line with a line break inside, not sent\n");
        return;
    }
    SendLine(line, "Raw OUT >%s");
}

void COnlineSender::Login(bool asGuest, const std::string &nick, const std::string &password)
{
    // The receiver runs the login, since it reads the server's refusals and keeps the login name
    // and the retry count. The true starts that count afresh.
    m_connection.Receiver().Login(true, asGuest, nick, password);
}

// ---- Requests -------------------------------------------------------------

void COnlineSender::SearchUsers(const UserCriteria &c, int index, int count, const std::string &tag)
{
    Begin(PC_M, MV_US);
    // Criteria are handed over as they stand, set or not; only AddRatingRange tests for an unset
    // value here.
    m_outgoing.SetInt(PF_Index, index);
    m_outgoing.SetInt(PF_C, count);
    m_outgoing.SetInt(PF_UI, c.uid);
    m_outgoing.SetText(PF_UN, c.uname);
    m_outgoing.SetInt(PF_US, c.ustatus);
    AddRatingRange(c.rtype, c.rrange);
    m_outgoing.SetInt(PF_GI, c.gid_observing);
    m_outgoing.SetInt(PF_CM, c.cmask);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::GetUserExtendedData(const std::string &name, const std::string &tag)
{
    Begin(PC_M, MV_UGED);
    m_outgoing.SetUserName(name);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::GetBuddyList(int index, int count, const std::string &tag)
{
    Begin(PC_B, LV_G);
    m_outgoing.SetInt(PF_Index, index);
    m_outgoing.SetCount(count);
    Finish(PduRecipient::BuddyManager, 0, tag);
}

void COnlineSender::AddBuddyByName(const std::string &name, const std::string &tag)
{
    Begin(PC_B, LV_A);
    m_outgoing.SetUserName(name);
    Finish(PduRecipient::BuddyManager, 0, tag);
}

void COnlineSender::RemoveBuddyByName(const std::string &name, const std::string &tag)
{
    Begin(PC_B, LV_R);
    m_outgoing.SetUserName(name);
    Finish(PduRecipient::BuddyManager, 0, tag);
}

void COnlineSender::GetSquelchList(int index, int count, const std::string &tag)
{
    // Verbs and service are those of the buddy list; the class PC_S alone makes it the squelch
    // list.
    Begin(PC_S, LV_G);
    m_outgoing.SetInt(PF_Index, index);
    m_outgoing.SetCount(count);
    Finish(PduRecipient::BuddyManager, 0, tag);
}

void COnlineSender::AddSquelchByName(const std::string &name, const std::string &tag)
{
    Begin(PC_S, LV_A);
    m_outgoing.SetUserName(name);
    Finish(PduRecipient::BuddyManager, 0, tag);
    // The local set of names is not edited here but emptied and read again. This comes after
    // Finish, so that the change is sent before the list is asked for.
    m_connection.Receiver().RefreshSquelchList();
}

void COnlineSender::RemoveSquelchByName(const std::string &name, const std::string &tag)
{
    Begin(PC_S, LV_R);
    m_outgoing.SetUserName(name);
    Finish(PduRecipient::BuddyManager, 0, tag);
    m_connection.Receiver().RefreshSquelchList();
}

void COnlineSender::SearchGames(const GameCriteria &c, int index, int count, const std::string &tag)
{
    Begin(PC_M, MV_GS);
    m_outgoing.SetInt(PF_Index, index);
    m_outgoing.SetCount(count);
    m_outgoing.SetGameId(c.gid);
    m_outgoing.SetInt(PF_GS, c.gs);
    m_outgoing.SetInt(PF_Variant, c.variant);
    m_outgoing.SetTimeControl(c.tcontrol.base, c.tcontrol.increment);
    m_outgoing.SetInt(PF_UI, c.uid);
    m_outgoing.SetUserName(c.uname);
    AddRatingRange(c.rtype, c.rrange);
    m_outgoing.SetInt(PF_CM, c.cmask);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::PostAdvertisement(const Advertisement &a, const std::string &tag)
{
    Begin(PC_M, MV_AP);
    m_outgoing.SetInt(PF_AI, a.aid);
    m_outgoing.SetInt(PF_Variant, a.variant);
    m_outgoing.SetTimeControl(a.tcontrol.base, a.tcontrol.increment);
    m_outgoing.SetInt(PF_MRIG, a.mrig);
    AddRatingRange(a.rtype, a.rrange);
    m_outgoing.SetInt(PF_CM, a.cmask);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::CancelAdvertisement(int advertisementId, const std::string &tag)
{
    // Cancelling, accepting and declining share this verb: PF_A says which is meant, and PF_AI or
    // PF_CI names the advertisement or the challenge.
    Begin(PC_M, MV_ACTION);
    m_outgoing.SetInt(PF_AI, advertisementId);
    m_outgoing.SetInt(PF_A, ACTION_CancelAdvertisement);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::SearchAdvertisements(const Advertisement &c, int index, int count, const std::string &tag)
{
    Begin(PC_M, MV_AS);
    m_outgoing.SetInt(PF_Index, index);
    m_outgoing.SetCount(count);
    m_outgoing.SetInt(PF_UI, c.uid);
    m_outgoing.SetInt(PF_AI, c.aid);
    m_outgoing.SetInt(PF_Variant, c.variant);
    m_outgoing.SetTimeControl(c.tcontrol.base, c.tcontrol.increment);
    m_outgoing.SetInt(PF_MRIG, c.mrig);
    AddRatingRange(c.rtype, c.rrange);
    m_outgoing.SetInt(PF_CM, c.cmask);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::SendChallenge(const Challenge &c, const std::string &tag)
{
    Begin(PC_M, MV_C);
    m_outgoing.SetInt(PF_CI, c.cid);
    m_outgoing.SetUserName(c.uname_opponent);
    m_outgoing.SetInt(PF_Variant, c.variant);
    m_outgoing.SetTimeControl(c.tcontrol.base, c.tcontrol.increment);
    m_outgoing.SetInt(PF_MRIG, c.mrig);
    m_outgoing.SetInt(PF_CM, c.cmask);
    // A challenge carries a rating type but no range, so it is added directly, even when it is
    // RT_Unspecified.
    m_outgoing.AddInt(PF_RT, c.rtype);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::CancelChallenge(int challengeId, const std::string &tag)
{
    Begin(PC_M, MV_ACTION);
    m_outgoing.SetInt(PF_CI, challengeId);
    m_outgoing.SetInt(PF_A, ACTION_CancelChallenge);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::AcceptChallenge(const Challenge &c, const std::string &tag)
{
    Begin(PC_M, MV_ACTION);
    m_outgoing.SetInt(PF_CI, c.cid);
    m_outgoing.SetInt(PF_A, ACTION_AcceptChallenge);
    m_outgoing.SetUserName(c.uname_opponent);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::DeclineChallenge(const std::string &name, int challengeId, const std::string &reason,
                                     const std::string &tag)
{
    Begin(PC_M, MV_ACTION);
    m_outgoing.SetInt(PF_CI, challengeId);
    m_outgoing.SetText(PF_I, reason);
    m_outgoing.SetInt(PF_A, ACTION_DeclineChallenge);
    m_outgoing.SetUserName(name);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

void COnlineSender::AcceptAdvertisement(const std::string &name, int advertisementId, const std::string &tag)
{
    Begin(PC_M, MV_ACTION);
    m_outgoing.SetInt(PF_AI, advertisementId);
    m_outgoing.SetInt(PF_A, ACTION_AcceptAdvertisement);
    m_outgoing.SetUserName(name);
    Finish(PduRecipient::MatchBroker, 0, tag);
}

// Plays the move on the local game first and then sends it. Null means the game is unknown or the
// move could not be played, and then nothing is sent. A returned game says that the move was
// played here, not that the server has it.
GameState *COnlineSender::SendMove(int gameId, int timeLeft, CoordMove &move, const std::string &tag)
{
    // The false asks for a lookup only: a move must not bring a new game into being, hence the
    // null checks.
    GameState *game = m_connection.FindOrCreateGame(gameId, false);
    CCompactPosition *position = m_connection.FindOrCreatePosition(gameId, false);
    if (!game || !position || !position->PlayMove(move))
        return nullptr;
    const int increment = game->tcontrol.increment > 0 ? game->tcontrol.increment : 0;
    // A reference into the record, so the new time is also what the PDU carries below. Any role
    // but MRIG_PlayingBlack uses White's clock.
    int &clock = game->mrig == MRIG_PlayingBlack ? game->time_black : game->time_white;
    // The mover's increment is added at once: 60 left with an increment of 5 gives 65, and a
    // negative increment counts as 0.
    clock = timeLeft + increment;
    position->ToRecord(game->position);
    game->last_move = move;
    game->sop = SOP_MoveSent;
    game->history.state = MoveHistory::kExtended;
    game->history.moves.push_back({move, clock});

    Begin(PC_G, GV_M);
    m_outgoing.SetGameId(gameId);
    // White's time goes first whichever side moved, as in SendGameRequest.
    m_outgoing.AddTime(game->time_white);
    m_outgoing.AddTime(game->time_black);
    m_outgoing.AddMove(move);
    m_outgoing.SetCount(game->count);
    Finish(PduRecipient::Game, gameId, tag);
    // Advanced only after the PDU is built: with a count of 12 the move goes out with 12, and the
    // next request with 13.
    ++game->count;
    return game;
}

GameState *COnlineSender::SendGameRequest(int gameId, int request, int timeLeft, const std::string &tag)
{
    GameState *game = m_connection.FindOrCreateGame(gameId, false);
    if (!game)
        return nullptr;
    (game->mrig == MRIG_PlayingBlack ? game->time_black : game->time_white) = timeLeft;
    Begin(PC_G, GV_R);
    m_outgoing.SetGameId(gameId);
    m_outgoing.SetRequest(request);
    // The count goes out unchanged and is not advanced, as no move is made; for the same reason
    // the clock above gets no increment.
    m_outgoing.SetCount(game->count);
    m_outgoing.AddTime(game->time_white);
    m_outgoing.AddTime(game->time_black);
    Finish(PduRecipient::Game, gameId, tag);
    return game;
}

void COnlineSender::RequestTakeback(int gameId, int ply, const std::string &tag)
{
    GameState *game = m_connection.FindOrCreateGame(gameId, false);
    // The ply must index a move in the history: with 10 moves, 0 to 9 are accepted and 10 is
    // ignored.
    if (!game || ply < 0 || size_t(ply) >= game->history.moves.size())
        return;
    Begin(PC_G, GV_R);
    m_outgoing.SetGameId(gameId);
    m_outgoing.SetRequest(R_Takeback);
    // Here the count field carries the ply to go back to, not the game's running count.
    m_outgoing.SetCount(ply);
    Finish(PduRecipient::Game, gameId, tag);
}

void COnlineSender::DeclineTakeback(int gameId, const std::string &tag)
{
    // The game is looked up only to make sure that it is known; its record is neither read nor
    // changed.
    if (!m_connection.FindOrCreateGame(gameId, false))
        return;
    Begin(PC_G, GV_R);
    m_outgoing.SetGameId(gameId);
    m_outgoing.SetRequest(R_DeclineTakeback);
    Finish(PduRecipient::Game, gameId, tag);
}

void COnlineSender::RequestPatches(const std::string &version, const std::string &versionTag,
                                   const std::string &appName, int index, int count, const std::string &tag)
{
    Begin(PC_P, PV_G);
    m_outgoing.SetInt(PF_Index, index);
    m_outgoing.SetCount(count);
    m_outgoing.SetVersion(version);
    m_outgoing.SetVersionTag(versionTag);
    m_outgoing.SetAppName(appName);
    Finish(PduRecipient::PatchManager, 0, tag);
}
