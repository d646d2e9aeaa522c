#pragma once

// Challenging one player (layout "OnlineCreateChallengeDlg", pane id
// 9014, modal): the opponent's name, the time control (minutes and seconds
// added per move), the user's colour, whether others may watch and whether
// the game is rated. Send checks the entries (a message box with the error
// otherwise) and asks the parent to send with UM_COMMAND (own id, 27029);
// the button then stays disabled while the status line waits for the
// answer. A guest, or a guest opponent, can only play unrated.
//
// Controls: 27021 the opponent's name; 27020, 27022, 27024, 27031 labels;
// 27023 colour combo (2300 white, 2301 black, 2302 either); 27025 minutes,
// 27026 seconds; 27028 the rated toggle and 27027 its text; 27032 viewable
// combo (2320 yes, 2321 no); 27029 send; 2 cancel; 27030 the status line.
// The place is kept as [OnlineGameView] OnlineCreateChallengeDlg.

#include "online/lobby/OnlinePlayerTable.h"
#include "online/protocol/ProtocolRecords.h"
#include "ui/dialogs/Dialog.h"

#include <string>

class CComboBox;
class CEditPane;

class COnlineCreateChallengeDlg : public CDialog {
public:
    enum Control : int {
        kColourLabel = 27020,
        kOpponent = 27021,
        kTimeLabel = 27022,
        kColour = 27023,
        kRatedLabel = 27024,
        kMinutes = 27025,
        kIncrement = 27026,
        kRatedText = 27027,
        kRated = 27028,
        kSend = 27029,
        kStatus = 27030,
        kViewLabel = 27031,
        kViewable = 27032,
    };
    enum ComboKey : int { kWhite = 2300, kBlack = 2301, kEither = 2302, kViewYes = 2320, kViewNo = 2321 };
    static constexpr int kPaneId = 9014;

    COnlineCreateChallengeDlg(CDisplay *display, CPane *parent);
    ~COnlineCreateChallengeDlg() override;

    // False when the layout is missing, there is no opponent, or a control
    // 27020-27028 is missing.
    bool Create(const char *section, int id, CIniFile *ini, const OnlinePlayerRecord *opponent, bool guest);
    // The form starts from an earlier challenge.
    void ApplyChallenge(const Challenge *record);
    // Writes the form into the record; false without a record or when the
    // time control does not pass the check (nothing must be sent then).
    bool FillChallenge(Challenge *record);
    bool GetOpponentName(std::string *name) const;
    void SetStatusText(const std::string &text);
    void SetStatusString(int entry);
    // The server's answer (entry 285 when it gave no text).
    void ShowResponse(const std::string &text);

    int ReceiveEvent(const PaneEvent &event) override;

    void SetChallengeId(int id) { m_challengeId = id; }
    int ChallengeId() const { return m_challengeId; }
    bool IsRated() const { return m_rated; }
    bool UnratedOnly() const { return m_unratedOnly; }
    const OnlinePlayerRecord &Opponent() const { return m_opponent; }

private:
    void ToggleRated();
    void Send();

    OnlinePlayerRecord m_opponent;
    bool m_hasOpponent = false;
    bool m_unratedOnly = false;
    bool m_rated = true;
    int m_challengeId = -1;
    bool m_created = false;
};
