/*
 * Maps the protocol's words to numeric codes and back, and describes the form, capacity and value
 * words of each PDU field. A reader picks a verb table by class with VerbTableFor, or a field's
 * value words through FieldInfo, and passes it to LookupKeyword, which moves the text cursor past
 * the word; a writer passes the same table to KeywordText. The tables are constant data built at
 * compile time, so no function here keeps state between calls. One word can carry different codes
 * in different tables, so a code means something only together with the table it came from.
 */
#include "online/protocol/PduKeywords.h"

#include "online/protocol/PduText.h"

#include <array>
#include <cstring>

namespace {

constexpr Keyword kClasses[] = {
    {PC_G, "G", "G"}, {PC_M, "M", "M"}, {PC_T, "T", "T"}, {PC_B, "B", "B"},
    {PC_P, "P", "P"}, {PC_I, "I", "I"}, {PC_S, "S", "S"}, {PC_D, "D", "D"},
};

// This table serves twice: as the verbs of class G and, through kFields, as the value words of the
// field MT. A word changed or added here therefore changes both. G is a prefix of GOTO, and R of
// RESULT, which LookupKeyword settles by length, so the order of the rows does not matter.
constexpr Keyword kGameVerbs[] = {
    {GV_V, "V", "V"},
    {GV_S, "S", "S"},
    {GV_H, "H", "H"},
    {GV_G, "G", "G"},
    {GV_M, "M", "M"},
    {GV_W, "W", "W"},
    {GV_RESULT, "RESULT", "RESULT"},
    {GV_R, "R", "R"},
    {GV_GOTO, "GOTO", "GOTO"},
    {GV_A, "A", "A"},
    {GV_P, "P", "P"},
    {GV_K, "K", "K"},
    {GV_ACTION, "ACTION", "ACTION"},
};

// Several words recur in other classes with other codes: A is MV_A here, GV_A in the game table,
// LV_A in the list table and TV_A in the tournament table. The class has to be known before the
// verb is looked up.
constexpr Keyword kBrokerVerbs[] = {
    {MV_US, "US", "US"},
    {MV_UD, "UD", "UD"},
    {MV_UGED, "UGED", "UGED"},
    {MV_ED, "ED", "ED"},
    {MV_GS, "GS", "GS"},
    {MV_GD, "GD", "GD"},
    {MV_AS, "AS", "AS"},
    {MV_AP, "AP", "AP"},
    {MV_APA, "APA", "APA"},
    {MV_A, "A", "A"},
    {MV_C, "C", "C"},
    {MV_CA, "CA", "CA"},
    {MV_ACTION, "ACTION", "ACTION"},
    {MV_RESPONSE, "RESPONSE", "RESPONSE"},
};

constexpr Keyword kInfoVerbs[] = {{IV_N, "N", "N"}, {IV_R, "R", "R"}, {IV_GR, "GR", "GR"}};

// Shared by classes B and S, see VerbTableFor; a verb added for one of them is accepted for the
// other too.
constexpr Keyword kListVerbs[] = {
    {LV_D, "D", "D"}, {LV_DU, "DU", "DU"}, {LV_AA, "AA", "AA"}, {LV_RA, "RA", "RA"},
    {LV_A, "A", "A"}, {LV_R, "R", "R"},    {LV_G, "G", "G"},
};

constexpr Keyword kTournamentVerbs[] = {
    {TV_S, "S", "S"}, {TV_C, "C", "C"}, {TV_A, "A", "A"}, {TV_D, "D", "D"}, {TV_RESPONSE, "RESPONSE", "RESPONSE"},
};

constexpr Keyword kPatchVerbs[] = {{PV_G, "G", "G"}, {PV_D, "D", "D"}};

constexpr Keyword kRoles[] = {
    {MRIG_Unspecified, "U", "MRIG_Unspecified"},
    {MRIG_NotPlaying, "NP", "MRIG_NotPlaying"},
    {MRIG_PlayingUnspecifiedColor, "PUC", "MRIG_PlayingUnspecifiedColor"},
    {MRIG_PlayingWhite, "PW", "MRIG_PlayingWhite"},
    {MRIG_PlayingBlack, "PB", "MRIG_PlayingBlack"},
    {MRIG_WillBeWhite, "WBW", "MRIG_WillBeWhite"},
    {MRIG_WillBeBlack, "WBB", "MRIG_WillBeBlack"},
    {MRIG_WillBeRandomColor, "WBRC", "MRIG_WillBeRandomColor"},
    {MRIG_Observing, "O", "MRIG_Observing"},
    {MRIG_R, "R", "MRIG_R"},
};

// Short and long words are mixed, and some short ones begin a long one: "Bullet" also starts with
// B, the word for RT_Blitz. Length decides, 6 characters against 1, so the result is RT_Bullet;
// likewise "Unrated" beats U.
constexpr Keyword kRatingTypes[] = {
    {RT_Unspecified, "U", "RT_Unspecified"},
    {RT_Bullet, "Bullet", "RT_Bullet"},
    {RT_Blitz, "B", "RT_Blitz"},
    {RT_Standard, "S", "RT_Standard"},
    {RT_Unrated, "Unrated", "RT_Unrated"},
    {RT_AllRatings, "AR", "RT_AllRatings"},
};

// R_Unspecified has no word, so it can be neither sent nor received.
constexpr Keyword kRequests[] = {
    {R_Draw, "D", "R_Draw"},
    {R_Abort, "Abort", "R_Abort"},
    {R_Adjourn, "A", "R_Adjourn"},
    {R_Resign, "Resign", "R_Resign"},
    {R_Forfeit, "F", "R_Forfeit"},
    {R_Refresh, "R", "R_Refresh"},
    {R_LF, "LF", "R_LF"},
    {R_Takeback, "T", "R_Takeback"},
    {R_DeclineTakeback, "DT", "R_DeclineTakeback"},
};

// The words are case sensitive: "Result" is the state here, while the game verb is spelled
// "RESULT".
constexpr Keyword kStatesOfPlay[] = {
    {SOP_NoGameYet, "NGY", "SOP_NoGameYet"},
    {SOP_Result, "Result", "SOP_Result"},
    {SOP_Go, "G", "SOP_Go"},
    {SOP_MoveSent, "MS", "SOP_MoveSent"},
    {SOP_Wait, "W", "SOP_Wait"},
    {SOP_ServerCommunicationProblem, "SCP", "SOP_ServerCommunicationProblem"},
    {SOP_Standby, "S", "SOP_Standby"},
};

constexpr Keyword kUserStatuses[] = {
    {US_Unspecified, "U", "US_Unspecified"}, {US_Playing, "P", "US_Playing"}, {US_Idle, "I", "US_Idle"},
    {US_Viewing, "V", "US_Viewing"},         {US_Away, "A", "US_Away"},
};

constexpr Keyword kVariants[] = {
    {V_Unspecified, "U", "V_Unspecified"},
    {V_Standard, "S", "V_Standard"},
    {V_FischerRandom, "FR", "V_FischerRandom"},
    {V_Loser, "L", "V_Loser"},
    {V_Blindfold, "B", "V_Blindfold"},
    {V_OddsDraw, "OD", "V_OddsDraw"},
    {V_OddsPawnAndMove, "OPAM", "V_OddsPawnAndMove"},
    {V_OddsPawnAndTwo, "OPAT", "V_OddsPawnAndTwo"},
    {V_OddsKnight, "OK", "V_OddsKnight"},
    {V_OddsRook, "OR", "V_OddsRook"},
    {V_OddsQueen, "OQ", "V_OddsQueen"},
};

// Unlike most value tables here, this one has no plain "U" word, so a lone U matches nothing and
// the lookup fails. The neutral entry is N for ErrorNone, and "NLI" still reads as
// ErrorNotLoggedIn because it is longer than N.
constexpr Keyword kErrorCodes[] = {
    {ErrorNone, "N", "ErrorNone"},
    {ErrorSyntax, "S", "ErrorSyntax"},
    {ErrorMTLookup, "MTL", "ErrorMTLookup"},
    {ErrorParameterMissing, "PM", "ErrorParameterMissing"},
    {ErrorParameterValue, "PV", "ErrorParameterValue"},
    {ErrorParameterIntValue, "PIV", "ErrorParameterIntValue"},
    {ErrorParameterEnumValue, "PEV", "ErrorParameterEnumValue"},
    {ErrorParameterStringValue, "PSV", "ErrorParameterStringValue"},
    {ErrorEndOfSearch, "EOS", "ErrorEndOfSearch"},
    {ErrorLoginFailed, "LF", "ErrorLoginFailed"},
    {ErrorTimeout, "T", "ErrorTimeout"},
    {ErrorNotLoggedIn, "NLI", "ErrorNotLoggedIn"},
    {ErrorContext, "C", "ErrorContext"},
    {ErrorVersionIncompatible, "VI", "ErrorVersionIncompatible"},
    {ErrorUnknownGameId, "UGI", "ErrorUnknownGameId"},
    {ErrorUnknownUserId, "UUI", "ErrorUnknownUserId"},
    {ErrorUnknownChallengeId, "UCI", "ErrorUnknownChallengeId"},
    {ErrorUnknownAdvertisementId, "UAI", "ErrorUnknownAdvertisementId"},
    {ErrorRequestFailed, "RF", "ErrorRequestFailed"},
    {ErrorJoinFailed, "JF", "ErrorJoinFailed"},
    {ErrorCreateFailed, "CreateFailed", "ErrorCreateFailed"},
    {ErrorUnknownError, "UnknownError", "ErrorUnknownError"},
    {ErrorUnspecifiedError, "UE", "ErrorUnspecifiedError"},
    {ErrorServerFailed, "SF", "ErrorServerFailed"},
    {ErrorClientFailed, "CF", "ErrorClientFailed"},
    {ErrorCriteriaNotFilled, "CNF", "ErrorCriteriaNotFilled"},
};

// From JT to RG these words also stand in kResponses, but with RESPONSE_ codes. Field A must be
// read and written with this table and field Response with the other, or the same text yields a
// code of the wrong enumeration.
constexpr Keyword kActions[] = {
    {ACTION_Unspecified, "U", "ACTION_Unspecified"},
    {ACTION_JoinTournament, "JT", "ACTION_JoinTournament"},
    {ACTION_LeaveTournament, "LT", "ACTION_LeaveTournament"},
    {ACTION_CancelChallenge, "CC", "ACTION_CancelChallenge"},
    {ACTION_CancelAdvertisement, "CA", "ACTION_CancelAdvertisement"},
    {ACTION_AcceptChallenge, "AC", "ACTION_AcceptChallenge"},
    {ACTION_AcceptAdvertisement, "AA", "ACTION_AcceptAdvertisement"},
    {ACTION_DeclineChallenge, "DC", "ACTION_DeclineChallenge"},
    {ACTION_ObserverStart, "OS", "ACTION_ObserverStart"},
    {ACTION_ObserveEnd, "OE", "ACTION_ObserveEnd"},
    {ACTION_SaveGame, "SG", "ACTION_SaveGame"},
    {ACTION_ReleaseGame, "RG", "ACTION_ReleaseGame"},
    {ACTION_Takeback, "T", "ACTION_Takeback"},
    {ACTION_DeclineTakeback, "DT", "ACTION_DeclineTakeback"},
};

// U and UNKNOWN are two different results. The text "UNKNOWN" matches both words, and the longer
// match makes it RC_Unknown rather than RC_Unspecified.
constexpr Keyword kResultCodes[] = {
    {RC_Unspecified, "U", "RC_Unspecified"},
    {RC_Draw50Move, "D50M", "RC_Draw50Move"},
    {RC_DrawInsufficient, "DI", "RC_DrawInsufficient"},
    {RC_DrawRepitition, "DR", "RC_DrawRepitition"},
    {RC_DrawMutual, "DM", "RC_DrawMutual"},
    {RC_DrawStalemate, "DS", "RC_DrawStalemate"},
    {RC_WhiteWinsResign, "WWR", "RC_WhiteWinsResign"},
    {RC_WhiteWinsMate, "WWM", "RC_WhiteWinsMate"},
    {RC_WhiteWinsForfeit, "WWF", "RC_WhiteWinsForfeit"},
    {RC_BlackWinsResign, "BWR", "RC_BlackWinsResign"},
    {RC_BlackWinsMate, "BWM", "RC_BlackWinsMate"},
    {RC_BlackWinsForfeit, "BWF", "RC_BlackWinsForfeit"},
    {RC_Unknown, "UNKNOWN", "RC_Unknown"},
    {RC_Adjourned, "A", "RC_Adjourned"},
};

constexpr Keyword kResponses[] = {
    {RESPONSE_Unspecified, "U", "RESPONSE_Unspecified"},
    {RESPONSE_Error, "E", "RESPONSE_Error"},
    {RESPONSE_LoggedIn, "LI", "RESPONSE_LoggedIn"},
    {RESPONSE_LoggedOut, "LO", "RESPONSE_LoggedOut"},
    {RESPONSE_NoSearchResults, "NSR", "RESPONSE_NoSearchResults"},
    {RESPONSE_CreateTournament, "CT", "RESPONSE_CreateTournament"},
    {RESPONSE_JoinTournament, "JT", "RESPONSE_JoinTournament"},
    {RESPONSE_LeaveTournament, "LT", "RESPONSE_LeaveTournament"},
    {RESPONSE_CancelChallenge, "CC", "RESPONSE_CancelChallenge"},
    {RESPONSE_CancelAdvertisement, "CA", "RESPONSE_CancelAdvertisement"},
    {RESPONSE_AcceptChallenge, "AC", "RESPONSE_AcceptChallenge"},
    {RESPONSE_AcceptAdvertisement, "AA", "RESPONSE_AcceptAdvertisement"},
    {RESPONSE_DeclineChallenge, "DC", "RESPONSE_DeclineChallenge"},
    {RESPONSE_ObserverStart, "OS", "RESPONSE_ObserverStart"},
    {RESPONSE_ObserveEnd, "OE", "RESPONSE_ObserveEnd"},
    {RESPONSE_SaveGame, "SG", "RESPONSE_SaveGame"},
    {RESPONSE_ReleaseGame, "RG", "RESPONSE_ReleaseGame"},
};

constexpr Keyword kGameStatuses[] = {
    {GS_Unspecified, "U", "GS_Unspecified"}, {GS_Playing, "P", "GS_Playing"}, {GS_Adjourned, "A", "GS_Adjourned"},
    {GS_Finished, "F", "GS_Finished"},       {GS_Saved, "S", "GS_Saved"},
};

// No row of kFields refers to this table: the field CM has the Integer form, so criteria travel
// there as a number and not as these words. Word and name are identical, so KeywordText and
// KeywordName give the same string for these codes.
constexpr Keyword kCriteria[] = {
    {CM_GuestOnly, "CM_GuestOnly", "CM_GuestOnly"},
    {CM_GuestProhibited, "CM_GuestProhibited", "CM_GuestProhibited"},
    {CM_ComputerOnly, "CM_ComputerOnly", "CM_ComputerOnly"},
    {CM_ComputerProhibited, "CM_ComputerProhibited", "CM_ComputerProhibited"},
    {CM_BuddyOnly, "CM_BuddyOnly", "CM_BuddyOnly"},
    {CM_BuddyProhibited, "CM_BuddyProhibited", "CM_BuddyProhibited"},
    {CM_SquelchOnly, "CM_SquelchOnly", "CM_SquelchOnly"},
    {CM_SquelchProhibited, "CM_SquelchProhibited", "CM_SquelchProhibited"},
    {CM_Rated, "CM_Rated", "CM_Rated"},
    {CM_Unrated, "CM_Unrated", "CM_Unrated"},
    {CM_Viewable, "CM_Viewable", "CM_Viewable"},
    {CM_Unviewable, "CM_Unviewable", "CM_Unviewable"},
    {CM_Adjourned, "CM_Adjourned", "CM_Adjourned"},
    {CM_Complete, "CM_Complete", "CM_Complete"},
    {CM_InProgress, "CM_InProgress", "CM_InProgress"},
    {CM_WhiteOnly, "CM_WhiteOnly", "CM_WhiteOnly"},
    {CM_BlackOnly, "CM_BlackOnly", "CM_BlackOnly"},
    {CM_OnlineOnly, "CM_OnlineOnly", "CM_OnlineOnly"},
    {CM_OfflineOnly, "CM_OfflineOnly", "CM_OfflineOnly"},
};

using F = FieldForm;

// Every field in code order: key, form of one value, capacity, value words.
constexpr PduFieldInfo kFields[kPduFieldCount] = {
    {PF_GI, "GI", F::Integer, 1, {}},
    {PF_AI, "AI", F::Integer, 1, {}},
    {PF_CI, "CI", F::Integer, 1, {}},
    {PF_Variant, "Variant", F::Keyword, 1, kVariants},
    {PF_MRIG, "MRIG", F::Keyword, 1, kRoles},
    {PF_SOP, "SOP", F::Keyword, 1, kStatesOfPlay},
    {PF_UL, "UL", F::Text, 2, {}},
    {PF_UN, "UN", F::Text, 1, {}},
    {PF_UI, "UI", F::Integer, 3, {}},
    {PF_US, "US", F::Keyword, 1, kUserStatuses},
    {PF_R, "R", F::Keyword, 1, kRequests},
    {PF_RT, "RT", F::Keyword, 10, kRatingTypes},
    {PF_Rating, "Rating", F::Integer, 10, {}},
    {PF_Result, "Result", F::Text, 1, {}},
    {PF_I, "I", F::Text, 1, {}},
    {PF_T, "T", F::Integer, 10, {}},
    {PF_M, "M", F::Move, 10, {}},
    {PF_C, "C", F::Integer, 1, {}},
    {PF_P, "P", F::Position, 1, {}},
    {PF_TC, "TC", F::TimeControl, 1, {}},
    {PF_CM, "CM", F::Integer, 1, {}},
    {PF_V, "V", F::Text, 1, {}},
    {PF_MT, "MT", F::Keyword, 1, kGameVerbs},
    {PF_O, "O", F::Flag, 1, {}},
    {PF_Adjourned, "Adjourned", F::Flag, 1, {}},
    {PF_Required, "Required", F::Flag, 1, {}},
    {PF_S, "S", F::Integer, 1, {}},
    {PF_D, "D", F::Text, 1, {}},
    {PF_Details, "Details", F::Text, 1, {}},
    {PF_MI, "MI", F::Text, 1, {}},
    {PF_EC, "EC", F::Keyword, 1, kErrorCodes},
    {PF_EM, "EM", F::Text, 1, {}},
    {PF_Index, "Index", F::Integer, 1, {}},
    {PF_A, "A", F::Keyword, 1, kActions},
    {PF_RC, "RC", F::Keyword, 1, kResultCodes},
    {PF_Response, "Response", F::Keyword, 1, kResponses},
    {PF_GS, "GS", F::Keyword, 1, kGameStatuses},
    {PF_G, "G", F::Flag, 1, {}},
    {PF_B, "B", F::Flag, 1, {}},
    {PF_Squelch, "Squelch", F::Flag, 1, {}},
    {PF_Computer, "Computer", F::Flag, 1, {}},
    {PF_TI, "TI", F::Integer, 1, {}},
    {PF_TF, "TF", F::Integer, 1, {}},
    {PF_TD, "TD", F::Text, 1, {}},
    {PF_TP, "TP", F::Integer, 1, {}},
    {PF_VT, "VT", F::Text, 1, {}},
    {PF_AN, "AN", F::Text, 1, {}},
    {PF_RESULTS, "RESULTS", F::Integer, 40, {}},
    {PF_TR, "TR", F::Integer, 20, {}},
    {PF_PP, "PP", F::Text, 1, {}},
    {PF_Avatar, "Avatar", F::Text, 1, {}},
    {PF_Email, "Email", F::Text, 1, {}},
};

// Derives the key table from kFields, so a key is spelled in one place only and both tables stay
// in step. The key fills both the word and the name of a Keyword. The result is a std::array
// because a function cannot return a built-in array.
constexpr std::array<Keyword, kPduFieldCount> MakeFieldKeys()
{
    std::array<Keyword, kPduFieldCount> keys{};
    for (int i = 0; i < kPduFieldCount; ++i)
        keys[i] = {kFields[i].code, kFields[i].key, kFields[i].key};
    return keys;
}

constexpr std::array<Keyword, kPduFieldCount> kKeys = MakeFieldKeys();

// Checks that row i holds code i + 1, which FieldInfo relies on when it indexes without a search.
// It also catches a missing row: kFields has a fixed size, so a row left out leaves a zeroed one
// at the end, whose code 0 differs from the expected number.
constexpr bool CodesInOrder()
{
    for (int i = 0; i < kPduFieldCount; ++i)
        if (kFields[i].code != i + 1)
            return false;
    return true;
}
// Stops the build when a field code is added, moved or removed without the same change in kFields;
// otherwise FieldInfo would silently return the description of a neighbouring field.
static_assert(CodesInOrder(), "kFields is indexed by code - 1");

} // namespace

// The arrays above are local to this file; these objects are the handles through which other code
// reaches them. Verb tables have no handle of their own and are obtained from VerbTableFor.
const KeywordTable kClassWords = kClasses;
const KeywordTable kFieldKeys = kKeys;
const KeywordTable kRoleWords = kRoles;
const KeywordTable kRatingTypeWords = kRatingTypes;
const KeywordTable kRequestWords = kRequests;
const KeywordTable kStateOfPlayWords = kStatesOfPlay;
const KeywordTable kUserStatusWords = kUserStatuses;
const KeywordTable kVariantWords = kVariants;
const KeywordTable kErrorCodeWords = kErrorCodes;
const KeywordTable kActionWords = kActions;
const KeywordTable kResultCodeWords = kResultCodes;
const KeywordTable kResponseWords = kResponses;
const KeywordTable kGameStatusWords = kGameStatuses;
const KeywordTable kCriteriaBits = kCriteria;

// Chooses the verbs that are valid after a class letter. The same class must be used for reading
// and for writing a verb, since the tables reuse words.
KeywordTable VerbTableFor(int pduClass)
{
    switch (pduClass) {
    case PC_M: return kBrokerVerbs;
    case PC_T: return kTournamentVerbs;
    case PC_B:
    case PC_S: return kListVerbs;
    case PC_P: return kPatchVerbs;
    case PC_I: return kInfoVerbs;
    // Class D has no verbs. With the empty table LookupKeyword returns false and KeywordText
    // returns null for whatever they are given, so a caller has to treat this class separately.
    case PC_D: return {};
    // Covers PC_G and also a number that is no class at all: an unknown class gets the game verbs,
    // not an empty table or an error.
    default: return kGameVerbs;
    }
}

// Returns the description of a field, or null when the code is outside 1 to kPduFieldCount. The
// capacities it reports agree with the array sizes in CPdu, for example 2 for UL, 3 for UI and 40
// for RESULTS; change both together, or a list could outgrow its storage.
const PduFieldInfo *FieldInfo(int code)
{
    if (code < 1 || code > kPduFieldCount)
        return nullptr;
    // Codes start at 1 and rows at 0: code 1 gives row 0, GI, and code 52 gives row 51, Email.
    // CPdu differs here, as its count array has one extra slot and is indexed by the code itself.
    return &kFields[code - 1];
}

// Reads the longest word of the table that the text at the cursor starts with. On success it
// stores the code and moves the cursor past the word and what SkipSeparators skips; on failure it
// returns false and leaves both cursor and code untouched, so a caller can try another table at
// the same place. The text must be NUL-terminated.
bool LookupKeyword(const char **cursor, int *code, KeywordTable table)
{
    const char *text = *cursor;
    const Keyword *best = nullptr;
    size_t bestLength = 0;
    for (const Keyword &k : table) {
        size_t n = std::strlen(k.word);
        // Every row is tried, and a match replaces the best one only if it is longer. With the
        // game verbs, "GOTO" first matches G with length 1, then GOTO with length 4, which wins.
        // Of two equal words the earlier row would be kept, and an empty word can never match.
        // Only the start of the text is compared, so what follows the word is left for the caller
        // to judge. The comparison ends at the text's NUL, so a short text is not read past its
        // end.
        if (n > bestLength && std::strncmp(text, k.word, n) == 0) {
            best = &k;
            bestLength = n;
        }
    }
    if (!best)
        return false;
    *code = best->code;
    *cursor = text + bestLength;
    SkipSeparators(cursor);
    return true;
}

// The reverse of LookupKeyword: gives the word sent for a code, or null if the table has none, as
// for R_Unspecified in the request table. Callers must test for null before copying. The string is
// a literal, so it stays valid and must not be freed.
const char *KeywordText(int code, KeywordTable table)
{
    for (const Keyword &k : table)
        if (k.code == code)
            return k.word;
    return nullptr;
}

// Like KeywordText, but returns the symbolic name: MRIG_PlayingWhite gives "MRIG_PlayingWhite"
// here and "PW" there. For classes, verbs and field keys the two strings are the same.
// LookupKeyword compares words only, so a name that differs from its word cannot be relied on to
// read back as the same code.
const char *KeywordName(int code, KeywordTable table)
{
    for (const Keyword &k : table)
        if (k.code == code)
            return k.name;
    return nullptr;
}
