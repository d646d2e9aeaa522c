#pragma once

// A list of opponent names to choose from: the factory names of
// [FactoryPersonalities] N1, N2, ... (up to N99) and then the player's of
// [UserPersonalities] U1, U2, ... of the application INI, each list ending
// at its first missing name, at most 199 rows; the first row stays empty.
// The OK button (1) takes the chosen row's name into ChosenName (an empty
// row or none chosen: nothing); every closing button ends the dialog.
//
// Controls: the list 5803 with its scroll buttons 5801 (up) and 5802
// (down) and bar 5804 (res/Interface/Opponents.ini). Caption string 29.

#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

#include <string>

class CListControl;

class CPersonalityDlg : public CDialog {
public:
    enum ControlId : int { kUpId = 5801, kDownId = 5802, kListId = 5803, kBarId = 5804 };
    static constexpr int kCaptionEntry = IDS_OPPONENT_CHOOSECAPTION;
    static constexpr int kMaxRows = 199;

    CPersonalityDlg(CDisplay *display, CPane *parent, const char *section, int id, CIniFile *ini);
    ~CPersonalityDlg() override;

    int ReceiveEvent(const PaneEvent &event) override;

    const std::string &ChosenName() const { return m_chosenName; }
    CListControl *List() const;

private:
    int AddName(int row, const std::string &name);

    std::string m_chosenName;
};
