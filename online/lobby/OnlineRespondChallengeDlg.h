#pragma once

// A challenge from another player (layout "OnlineRespondChallengeDlg",
// pane id 9015, modal): who challenges, with which rating, the colour the
// user would play, the time control, rated or not, and whether others may
// watch. Accept and Decline report UM_COMMAND (own id, 27051 or 27052);
// the parent answers the server with ChallengeId() and Challenger().
//
// The challenger is the record's uname (the sender of the challenge); the
// colour shown is the user's side, the opposite of the one the challenger
// asked for.
//
// Controls: 27041 the challenger; 27055 and 27054 (optional) the rating's
// label and value; labels 27040, 27042, 27044, 27053, 27049; 27043 the
// colour, 27045 minutes, 27046 seconds, 27047 rated, 27048 (a blank),
// 27050 viewable; 27051 accept, 27052 decline.

#include "online/protocol/ProtocolRecords.h"
#include "ui/dialogs/Dialog.h"

#include <string>

class COnlineRespondChallengeDlg : public CDialog {
public:
    enum Control : int {
        kTitleLabel = 27040,
        kChallenger = 27041,
        kColourLabel = 27042,
        kColour = 27043,
        kTimeLabel = 27044,
        kMinutes = 27045,
        kIncrement = 27046,
        kRated = 27047,
        kBlank = 27048,
        kViewLabel = 27049,
        kViewable = 27050,
        kAccept = 27051,
        kDecline = 27052,
        kRatedLabel = 27053,
        kRating = 27054,
        kRatingLabel = 27055,
    };
    static constexpr int kPaneId = 9015;

    COnlineRespondChallengeDlg(CDisplay *display, CPane *parent);

    // False when the layout is missing, no record is given, or a text pane
    // other than 27041, 27054 and 27055 is missing.
    bool Create(const char *section, int id, CIniFile *ini, const Challenge *record);

    int ReceiveEvent(const PaneEvent &event) override;

    int ChallengeId() const { return m_challengeId; }
    const std::string &Challenger() const { return m_challenger; }

private:
    int m_challengeId = -1;
    std::string m_challenger;
};
