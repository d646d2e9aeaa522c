#pragma once

// The chapter high scores: a table of name, date, chapter and score read
// from "ChapterScores.ini" (ChapterScores.h), sorted by a click on a
// column's title (first ascending, then descending, each column keeping
// its own direction), emptied by the reset button after a Yes, and one
// avatar picture for every land the player has completed ([LandCompleted]
// <n> of User.ini; pictures from "Interface\Win\avatarIni.txt": [Avatars]
// Images names one section per land, each with image, x and y).
//
// Layout "ScoresDlg" (res/Interface/AdventureScreen.ini): the table 17002
// with its scroll buttons 17004 and 17005 and slider 17006, the reset
// button 3, OK (1). [ScoreList] ColumnWidth gives the column widths,
// [ScoresDlg] DataFont the rows' font, [ScoresDlg] Backdrop a picture drawn
// over the whole screen behind the dialog (the chooser is hidden meanwhile).

#include "adventure/screen/ChapterScores.h"
#include "ui/dialogs/Dialog.h"

#include <memory>
#include <vector>

class CPicturePane;
class CTableControl;

class CScoresDlg : public CDialog {
public:
    enum ControlId : int { kTableId = 17002, kScrollUpId = 17004, kScrollDownId = 17005, kSliderId = 17006 };
    static constexpr int kResetId = 3;
    static constexpr int kResetQuestion = 6699;
    static constexpr int kColumns = 4;
    static constexpr int kLands = 8;
    static constexpr int kAvatarWidth = 140;
    static constexpr int kAvatarHeight = 167;
    static constexpr int kAvatarLayer = 9991;
    static constexpr int kFirstAvatarId = 17100;

    CScoresDlg(CDisplay *display, CPane *parent);
    ~CScoresDlg() override;

    // Builds the controls; 1, or 0 without the layout or the table.
    int Create(const char *section, int id, CIniFile *ini);
    // Loads and sorts the scores and adds the avatars; once after Create.
    void ShowAvatars();
    // The score file's lines, by name, into the table.
    void LoadScores();
    void FillTable();
    void SortByColumn(int column);
    void ResetScores();
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;

    const std::vector<ChapterScore> &Entries() const { return m_entries; }
    CTableControl *Table() const { return m_table; }
    int AvatarCount() const { return m_avatars; }

    // The adventure chooser's maker: made, linked, added on layer 9990.
    static CDialog *Make(CDisplay *display, CPane *parent, int id);

private:
    CIniFile *ScoresIni();

    std::vector<ChapterScore> m_entries;
    std::unique_ptr<CPicturePane> m_backdrop;
    CTableControl *m_table = nullptr; // one of the controls
    bool m_ascending[kColumns] = {true, true, true, true};
    int m_avatars = 0;
};
