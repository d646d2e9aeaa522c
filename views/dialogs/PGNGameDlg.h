#pragma once

// The list of the games of one PGN file: a row a game with White, Black,
// the date and time and the result. The player picks one; the dialog only
// reports which, and its owner reads the game (LoadPGNGame).
//
// Reports to the owner, UM_COMMAND (own id, value):
//   1500 + n   game n of the file (n from 0) was chosen: a double click,
//              the load button or Enter
//   -1         the load button or Enter with no game chosen
//   IDCANCEL   Escape
// The dialog never closes itself; the owner deletes it on the first value.
// A game the reader rejects is left out of the list, and the games after
// it keep their own numbers.
//
// The PGN file dialog opens it on "PGNGameDlg" for a file of several games;
// the game views on "HistoricalGameDlg" for the famous games (caption 330).
// Layout keys: the table 13650 (its header list reports as 13649), scroll
// buttons 13651 (down) and 13652 (up), the slider 13653, the load button
// 13654 (res/Interface/Files.ini).

#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

#include <string>

class CTableControl;

class CPGNGameDlg : public CDialog {
public:
    enum ControlId : int {
        kHeaderId = 13649,
        kTableId = 13650,
        kScrollDownId = 13651,
        kScrollUpId = 13652,
        kSliderId = 13653,
        kLoadId = 13654,
    };
    static constexpr int kFirstGameRow = 1500;
    static constexpr int kCaptionEntry = IDS_FILE_GAMESCAPTION;

    CPGNGameDlg(CDisplay *display, CPane *parent);
    ~CPGNGameDlg() override;

    // Builds the dialog from the layout; 0 without the layout or its table.
    int Create(CIniFile *ini, int id, const char *section);
    // Lists the games of the file (read through the display's file set); 0
    // when it cannot be read (the list stays empty).
    int Fill(const char *path);
    int ReceiveEvent(const PaneEvent &event) override;
    int OnChar(int character, intptr_t lParam) override;

    CTableControl *Table() const { return m_table; }
    // The row id of the chosen game, -1 when none.
    int Selection() const;
    // "2004.??.??" -> "2004": trailing points and question marks go.
    static std::string TrimDate(const std::string &date);

private:
    CTableControl *m_table = nullptr; // one of the dialog's controls
};
