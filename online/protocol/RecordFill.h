#pragma once

// How a received PDU fills the record it is delivered in. Each function
// copies the PDU's fields into a record that holds its reset values; fields
// the PDU does not carry keep them.

#include "online/protocol/Pdu.h"
#include "online/protocol/ProtocolRecords.h"

// The bounds of the integers a record takes from the server: a game id
// names its game's service nick (eight digits), a clock is at most a few
// weeks (ten times it, in milliseconds, still fits an int), a rating has
// four digits at most, and counts are never negative.
constexpr int kMaxGameId = 99999999;
constexpr int kMaxClock = 200000000;
constexpr int kMaxRating = 9999;

// The key of the first field of a received PDU whose value lies outside
// what its record can take (a negative clock, a rating of ten digits), or
// null when every value is in bounds. Such a PDU is refused whole: no
// record or panel takes a part of it.
const char *FieldOutOfRange(const CPdu &pdu);

// M UD: one user of a user search.
void FillUserData(const CPdu &pdu, UserData &user);
// B D, B DU, S D, S DU: one entry of the buddy or squelch list.
void FillListEntry(const CPdu &pdu, UserData &user, bool squelch);
// M ED: a user's profile. The entries' rating types follow rtypes.
void FillUserExtendedData(const CPdu &pdu, UserExtendedData &profile);
// M GD: one game of a game search; the first UL, UI and Rating are White's.
void FillGameData(const CPdu &pdu, GameData &game);
// M A: one seek of a seek search.
void FillAdvertisement(const CPdu &pdu, Advertisement &seek);
// The advertiser's rating and the accepted range from the Rating list of a
// seek, first rule that fits: r0 and the range r1-r2 (three values); r0 and
// the range r2-r3 when r0 = r1 (four values); the rating alone when r0 = r1
// (two values); the range r0-r1 (two values); the rating r0 (one value).
void ApplyAdvertisementRatings(Advertisement &seek, const int *ratings, int count);
// M C: a challenge notice; the first UL and UI are the challenged user's,
// the second the challenger's.
void FillChallenge(const CPdu &pdu, Challenge &challenge);
// M RESPONSE: the broker's answer to an action.
void FillActionResponse(const CPdu &pdu, ActionResponse &response);
// T RESPONSE: a tournament's answer to an action.
void FillTournamentResponse(const CPdu &pdu, ActionResponse &response);
// T D: one tournament.
void FillTournamentData(const CPdu &pdu, TournamentData &tournament);
// P D: one patch.
void FillPatchData(const CPdu &pdu, PatchData &patch);
