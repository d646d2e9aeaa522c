// The services that speak PDUs, apart from the game managers: the match
// broker (users, profiles, game lists, seeks, challenges), the buddy
// manager (buddies, squelches, presence) and the patch manager. Every
// search ends with an end marker (EC=EOS, no id), even an empty one, and
// every reply repeats the request's MI. Seeks are listed newest first, each
// player's newest before anyone's older ones (ListingOrder).

#include "tools/devserver/ServerCore.h"

#include <algorithm>
#include <sstream>

namespace devserver {

namespace {

// A flag in the CM field of a user search: when set, names found only among the accounts are left
// out.
constexpr int kOnlineOnly = 0x40000;
// The colour the challenger asked for, among a challenge's flags.
constexpr int kWhiteOnly = 0x10000, kBlackOnly = 0x20000;

// "1.10.0.2" before "1.10.1"? Compared number by number.
bool VersionBefore(const std::string &a, const std::string &b)
{
    std::istringstream x(a), y(b);
    std::string p, q;
    for (;;) {
        // Both reads run in every round, and a version that has run out counts as 0 from there on.
        // So "1.10" and "1.10.0" are equal, and "1.9" comes before "1.10" because 9 is less than
        // 10, where comparing text would say the opposite.
        bool more1 = bool(std::getline(x, p, '.')), more2 = bool(std::getline(y, q, '.'));
        if (!more1 && !more2)
            return false;
        long m = more1 ? std::atol(p.c_str()) : 0, n = more2 ? std::atol(q.c_str()) : 0;
        if (m != n)
            return m < n;
    }
}

// Adds the request's MI to a reply and returns the same object, so a caller can go straight on to
// Str(). A request without an MI gets a reply without one.
PduText &Tag(PduText &pdu, const std::string &tag)
{
    if (!tag.empty())
        pdu.Text("MI", tag);
    return pdu;
}

// The closing entry of a search: its error says the search has ended.
std::string EndOfSearch(const std::string &cls, const std::string &verb, const std::string &tag)
{
    // The verb is that of the search's entries, not of the request: a US search with tag 7 ends
    // with `M UD EC=EOS MI="7"`.
    PduText end(cls, verb);
    end.Word("EC", "EOS");
    return Tag(end, tag).Str();
}

// The longest clock a game may have: a day, with at most an hour added a
// move (so every time in hundredths fits an int with room to spare).
constexpr long long kMaxClockMinutes = 24 * 60;
constexpr long long kMaxIncrementSeconds = 3600;

// TC="minutes seconds" into hundredths; both stay -1 without one. False
// for a clock out of bounds (negative, or longer than a day), which is
// refused.
bool ReadClock(const WirePdu &pdu, int &base, int &increment)
{
    // No time control is an untimed game; one that is there reads as two
    // whole numbers and nothing else (a number too large to read, or words,
    // are refused, never taken as untimed).
    const std::string text = pdu.Text("TC");
    // PduText::Clock writes an untimed game as TC="", so an empty value and a missing field both
    // end here, with the caller's base and increment untouched.
    if (text.find_first_not_of(' ') == std::string::npos)
        return true;
    std::istringstream tc(text);
    long long minutes = -1, seconds = -1;
    // "3" fails at the second number, and "3 2 x" fails because text remains after the blanks are
    // skipped.
    if (!(tc >> minutes >> seconds) || !(tc >> std::ws).eof())
        return false;
    if (minutes < 0 || seconds < 0 || minutes > kMaxClockMinutes || seconds > kMaxIncrementSeconds)
        return false;
    // The bounds are checked before the narrowing to int. The longest clock gives 1440 * 6000 =
    // 8640000 hundredths and the largest increment 360000.
    base = int(minutes * 6000);
    increment = int(seconds * 100);
    return true;
}

// The order seeks are listed in: every player's newest seek, the newest
// first, then every player's second newest, and so on. A search cut short
// (the client asks for the first 25) shows each player's latest seek
// before anyone's older ones, however many seeks a few players keep open.
// `seeks` is in the order they were posted.
std::vector<Seek> ListingOrder(const std::vector<Seek> &seeks)
{
    std::vector<std::pair<int, const Seek *>> ranked; // how many newer ones its player has
    std::map<std::string, int> newer;
    // Walking from the newest seek back, the counter gives each seek the number of newer ones by
    // the same player. Posted as A1, B1, A2, they are ranked A2 with 0, B1 with 0 and A1 with 1,
    // and listed in that order.
    for (auto s = seeks.rbegin(); s != seeks.rend(); ++s)
        ranked.emplace_back(newer[s->nick]++, &*s);
    // The sort must be stable: seeks of equal rank keep the newest-first order of the walk above.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Seek> order;
    for (const auto &[rank, seek] : ranked)
        order.push_back(*seek);
    return order;
}

} // namespace

// Maps an RT word to the index used in the ratings, 1 to 3. Other words, among them the "U" that a
// seek or challenge gets by default, give 0, for which RatingOf falls back to the standard rating.
int RatingTypeOf(const std::string &word)
{
    if (word == "Bullet")
        return 1;
    if (word == "B")
        return 2;
    if (word == "S")
        return 3;
    return 0;
}

// An account is enough, so Lists can add a player who is not signed in.
bool DevServer::Core::KnownName(const std::string &name) { return m_users.count(name) || m_accounts.Find(name); }

// Returns a pointer to the stored record itself, not a copy. The account comes first; without one,
// only a bot has ratings, so a guest gives null, as does a type outside 1 to 3.
RatingRecord *DevServer::Core::RatingRecordOf(const std::string &nick, int ratingType)
{
    if (ratingType < 1 || ratingType > 3)
        return nullptr;
    if (Account *a = m_accounts.Find(nick))
        return &a->ratings[ratingType];
    User *u = FindUser(nick);
    return u && u->bot ? &u->ratings[ratingType] : nullptr;
}

int DevServer::Core::RatingOf(const std::string &nick, int ratingType)
{
    // A game of no rating type shows the standard rating, the one the
    // profiles and the player lists show.
    const bool rated = ratingType >= 1 && ratingType <= 3;
    const RatingRecord *r = RatingRecordOf(nick, rated ? ratingType : 3);
    return r ? r->rating : 0;
}

// An account's lists take precedence over those of the signed-in user, so an account's buddies can
// be read and changed while its owner is away. A user without an account has lists on the user
// entry. Null means that the name is neither.
std::set<std::string> *DevServer::Core::BuddiesOf(const std::string &nick, bool squelch)
{
    if (Account *a = m_accounts.Find(nick))
        return squelch ? &a->squelches : &a->buddies;
    if (User *u = FindUser(nick))
        return squelch ? &u->squelches : &u->buddies;
    return nullptr;
}

std::vector<PendingChallenge>::iterator
DevServer::Core::WithdrawChallenge(std::vector<PendingChallenge>::iterator challenge)
{
    // The event and the notice read the challenge, so both come before the erase, which makes the
    // iterator invalid. The notice goes to the challenged player and names the challenger. The
    // returned iterator is the next challenge, which lets a caller withdraw several in one loop.
    Event("challenge " + std::to_string(challenge->cid) + " withdrawn");
    PduText notice("M", "RESPONSE");
    notice.Word("Response", "CC").Int("CI", challenge->cid).Text("UN", challenge->from);
    SendPdu(challenge->to, "MatchBroker", notice.Str());
    return m_challenges.erase(challenge);
}

void DevServer::Core::Presence(const std::string &nick, bool online)
{
    User *user = FindUser(nick);
    // The uid comes from the signed-in user if there is one, then from the account, and is -1 for
    // a name that is neither.
    const int uid = user ? user->uid : (m_accounts.Find(nick) ? m_accounts.Find(nick)->uid : -1);
    for (auto &[other, u] : m_users) {
        if (u.bot || other == nick)
            continue;
        // Each user's own buddy list decides: news of a player goes to those who have listed that
        // player, not to those the player has listed.
        std::set<std::string> *buddies = BuddiesOf(other, false);
        if (buddies && buddies->count(nick))
            SendPdu(other, "BuddyManager",
                    PduText("B", "DU").Int("UI", uid).Text("UN", nick).Flag("B", true).Flag("O", online).Str());
    }
}

void DevServer::Core::HandlePdu(const std::string &nick, const std::string &service, const std::string &text)
{
    WirePdu pdu;
    std::string why;
    if (!ReadPdu(text, pdu, &why)) {
        Event("unreadable PDU from " + nick + " (" + why + "): " + text);
        return;
    }
    const std::string tag = pdu.Text("MI");
    // Service and class must both fit, so a class G PDU sent to the MatchBroker goes nowhere but
    // into the event log. For a game manager the number after "GM" is the game: "GM12" reaches
    // GamePdu with 12.
    if (service == "MatchBroker" && pdu.cls == "M")
        Broker(nick, pdu, tag);
    else if (service == "BuddyManager" && (pdu.cls == "B" || pdu.cls == "S"))
        Lists(nick, pdu, tag);
    else if (service == "PatchManager" && pdu.cls == "P")
        Patches(nick, pdu, tag);
    else if (service.compare(0, 2, "GM") == 0 && pdu.cls == "G")
        GamePdu(nick, std::atoi(service.c_str() + 2), pdu);
    else
        Event("PDU for nobody from " + nick + ": " + text);
}

// Answers one MatchBroker request, with a branch for each verb. The searches US, GS and AS page
// alike: i counts every match, entries from Index up to Index + C are sent, and the end marker
// closes the page. Index=25 with C=25 sends the matches 25 to 49. An unknown verb gets no answer.
void DevServer::Core::Broker(const std::string &nick, const WirePdu &pdu, const std::string &tag)
{
    const std::string &verb = pdu.verb;
    if (verb == "US") {
        const int index = std::max(0, pdu.Int("Index", 0)), count = pdu.Int("C", 1000);
        const bool onlineOnly = pdu.Int("CM", 0) & kOnlineOnly;
        const std::string wanted = pdu.Text("UN");
        std::vector<std::string> names;
        for (const auto &[n, u] : m_users)
            names.push_back(n);
        if (!onlineOnly)
            for (const auto &[n, a] : m_accounts.All())
                if (!m_users.count(n))
                    names.push_back(n);
        // Signed-in names were gathered ahead of the accounts, so the sort is what gives one order
        // for the whole list. The Index of an entry, and with it the paging, rests on that order.
        std::sort(names.begin(), names.end());
        std::set<std::string> *buddies = BuddiesOf(nick, false), *squelches = BuddiesOf(nick, true);
        int i = 0;
        for (const std::string &n : names) {
            if (!wanted.empty() && n != wanted)
                continue;
            if (i >= index && i < index + count) {
                User *u = FindUser(n);
                const Account *a = m_accounts.Find(n);
                bool playing = false, adjourned = false;
                for (auto &[gid, g] : m_games) {
                    playing = playing || (g->status == ServerGame::kPlaying && g->ColourOf(n));
                    adjourned = adjourned || (g->status == ServerGame::kAdjourned && g->ColourOf(n));
                }
                PduText reply("M", "UD");
                // Each name was taken from the users or from the accounts, so where there is no
                // user the account supplies the uid.
                reply.Int("UI", u ? u->uid : a->uid)
                    .Text("UN", n)
                    .Word("US", playing ? "P" : "I")
                    .Flag("O", u != nullptr);
                reply.Word("RT", "S").Int("Rating", RatingOf(n, 3)).Flag("G", u && u->guest);
                reply.Flag("B", buddies && buddies->count(n)).Flag("Squelch", squelches && squelches->count(n));
                reply.Flag("Computer", u && u->bot).Flag("Adjourned", adjourned).Int("Index", i);
                SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
            }
            // Matches outside the page are counted too, so an entry has the same Index whichever
            // page it is sent in.
            ++i;
        }
        SendPdu(nick, "MatchBroker", EndOfSearch("M", "UD", tag));
    } else if (verb == "UGED") {
        const std::string name = pdu.Text("UN");
        PduText reply("M", "ED");
        reply.Text("UN", name);
        // An account or a bot: its ratings and results of every type.
        Account *a = m_accounts.Find(name);
        User *u = FindUser(name);
        if (a)
            reply.Text("PP", a->description).Text("Avatar", a->avatar).Text("Email", a->email);
        if (a || (u && u->bot)) {
            // Position ties the repeated fields together, so the loops must keep the same order of
            // types. The second RT, the second Rating and the fifth to eighth RESULTS all belong
            // to type 2, "B".
            for (const char *type : {"Bullet", "B", "S"})
                reply.Word("RT", type);
            // The record cannot be null here, since the name is an account or a bot and the type
            // is within 1 to 3.
            for (int type = 1; type <= 3; ++type)
                reply.Int("Rating", RatingRecordOf(name, type)->rating);
            for (int type = 1; type <= 3; ++type) {
                const RatingRecord &r = *RatingRecordOf(name, type);
                reply.Int("RESULTS", r.played).Int("RESULTS", r.won).Int("RESULTS", r.lost).Int("RESULTS", r.drawn);
            }
            for (int type = 1; type <= 3; ++type)
                reply.Int("TR", 0).Int("TR", 0);
        } else if (!u) {
            // Only a name that is neither account nor user is an error. A guest gets a reply with
            // just the name.
            reply.Word("EC", "UUI");
        }
        SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
    } else if (verb == "GS") {
        const std::string status = pdu.Text("GS", "P");
        const std::string who = pdu.Text("UN");
        const int index = std::max(0, pdu.Int("Index", 0)), count = pdu.Int("C", 100);
        int i = 0;
        for (auto &[gid, g] : m_games) {
            // Any status other than A or F selects games in play, and the GS field of the reply is
            // brought to "P" in the same way.
            const ServerGame::Status wanted = status == "A"   ? ServerGame::kAdjourned
                                              : status == "F" ? ServerGame::kFinished
                                                              : ServerGame::kPlaying;
            if (g->status != wanted || (!who.empty() && !g->ColourOf(who)))
                continue;
            if (i >= index && i < index + count) {
                PduText reply("M", "GD");
                reply.Int("GI", gid).Word("GS", status == "A" || status == "F" ? status : "P").Word("Variant", "S");
                reply.Clock(g->tcBase, g->tcIncrement).Word("RT", g->rtype).Int("CM", g->cmask);
                // The colour is that of the player who asks, not of the one searched for: 1 is
                // white, 2 is black, and anything else is reported as "NP".
                int colour = g->ColourOf(nick);
                reply.Word("MRIG", colour == 1 ? "PW" : colour == 2 ? "PB" : "NP");
                // White comes first in each repeated pair, UI, UL and Rating, which is how a
                // reader tells the sides apart.
                reply.Int("UI", g->uidWhite).Int("UI", g->uidBlack).Text("UL", g->white).Text("UL", g->black);
                reply.Int("Rating", g->ratingWhite).Int("Rating", g->ratingBlack).Text("Result", g->result);
                reply.Int("Index", i);
                SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
            }
            ++i;
        }
        SendPdu(nick, "MatchBroker", EndOfSearch("M", "GD", tag));
    } else if (verb == "AP") {
        // The limit is checked before a number is taken, so a seek refused here uses up no aid.
        if (std::count_if(m_seeks.begin(), m_seeks.end(), [&](const Seek &s) { return s.nick == nick; }) >=
            long(kMaxSeeksPerPlayer)) {
            Event("seek by " + nick + " refused: " + std::to_string(kMaxSeeksPerPlayer) + " open already");
            PduText reply("M", "APA");
            reply.Word("EC", "RF");
            SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
            return;
        }
        Seek seek;
        // The number is taken before the clock is read, so a seek refused for its clock leaves a
        // gap in the numbering.
        seek.aid = m_nextAid++;
        seek.nick = nick;
        seek.uid = FindUser(nick) ? FindUser(nick)->uid : -1;
        seek.variant = pdu.Text("Variant", "S");
        if (!ReadClock(pdu, seek.tcBase, seek.tcIncrement)) {
            Event("seek by " + nick + " refused: time control " + pdu.Text("TC"));
            PduText reply("M", "APA");
            reply.Word("EC", "RF");
            SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
            return;
        }
        seek.mrig = pdu.Text("MRIG", "WBRC");
        seek.rtype = pdu.Text("RT", "U");
        // The first Rating is the lower end of the range wanted and the second the upper; a
        // missing one is -1.
        seek.low = pdu.Int("Rating", -1, 0);
        seek.high = pdu.Int("Rating", -1, 1);
        seek.cmask = pdu.Int("CM", 0);
        // The seek joins the list only now, when its clock has been accepted and all its fields
        // are filled in.
        m_seeks.push_back(seek);
        Event("seek " + std::to_string(seek.aid) + " by " + nick);
        PduText reply("M", "APA");
        reply.Int("AI", seek.aid).Word("EC", "N");
        SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
        // Rookie takes a user's seek after a moment, so it is seen listed first.
        if (m_options.bots && m_options.botsTakeSeeks && !IsBot(nick)) {
            // The callback runs later, when the local seek is gone and the list may have changed,
            // so it carries the number and not a pointer.
            const int aid = seek.aid;
            // The wait is ten bot delays but at least 500 ms: a delay of 20 gives 500, a delay of
            // 100 gives 1000.
            After(std::max(m_options.botDelayMs * 10, 500), [this, aid] { BotTakesSeek(aid); });
        }
    } else if (verb == "AS") {
        int i = 0;
        const int index = std::max(0, pdu.Int("Index", 0)), count = pdu.Int("C", 25);
        // ListingOrder returns copies in listing order, and Index counts positions in that order,
        // not in the order of posting.
        for (const Seek &s : ListingOrder(m_seeks)) {
            if (i >= index && i < index + count) {
                PduText reply("M", "A");
                reply.Int("AI", s.aid).Int("UI", s.uid).Text("UN", s.nick).Word("Variant", s.variant);
                reply.Clock(s.tcBase, s.tcIncrement).Word("MRIG", s.mrig).Word("RT", s.rtype).Int("CM", s.cmask);
                reply.Int("Rating", RatingOf(s.nick, RatingTypeOf(s.rtype)));
                // A range is sent only when it is a real one. The reader sees one Rating, the
                // player's own, or three, with the range after it.
                if (s.low != -1 && s.high > s.low)
                    reply.Int("Rating", s.low).Int("Rating", s.high);
                reply.Int("Index", i);
                SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
            }
            ++i;
        }
        SendPdu(nick, "MatchBroker", EndOfSearch("M", "A", tag));
    } else if (verb == "C") {
        PendingChallenge c;
        // The challenger's own number for the challenge. A refusal repeats it, as there is no
        // server number yet, and a later CC may use it to withdraw.
        c.clientCid = pdu.Int("CI", 0);
        c.from = nick;
        c.to = pdu.Text("UN");
        c.variant = pdu.Text("Variant", "S");
        if (!ReadClock(pdu, c.tcBase, c.tcIncrement)) {
            Event("challenge by " + nick + " refused: time control " + pdu.Text("TC"));
            PduText reply("M", "CA");
            reply.Int("CI", c.clientCid).Word("EC", "RF");
            SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
            return;
        }
        c.mrig = pdu.Text("MRIG", "WBRC");
        c.rtype = pdu.Text("RT", "U");
        c.cmask = pdu.Int("CM", 0);
        User *to = FindUser(c.to);
        std::set<std::string> *theirSquelches = BuddiesOf(c.to, true);
        // An unknown or absent player gives UUI. Challenging oneself and being squelched both give
        // RF, the code a bad clock gets too.
        if (!to || c.to == nick || (theirSquelches && theirSquelches->count(nick))) {
            PduText reply("M", "CA");
            reply.Int("CI", c.clientCid).Word("EC", to ? "RF" : "UUI");
            SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
            return;
        }
        // A challenge between two players who have a game adjourned resumes
        // it: it carries that game's terms, not the challenger's form's.
        if (const ServerGame *kept = AdjournedBetween(nick, c.to)) {
            const bool challengerWhite = kept->ColourOf(nick) == 1;
            c.variant = "S";
            c.tcBase = kept->tcBase;
            c.tcIncrement = kept->tcIncrement;
            c.rtype = kept->rtype;
            c.mrig = challengerWhite ? "WBW" : "WBB";
            // Both colour flags are cleared before one is set, so exactly one is left. If the kept
            // game has 0x20000 and the challenger played white, the result has 0x10000 instead,
            // and the other flags stay.
            c.cmask = (kept->cmask & ~(kWhiteOnly | kBlackOnly)) | (challengerWhite ? kWhiteOnly : kBlackOnly);
        }
        // Refused challenges have returned by now, so a server number goes only to one that is
        // stored.
        c.cid = m_nextCid++;
        m_challenges.push_back(c);
        Event("challenge " + std::to_string(c.cid) + " from " + nick + " to " + c.to);
        PduText reply("M", "CA");
        reply.Int("CI", c.cid).Word("EC", "N");
        SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
        PduText notice("M", "C");
        // The challenged player comes first in both UL and UI, the challenger second. The single
        // Rating is the challenger's, for the type of game offered.
        notice.Int("CI", c.cid).Text("UL", c.to).Text("UL", nick).Int("UI", to->uid);
        notice.Int("UI", FindUser(nick) ? FindUser(nick)->uid : -1)
            .Int("Rating", RatingOf(nick, RatingTypeOf(c.rtype)));
        notice.Word("Variant", c.variant).Clock(c.tcBase, c.tcIncrement).Word("MRIG", c.mrig).Int("CM", c.cmask);
        notice.Word("RT", c.rtype);
        // The notice has no MI, because it answers no request of the player who receives it.
        SendPdu(c.to, "MatchBroker", notice.Str());
    } else if (verb == "ACTION") {
        const std::string action = pdu.Text("A");
        const int cid = pdu.Int("CI", -1), aid = pdu.Int("AI", -1);
        if (action == "AC" || action == "DC") {
            // An answer names the challenger, as the challenge notice did.
            const std::string challenger = pdu.Text("UN");
            // Number, receiver and challenger must all agree, so nobody can answer a challenge
            // made to someone else.
            auto found = std::find_if(m_challenges.begin(), m_challenges.end(), [&](const PendingChallenge &p) {
                return p.cid == cid && p.to == nick && p.from == challenger;
            });
            if (found == m_challenges.end()) {
                PduText reply("M", "RESPONSE");
                reply.Word("Response", "U").Int("CI", cid).Word("EC", "UCI");
                SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
                return;
            }
            // Copied before the erase, since the iterator is invalid afterwards and the terms are
            // still needed to answer and to start the game.
            PendingChallenge c = *found;
            m_challenges.erase(found);
            if (action == "DC") {
                Event("challenge " + std::to_string(cid) + " declined");
                PduText notice("M", "RESPONSE");
                notice.Word("Response", "DC").Int("CI", cid).Text("UN", nick).Text("I", pdu.Text("I"));
                SendPdu(c.from, "MatchBroker", notice.Str());
                return;
            }
            // The adjourned game is looked up afresh at the moment of acceptance. If there is one
            // it is resumed; otherwise a new game starts on the terms of the challenge.
            ServerGame *game = AdjournedBetween(c.from, c.to);
            if (!game) {
                // "WBW" gives the challenger white and "WBB" black. With any other word the number
                // decides: challenge 7 makes the challenger white, challenge 8 black.
                const bool challengerWhite = c.mrig == "WBW" || (c.mrig != "WBB" && c.cid % 2 == 1);
                game = &StartGame(challengerWhite ? c.from : c.to, challengerWhite ? c.to : c.from, c);
            }
            // Both players are told, each with the other's name in UN. Only the one who accepted
            // made this request, so only that reply carries the MI. These replies go out before
            // the game is sent or resumed, so both players have its GI first.
            for (const std::string &who : {nick, c.from}) {
                PduText reply("M", "RESPONSE");
                reply.Word("Response", "AC")
                    .Int("GI", game->gid)
                    .Int("CI", cid)
                    .Text("UN", who == nick ? c.from : nick);
                reply.Word("EC", "N");
                if (who == nick)
                    Tag(reply, tag);
                SendPdu(who, "MatchBroker", reply.Str());
            }
            if (game->status == ServerGame::kAdjourned)
                ResumeGame(*game);
            else
                for (const std::string &who : {game->white, game->black})
                    SendGameTo(who, *game);
        } else if (action == "CC") {
            // The challenger may name the challenge by the server's number or by their own. The
            // test on the sender keeps others from withdrawing it, and when nothing matches
            // nothing is sent.
            auto found = std::find_if(m_challenges.begin(), m_challenges.end(), [&](const PendingChallenge &p) {
                return p.from == nick && (p.cid == cid || p.clientCid == cid);
            });
            if (found != m_challenges.end())
                WithdrawChallenge(found);
        } else if (action == "CA") {
            // The owner's name is part of the test, so a player can remove only their own seeks.
            // No reply is sent either way.
            m_seeks.erase(std::remove_if(m_seeks.begin(), m_seeks.end(),
                                         [&](const Seek &s) { return s.aid == aid && s.nick == nick; }),
                          m_seeks.end());
        } else if (action == "AA") {
            auto found = std::find_if(m_seeks.begin(), m_seeks.end(), [&](const Seek &s) { return s.aid == aid; });
            // A seek that is gone and the player's own seek get the same answer, UAI.
            if (found == m_seeks.end() || found->nick == nick) {
                PduText reply("M", "RESPONSE");
                reply.Word("Response", "U").Int("AI", aid).Word("EC", "UAI");
                SendPdu(nick, "MatchBroker", Tag(reply, tag).Str());
                return;
            }
            // The seek is copied and taken off the list before the game starts, so it cannot be
            // accepted a second time.
            Seek s = *found;
            m_seeks.erase(found);
            // StartGame takes its terms as a challenge, so the seek's are moved into one. It never
            // enters m_challenges.
            PendingChallenge terms;
            terms.variant = s.variant;
            terms.tcBase = s.tcBase;
            terms.tcIncrement = s.tcIncrement;
            terms.rtype = s.rtype;
            terms.cmask = s.cmask;
            // The same rule as for a challenge, seen from the player who posted: seek 5 without a
            // fixed colour gives that player white, seek 6 black.
            const bool advertiserWhite = s.mrig == "WBW" || (s.mrig != "WBB" && s.aid % 2 == 1);
            ServerGame &game = StartGame(advertiserWhite ? s.nick : nick, advertiserWhite ? nick : s.nick, terms);
            // As with a challenge, each player is told the other's name, and only the one who
            // accepted gets the MI.
            for (const std::string &who : {nick, s.nick}) {
                PduText reply("M", "RESPONSE");
                reply.Word("Response", "AA").Int("GI", game.gid).Int("AI", aid).Text("UN", who == nick ? s.nick : nick);
                if (who == nick)
                    Tag(reply, tag);
                SendPdu(who, "MatchBroker", reply.Str());
            }
            SendGameTo(game.white, game);
            SendGameTo(game.black, game);
        }
    }
}

// Serves buddies and squelches with the same code: class S picks the squelches, class B the
// buddies, and replies go out in the class of the request. Without a list for the sender there is
// no reply.
void DevServer::Core::Lists(const std::string &nick, const WirePdu &pdu, const std::string &tag)
{
    const bool squelch = pdu.cls == "S";
    std::set<std::string> *list = BuddiesOf(nick, squelch);
    if (!list)
        return;
    const std::string name = pdu.Text("UN");
    if (pdu.verb == "G") {
        const int index = std::max(0, pdu.Int("Index", 0)), count = pdu.Int("C", 100);
        int i = 0;
        for (const std::string &n : *list) {
            if (i >= index && i < index + count) {
                User *u = FindUser(n);
                const Account *a = m_accounts.Find(n);
                PduText entry(pdu.cls, "D");
                // A listed name may be signed in, only an account, or neither; the uid falls back
                // in that order and ends at -1. Only an account has an avatar to send.
                entry.Int("UI", u ? u->uid : a ? a->uid : -1).Text("UN", n).Text("Avatar", a ? a->avatar : "");
                entry.Flag("B", !squelch).Flag("O", u != nullptr).Flag("Adjourned", false).Int("Index", i);
                SendPdu(nick, "BuddyManager", Tag(entry, tag).Str());
            }
            ++i;
        }
        SendPdu(nick, "BuddyManager", EndOfSearch(pdu.cls, "D", tag));
    } else if (pdu.verb == "A" || pdu.verb == "R") {
        const bool add = pdu.verb == "A";
        // Players cannot list themselves, and a name nobody has is refused with UUI before the
        // list is touched.
        const bool known = KnownName(name) && name != nick;
        if (known) {
            if (add && list->size() < 500)
                list->insert(name);
            else if (!add)
                list->erase(name);
            // Called after the list has been handled, so that it sees the new state.
            AccountChanged(nick);
        }
        PduText reply(pdu.cls, add ? "AA" : "RA");
        reply.Text("UN", name).Word("EC", known ? "N" : "UUI");
        SendPdu(nick, "BuddyManager", Tag(reply, tag).Str());
    }
}

// Offers the client each patch for its application that is newer than the version it reports, in
// the order of m_patches, and then the end marker.
void DevServer::Core::Patches(const std::string &nick, const WirePdu &pdu, const std::string &tag)
{
    if (pdu.verb != "G")
        return;
    const std::string app = pdu.Text("AN"), version = pdu.Text("V");
    int i = 0;
    for (const PatchInfo &p : m_patches) {
        // A request without V compares as version 0, so every patch with a number above 0 in its
        // version is offered.
        if (p.app != app || !VersionBefore(version, p.version))
            continue;
        PduText reply("P", "D");
        reply.Text("V", p.version).Text("VT", p.versionTag).Text("AN", p.app).Text("I", p.information);
        reply.Flag("Required", p.required).Int("S", (long long)p.content.size());
        reply.Text("D", "http://" + m_options.address + "/patches/" + p.file).Text("Details", p.details);
        // Only patches that are offered are counted, so Index runs from 0 without gaps.
        reply.Int("Index", i++);
        SendPdu(nick, "PatchManager", Tag(reply, tag).Str());
    }
    SendPdu(nick, "PatchManager", EndOfSearch("P", "D", tag));
}

} // namespace devserver
