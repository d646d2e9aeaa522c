#pragma once

// The player's profile: the name of [User] Name, a rating, the computer
// opponent, the clock, the record of games won and lost, and the avatar.
// It only reads User.ini: kind 0 the single-player profile (section
// "<name>SPProfile", kept by the single-player view, PlayerProfile.h),
// kind 1 the online one ([OnlinePlayerProfile]), kind 2 the labels alone.
//
// Layout "ProfileDlg" (res/Interface/Options.ini): the labels 26800-26818
// (even ids, strings 126-135) and the values name 26801, rating 26803,
// avatar picture 26805, opponent 26807, clock kind 26809, base 26811, bonus
// 26813, won 26815, lost 26817.

#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

class CProfileDlg : public CDialog {
public:
    enum Kind : int { kSinglePlayer = 0, kOnline = 1, kLabelsOnly = 2 };
    enum ControlId : int {
        kFirstLabel = 26800,
        kNameId = 26801,
        kRatingId = 26803,
        kAvatarId = 26805,
        kOpponentId = 26807,
        kClockKindId = 26809,
        kClockBaseId = 26811,
        kClockBonusId = 26813,
        kWonId = 26815,
        kLostId = 26817,
    };
    static constexpr int kDialogId = 7328;
    static constexpr int kFirstLabelEntry = IDS_PROFILE_NAME;
    static constexpr int kLabels = 10;

    CProfileDlg(CDisplay *display, CPane *parent);
    ~CProfileDlg() override;

    // 0 without the layout or for a kind outside 0-2.
    int Create(const char *section, int id, CIniFile *ini, int kind);
    void Fill(int kind);
    void SetLabel(int id, int entry);
};
