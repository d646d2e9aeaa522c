/*
 * Fixed sample records are built in memory here for a made-up lobby. Three local builders fill the
 * fields most records share, and the public functions call them and then overwrite whatever a case
 * needs different. Nothing is kept between calls, so a caller may change what it gets. Ids of
 * people agree between the player, buddy, adjourned and challenge samples, so a change to one of
 * them has to be carried through the others.
 */
#include "online/lobby/LobbyFixtures.h"

namespace lobbyfixtures {

namespace {

// The three flags follow the rating in the order buddy, guest, online; a row ending in "0, false,
// true" is therefore an online guest who is no buddy.
UserData User(int uid, const std::string &name, int rating, bool buddy = false, bool guest = false, bool online = true)
{
    UserData u;
    u.uid = uid;
    u.uname = name;
    u.rating = rating;
    u.rtype = RT_Standard;
    u.buddy = buddy;
    u.guest = guest;
    u.online = online;
    return u;
}

// Times are stored in hundredths of a second: 5 minutes and 3 seconds become {30000, 300}. The uid
// is derived from the seek's number, 201 for seek 1, and does not match Players(); a sample that
// needs a real one sets it afterwards, as OwnSeek does.
Advertisement Seek(int aid, const std::string &name, int rating, int minutes, int seconds, int cmask, int low, int high)
{
    Advertisement a;
    a.aid = aid;
    a.uname = name;
    a.uid = 200 + aid;
    a.rating_advertiser = rating;
    a.variant = V_Standard;
    a.tcontrol = {minutes * 6000, seconds * 100};
    a.cmask = cmask;
    // The rating type follows the mask, so the two cannot disagree in a sample.
    a.rtype = (cmask & CM_Rated) ? RT_Standard : RT_Unrated;
    a.rrange = {low, high};
    return a;
}

// Each game gets two uids of its own from its number: game 11 has 322 and 323, game 12 has 324 and
// 325. Labels join name and rating, as in "Elena(1895)".
GameData Game(int gid, const std::string &white, int whiteRating, const std::string &black, int blackRating,
              int minutes, int seconds, bool viewable)
{
    GameData g;
    g.gid = gid;
    g.variant = V_Standard;
    g.tcontrol = {minutes * 6000, seconds * 100};
    g.uid_white = 300 + gid * 2;
    g.uid_black = 301 + gid * 2;
    g.ulabel_white = white + "(" + std::to_string(whiteRating) + ")";
    g.ulabel_black = black + "(" + std::to_string(blackRating) + ")";
    g.rating_white = whiteRating;
    g.rating_black = blackRating;
    g.gstatus = GS_Playing;
    g.cmask = viewable ? CM_Viewable : CM_Unviewable;
    return g;
}

} // namespace

std::vector<UserData> Players()
{
    return {
        User(kOwnUid, kOwnNick, 1540), User(102, "bjorn", 1610),       User(103, "Celia", 1720, true),
        User(104, "dmitri", 1330),     User(105, "Elena", 1895, true), User(106, "Farid", 1470),
        User(107, "Greta", 1820),      User(108, "Hugo", 1210),        User(109, "guest-4821", 0, false, true),
        User(110, "Ivo", 2010),        User(111, "Jana", 1655),        User(112, "guest-1377", 0, false, true),
        User(113, "Kofi", 1580),       User(114, "Lena", 1390),        User(115, "Marek", 1760),
    };
}

std::vector<UserData> ManyPlayers(int count)
{
    // There must be 16 stems, as the index below is i % 16.
    static const char *const kStems[] = {"ash",  "birch",   "cedar", "dune",  "ember", "fjord",  "grove", "heath",
                                         "isle", "juniper", "knoll", "larch", "moss",  "nettle", "oak",   "pine"};
    std::vector<UserData> players;
    for (int i = 0; i < count; ++i) {
        // Players 5, 16, 27 and so on are guests. The others take a stem and a round number, with
        // an x on every third index: 17 is "birch2", 18 is "cedar2x". No name comes twice, and the
        // same count gives the same list.
        const bool guest = i % 11 == 5;
        std::string name = guest ? "guest-" + std::to_string(1000 + i)
                                 : std::string(kStems[i % 16]) + std::to_string(i / 16 + 1) + (i % 3 ? "" : "x");
        // Ratings run from 900 to 2299 and repeat only after 1400 players; player 40 gets 900 +
        // 1480 % 1400 = 980.
        players.push_back(User(1000 + i, name, 900 + (i * 37) % 1400, i % 13 == 0, guest));
    }
    return players;
}

std::vector<std::string> Channels() { return {"common", "blitz", "beginners"}; }

std::vector<ChatSample> ChatLines()
{
    // Every sender is in Players() and every channel named is in Channels().
    return {
        {"common", "Celia", "Good evening, everybody!"},
        {"common", "bjorn", "Anyone up for a five-minute game?"},
        {"common", kOwnNick, "I am, after this one."},
        {"common", "Elena",
         "The endgame in the last round was instructive: the rook belongs behind the passed pawn, "
         "whichever side the pawn is on."},
        {"", "Greta", "Fancy a rematch later?"},
        {"blitz", "Ivo", "Three-minute games only in here, please."},
        {"common", "dmitri", "Does the clock stop when the connection drops?"},
        {"common", "Marek", "It does not, so keep an eye on it."},
    };
}

std::vector<Advertisement> Advertisements()
{
    return {
        Seek(1, "Celia", 1720, 5, 3, CM_Rated | CM_Viewable, 1400, 2000),
        Seek(2, "bjorn", 1610, 10, 0, CM_Rated | CM_Viewable | CM_WhiteOnly, 1500, 1800),
        Seek(3, "Hugo", 1210, 15, 10, CM_Unrated | CM_Viewable, 0, 9999),
        Seek(4, "Ivo", 2010, 3, 2, CM_Rated | CM_Unviewable | CM_BlackOnly, 1800, 2400),
        Seek(5, "guest-4821", 0, 5, 0, CM_Unrated | CM_Viewable, -1, -1),
    };
}

Advertisement OwnSeek()
{
    // The builder would give uid 201, which is Celia's in Advertisements(), so the user's own id
    // replaces it.
    Advertisement a = Seek(1, kOwnNick, 1540, 10, 5, CM_Rated | CM_Viewable, 1200, 1900);
    a.uid = kOwnUid;
    return a;
}

std::vector<GameData> Games()
{
    return {
        Game(11, "Elena", 1895, "Ivo", 2010, 15, 10, true),   Game(12, "Farid", 1470, "Kofi", 1580, 5, 3, true),
        Game(13, "Jana", 1655, "Marek", 1760, 3, 2, false),   Game(14, "guest-1377", 0, "Lena", 1390, 10, 0, true),
        Game(15, "Greta", 1820, "dmitri", 1330, 30, 0, true), Game(16, "Nora", 1505, "Oskar", 1490, 1, 1, true),
    };
}

std::vector<UserData> Buddies()
{
    // Nora and Oskar are offline and so missing from Players(), while Celia and Elena keep the ids
    // they have there.
    return {User(103, "Celia", 1720, true), User(105, "Elena", 1895, true), User(120, "Nora", 1505, true, false, false),
            User(121, "Oskar", 1490, true, false, false)};
}

std::vector<UserData> Squelches()
{
    UserData spam = User(130, "Spammer", 900, false, false, false);
    spam.squelch = true;
    UserData guest = User(131, "guest-9999", 0, false, true);
    guest.squelch = true;
    return {spam, guest};
}

std::vector<GameData> AdjournedGames()
{
    std::vector<GameData> games = {Game(21, kOwnNick, 1540, "Celia", 1720, 15, 10, true),
                                   Game(22, "Nora", 1505, kOwnNick, 1540, 30, 0, true),
                                   Game(23, "Farid", 1470, kOwnNick, 1540, 5, 3, false)};
    // The opponents get their ids from Players() and Buddies() in place of the derived ones.
    games[0].uid_black = 103;
    games[1].uid_white = 120;
    games[2].uid_white = 106;
    for (GameData &g : games) {
        g.gstatus = GS_Adjourned;
        // The flag is added to the mask, so the third game stays unviewable.
        g.cmask |= CM_Adjourned;
        // The server labels adjourned games by name alone.
        g.ulabel_white = g.ulabel_white.substr(0, g.ulabel_white.find('('));
        // "Celia(1720)" becomes "Celia"; a label without a bracket would stay whole.
        g.ulabel_black = g.ulabel_black.substr(0, g.ulabel_black.find('('));
    }
    return games;
}

Challenge ReceivedChallenge()
{
    Challenge c;
    c.cid = 7;
    c.uname = "Greta";
    c.uid = 107;
    c.rating_challenger = 1820;
    c.uname_opponent = kOwnNick;
    c.uid_opponent = kOwnUid;
    c.variant = V_Standard;
    c.tcontrol = {5 * 6000, 3 * 100};
    // The colour is given twice, here and as CM_WhiteOnly in the mask; change both together.
    c.mrig = MRIG_WillBeWhite;
    c.rtype = RT_Standard;
    c.cmask = CM_WhiteOnly | CM_Rated | CM_Viewable;
    return c;
}

Profile OwnProfile()
{
    // The values fill Profile by position, ending in rating, won, lost and drawn, so a reordered
    // struct needs these lists reordered too.
    return {kOwnNick,
            "Avatar9",
            "anna@example.org",
            "Club player from the coast. I like the Caro-Kann and long endgames; happy to play anyone.",
            1540,
            42,
            31,
            9};
}

Profile OtherProfile()
{
    return {"Greta", "Avatar14", "greta@example.org", "Blitz addict. Say hello before you challenge me!", 1820, 118,
            87,      20};
}

} // namespace lobbyfixtures
