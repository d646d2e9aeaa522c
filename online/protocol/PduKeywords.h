#pragma once

// The words of the server protocol.
//
// Every code a PDU carries as a word (its class, its verb, each field key
// and the value of every enumerated field) is translated through one of the
// constant tables below. A table entry holds the code, the word on the wire
// and the enumerator name that the debug log prints for the value.
//
// Looking a word up in text takes, of all the table's words that begin the
// text, the longest one ("RESULT" wins over "R", "Unrated" over "U"), with
// case counted and no look at what follows the word. The enumerations are
// plain ints on purpose: records and PDUs hold them as ints, and a value the
// server sends that has no name must still fit.

#include <span>

struct Keyword {
    int code;
    const char *word; // on the wire
    const char *name; // enumerator name, for the debug log
};

using KeywordTable = std::span<const Keyword>;

// Of the words of `table` that begin the text at *cursor, the longest; on a
// match the code is stored, the cursor moves past the word and past the
// separators behind it, and the result is true. Otherwise nothing moves.
bool LookupKeyword(const char **cursor, int *code, KeywordTable table);
// The wire word of a code, or null when the table has no such code.
const char *KeywordText(int code, KeywordTable table);
// The enumerator name of a code, or null.
const char *KeywordName(int code, KeywordTable table);

// ---- Classes and verbs ----------------------------------------------------

enum PduClass : int { PC_G = 0, PC_M = 1, PC_T = 2, PC_B = 3, PC_P = 4, PC_I = 5, PC_S = 6, PC_D = 7 };

// One numbering over every class; each class has its own table of words
// (B and S share one). Class D has no verb.
enum PduVerb : int {
    // game (G)
    GV_V = 0,
    GV_S = 1,
    GV_H = 2,
    GV_G = 3,
    GV_M = 4,
    GV_W = 5,
    GV_RESULT = 6,
    GV_R = 7,
    GV_GOTO = 8,
    GV_A = 9,
    GV_P = 10,
    GV_K = 11,
    GV_ACTION = 12,
    // match broker (M)
    MV_US = 13,
    MV_UD = 14,
    MV_UGED = 15,
    MV_ED = 16,
    MV_GS = 17,
    MV_GD = 18,
    MV_AS = 19,
    MV_AP = 20,
    MV_APA = 21,
    MV_A = 22,
    MV_C = 23,
    MV_CA = 24,
    MV_ACTION = 25,
    MV_RESPONSE = 26,
    // information (I)
    IV_N = 27,
    IV_R = 28,
    IV_GR = 29,
    // buddy and squelch lists (B, S)
    LV_D = 30,
    LV_DU = 31,
    LV_AA = 32,
    LV_RA = 33,
    LV_A = 34,
    LV_R = 35,
    LV_G = 36,
    // tournaments (T)
    TV_S = 37,
    TV_C = 38,
    TV_A = 39,
    TV_D = 40,
    TV_RESPONSE = 41,
    // patches (P)
    PV_G = 42,
    PV_D = 43,
};

extern const KeywordTable kClassWords;
// The verb table of a class (G's for any class outside 0-6); empty for D.
KeywordTable VerbTableFor(int pduClass);

// ---- Fields ---------------------------------------------------------------

enum PduField : int {
    PF_GI = 1,
    PF_AI = 2,
    PF_CI = 3,
    PF_Variant = 4,
    PF_MRIG = 5,
    PF_SOP = 6,
    PF_UL = 7,
    PF_UN = 8,
    PF_UI = 9,
    PF_US = 10,
    PF_R = 11,
    PF_RT = 12,
    PF_Rating = 13,
    PF_Result = 14,
    PF_I = 15,
    PF_T = 16,
    PF_M = 17,
    PF_C = 18,
    PF_P = 19,
    PF_TC = 20,
    PF_CM = 21,
    PF_V = 22,
    PF_MT = 23,
    PF_O = 24,
    PF_Adjourned = 25,
    PF_Required = 26,
    PF_S = 27,
    PF_D = 28,
    PF_Details = 29,
    PF_MI = 30,
    PF_EC = 31,
    PF_EM = 32,
    PF_Index = 33,
    PF_A = 34,
    PF_RC = 35,
    PF_Response = 36,
    PF_GS = 37,
    PF_G = 38,
    PF_B = 39,
    PF_Squelch = 40,
    PF_Computer = 41,
    PF_TI = 42,
    PF_TF = 43,
    PF_TD = 44,
    PF_TP = 45,
    PF_VT = 46,
    PF_AN = 47,
    PF_RESULTS = 48,
    PF_TR = 49,
    PF_PP = 50,
    PF_Avatar = 51,
    PF_Email = 52,
};
inline constexpr int kPduFieldCount = 52;

enum class FieldForm : unsigned char {
    Integer,
    Flag,
    Keyword,
    Text,
    Move,
    Position,
    TimeControl,
};

struct PduFieldInfo {
    PduField code;
    const char *key;
    FieldForm form;      // of one value; a list holds values of this form
    int capacity;        // 1 for a single value
    KeywordTable values; // for keyword fields
};

// Field keys in code order, for LookupKeyword.
extern const KeywordTable kFieldKeys;
// The description of a field, or null for a code outside 1-52.
const PduFieldInfo *FieldInfo(int code);

// ---- Value tables ---------------------------------------------------------

enum MyRoleInGame : int {
    MRIG_Unspecified = 0,
    MRIG_NotPlaying = 1,
    MRIG_PlayingUnspecifiedColor = 2,
    MRIG_PlayingWhite = 3,
    MRIG_PlayingBlack = 4,
    MRIG_WillBeWhite = 5,
    MRIG_WillBeBlack = 6,
    MRIG_WillBeRandomColor = 7,
    MRIG_Observing = 8,
    MRIG_R = 9,
};

enum RatingType : int {
    RT_Unspecified = 0,
    RT_Bullet = 1,
    RT_Blitz = 2,
    RT_Standard = 3,
    RT_Unrated = 4,
    RT_AllRatings = 5,
};

// R_Unspecified has no word and cannot be sent.
enum Request : int {
    R_Unspecified = 0,
    R_Draw = 1,
    R_Abort = 2,
    R_Adjourn = 3,
    R_Resign = 4,
    R_Forfeit = 5,
    R_Refresh = 6,
    R_LF = 7,
    R_Takeback = 8,
    R_DeclineTakeback = 9,
};

enum StateOfPlay : int {
    SOP_NoGameYet = 0,
    SOP_Result = 1,
    SOP_Go = 2,
    SOP_MoveSent = 3,
    SOP_Wait = 4,
    SOP_ServerCommunicationProblem = 5,
    SOP_Standby = 6,
};

enum UserStatus : int {
    US_Unspecified = 0,
    US_Playing = 1,
    US_Idle = 2,
    US_Viewing = 3,
    US_Away = 4,
};

enum Variant : int {
    V_Unspecified = 0,
    V_Standard = 1,
    V_FischerRandom = 2,
    V_Loser = 3,
    V_Blindfold = 4,
    V_OddsDraw = 5,
    V_OddsPawnAndMove = 6,
    V_OddsPawnAndTwo = 7,
    V_OddsKnight = 8,
    V_OddsRook = 9,
    V_OddsQueen = 10,
};

enum ErrorCode : int {
    ErrorNone = 0,
    ErrorSyntax = 1,
    ErrorMTLookup = 2,
    ErrorParameterMissing = 3,
    ErrorParameterValue = 4,
    ErrorParameterIntValue = 5,
    ErrorParameterEnumValue = 6,
    ErrorParameterStringValue = 7,
    ErrorEndOfSearch = 8,
    ErrorLoginFailed = 9,
    ErrorTimeout = 10,
    ErrorNotLoggedIn = 11,
    ErrorContext = 12,
    ErrorVersionIncompatible = 13,
    ErrorUnknownGameId = 14,
    ErrorUnknownUserId = 15,
    ErrorUnknownChallengeId = 16,
    ErrorUnknownAdvertisementId = 17,
    ErrorRequestFailed = 18,
    ErrorJoinFailed = 19,
    ErrorCreateFailed = 20,
    ErrorUnknownError = 21,
    ErrorUnspecifiedError = 22,
    ErrorServerFailed = 23,
    ErrorClientFailed = 24,
    ErrorCriteriaNotFilled = 25,
};

enum Action : int {
    ACTION_Unspecified = 0,
    ACTION_JoinTournament = 1,
    ACTION_LeaveTournament = 2,
    ACTION_CancelChallenge = 3,
    ACTION_CancelAdvertisement = 4,
    ACTION_AcceptChallenge = 5,
    ACTION_AcceptAdvertisement = 6,
    ACTION_DeclineChallenge = 7,
    ACTION_ObserverStart = 8,
    ACTION_ObserveEnd = 9,
    ACTION_SaveGame = 10,
    ACTION_ReleaseGame = 11,
    ACTION_Takeback = 12,
    ACTION_DeclineTakeback = 13,
};

enum ResultCode : int {
    RC_Unspecified = 0,
    RC_Draw50Move = 1,
    RC_DrawInsufficient = 2,
    RC_DrawRepitition = 3,
    RC_DrawMutual = 4,
    RC_DrawStalemate = 5,
    RC_WhiteWinsResign = 6,
    RC_WhiteWinsMate = 7,
    RC_WhiteWinsForfeit = 8,
    RC_BlackWinsResign = 9,
    RC_BlackWinsMate = 10,
    RC_BlackWinsForfeit = 11,
    RC_Unknown = 12,
    RC_Adjourned = 13,
};

enum Response : int {
    RESPONSE_Unspecified = 0,
    RESPONSE_Error = 1,
    RESPONSE_LoggedIn = 2,
    RESPONSE_LoggedOut = 3,
    RESPONSE_NoSearchResults = 4,
    RESPONSE_CreateTournament = 5,
    RESPONSE_JoinTournament = 6,
    RESPONSE_LeaveTournament = 7,
    RESPONSE_CancelChallenge = 8,
    RESPONSE_CancelAdvertisement = 9,
    RESPONSE_AcceptChallenge = 10,
    RESPONSE_AcceptAdvertisement = 11,
    RESPONSE_DeclineChallenge = 12,
    RESPONSE_ObserverStart = 13,
    RESPONSE_ObserveEnd = 14,
    RESPONSE_SaveGame = 15,
    RESPONSE_ReleaseGame = 16,
};

enum GameStatus : int {
    GS_Unspecified = 0,
    GS_Playing = 1,
    GS_Adjourned = 2,
    GS_Finished = 3,
    GS_Saved = 4,
};

// Carried as a plain integer (field TF); only 0 has a name.
enum TournamentFlags : int { TF_SingleElimination = 0 };

// Bits of the integer field CM. 0x8000 is not used.
enum CriteriaMask : int {
    CM_GuestOnly = 0x1,
    CM_GuestProhibited = 0x2,
    CM_ComputerOnly = 0x4,
    CM_ComputerProhibited = 0x8,
    CM_BuddyOnly = 0x10,
    CM_BuddyProhibited = 0x20,
    CM_SquelchOnly = 0x40,
    CM_SquelchProhibited = 0x80,
    CM_Rated = 0x100,
    CM_Unrated = 0x200,
    CM_Viewable = 0x400,
    CM_Unviewable = 0x800,
    CM_Adjourned = 0x1000,
    CM_Complete = 0x2000,
    CM_InProgress = 0x4000,
    CM_WhiteOnly = 0x10000,
    CM_BlackOnly = 0x20000,
    CM_OnlineOnly = 0x40000,
    CM_OfflineOnly = 0x80000,
};

extern const KeywordTable kRoleWords;        // MRIG
extern const KeywordTable kRatingTypeWords;  // RT
extern const KeywordTable kRequestWords;     // R
extern const KeywordTable kStateOfPlayWords; // SOP
extern const KeywordTable kUserStatusWords;  // US
extern const KeywordTable kVariantWords;     // Variant
extern const KeywordTable kErrorCodeWords;   // EC
extern const KeywordTable kActionWords;      // A
extern const KeywordTable kResultCodeWords;  // RC
extern const KeywordTable kResponseWords;    // Response
extern const KeywordTable kGameStatusWords;  // GS
// The named bits of CriteriaMask, lowest first (code = bit, word = name).
extern const KeywordTable kCriteriaBits;
