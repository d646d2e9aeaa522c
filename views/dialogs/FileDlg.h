#pragma once

// The general file dialog: the entries of one folder with a given
// extension (and, when wanted, its sub-folders), a name field, and the
// chosen path reported to the owner.
//
// The owner makes it, calls Create, sets what is listed (folders shown,
// extensions shown, the extension) and may propose a name and the
// characters a name may hold, then FillList with "folder\*". It hears
// UM_COMMAND (own id, IDOK) when a file was chosen (ChosenPath, which keeps
// the name as shown: without its extension when extensions are hidden; the
// owner adds it) or (own id, IDCANCEL) when the dialog was cancelled, and deletes
// the dialog. Opening with no file chosen asks for one (string 271) and
// the dialog stays. Saving (mode 1) takes the name without blanks at
// either end, asks before a file is replaced (the file named with the
// extension added as CFolderListing::WithExtension adds it, as the owner
// does) and refuses a name that is a folder (string 276); the listed
// folder is made when it is missing, so a new games folder lists empty.
// A click on a file puts its name into the name field, selected: typing
// replaces it and the keys edit it. A proposed name is offered whole
// instead: typing replaces it, and a click into it keeps it selected.
//
// The adventure chooser and the adventure's scenario view use it on
// "FileDlg" (res/Interface/Files.ini) with ids 5006 (load) and 5007 (save);
// the list 12650, its scroll buttons 12651 and 12652 and slider 12653, the
// name field 12655 and OK (1). Captions 252-254, question 255. The list
// and its folders are those of every file dialog (FileListDlg.h).

#include "views/dialogs/FileListDlg.h"

#include <string>

class CFileDlg : public CFileListDlg {
public:
    enum Mode : int { kOpen = 0, kSave = 1, kChoose = 2 };
    enum ControlId : int {
        // A note in the list's place, shown while the listed folder holds
        // nothing to choose.
        kEmptyNoteId = 12657,
    };
    static constexpr int kReplaceAnswer = 8888;

    CFileDlg(CDisplay *display, CPane *parent);
    ~CFileDlg() override;

    int Create(CIniFile *ini, int id, const char *section, int mode);
    // What is listed; set before FillList.
    void SetShowFolders(int flag) { m_showFolders = flag; }
    void SetShowExtensions(int flag) { m_showExtensions = flag; }
    void SetExtension(const char *extension) { m_extension = extension ? extension : ""; }
    // A proposed name (the name field shows it).
    void SetFileName(const char *name);
    void SetAllowedChars(const char *chars);
    int FillList(const char *pattern) override;
    void SetChosenFile(const char *name);
    void Show(int flag) override;
    int ReceiveEvent(const PaneEvent &event) override;

private:
    void ShowEmptyNote();
    void SelectFileRow(int key, int how) override;
    void OnOk();

    int m_showFolders = 1;
    int m_showExtensions = 1;
    std::string m_extension;
};
