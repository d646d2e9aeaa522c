#pragma once

// What the file dialogs (CFileDlg and CPGNFileDlg) share: the entries of
// one folder in a list (CFolderListing), a folder or file icon before each
// name, the list's scroll buttons and slider, and a name field. A click on
// a folder row enters it ("..": the folder above), and so does Enter while
// a folder row is selected; what a click on a file row does is the
// dialog's own (SelectFileRow).
//
// Who has the keys. While the name field is out of sight (opening), the
// dialog holds the keyboard focus for the list from the start and hands
// the list its keys (Up, Down, Page Up, Page Down, Home, End). Where a name
// is typed (saving, choosing), the name field has the keys, whatever came
// before (a click on a row, a box answered, Tab): what is typed, blanks
// too, goes into the name, Home and End move in it, and Up, Down, Page Up
// and Page Down, which the field leaves, move in the list. Keys move the
// selection and the view, and a file row they reach is chosen as by a
// click, but a folder row is only selected, so a player walking the list
// with the keys stays in the folder.
//
// A file is chosen only in the folder listed: entering another folder, or
// a key moving onto a folder row, forgets the file chosen, and the name
// field forgets it too while it shows that file as the row put it there. A
// name typed stays; entering a folder keeps it for the folder entered. A
// double click on a folder enters it and selects nothing there
// (CListControl lets its second click go). Return opens a folder row the
// keys selected, unless the name field in sight holds a name: Return
// typed there is for that name.
//
// Layout ids: the list 12650, its scroll buttons 12651 and 12652 and
// slider 12653, the name field 12655 and its label 12656. The caption
// follows the mode: 0 open, 1 save, 2 the third caption (strings 252-254).

#include "ui/dialogs/Dialog.h"
#include "views/dialogs/FolderListing.h"

#include <cstdint>
#include <deque>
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

    // The list's keys (above); the rest as CDialog.
    int ReceiveEvent(const PaneEvent &event) override;
    // Enter on a folder row enters it (unless a name is typed); the rest as
    // CDialog.
    int OnChar(int character, intptr_t lParam) override;
    // As CDialog, then the keys go where they belong (above).
    void OnActivate(int active) override;
    void SetModalFlag(int flag) override;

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
    // A row the keys moved to is only selected (a file row chosen).
    void OnListCommand(intptr_t value);
    // Return opens the folder of the selected row, unless the name field is
    // in sight with the keys and a name; false when it opens none.
    bool OpenFolderOnReturn();
    virtual void SelectFileRow(int key, int how) = 0;
    // SelectFileRow put `text` into the name field for the file it chose.
    void NoteRowName(const std::string &text) { m_rowName = text; }
    // Nothing is chosen any more: the path goes, and so does the name the
    // chosen row put into the name field. `leaving`: the folder listed is
    // left, and a path typed into it keeps only its name, for the folder
    // entered.
    void ForgetChosenFile(bool leaving);
    // Return came from the name field, in sight and holding the focus.
    bool ReturnTypedInName();
    // A name is typed here: the name field is in sight in a mode that saves
    // or chooses a name (not while opening, where it shows only a pasted
    // text).
    bool TakesName();
    // The focus goes where the keys belong: the name field where a name is
    // typed, else the dialog (for the list) while there is no name field in
    // sight.
    void GiveTheKeys();

    int m_type = 0;
    int m_selected = -1;
    std::string m_chosenPath;
    CFolderListing m_listing;
    CListControl *m_list = nullptr; // one of the dialog's controls

private:
    void OpenFolderRow(int key, int how);

    // The rows the keys moved the selection to, whose list commands are
    // still on their way, oldest first: those commands open nothing.
    std::deque<int> m_keyMoves;
    // What SelectFileRow last put into the name field.
    std::string m_rowName;
};
