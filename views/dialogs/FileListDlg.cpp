// What the file dialogs share (FileListDlg.h).

#include "views/dialogs/FileListDlg.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/RootPane.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"

namespace {

constexpr int kCaptionEntries[3] = {IDS_CAPTION_OPENGAME, IDS_CAPTION_SAVEGAME, IDS_CAPTION_CHOOSEFILE};
constexpr uint32_t kNameFill = 0x00544F28; // red 40, green 79, blue 84
constexpr uint32_t kNameOutline = 0x808080;
constexpr int kIconColumn = 20;

} // namespace

CFileListDlg::CFileListDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CFileListDlg::~CFileListDlg() = default;

int CFileListDlg::CreateList(CIniFile *ini, int id, const char *section, int mode, const char *listSection,
                             int lineHeight)
{
    if (!LoadControls(section, id, nullptr, ini) || GetControlCount() == 0)
        return 0;
    m_type = mode;
    if (const char *caption = CDisplay::GetString(kCaptionEntries[mode >= 0 && mode <= 2 ? mode : 0]))
        SetCaption(caption);
    m_list = GetControlAs<CListControl>(kListId);
    if (!m_list)
        return 0;
    m_list->SetColumnWidth(0, kIconColumn);
    m_list->SetColumnWidth(1, m_list->Width() - kIconColumn);
    CIniFile *layout = ini ? ini : (m_display ? m_display->AppIni() : nullptr);
    m_list->SetLineHeight(layout ? layout->GetInt(listSection, "LineHeight", lineHeight) : lineHeight);
    m_list->SetParent(this);
    // The dialog takes the focus for the list and hands it its keys, so
    // that it knows a row reached by a key from a row clicked.
    m_list->SetCanFocus(0);
    if (auto *name = GetControlAs<CEditPane>(kNameId)) {
        name->SetBackground(kNameFill, kNameOutline);
        // Up, Down, Page Up and Page Down typed in the name move in the list.
        name->SetPagingKeysHandled(0);
    }
    return 1;
}

void CFileListDlg::OnListCommand(intptr_t value)
{
    const int key = ListCommandKey(value);
    const bool byKey = !m_keyMoves.empty() && m_keyMoves.front() == key;
    if (byKey)
        m_keyMoves.pop_front();
    // From the first row clicked on, the keys go where they belong: to the
    // name where one is typed, else to the list through the dialog.
    if (Root())
        Root()->SetFocus(TakesName() ? GetControl(kNameId) : this);
    if (byKey && m_listing.IsFolderRow(key)) {
        // The selection shows a folder: no file of the list stays chosen.
        ForgetChosenFile(false);
        return;
    }
    const int how = WM_MOUSEMOVE + (byKey ? int(kListClick) : ListCommandClick(value));
    if (m_listing.IsFolderRow(key))
        OpenFolderRow(key, how);
    else
        SelectFileRow(key, how);
}

bool CFileListDlg::OpenFolderOnReturn()
{
    if (!m_list || !m_listing.IsFolderRow(m_list->SelectedKey()))
        return false;
    if (ReturnTypedInName()) {
        auto *name = GetControlAs<CEditPane>(kNameId);
        if (name && !name->GetText().empty())
            return false;
    }
    OpenFolderRow(m_list->SelectedKey(), WM_LBUTTONUP);
    return true;
}

void CFileListDlg::OpenFolderRow(int key, int how)
{
    m_selected = -1;
    if (how == 0)
        return;
    const std::string folder = m_listing.FolderOfRow(key);
    // What was chosen in the folder left is no choice in the one entered.
    ForgetChosenFile(true);
    FillList(CFolderListing::Join(folder, "*").c_str());
}

void CFileListDlg::ForgetChosenFile(bool leaving)
{
    m_selected = -1;
    m_chosenPath.clear();
    auto *name = GetControlAs<CEditPane>(kNameId);
    const std::string text = name ? name->GetText() : std::string();
    const std::string inFolder = CFolderListing::Join(m_listing.Folder(), "");
    if (!text.empty() && text == m_rowName) {
        name->SetText("");
    } else if (leaving && !CFolderListing::IsBareName(text) && text.rfind(inFolder, 0) == 0) {
        // A name typed over the chosen file's, in the folder left.
        name->SetText(text.substr(CFolderListing::LastSeparator(text) + 1).c_str());
        name->MoveCaretToEnd();
    }
    m_rowName.clear();
}

bool CFileListDlg::ReturnTypedInName()
{
    const CPane *name = GetControl(kNameId);
    return name && name->IsVisible() && Root() && Root()->FocusPane() == name;
}

bool CFileListDlg::TakesName()
{
    const CPane *name = GetControl(kNameId);
    return m_type != 0 && name && name->IsVisible();
}

void CFileListDlg::GiveTheKeys()
{
    CPane *name = GetControl(kNameId);
    if (!m_list || !Root())
        return;
    if (TakesName())
        Root()->SetFocus(name);
    else if (!(name && name->IsVisible()))
        Root()->SetFocus(this);
}

void CFileListDlg::OnActivate(int active)
{
    CDialog::OnActivate(active);
    if (active)
        GiveTheKeys();
}

void CFileListDlg::SetModalFlag(int flag)
{
    CDialog::SetModalFlag(flag);
    if (flag)
        GiveTheKeys();
}

int CFileListDlg::ReceiveEvent(const PaneEvent &event)
{
    const bool key = event.message == WM_KEYDOWN || event.message == WM_KEYUP || event.message == WM_CHAR;
    CPane *focus = key && Root() ? Root()->FocusPane() : nullptr;
    CPane *name = key ? GetControl(kNameId) : nullptr;
    const bool takesName = key && TakesName();
    // The list's keys, while the dialog holds the focus for the list or the
    // name field leaves them; Home and End are the name's where one is
    // typed.
    if (event.message == WM_KEYDOWN && m_list && (focus == this || (takesName && focus == name))) {
        switch (event.wParam) {
        case platform::VK_HOME:
        case platform::VK_END:
            if (takesName)
                break;
            [[fallthrough]];
        case platform::VK_UP:
        case platform::VK_DOWN:
        case platform::VK_PRIOR:
        case platform::VK_NEXT: {
            // The list moves its selection and view and reports the row
            // as it reports a click.
            const int before = m_list->SelectedKey();
            m_list->ReceiveEvent(event);
            if (m_list->SelectedKey() != before)
                m_keyMoves.push_back(m_list->SelectedKey());
            return 1;
        }
        default: break;
        }
    }
    // Where a name is typed, keys that reach the dialog itself (Tab took
    // the focus there) are the name's: a blank is part of a name, never
    // the default button.
    if (takesName && focus == this && name) {
        Root()->SetFocus(name);
        if (name->ReceiveEvent(event))
            return 1;
    }
    return CDialog::ReceiveEvent(event);
}

int CFileListDlg::OnChar(int character, intptr_t lParam)
{
    if (character == '\r' && OpenFolderOnReturn())
        return 1;
    return CDialog::OnChar(character, lParam);
}
