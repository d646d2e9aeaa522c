#pragma once

// The list of lessons the tutorial screen opens with (layout
// "TutorialSelDlg").
//
// One row per entry of the tutorial list (TutorialList.h; its file is
// [TutorialIniFile] filename of the application INI, looked up in that
// INI's folder), keyed 11801, 11802, ... in row order. OK with a row
// selected, or a double click on a row, keeps that lesson's script file
// name in SelectedFile and ends the dialog; Cancel ends it keeping what it
// held. Either way the view hears UM_DIALOG_CLOSED (id, 0) and reads
// SelectedFile.
//
// Controls: 16901 the list (required), 16903 and 16904 its scroll buttons,
// 16905 its slider, IDOK and IDCANCEL. [OpenTutorialList] LineHeight and
// Font style the rows.

#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

#include <string>
#include <vector>

class CListControl;

class CTutorialDialog : public CDialog {
public:
    enum : int { kListId = 16901, kScrollUpId = 16903, kScrollDownId = 16904, kSliderId = 16905 };
    static constexpr int kFirstRowKey = 11800;
    static constexpr int kCaptionEntry = IDS_TUTORIAL_CAPTION;

    CTutorialDialog(CDisplay *display, CPane *parent);

    // 1, or 0 when the layout has no list, the list file is not named or
    // cannot be read, or it lists nothing.
    int Create(const char *section, int id, CIniFile *appIni);
    void AddRow(const char *title, const char *fontName);
    // The file of row n (from 1); empty when there is no such row.
    std::string GetFile(int n) const;
    const std::string &SelectedFile() const { return m_selectedFile; }
    // The title of the confirmed row.
    const std::string &SelectedTitle() const { return m_selectedTitle; }
    CListControl *List() const { return m_list; }

    int ReceiveEvent(const PaneEvent &event) override;

private:
    std::string m_selectedFile;
    std::string m_selectedTitle;
    CListControl *m_list = nullptr;
    std::vector<std::string> m_files;
    std::vector<std::string> m_titles;
};
