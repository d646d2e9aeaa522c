// What the file dialogs share (FileListDlg.h).

#include "views/dialogs/FileListDlg.h"

#include "display/Display.h"
#include "display/StringIds.h"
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
    if (auto *name = GetControlAs<CEditPane>(kNameId))
        name->SetBackground(kNameFill, kNameOutline);
    return 1;
}

void CFileListDlg::OnListCommand(intptr_t value)
{
    const int key = ListCommandKey(value);
    const int how = WM_MOUSEMOVE + ListCommandClick(value);
    if (m_listing.IsFolderRow(key))
        OpenFolderRow(key, how);
    else
        SelectFileRow(key, how);
}

void CFileListDlg::OpenFolderRow(int key, int how)
{
    m_selected = -1;
    if (how == 0)
        return;
    FillList(CFolderListing::Join(m_listing.FolderOfRow(key), "*").c_str());
}
