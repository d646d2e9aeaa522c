/*
 * Shows the channels of m_table as a list and tells the parent when the list is used. The table
 * holds the channels and the rows are rebuilt from it after each addition, with the channel id as
 * row key. Selecting a channel and looking up its name therefore both work with that id.
 */
#include "online/lobby/OnlineChannelDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "online/lobby/LobbyText.h"
#include "ui/controls/ListControl.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

} // namespace

COnlineChannelDlg::COnlineChannelDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

COnlineChannelDlg::~COnlineChannelDlg() = default;

bool COnlineChannelDlg::Create(const char *section, CIniFile *ini, int id)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    SetModal(0);
    SetCaption(StringEntry(IDS_ONLINE_CHANNELSCAPTION).c_str());
    m_list = GetControlAs<CListControl>(kList);
    if (!m_list)
        return false;
    m_list->SetColumnWidth(0, m_list->Width());
    m_list->SetLineHeight(Display()->AppIni()->GetInt("ChannelList", "LineHeight", 0));
    LinkScrollControls(kList, kUp, kDown, kSlider, 1);
    return true;
}

bool COnlineChannelDlg::AddChannel(const std::string &name, int *id)
{
    // A result of -1 means the table did not take the name; the rows and the caller's id are then
    // left alone.
    const int added = m_table.Add(name);
    if (added == -1)
        return false;
    if (id)
        *id = added;
    RebuildRows();
    return true;
}

void COnlineChannelDlg::RebuildRows()
{
    if (!m_list)
        return;
    // Clear removes the rows, so the selected key is saved first and set again afterwards; it
    // still fits because channel ids do not depend on row positions.
    const int selected = m_list->SelectedKey();
    m_list->Clear();
    int n = 0;
    for (const CChannelTable::Entry &entry : m_table.Entries()) {
        CListRow *row = m_list->GetRow(n++, 1);
        row->SetKey(entry.id);
        SetRowText(Display(), row, 0, entry.name, kWhite, "Font1", m_list->ColumnWidth(0), m_list->RowHeight());
    }
    m_list->SetSelectedKey(selected);
    m_list->LayoutRows();
    ShowScrollPosition();
}

void COnlineChannelDlg::SelectChannel(int id)
{
    if (!m_list)
        return;
    m_list->SetSelectedKey(id);
    m_list->LayoutRows();
    if (CListRow *row = m_list->FindRow(id))
        if (CListCell *cell = row->GetCell(0, 0); cell && cell->Text())
            cell->Text()->SetColor(kWhite);
}

// Gives -1 when there is no list.
int COnlineChannelDlg::SelectedChannel() const { return m_list ? m_list->SelectedKey() : -1; }

bool COnlineChannelDlg::GetChannelName(int id, std::string *name) const
{
    CListRow *row = m_list ? m_list->FindRow(id) : nullptr;
    // The name comes from the row and not from m_table, so an id without a row fails. A row
    // without text still succeeds, with an empty name.
    if (!row)
        return false;
    CListCell *cell = row->GetCell(0, 0);
    if (name)
        *name = cell && cell->Text() ? cell->Text()->Text() : "";
    return true;
}

int COnlineChannelDlg::ReceiveEvent(const PaneEvent &event)
{
    // Any command from the list is reported, whatever its lParam; the value sent is the list's id,
    // so the parent has to ask SelectedChannel which channel is meant.
    if (event.message == UM_COMMAND && event.wParam == kList) {
        PostToParent(UM_COMMAND, m_id, kList);
        return 1;
    }
    return CDialog::ReceiveEvent(event);
}
