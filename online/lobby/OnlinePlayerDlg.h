#pragma once

// A player's profile (layout "OnlinePlayerDlg"): avatar, name, e-mail
// address, profile text, rating and the counts of won, lost and drawn
// games. The user's own page (pane id 9009, a page of the player-
// information tab set) is editable: the avatar steps through [Avatar] Name
// (the adventure's avatars only once their land is completed), the e-mail
// and profile texts can be typed, and Save asks the parent to store them.
// Another player's profile (pane id 9022) is read-only and has no done,
// save or avatar buttons.
//
// It reports to its parent as UM_COMMAND (own id, value): 20018 done (or
// the close button), 20019 save.
//
// Controls: 20000 the avatar (a button showing [Avatar] <name>), 20001 /
// 20002 previous / next avatar, labels 20003-20010, 20011 e-mail, 20012
// profile text, 20013 name, 20014 rating, 20015-20017 won, lost, drawn,
// 20018 done, 20019 save, 2 close.

#include "ui/dialogs/Dialog.h"

#include <string>

class COnlinePlayerDlg : public CDialog {
public:
    enum Control : int {
        kAvatar = 20000,
        kPrevious = 20001,
        kNext = 20002,
        kFirstLabel = 20003,
        kEmail = 20011,
        kProfile = 20012,
        kName = 20013,
        kRating = 20014,
        kWon = 20015,
        kLost = 20016,
        kDrawn = 20017,
        kDone = 20018,
        kSave = 20019,
    };
    static constexpr int kOwnPaneId = 9009;
    static constexpr int kOtherPaneId = 9022;
    static constexpr const char *kDefaultAvatar = "Avatar11";
    static constexpr int kLands = 8;
    static constexpr int kMaxEmail = 60;
    static constexpr int kMaxProfile = 240;

    COnlinePlayerDlg(CDisplay *display, CPane *parent);

    // False when the layout is missing.
    bool Create(const char *section, int id, CIniFile *ini, bool otherPlayer);
    void SetEditable(bool editable);
    void SetAvatar(const std::string &name);
    void SetName(const std::string &text);
    void SetEmail(const std::string &text);
    void SetProfileText(const std::string &text);
    void SetRating(int value);
    void SetRecord(int won, int lost, int drawn);
    // The field's text, a single space when it is empty (so the field is
    // always sent).
    const std::string &GetEmail();
    const std::string &GetProfileText();

    // The avatar one step back (-1) or forward (1) of the current one.
    std::string StepAvatar(int direction) const;

    int ReceiveEvent(const PaneEvent &event) override;

    const std::string &Avatar() const { return m_avatar; }
    const std::string &PlayerName() const { return m_name; }
    bool IsEditable() const { return m_editable; }

private:
    void Refresh();
    bool LandCompleted(int land) const;

    std::string m_avatar = kDefaultAvatar;
    std::string m_name, m_email, m_profile;
    int m_rating = 0, m_won = 0, m_lost = 0, m_drawn = 0;
    bool m_editable = false;
};
