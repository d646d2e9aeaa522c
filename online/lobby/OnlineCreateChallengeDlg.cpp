/*
 * Collects the terms of a challenge to one player and turns them into a Challenge record. Create
 * copies the opponent, checks the controls and fills in defaults; ApplyChallenge may then
 * overwrite the times and the colour with those of an earlier challenge. Send only validates and
 * notifies the parent, which can then have FillChallenge read the controls and write the record.
 * Times are shown in minutes and seconds but held in the record in hundredths of a second.
 */
#include "online/lobby/OnlineCreateChallengeDlg.h"

#include "display/StringIds.h"
#include "online/lobby/ChallengeForm.h"
#include "online/lobby/LobbyText.h"
#include "online/protocol/PduText.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/dialogs/MessageBox.h"

#include <algorithm>

namespace {

// The order must follow ComboKey: FillCombo is given only the first key and the count, so these
// three line up with 2300, 2301 and 2302.
constexpr int kColourEntries[] = {IDS_ONLINE_WHITE, IDS_ONLINE_BLACK, IDS_ONLINE_RANDOM};
constexpr int kViewEntries[] = {IDS_ONLINE_YES, IDS_ONLINE_NO};
constexpr int kTimeFieldLength = 3;

} // namespace

COnlineCreateChallengeDlg::COnlineCreateChallengeDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

COnlineCreateChallengeDlg::~COnlineCreateChallengeDlg()
{
    // m_created is set at the very end of Create, so a dialog that failed to build does not
    // overwrite the saved position.
    if (m_created)
        SaveSettings("OnlineGameView", "OnlineCreateChallengeDlg", nullptr);
}

bool COnlineCreateChallengeDlg::Create(const char *section, int id, CIniFile *ini, const OnlinePlayerRecord *opponent,
                                       bool guest)
{
    if (!opponent || !LoadLayout(this, section, id, ini))
        return false;
    // Relies on the ids 27020 to 27028 being consecutive. The send button, the status line and the
    // viewable combo lie outside the range, which is why later code copes with a missing button or
    // combo.
    for (int control = kColourLabel; control <= kRated; ++control)
        if (!GetControl(control))
            return false;
    m_opponent = *opponent;
    m_hasOpponent = true;
    // One guest on either side is enough to rule out a rated game.
    m_unratedOnly = guest || (opponent->flags & OnlinePlayerRecord::kGuest) != 0;
    SetCaption(StringEntry(IDS_ONLINE_CHALLENGECAPTION).c_str());

    FillCombo(Display(), GetControlAs<CComboBox>(kColour), kWhite, kColourEntries, 3, kEither);
    FillCombo(Display(), GetControlAs<CComboBox>(kViewable), kViewYes, kViewEntries, 2, kViewYes);
    auto *rated = GetControlAs<CButton>(kRated);
    if (rated)
        rated->SetRadio(1);
    auto *minutes = GetControlAs<CEditPane>(kMinutes);
    auto *increment = GetControlAs<CEditPane>(kIncrement);
    MakeNumberField(minutes, kTimeFieldLength);
    MakeNumberField(increment, kTimeFieldLength);

    SetControlText(this, kOpponent, m_opponent.name);
    SetControlText(this, kColourLabel, StringEntry(IDS_ONLINE_PLAYERLABEL));
    SetControlText(this, kTimeLabel, StringEntry(IDS_ONLINE_YOURCOLOURLABEL));
    SetControlText(this, kRatedLabel, StringEntry(IDS_ONLINE_TIMELABEL));
    SetControlText(this, kMinutes, "5");
    SetControlText(this, kIncrement, "3");
    SetControlText(this, kStatus, "");
    // Hiding the toggle keeps the user from switching m_rated back on; FillChallenge tests
    // m_unratedOnly as well.
    if (m_unratedOnly) {
        m_rated = false;
        ShowControl(this, kRated, false);
        SetControlText(this, kRatedText, StringEntry(IDS_ONLINE_UNRATED));
    } else {
        m_rated = true;
        if (rated && !rated->IsDisabled())
            rated->SetState(CButton::kDown, 1);
        SetControlText(this, kRatedText, StringEntry(IDS_ONLINE_RATED));
    }
    SetControlText(this, kViewLabel, StringEntry(IDS_ONLINE_WATCHLABEL));
    RestorePosition("OnlineGameView", "OnlineCreateChallengeDlg", nullptr, 0, 1);
    m_created = true;
    return true;
}

// Base 60000 becomes "10" minutes and increment 500 becomes "5" seconds. Division drops the rest,
// so a base of 9000 (90 seconds) shows as "1", and negative values show as "0". If both colour
// bits are set, white wins. The rated and viewable choices are not taken from the record.
void COnlineCreateChallengeDlg::ApplyChallenge(const Challenge *record)
{
    auto *colour = GetControlAs<CComboBox>(kColour);
    if (!record || !GetControl(kMinutes) || !GetControl(kIncrement) || !colour)
        return;
    SetControlText(this, kMinutes, std::to_string(std::max(record->tcontrol.base, 0) / 6000));
    SetControlText(this, kIncrement, std::to_string(std::max(record->tcontrol.increment, 0) / 100));
    colour->SetSelectedKey((record->cmask & CM_WhiteOnly) ? kWhite : (record->cmask & CM_BlackOnly) ? kBlack : kEither);
    colour->LayoutRows();
}

// Checks the times again rather than relying on Send, and writes nothing to the record until they
// have passed, so a false leaves it as it was.
bool COnlineCreateChallengeDlg::FillChallenge(Challenge *record)
{
    if (!record)
        return false;
    const TimeControlCheck check =
        CheckTimeControl(GetControlAs<CEditPane>(kMinutes), GetControlAs<CEditPane>(kIncrement));
    int base = -1, increment = -1;
    // The two numbers are joined as text, such as "5 3", so that ParseTimeControl does the
    // conversion into the record's units.
    const std::string text = std::to_string(check.minutes) + " " + std::to_string(check.increment);
    if (!check.valid || !ParseTimeControl(text, &base, &increment))
        return false;
    auto *colourCombo = GetControlAs<CComboBox>(kColour);
    auto *viewCombo = GetControlAs<CComboBox>(kViewable);
    const int colour = colourCombo ? colourCombo->SelectedKey() : kEither;
    const bool viewable = !viewCombo || viewCombo->SelectedKey() != kViewNo;
    // A time control of 0 and 0 is sent as unrated even with the toggle on.
    const bool rated = !m_unratedOnly && !(check.minutes == 0 && check.increment == 0) && m_rated;
    record->uname_opponent = m_opponent.name;
    record->uid_opponent = m_opponent.key;
    record->variant = V_Standard;
    record->tcontrol = {base, increment};
    // The colour is written twice and both must agree: black gives MRIG_WillBeBlack and
    // CM_BlackOnly, while either gives MRIG_WillBeRandomColor and no colour bit.
    record->mrig = colour == kWhite ? MRIG_WillBeWhite : colour == kBlack ? MRIG_WillBeBlack : MRIG_WillBeRandomColor;
    record->cmask = (colour == kWhite   ? CM_WhiteOnly
                     : colour == kBlack ? CM_BlackOnly
                                        : 0) |
                    (viewable ? CM_Viewable : CM_Unviewable) | (rated ? CM_Rated : CM_Unrated);
    record->rtype = rated ? kLobbyRatingType : RT_Unrated;
    return true;
}

// The name pointer may be null when the caller only wants to know whether there is an opponent.
bool COnlineCreateChallengeDlg::GetOpponentName(std::string *name) const
{
    if (!m_hasOpponent)
        return false;
    if (name)
        *name = m_opponent.name;
    return true;
}

void COnlineCreateChallengeDlg::SetStatusText(const std::string &text) { SetControlText(this, kStatus, text); }

void COnlineCreateChallengeDlg::SetStatusString(int entry) { SetStatusText(StringEntry(entry)); }

void COnlineCreateChallengeDlg::ShowResponse(const std::string &text)
{
    SetStatusText(text.empty() ? StringEntry(IDS_ONLINE_DECLINED) : text);
}

void COnlineCreateChallengeDlg::ToggleRated()
{
    // m_rated is what FillChallenge reads; the button merely mirrors it.
    m_rated = !m_rated;
    auto *button = GetControlAs<CButton>(kRated);
    if (button && !button->IsDisabled())
        button->SetState(m_rated ? CButton::kDown : CButton::kUp, 1);
}

void COnlineCreateChallengeDlg::Send()
{
    auto *send = GetControlAs<CButton>(kSend);
    // A disabled button means a challenge has already gone out, so this stops a second one.
    if (send && send->IsDisabled())
        return;
    const TimeControlCheck check =
        CheckTimeControl(GetControlAs<CEditPane>(kMinutes), GetControlAs<CEditPane>(kIncrement));
    if (!check.valid) {
        if (Root())
            Root()->ShowMessageBox(nullptr, check.error.c_str(), StringEntry(IDS_ONLINE_CAPTION).c_str(),
                                   CMessageBox::kOk, CMessageBox::kNoNotify);
        return;
    }
    // The message carries no terms, only this dialog's id and kSend; the form has to stay alive
    // until the parent has read it.
    PostToParent(UM_COMMAND, m_id, kSend);
    SetStatusString(IDS_ONLINE_CHALLENGESENT);
    if (send)
        send->SetState(CButton::kDisabled, 1);
}

int COnlineCreateChallengeDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        if (event.wParam == kRated)
            ToggleRated();
        else if (event.wParam == kSend)
            Send();
    }
    // The base class gets the event too, including the clicks handled above.
    return CDialog::ReceiveEvent(event);
}
