#pragma once

// What the file dialogs (CFileDlg and CPGNFileDlg) share: the entries of
// one folder in a list (CFolderListing), a folder or file icon before each
// name, the list's scroll buttons and slider, and a name field. A click on
// a folder row enters it ("..": the folder above); what a click on a file
// row does is the dialog's own (SelectFileRow).
//
// Layout ids: the list 12650, its scroll buttons 12651 and 12652 and
// slider 12653, the name field 12655 and its label 12656. The caption
// follows the mode: 0 open, 1 save, 2 the third caption (strings 252-254).

#include "ui/dialogs/Dialog.h"
#include "views/dialogs/FolderListing.h"

#include <cstdint>
#include <string>

class CListControl;

class CFileListDlg : public CDialog {
public:
    enum ListControlId : int {
        kListId = 12650,
        kScrollUpId = 12651,
        kScrollDownId = 12652,
        kSliderId = 12653,
        kNameId = 12655,
        kNameLabelId = 12656, // shown with the name field
    };

    // Lists the folder of "folder\*"; 0 when it cannot be searched.
    virtual int FillList(const char *pattern) = 0;

    int Mode() const { return m_type; }
    const std::string &Folder() const { return m_listing.Folder(); }
    const std::string &ChosenPath() const { return m_chosenPath; }
    const CFolderListing &Listing() const { return m_listing; }
    int Selected() const { return m_selected; }

protected:
    CFileListDlg(CDisplay *display, CPane *parent);
    ~CFileListDlg() override;

    // Loads the layout `section` under `id` for `mode` and sets the list up:
    // the caption, the icon column and the name across the rest, rows as
    // high as [listSection] LineHeight of `ini` (the program INI's without
    // one; `lineHeight` without either), the name field's colours. 0 when
    // the layout or its list is missing.
    int CreateList(CIniFile *ini, int id, const char *section, int mode, const char *listSection, int lineHeight);
    // The list's command `value`: a folder row is entered, a file row goes
    // to SelectFileRow with how it was clicked (WM_MOUSEMOVE + the click).
    void OnListCommand(intptr_t value);
    virtual void SelectFileRow(int key, int how) = 0;

    int m_type = 0;
    int m_selected = -1;
    std::string m_chosenPath;
    CFolderListing m_listing;
    CListControl *m_list = nullptr; // one of the dialog's controls

private:
    void OpenFolderRow(int key, int how);
};
