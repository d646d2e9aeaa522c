/*
 * Shows a received challenge and passes the user's answer on to the parent. Create fills the
 * controls once from the record and copies the id and the challenger's name, so the record is not
 * needed afterwards. ReceiveEvent only reports which button was clicked; the parent then reads
 * ChallengeId() and Challenger(), which must happen before the dialog is closed.
 */
#include "online/lobby/OnlineRespondChallengeDlg.h"

#include "display/StringIds.h"
#include "online/lobby/LobbyText.h"
#include "ui/controls/Button.h"

#include <algorithm>

COnlineRespondChallengeDlg::COnlineRespondChallengeDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool COnlineRespondChallengeDlg::Create(const char *section, int id, CIniFile *ini, const Challenge *record)
{
    if (!record || !LoadLayout(this, section, id, ini))
        return false;
    // These panes are all required, and they are checked before any text or member is set.
    for (int control : {kTitleLabel, kColourLabel, kColour, kTimeLabel, kMinutes, kIncrement, kRated, kBlank,
                        kViewLabel, kViewable, kRatedLabel})
        if (!GetControl(control))
            return false;
    SetCaption(StringEntry(IDS_ONLINE_CHALLENGEDCAPTION).c_str());
    m_challengeId = record->cid;
    m_challenger = record->uname;
    // The rating is filled in only if the challenger's name could be set.
    if (SetControlText(this, kChallenger, m_challenger)) {
        SetControlText(this, kRatingLabel, StringEntry(IDS_ONLINE_RATINGLABEL));
        SetControlText(this, kRating, std::to_string(record->rating_challenger));
    }
    SetControlText(this, kTitleLabel, StringEntry(IDS_ONLINE_CHALLENGERLABEL));
    SetControlText(this, kColourLabel, StringEntry(IDS_ONLINE_YOUPLAYLABEL));
    SetControlText(this, kTimeLabel, StringEntry(IDS_ONLINE_ANSWERTIMELABEL));
    SetControlText(this, kRatedLabel, StringEntry(IDS_ONLINE_RATEDLABEL));
    SetControlText(this, kViewLabel, StringEntry(IDS_ONLINE_WATCHLABEL));
    // The user plays the other side of what the challenger asked for.
    const int colour = (record->cmask & CM_WhiteOnly)   ? IDS_ONLINE_BLACK
                       : (record->cmask & CM_BlackOnly) ? IDS_ONLINE_WHITE
                                                        : IDS_ONLINE_RANDOM;
    SetControlText(this, kColour, StringEntry(colour));
    // The base time is in hundredths of a second: 30000 / 6000 shows 5 minutes, and 9000 shows 1,
    // as the rest is dropped. The increment is divided by 100, so 1200 shows 12 seconds. Negative
    // values show as 0.
    SetControlText(this, kMinutes, std::to_string(std::max(record->tcontrol.base, 0) / 6000));
    SetControlText(this, kIncrement, std::to_string(std::max(record->tcontrol.increment, 0) / 100));
    SetControlText(this, kRated, StringEntry((record->cmask & CM_Rated) ? IDS_ONLINE_RATED : IDS_ONLINE_UNRATED));
    SetControlText(this, kBlank, " ");
    SetControlText(this, kViewable, StringEntry((record->cmask & CM_Viewable) ? IDS_ONLINE_YES : IDS_ONLINE_NO));
    return true;
}

int COnlineRespondChallengeDlg::ReceiveEvent(const PaneEvent &event)
{
    // The click is reported and then still goes to the base class; the dialog does not close
    // itself here.
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice &&
        (event.wParam == kAccept || event.wParam == kDecline))
        PostToParent(UM_COMMAND, m_id, event.wParam);
    return CDialog::ReceiveEvent(event);
}
