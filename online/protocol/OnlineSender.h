#pragma once

// The request side of one server connection.
//
// Every request of the online screens goes through one operation here:
// each fills the outgoing PDU, encodes it and sends it through SendPdu,
// which cuts the text into escaped chunks and sends each to the right
// service nick as a private message. A non-empty tag travels as MI and
// comes back with the reply. The game operations keep the local game
// record and position in step with the moves and clocks they send. A few
// operations send plain IRC lines (channels, chat, raw lines); nothing from
// a text ever ends such a line early or adds one.
//
// The HTTP side (account forms and patch downloads) lives here too, in
// HttpClient.cpp.

#include "online/protocol/LineEscaper.h"
#include "online/protocol/Pdu.h"
#include "online/protocol/ProtocolRecords.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "online/protocol/WebRequest.h"

class COnlineConnection;
class CTcpSocket;

enum class PduRecipient { MatchBroker, BuddyManager, PatchManager, Game };

// Called after every block of a download with the bytes written so far;
// true suspends the download until ContinueDownload.
using HttpProgress = std::function<bool(long long bytesWritten)>;

class COnlineSender {
public:
    // Chat and channel names longer than this are refused.
    static constexpr size_t kMaxTargetName = 117;

    explicit COnlineSender(COnlineConnection &connection);
    ~COnlineSender();
    COnlineSender(const COnlineSender &) = delete;
    COnlineSender &operator=(const COnlineSender &) = delete;

    // The one send path of PDU text.
    void SendPdu(PduRecipient recipient, int gameId, const std::string &text);

    // Plain lines.
    void JoinGameChannels(int gameId);
    void PartGameChannels(int gameId);
    void SendUserText(const std::string &nick, const std::string &text);
    void SendChannelText(const std::string &channel, const std::string &text);
    // A line with its own line end ("part #GD00000017\n").
    void SendRawLine(const std::string &line);
    void Login(bool asGuest, const std::string &nick, const std::string &password);

    // Requests.
    void SearchUsers(const UserCriteria &criteria, int index, int count, const std::string &tag);
    void GetUserExtendedData(const std::string &name, const std::string &tag);
    void GetBuddyList(int index, int count, const std::string &tag);
    void AddBuddyByName(const std::string &name, const std::string &tag);
    void RemoveBuddyByName(const std::string &name, const std::string &tag);
    void GetSquelchList(int index, int count, const std::string &tag);
    void AddSquelchByName(const std::string &name, const std::string &tag);
    void RemoveSquelchByName(const std::string &name, const std::string &tag);
    void SearchGames(const GameCriteria &criteria, int index, int count, const std::string &tag);
    void PostAdvertisement(const Advertisement &advertisement, const std::string &tag);
    void CancelAdvertisement(int advertisementId, const std::string &tag);
    void SearchAdvertisements(const Advertisement &criteria, int index, int count, const std::string &tag);
    void SendChallenge(const Challenge &challenge, const std::string &tag);
    void CancelChallenge(int challengeId, const std::string &tag);
    void AcceptChallenge(const Challenge &challenge, const std::string &tag);
    void DeclineChallenge(const std::string &name, int challengeId, const std::string &reason, const std::string &tag);
    void AcceptAdvertisement(const std::string &name, int advertisementId, const std::string &tag);
    // Plays the move on the game's position first: a refused move sends
    // nothing and returns null. A promotion letter the move does not need
    // is cleared in `move`.
    GameState *SendMove(int gameId, int timeLeft, CoordMove &move, const std::string &tag);
    GameState *SendGameRequest(int gameId, int request, int timeLeft, const std::string &tag);
    void RequestTakeback(int gameId, int ply, const std::string &tag);
    void DeclineTakeback(int gameId, const std::string &tag);
    void RequestPatches(const std::string &version, const std::string &versionTag, const std::string &appName,
                        int index, int count, const std::string &tag);

    // HTTP (HttpClient.cpp). Failures and suspensions come back as texts
    // ending in a line feed in `error`. A download is at most `expected`
    // bytes, the size the offer announced (kMaxDownloadBytes when it
    // announced none): a reply that says or sends more fails. The partial
    // file is removed whenever a download fails or is closed unfinished.
    static constexpr long long kMaxDownloadBytes = 64LL << 20;
    static constexpr size_t kMaxReplyHead = 16384;
    static constexpr size_t kMaxPostReply = 65536;
    bool HttpDownload(std::string &error, const std::string &url, const std::string &path, long long &bytes,
                      const HttpProgress &progress, long long expected = -1);
    bool ContinueDownload(std::string &error, long long &bytes, const HttpProgress &progress);
    // Ends the download; an unfinished file is removed.
    void CloseDownload();
    bool HttpPostForm(std::string &error, const std::string &url, const FormFields &fields);
    bool CreateAccount(std::string &error, const std::string &webBase, const std::string &nick,
                       const std::string &password, const std::string &firstName, const std::string &lastName,
                       const std::string &email, const std::string &description, const std::string &avatar);
    bool EditAccount(std::string &error, const std::string &webBase, const std::string &nick,
                     const std::string &password, const std::string &newPassword, const std::string &email,
                     const std::string &avatar, const std::string &description);
    bool DownloadOpen() const { return m_download != nullptr; }
    // The page and fields the two account forms post (CWebRequest runs
    // them off the window thread). An edit that changes nothing has no
    // fields.
    static std::pair<std::string, FormFields>
    AccountCreationForm(const std::string &webBase, const std::string &nick, const std::string &password,
                        const std::string &firstName, const std::string &lastName, const std::string &email,
                        const std::string &description, const std::string &avatar);
    static std::pair<std::string, FormFields> AccountEditForm(const std::string &webBase, const std::string &nick,
                                                              const std::string &password,
                                                              const std::string &newPassword, const std::string &email,
                                                              const std::string &avatar,
                                                              const std::string &description);

private:
    struct Download;

    void Begin(int pduClass, int verb);
    void Finish(PduRecipient recipient, int gameId, const std::string &tag);
    void AddRatingRange(int ratingType, const RatingRange &range);
    void SendLine(const std::string &line, const char *logFormat);
    bool ReadDownloadBlocks(std::string &error, long long &bytes, const HttpProgress &progress);

    COnlineConnection &m_connection;
    CPdu m_outgoing;
    CLineEscaper m_chunker;
    char m_encoded[512];
    std::unique_ptr<Download> m_download;
};
