#pragma once

// The records of the online protocol.
//
// Every PDU and every chat or login event the client receives becomes one
// Message, whose message_data points at a typed record derived from
// Aggregate (a user, a game, a seek, a challenge, ...). The same records go
// the other way: the lobby fills a UserCriteria, GameCriteria,
// Advertisement or Challenge to describe a search or an offer, and the
// sender turns its fields into PDU fields.
//
// Field names are the labels the debug dump prints. Each record starts at
// the values a receiver gives a fresh slot (Reset restores them): -1 for
// ids, ratings and time controls that are not set, 0 for enumerations,
// empty texts, false flags.

#include "online/protocol/MoveHistory.h"
#include "online/protocol/PduKeywords.h"
#include "online/protocol/PositionRecord.h"
#include "online/protocol/ProtocolTypes.h"

#include <string>

enum AggregateType : int {
    AT_GameState = 0,
    AT_Advertisement = 1,
    AT_Challenge = 2,
    AT_UserData = 3,
    AT_UserExtendedData = 4,
    AT_GameData = 5,
    AT_UserCriteria = 6,
    AT_GameCriteria = 7,
    AT_ActionResponse = 8,
    AT_TournamentData = 9,
    AT_StringMessage = 10,
    AT_ChatMessage = 11,
    AT_PatchData = 12,
    // The element records of UserExtendedData; never delivered on their own.
    AT_Results = 13,
    AT_TournamentResults = 14,
};

class Aggregate {
public:
    virtual ~Aggregate() = default;
    virtual AggregateType GetType() const = 0;

protected:
    Aggregate() = default;
    Aggregate(const Aggregate &) = default;
    Aggregate &operator=(const Aggregate &) = default;
};

template <AggregateType kType> class AggregateOf : public Aggregate {
public:
    static constexpr AggregateType kAggregateType = kType;
    AggregateType GetType() const override { return kType; }
};

// A seek: an open offer of a game.
struct Advertisement : AggregateOf<AT_Advertisement> {
    int aid = -1;
    int uid = -1;
    std::string uname;
    int rating_advertiser = -1;
    int variant = V_Unspecified;
    TimeControl tcontrol;
    int mrig = MRIG_Unspecified;
    int rtype = RT_Unspecified;
    RatingRange rrange;
    int cmask = 0;

    void Reset() { *this = Advertisement(); }
};

// A game offered to one user.
struct Challenge : AggregateOf<AT_Challenge> {
    int cid = -1;
    std::string uname; // the challenger
    int uid = -1;
    int rating_challenger = -1;
    std::string uname_opponent; // the challenged user
    int uid_opponent = -1;
    int variant = V_Unspecified;
    TimeControl tcontrol;
    int mrig = MRIG_Unspecified;
    int rtype = RT_Unspecified;
    int cmask = 0;

    void Reset() { *this = Challenge(); }
};

// One user, in search results and in buddy or squelch lists.
struct UserData : AggregateOf<AT_UserData> {
    int uid = -1;
    std::string uname;
    int ustatus = US_Unspecified;
    std::string ulabel;
    int rtype = RT_Unspecified;
    int rating = -1;
    std::string avatar;
    bool online = false;
    bool adjourned = false;
    bool guest = false;
    bool buddy = false;
    bool squelch = false;
    bool computer = false;

    void Reset() { *this = UserData(); }
};

// A user's profile. The entries in use are those before the first rtypes
// entry that is 0.
struct UserExtendedData : AggregateOf<AT_UserExtendedData> {
    static constexpr int kEntries = 6;

    std::string pprofile;
    std::string avatar;
    std::string email;
    int rtypes[kEntries] = {};
    int ratings[kEntries] = {};
    Results results[kEntries];
    TournamentResults tresults[kEntries];

    int EntriesInUse() const;
    void Reset() { *this = UserExtendedData(); }
};

// One game of a game search (the adjourned-games list, for one).
struct GameData : AggregateOf<AT_GameData> {
    int gid = -1;
    int variant = V_Unspecified;
    TimeControl tcontrol;
    int mrig = MRIG_Unspecified;
    int rtype = RT_Unspecified;
    int uid_white = -1;
    int uid_black = -1;
    std::string ulabel_white;
    std::string ulabel_black;
    int rating_white = 0;
    int rating_black = 0;
    int gstatus = GS_Unspecified;
    std::string result;
    int cmask = 0;

    void Reset() { *this = GameData(); }
};

// What a user search asks for.
struct UserCriteria : AggregateOf<AT_UserCriteria> {
    int uid = -1;
    std::string uname;
    int ustatus = US_Unspecified;
    int rtype = RT_Unspecified; // sent with rrange only when not 0
    RatingRange rrange;
    int gid_observing = -1;
    int cmask = 0;
};

// What a game search asks for.
struct GameCriteria : AggregateOf<AT_GameCriteria> {
    int gid = -1;
    int gs = GS_Unspecified;
    int variant = V_Unspecified;
    TimeControl tcontrol;
    int mrig = MRIG_Unspecified; // not sent
    int rtype = RT_Unspecified;  // sent with rrange only when not 0
    RatingRange rrange;
    std::string uname;
    int uid = -1;
    int cmask = 0;
};

// The answer to an action, from the match broker or a tournament.
struct ActionResponse : AggregateOf<AT_ActionResponse> {
    int action = ACTION_Unspecified;
    int response = RESPONSE_Unspecified;
    std::string uname;
    int uid = -1;
    int gid = -1;
    int cid = -1;
    int aid = -1;
    int tid = -1;
    std::string information;

    void Reset() { *this = ActionResponse(); }
};

struct TournamentData : AggregateOf<AT_TournamentData> {
    int tid = -1;
    int tflags = TF_SingleElimination;
    std::string tdescription;
    int rtype = RT_Unspecified;
    RatingRange rrange;
    int cmask = 0;
    TimeControl tcontrol;
    int variant = V_Unspecified;
    int tplayers = -1;

    void Reset() { *this = TournamentData(); }
};

// A text: the message of the day, the login name, an error text.
struct StringMessage : AggregateOf<AT_StringMessage> {
    std::string s;

    void Reset() { *this = StringMessage(); }
};

struct ChatMessage : AggregateOf<AT_ChatMessage> {
    std::string from; // sender
    std::string to;   // recipient: a nick or a channel
    std::string msg;

    void Reset() { *this = ChatMessage(); }
};

// One patch offered by the patch manager.
struct PatchData : AggregateOf<AT_PatchData> {
    int index = 0;
    int count = 0;
    std::string version;
    std::string vtag;
    std::string aname;
    std::string information;
    bool required = false;
    int size = 0;
    std::string download;
    std::string details;

    void Reset() { *this = PatchData(); }
};

// One online game as this client knows it: kept by the connection, one per
// game id, and kept in step by the moves sent and the updates received.
struct GameState : AggregateOf<AT_GameState> {
    int gid = -1;
    int cid = -1;
    int aid = -1;
    int tid = -1;
    int count = 0; // half-moves played so far
    int variant = V_Standard;
    int mrig = MRIG_Unspecified; // this client's role
    int rtype = RT_Unspecified;
    TimeControl tcontrol{0, 0};
    std::string ul_white;
    std::string ul_black;
    int uid_white = -1;
    int uid_black = -1;
    int rating_white = -1;
    int rating_black = -1;
    int sop = SOP_NoGameYet;
    int time_white = 0; // clocks: time left
    int time_black = 0;
    std::string result;
    int result_code = RC_Unspecified;
    std::string information;
    PositionRecord position = {}; // meaningful after the first update with a position
    CoordMove last_move;          // empty when there is none
    int gamestatus = GS_Unspecified;
    int cmask = 0;
    MoveHistory history;

    void Reset() { *this = GameState(); }
};

// One received event, queued for the online view.
struct Message {
    enum Code : int {
        GameUpdate = 0,
        SearchResult = 1,
        AsyncNotification = 2,
        Response = 3,
        ChatString = 4,
        ServerInformationalString = 5,
        TournamentAvailableRequest = 6,
        ListAddAck = 7,
        ListRemoveAck = 8,
        AdvertisementPostAck = 9,
        ChallengeAck = 10,
        MessageOfTheDay = 11,
        LoginSuccessful = 12,
        IrcNumberedResponse = 13,
        DrawOffer = 14,
        TakebackRequest = 15,
        TakebackDecline = 16,
        Error = 17,
    };

    int message_code = GameUpdate;
    int ErrorCode = ErrorNone; // the PDU's EC, or the error of an event
    int ID = -1;               // the game concerned
    std::string MessageId;     // the tag of the request this answers
    int nbr = 0;               // IRC reply number, or the index of a search result
    Aggregate *message_data = nullptr;

    void Reset() { *this = Message(); }
};

// The name of a message code as the log writes it ("????" for others).
const char *MessageCodeName(int code);
