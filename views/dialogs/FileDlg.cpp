/*
 * Lets the player pick a file to open or name one to save, and reports the choice to the parent.
 * FillList reads a folder into the list, and SetChosenFile joins a picked, suggested or typed name
 * to that folder in m_chosenPath. OnOk builds the path afresh from the name field and posts IDOK
 * to the parent only once the path passes its checks. Saving over an existing file takes a detour:
 * the player's answer arrives later as its own message in ReceiveEvent.
 */
#include "views/dialogs/FileDlg.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/dialogs/MessageBox.h"

CFileDlg::CFileDlg(CDisplay *display, CPane *parent) : CFileListDlg(display, parent) {}

CFileDlg::~CFileDlg() = default;

int CFileDlg::Create(CIniFile *ini, int id, const char *section, int mode)
{
    if (!CreateList(ini, id, section, mode, "FileDlgList", 18))
        return 0;
    Show(1);
    SetModal(1);
    LinkScrollControls(kListId, kScrollUpId, kScrollDownId, kSliderId, 1);
    GiveTheKeys();
    return 1;
}

void CFileDlg::Show(int flag)
{
    CDialog::Show(flag);
    // Done after the base class has shown the dialog, so that the name field and its label end up
    // hidden when opening. The hidden field still carries the name: SelectFileRow fills it and
    // OnOk reads it.
    if (flag && m_type == kOpen)
        for (int id : {int(kNameId), int(kNameLabelId)})
            if (CPane *control = GetControl(id))
                control->Show(0);
    if (flag)
        ShowEmptyNote();
}

void CFileDlg::ShowEmptyNote()
{
    // The note needs a list with no rows; when there is no list at all it stays hidden.
    if (CPane *note = GetControl(kEmptyNoteId))
        note->Show(m_list && m_list->RowCount() == 0 ? 1 : 0);
}

void CFileDlg::SetChosenFile(const char *name)
{
    // With no name the path is the folder alone, and OnOk takes a path ending in a separator to
    // mean that nothing was chosen.
    m_chosenPath = CFolderListing::Join(m_listing.Folder(), name ? name : "");
}

void CFileDlg::SetFileName(const char *name)
{
    SetChosenFile(name);
    // Offered whole: typing replaces it, a click keeps it selected.
    if (auto *field = GetControlAs<CEditPane>(kNameId))
        field->SetSuggestion(name ? name : "");
}

void CFileDlg::SetAllowedChars(const char *chars)
{
    if (auto *field = GetControlAs<CEditPane>(kNameId))
        field->SetAllowedChars(chars);
}

int CFileDlg::FillList(const char *pattern)
{
    const std::string text = pattern ? pattern : "";
    const size_t cut = CFolderListing::LastSeparator(text);
    if (cut != std::string::npos && cut > 0 && !platform::FolderExists(text.substr(0, cut)))
        platform::CreateFolder(text.substr(0, cut));
    // The old key belongs to the rows about to be replaced.
    m_selected = -1;
    CFolderListing::Options options;
    options.showFolders = m_showFolders;
    options.showExtensions = m_showExtensions;
    options.extension = m_extension;
    const bool listed = m_listing.Fill(m_list, m_display, m_display ? m_display->AppIni() : nullptr, text, options);
    ShowScrollPosition();
    ShowEmptyNote();
    return listed ? 1 : 0;
}

void CFileDlg::SelectFileRow(int key, int how)
{
    // A key without a row in the listing leaves the earlier choice and the field untouched.
    if (!m_listing.RowOf(key))
        return;
    m_selected = key;
    const std::string shown = m_listing.ShownName(key);
    SetChosenFile(shown.c_str());
    // The file's name selected, as Save the Game shows it: a name typed
    // replaces it, and the keys edit it (End, Home, the arrows, Backspace).
    if (auto *field = GetControlAs<CEditPane>(kNameId)) {
        field->SetText(shown.c_str());
        field->Select(0, int(shown.size()));
    }
    NoteRowName(shown);
    // A double click sends the same notice as the OK button. It is posted rather than handled on
    // the spot, so OnOk runs from ReceiveEvent with the field already filled.
    if (how == WM_LBUTTONDBLCLK)
        Post(this, UM_COMMAND, IDOK, CButton::kClickedNotice);
}

void CFileDlg::OnOk()
{
    auto *field = GetControlAs<CEditPane>(kNameId);
    // The field overrides whatever path was set before; without a field the name is empty. When
    // opening, the name is not trimmed, since it has to match an existing file exactly.
    const std::string typed = field ? field->GetText() : std::string();
    // A name saved under has no blank at either end.
    SetChosenFile((m_type == kSave ? CFolderListing::TrimName(typed) : typed).c_str());
    if (m_type == kOpen && CFolderListing::EndsInSeparator(m_chosenPath)) {
        // Nothing chosen: the player is asked for a file, and the dialog
        // stays to choose it.
        if (Root())
            Root()->ShowMessageBox(nullptr, CDisplay::GetString(IDS_FILE_NOFILE), "", CMessageBox::kOk,
                                   CMessageBox::kNoNotify);
        return;
    }
    if (m_type == kSave) {
        // The extension is added to this copy for the check only; m_chosenPath keeps the name
        // without that addition.
        std::string copy = m_chosenPath;
        if (CFolderListing::EndsInSeparator(copy)) {
            if (Root())
                Root()->ShowMessageBox(nullptr, CDisplay::GetString(IDS_FILE_NONAME), "", CMessageBox::kOk,
                                       CMessageBox::kNoNotify);
            return;
        }
        // The file the owner writes (it adds the extension the same way).
        copy = CFolderListing::WithExtension(copy, m_extension);
        if (platform::FileExists(copy)) {
            // The answer comes as kReplaceAnswer; the dialog stays until then.
            if (Root())
                Root()->ShowMessageBox(this, CDisplay::GetString(IDS_FILE_REPLACE),
                                       CDisplay::GetString(IDS_CAPTION_SAVEGAME), CMessageBox::kYesNo, kReplaceAnswer);
            return;
        }
    }
    PostToParent(UM_COMMAND, m_id, IDOK);
}

int CFileDlg::ReceiveEvent(const PaneEvent &event)
{
    // Returning here keeps the command from the base class, so a refused name leaves the dialog
    // open.
    if (event.message == UM_COMMAND && event.wParam == IDOK && event.lParam == CButton::kClickedNotice) {
        OnOk();
        return 0;
    }
    if (event.message == UM_COMMAND && event.wParam == kListId && event.lParam != 0) {
        OnListCommand(event.lParam);
        return 1;
    }
    if (event.message == kReplaceAnswer) {
        // The path OnOk built is still in m_chosenPath, so Yes reports it directly; going through
        // OnOk again would find the file and ask once more. Any other answer posts nothing, and
        // the player can choose another name.
        if (event.lParam == IDYES)
            PostToParent(UM_COMMAND, m_id, IDOK);
        return 1;
    }
    return CFileListDlg::ReceiveEvent(event);
}
