/*
 * Keeps a scrolling list of connection messages and passes button clicks on to the parent. Create
 * must succeed before lines can be added, because AddLine and SetStatusLine do nothing without the
 * list. Both share the row keys: m_statusRow holds the key of the line that is rewritten in place,
 * and AddLine spares that row when it makes room. OnLoginFailed builds on ShowRetry and AddLine.
 */
#include "online/lobby/LoginStatusDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "online/lobby/LobbyText.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"

#include <algorithm>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

} // namespace

CLoginStatusDlg::CLoginStatusDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool CLoginStatusDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    m_list = GetControlAs<CListControl>(kList);
    if (!m_list)
        return false;
    SetCaption(StringEntry(IDS_ONLINE_PLAYCAPTION).c_str());
    ShowRetry(false);
    m_list->SetColumnWidth(0, m_list->Width());
    m_list->SetLineHeight(Display()->AppIni()->GetInt("LoginStatusList", "LineHeight", 0));
    m_list->SetMouseSelectionDisabled(1);
    return true;
}

void CLoginStatusDlg::AddLine(const std::string &text)
{
    if (!m_list)
        return;
    // At 200 rows one is deleted before the new one is added. The search runs from the top and
    // passes over the status row, since deleting that would leave m_statusRow pointing at nothing.
    if (m_list->RowCount() >= kMaxLines) {
        // The oldest line other than the status line goes.
        for (int n = 0; n < m_list->RowCount(); ++n)
            if (CListRow *row = m_list->GetRow(n, 0); row && row->Key() != m_statusRow) {
                m_list->DeleteRow(row->Key());
                break;
            }
    }
    const int index = m_list->RowCount();
    CListRow *row = m_list->GetRow(index, 1);
    if (!row)
        return;
    // With rows 28010 to 28209 and one deleted, index is 199 and the first try, 28209, still
    // belongs to the row above, so the loop moves on to 28409.
    row->SetKey(kFirstRowId + index);
    // Keys stay unique even after a line went.
    while (m_list->FindRowIndex(row->Key()) != index)
        row->SetKey(row->Key() + kMaxLines);
    SetRowText(Display(), row, 0, text, kWhite, "Font1", m_list->ColumnWidth(0), m_list->RowHeight());
    // Scrolls to the end: 30 rows with room for 10 put row 20 at the top, and a short list stays
    // at 0.
    m_list->SetTopRow(std::max(0, m_list->RowCount() - m_list->RowsThatFit()));
}

void CLoginStatusDlg::SetStatusLine(const std::string &text)
{
    if (!m_list)
        return;
    // Zero means no status line yet; row keys start at 28010, so no row can have it.
    if (m_statusRow != 0) {
        if (CListRow *row = m_list->FindRow(m_statusRow)) {
            SetRowText(Display(), row, 0, text, kWhite, "Font1", m_list->ColumnWidth(0), m_list->RowHeight());
            return;
        }
    }
    AddLine(text);
    // The key is read back from the last row because AddLine may have moved it past kFirstRowId +
    // index.
    if (CListRow *row = m_list->GetRow(m_list->RowCount() - 1, 0))
        m_statusRow = row->Key();
}

std::string CLoginStatusDlg::LineText(int n) const
{
    CListRow *row = m_list ? m_list->GetRow(n, 0) : nullptr;
    CListCell *cell = row ? row->GetCell(0, 0) : nullptr;
    return cell && cell->Text() ? cell->Text()->Text() : "";
}

void CLoginStatusDlg::ShowRetry(bool show) { ShowControl(this, kRetry, show); }

void CLoginStatusDlg::ShowGuest(bool show) { ShowControl(this, kGuest, show); }

void CLoginStatusDlg::OnLoginFailed()
{
    ShowRetry(true);
    AddLine(StringEntry(IDS_ONLINE_LOGINFAILEDHELP));
}

int CLoginStatusDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        switch (event.wParam) {
        case IDCANCEL: PostToParent(UM_COMMAND, m_id, IDCANCEL); return 1;
        case kRetry: PostToParent(UM_COMMAND, m_id, kRetry); return 1;
        case kGuest:
            ShowGuest(false);
            PostToParent(UM_COMMAND, m_id, kGuest);
            return 1;
        default: break;
        }
    }
    return CDialog::ReceiveEvent(event);
}
