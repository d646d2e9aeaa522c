/*
 * Fills a list with lesson titles taken from the tutorial list file and hands back the one the
 * player confirms. Create reads the file's name from the application INI, adds a row for each
 * entry and keeps files and titles in two vectors that grow together. A row is known by its key,
 * and ReceiveEvent turns the selected key back into a row number to look up both vectors. A double
 * click takes the same way as OK.
 */
#include "training/TutorialDialog.h"

#include "app/IniFile.h"
#include "coaching/TutorialList.h"
#include "display/Display.h"
#include "display/TextDX8.h"
#include "platform/Trace.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"

CTutorialDialog::CTutorialDialog(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

int CTutorialDialog::Create(const char *section, int id, CIniFile *appIni)
{
    if (!appIni && m_display)
        appIni = m_display->AppIni();
    if (!appIni)
        return 0;
    LoadControls(section, id, nullptr, appIni);
    SetCaption(CDisplay::GetString(kCaptionEntry));
    m_list = GetControlAs<CListControl>(kListId);
    if (!m_list)
        return 0;
    m_list->SetColumnWidth(0, m_list->Width());
    m_list->SetLineHeight(appIni->GetInt("OpenTutorialList", "LineHeight", 0));

    std::string listName = appIni->GetString("TutorialIniFile", "filename", "");
    if (listName.empty()) {
        platform::Trace("CTutorialDialog::Failed to find tutorial ini file\n");
        return 0;
    }
    CIniFile *list = m_display->LoadIni(listName.c_str(), m_display->AppBaseDirectory().c_str(), 0);
    if (!list) {
        platform::Trace("CTutorialDialog::Failed to load tutorial ini file\n");
        return 0;
    }
    // An empty list counts as a failure, so the caller gets 0 rather than a dialog with nothing to
    // choose.
    if (TutorialListCount(*list) == 0) {
        platform::Trace("CTutorialDialog:: No file counts specified\n");
        return 0;
    }
    std::string font = appIni->GetString("OpenTutorialList", "Font", "Font1");
    for (const TutorialListEntry &entry : ReadTutorialList(*list)) {
        AddRow(entry.title.c_str(), font.c_str());
        m_files.push_back(entry.file);
        m_titles.push_back(entry.title);
    }
    LinkScrollControls(kListId, kScrollUpId, kScrollDownId, kSliderId, 1);
    ShowScrollPosition();
    return 1;
}

void CTutorialDialog::AddRow(const char *title, const char *fontName)
{
    if (!m_list || !title || !*title)
        return;
    CListRow *row = m_list->GetRow(m_list->RowCount(), 1);
    if (!row)
        return;
    CTextDX8 *text = nullptr;
    m_display->CreateText(&text, nullptr, {0, 0}, {m_list->Width(), m_list->RowHeight()}, title, 0xFFFFFF, 0, fontName);
    if (text) {
        row->SetCellText(0, text);
        // The count is taken after the row has been added, so the first key is 11800 + 1 = 11801
        // and row numbers start at 1.
        row->SetKey(kFirstRowKey + m_list->RowCount());
    }
}

std::string CTutorialDialog::GetFile(int n) const
{
    return n >= 1 && n <= int(m_files.size()) ? m_files[n - 1] : std::string();
}

int CTutorialDialog::ReceiveEvent(const PaneEvent &event)
{
    if (Root() && m_visible && Root()->FocusPane() != this)
        Root()->SetFocus(this);
    if (event.message == UM_COMMAND && event.wParam == IDOK && event.lParam == CButton::kClickedNotice) {
        // Without a selection OK stops here: the base class never sees it, and what was stored
        // before stays as it was.
        if (!m_list || m_list->SelectedKey() == -1)
            return 0;
        // Key 11803 gives row 3, which is index 2 in both vectors.
        const int row = m_list->SelectedKey() - kFirstRowKey;
        m_selectedFile = GetFile(row);
        m_selectedTitle = row >= 1 && row <= int(m_titles.size()) ? m_titles[row - 1] : std::string();
        return CDialog::ReceiveEvent(event);
    }
    if (event.message == UM_COMMAND && event.wParam == kListId) {
        // Posting OK sends a double click through the branch above, so the file and title are
        // stored before the base class handles the command.
        if (ListCommandClick(event.lParam) == kListDoubleClick)
            Post(this, UM_COMMAND, IDOK, CButton::kClickedNotice);
        return 1;
    }
    return CDialog::ReceiveEvent(event);
}
