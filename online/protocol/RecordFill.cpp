/*
 * Copies the fields of a decoded CPdu into plain records. FieldOutOfRange tests the integers
 * against one table and touches no record, so it must run before a Fill function to keep bad
 * values out; the Fill functions test no bounds themselves. Each of them hands the PDU a list of
 * field and target pairs, where a field listed twice fills its targets in list order.
 * Advertisement ratings get a rule of their own, because their meaning depends on how many there
 * are.
 */
#include "online/protocol/RecordFill.h"

#include <climits>

namespace {

// Both ends are inclusive; a highest of INT_MAX leaves only the lower bound to matter.
struct IntBounds {
    PduField field;
    int lowest;
    int highest;
};

// Every integer field a server sends; ids may be -1, "not set".
constexpr IntBounds kBounds[] = {
    {PF_GI, 0, kMaxGameId}, {PF_AI, -1, INT_MAX},        {PF_CI, -1, INT_MAX},   {PF_TI, -1, INT_MAX},
    {PF_UI, -1, INT_MAX},   {PF_Rating, -1, kMaxRating}, {PF_T, 0, kMaxClock},   {PF_C, 0, INT_MAX},
    {PF_CM, 0, INT_MAX},    {PF_S, 0, INT_MAX},          {PF_Index, 0, INT_MAX}, {PF_TF, -1, INT_MAX},
    {PF_TP, -1, INT_MAX},   {PF_RESULTS, 0, INT_MAX},    {PF_TR, 0, INT_MAX},
};

} // namespace

// Walks the table rather than the PDU, so with several bad fields the key returned belongs to the
// earliest table row. An absent field has a count of 0 and passes. Lists are tested value by
// value: ratings 1500 and 10000 fail on the second.
const char *FieldOutOfRange(const CPdu &pdu)
{
    for (const IntBounds &b : kBounds)
        for (int i = 0; i < pdu.Count(b.field); ++i) {
            const int value = pdu.Int(b.field, i);
            if (value < b.lowest || value > b.highest)
                return FieldInfo(b.field)->key;
        }
    return nullptr;
}

void FillUserData(const CPdu &pdu, UserData &user)
{
    pdu.CopyFields({{PF_UI, &user.uid},
                    {PF_UN, &user.uname},
                    {PF_US, &user.ustatus},
                    {PF_O, &user.online},
                    {PF_Adjourned, &user.adjourned},
                    {PF_RT, &user.rtype},
                    {PF_Rating, &user.rating},
                    {PF_G, &user.guest},
                    {PF_B, &user.buddy},
                    {PF_Squelch, &user.squelch},
                    {PF_Computer, &user.computer}});
}

// The squelch flag is the caller's to give, since it tells which list the entry belongs to; a
// PF_Squelch in the PDU is not looked at.
void FillListEntry(const CPdu &pdu, UserData &user, bool squelch)
{
    pdu.CopyFields({{PF_UI, &user.uid},
                    {PF_UN, &user.uname},
                    {PF_Avatar, &user.avatar},
                    {PF_B, &user.buddy},
                    {PF_O, &user.online},
                    {PF_Adjourned, &user.adjourned}});
    user.squelch = squelch;
}

void FillUserExtendedData(const CPdu &pdu, UserExtendedData &profile)
{
    pdu.CopyFields({{PF_PP, &profile.pprofile}, {PF_Avatar, &profile.avatar}, {PF_Email, &profile.email}});
    pdu.CopyLists(PF_RT, profile.rtypes);
    pdu.CopyLists(PF_Rating, profile.ratings);
    pdu.CopyLists(PF_RESULTS, profile.results);
    pdu.CopyLists(PF_TR, profile.tresults);
    // Must follow the copying of PF_RT, whose values it stamps on the results at the same index.
    // It overwrites the rtype of all kEntries entries, including those for which the PDU carried
    // no results.
    for (int i = 0; i < UserExtendedData::kEntries; ++i) {
        profile.results[i].rtype = profile.rtypes[i];
        profile.tresults[i].rtype = profile.rtypes[i];
    }
}

void FillGameData(const CPdu &pdu, GameData &game)
{
    pdu.CopyFields({{PF_GI, &game.gid},
                    {PF_GS, &game.gstatus},
                    {PF_Variant, &game.variant},
                    {PF_TC, &game.tcontrol},
                    {PF_RT, &game.rtype},
                    {PF_MRIG, &game.mrig},
                    {PF_CM, &game.cmask},
                    {PF_UI, &game.uid_white},
                    {PF_UI, &game.uid_black},
                    {PF_UL, &game.ulabel_white},
                    {PF_UL, &game.ulabel_black},
                    {PF_Result, &game.result},
                    {PF_Rating, &game.rating_white},
                    {PF_Rating, &game.rating_black}});
}

// Examples: {1500, 1400, 1600} gives rating 1500 and range 1400-1600, as does {1500, 1500, 1400,
// 1600}; {1500, 1500} gives the rating alone and {1400, 1600} the range alone. Values that fit no
// rule, such as {1600, 1400}, leave the seek as it was. Each test checks n first, so entries past
// the count are never read.
void ApplyAdvertisementRatings(Advertisement &seek, const int *r, int n)
{
    if (n == 3 && r[1] != -1 && r[2] != -1 && r[2] > r[1]) {
        seek.rating_advertiser = r[0];
        seek.rrange = {r[1], r[2]};
    } else if (n == 4 && r[0] == r[1] && r[2] != -1 && r[3] != -1) {
        seek.rating_advertiser = r[0];
        seek.rrange = {r[2], r[3]};
    } else if (n == 2 && r[0] == r[1]) {
        seek.rating_advertiser = r[0];
    } else if (n == 2 && r[0] != -1 && r[1] != -1 && r[1] > r[0]) {
        seek.rrange = {r[0], r[1]};
    } else if (n == 1) {
        seek.rating_advertiser = r[0];
    }
}

void FillAdvertisement(const CPdu &pdu, Advertisement &seek)
{
    pdu.CopyFields({{PF_UI, &seek.uid},
                    {PF_AI, &seek.aid},
                    {PF_Variant, &seek.variant},
                    {PF_UN, &seek.uname},
                    {PF_TC, &seek.tcontrol},
                    {PF_MRIG, &seek.mrig},
                    {PF_RT, &seek.rtype},
                    {PF_CM, &seek.cmask}});
    int ratings[4];
    int n = pdu.Count(PF_Rating);
    // The count is tested before copying because the array holds four values; with none or more
    // than four, the seek's rating and range stay untouched.
    if (n >= 1 && n <= 4) {
        for (int i = 0; i < n; ++i)
            ratings[i] = pdu.Int(PF_Rating, i);
        ApplyAdvertisementRatings(seek, ratings, n);
    }
}

// The order of the paired entries matters: of two UL values, the first goes to uname_opponent and
// the second to uname, and likewise for UI. Swapping them would exchange the two players.
void FillChallenge(const CPdu &pdu, Challenge &challenge)
{
    pdu.CopyFields({{PF_CI, &challenge.cid},
                    {PF_Rating, &challenge.rating_challenger},
                    {PF_UL, &challenge.uname_opponent},
                    {PF_UL, &challenge.uname},
                    {PF_Variant, &challenge.variant},
                    {PF_UI, &challenge.uid_opponent},
                    {PF_UI, &challenge.uid},
                    {PF_TC, &challenge.tcontrol},
                    {PF_MRIG, &challenge.mrig},
                    {PF_CM, &challenge.cmask},
                    {PF_RT, &challenge.rtype}});
}

void FillActionResponse(const CPdu &pdu, ActionResponse &response)
{
    pdu.CopyFields({{PF_UN, &response.uname},
                    {PF_UI, &response.uid},
                    {PF_GI, &response.gid},
                    {PF_AI, &response.aid},
                    {PF_CI, &response.cid},
                    {PF_Response, &response.response},
                    {PF_I, &response.information}});
}

// Shares its record type with FillActionResponse but sets tid in place of the user, game, seek and
// challenge ids, which keep their reset values.
void FillTournamentResponse(const CPdu &pdu, ActionResponse &response)
{
    pdu.CopyFields({{PF_TI, &response.tid}, {PF_Response, &response.response}, {PF_I, &response.information}});
}

void FillTournamentData(const CPdu &pdu, TournamentData &tournament)
{
    pdu.CopyFields({{PF_TI, &tournament.tid},
                    {PF_TD, &tournament.tdescription},
                    {PF_TC, &tournament.tcontrol},
                    {PF_Variant, &tournament.variant},
                    {PF_TP, &tournament.tplayers}});
}

// Only PF_S among these fields has a row in kBounds.
void FillPatchData(const CPdu &pdu, PatchData &patch)
{
    pdu.CopyFields({{PF_V, &patch.version},
                    {PF_VT, &patch.vtag},
                    {PF_AN, &patch.aname},
                    {PF_I, &patch.information},
                    {PF_Required, &patch.required},
                    {PF_S, &patch.size},
                    {PF_D, &patch.download},
                    {PF_Details, &patch.details}});
}
