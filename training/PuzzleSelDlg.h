#pragma once

// The drill selection dialog: which of four drill families to train, easy
// or normal, and practice or a timed set of six. The trainer opens it when
// it starts and from its menu, handing in the last choices; OK (1) or
// Cancel (2) reach the trainer as UM_COMMAND (id, result), and after OK it
// reads the choice.
//
// Layout: [PuzzleSelDlg] (res/Interface/Drills.ini). Radio groups: family
// 17901, 17903, 17905, 17907; level 17910 easy, 17912 normal; mode 17915
// practice, 17917 timed set. The texts between them (17900 to 17918) are
// the heading, the groups' headings and each button's label.

#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

class CPuzzleSelDlg : public CDialog {
public:
    enum ControlId : int {
        kFamilyMateIn1 = 17901,
        kFamilyMateIn2 = 17903,
        kFamilyAvoidMate = 17905,
        kFamilyUnguarded = 17907,
        kEasy = 17910,
        kNormal = 17912,
        kPractice = 17915,
        kTimedSet = 17917,
        // The texts.
        kChooseText = 17900,
        kMateIn1Label = 17902,
        kMateIn2Label = 17904,
        kAvoidMateLabel = 17906,
        kUnguardedLabel = 17908,
        kLevelText = 17909,
        kEasyLabel = 17911,
        kNormalLabel = 17913,
        kModeText = 17914,
        kPracticeLabel = 17916,
        kTimedSetLabel = 17918,
        kFirstControl = kChooseText,
        kLastControl = kTimedSetLabel,
    };
    enum Group : int { kFamilyGroup = 1, kLevelGroup = 2, kModeGroup = 3 };
    static constexpr int kCaptionEntry = IDS_DRILL_LISTCAPTION;

    CPuzzleSelDlg(CDisplay *display, CPane *parent);

    // Builds the dialog (modal), sets its texts and presses the buttons of
    // the last choices: `kindButton` (the first family for -1), easy or
    // normal, practice or timed set. 1, or 0 when the layout holds nothing.
    int Create(const char *section, int id, CIniFile *ini, int easy, int practice, int kindButton);
    int ReceiveEvent(const PaneEvent &event) override;
    // The choice of these buttons (-1: none pressed in that group).
    void Apply(int familyButton, int levelButton, int modeButton);
    // The drill kind of a family and level; -1 for a button that is no family.
    static int KindOf(int familyButton, int easy);

    int Kind() const { return m_kind; }
    int TimedSet() const { return m_timedSet; }
    int Easy() const { return m_easy; }
    int Practice() const { return m_practice; }
    int KindButton() const { return m_kindButton; }

private:
    void Press(int id);

    int m_kind = 6;
    int m_timedSet = 0;
    int m_easy = 1;
    int m_practice = 1;
    int m_kindButton = kFamilyMateIn1;
};
