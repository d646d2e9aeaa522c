#pragma once

// The drill high scores: the best time and its date of each drill family's
// timed set, easy or normal, read from the trainer's drill store, and a
// button that erases them all after a Yes. OK or Cancel reach the trainer
// as UM_COMMAND (id, result), and the trainer deletes the dialog.
//
// Layout: [HighscoreDlg] (res/Interface/Drills.ini): the list 18909, the
// radio buttons 18901 easy and 18903 normal, the clear button 18910; the
// list's columns and line height come from [HSResultList].

#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

class CListControl;
class DrillStore;

class CHighscoreDlg : public CDialog {
public:
    enum ControlId : int { kEasy = 18901, kNormal = 18903, kList = 18909, kClear = 18910 };
    // The answer of the confirmation message box.
    static constexpr int kConfirmClear = 18950;
    static constexpr int kCaptionEntry = IDS_DRILL_BESTTIMESCAPTION;
    static constexpr int kConfirmEntry = IDS_DRILL_CLEARQUESTION;
    static constexpr int kRowKeyBase = 10000;
    static constexpr int kRows = 4;

    CHighscoreDlg(CDisplay *display, CPane *parent);

    // Builds the dialog (modal) and lists the easy kinds. 1, or 0 without
    // the layout, a store or the list.
    int Create(const char *section, int id, CIniFile *ini, DrillStore *store);
    int ReceiveEvent(const PaneEvent &event) override;
    // Lists the four rows of the variant shown.
    void Fill();
    // Stores 0 seconds and no date for every kind of both variants.
    void ClearHighscores();

    // The drill kind of a row (0 to 3) in a variant.
    static int KindOfRow(int row, int easy);
    // The string-table entry of a row's label.
    static int LabelOfRow(int row);
    CListControl *List() const { return m_list; }
    int Easy() const { return m_easy; }

private:
    CListControl *m_list = nullptr;
    DrillStore *m_store = nullptr;
    int m_easy = 1;
};
