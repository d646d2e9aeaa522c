/*
 * Counts the used entries of a user profile and names message codes for the log.
 */
#include "online/protocol/ProtocolRecords.h"

int UserExtendedData::EntriesInUse() const
{
    int n = 0;
    // The bound is tested first, because a full profile has no 0 to stop at.
    while (n < kEntries && rtypes[n] != 0)
        ++n;
    return n;
}

const char *MessageCodeName(int code)
{
    // Indexed by code, so the order must match Message::Code, from GameUpdate 0 to Error 17.
    static const char *const names[] = {
        "GameUpdate",
        "SearchResult",
        "AsyncNotification",
        "Response",
        "ChatString",
        "ServerInformationalString",
        "TournamentAvailableRequest",
        "ListAddAck",
        "ListRemoveAck",
        "AdvertisementPostAck",
        "ChallengeAck",
        "MessageOfTheDay",
        "LoginSuccessful",
        "IrcNumberedResponse",
        "DrawOffer",
        "TakebackRequest",
        "TakebackDecline",
        "Error",
    };
    if (code < 0 || code >= int(std::size(names)))
        return "????";
    return names[code];
}
