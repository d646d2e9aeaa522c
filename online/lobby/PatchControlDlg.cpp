/*
 * Offers the updates and shows their download as a single table row. The caller counts the patches
 * with AddPatch, then calls AddSummaryRow to show the total, then feeds SetProgress while
 * downloading. The dialog downloads nothing itself: its buttons are passed to the parent, which
 * answers with kShowApply when Apply may appear.
 */
#include "online/lobby/PatchControlDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "online/lobby/LobbyText.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"

#include <cstdio>

CPatchControlDlg::CPatchControlDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool CPatchControlDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    SetCaption(StringEntry(IDS_ONLINE_UPDATESCAPTION).c_str());
    SetControlText(this, kLine1, StringEntry(IDS_ONLINE_UPDATESWAITING));
    SetControlText(this, kLine2, StringEntry(IDS_ONLINE_UPDATEQUESTION));
    ShowControl(this, kApply, false);
    // The table may be missing; SetCell and SummaryCell then do nothing or return an empty text.
    m_table = GetControlAs<CTableControl>(kTable);
    if (m_table)
        m_table->Body()->SetLineHeight(Display()->AppIni()->GetInt("PatchTable", "LineHeight", 20));
    return true;
}

// Units are decimal: 1000000 bytes give "1000.00 KB", 1000001 give "1.00 MB".
std::string CPatchControlDlg::SizeText(long long bytes)
{
    char text[64];
    if (bytes <= 1000000)
        std::snprintf(text, sizeof text, "%.2f KB", double(bytes) * 0.001);
    else
        std::snprintf(text, sizeof text, "%.2f MB", double(bytes) * 0.000001);
    return text;
}

int CPatchControlDlg::AddPatch(const std::string &, long long size)
{
    // A size of zero or less is left out, so it cannot lower the total.
    if (size > 0)
        m_total += size;
    return 0;
}

void CPatchControlDlg::SetCell(int column, const std::string &text)
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    CListRow *row = body ? body->GetRow(0, 1) : nullptr;
    if (row)
        SetRowText(Display(), row, column, text, 0xFFFFFF, "Font1", body->ColumnWidth(column), body->RowHeight());
}

// Restarts the progress but keeps m_total, so the patches must have been added before.
void CPatchControlDlg::AddSummaryRow()
{
    m_finished = m_current = 0;
    m_percent = 0;
    if (m_table)
        m_table->Clear();
    SetCell(0, "");
    SetCell(1, SizeText(m_total));
    SetCell(2, "Ready");
}

// bytes is the running count for the current patch, not the increase since the last call. With a
// total of 4000000, 1000000 finished and 1000000 current, the row shows 50%.
void CPatchControlDlg::SetProgress(long long bytes, bool finished)
{
    m_current = bytes;
    // Guards against dividing by a zero total. The result is cut to a whole number, so below 1%
    // the cell still says "Ready".
    m_percent = m_total > 0 ? int((m_finished + m_current) * 100 / m_total) : 0;
    SetCell(2, m_percent > 0 ? std::to_string(m_percent) + "%" : "Ready");
    if (finished) {
        m_finished += m_current;
        m_current = 0;
    }
}

std::string CPatchControlDlg::SummaryCell(int column) const
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    CListRow *row = body ? body->GetRow(0, 0) : nullptr;
    CListCell *cell = row ? row->GetCell(column, 0) : nullptr;
    return cell && cell->Text() ? cell->Text()->Text() : "";
}

int CPatchControlDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == kShowApply && event.wParam == kApply) {
        ShowControl(this, IDCANCEL, true);
        ShowControl(this, kDownload, false);
        ShowControl(this, kApply, true);
        return 1;
    }
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        switch (event.wParam) {
        case IDCANCEL: PostToParent(UM_COMMAND, m_id, IDCANCEL); return 1;
        case kDownload:
            // Disabled before the parent is told, so a second click cannot ask for the download
            // again.
            EnableButton(this, kDownload, false);
            PostToParent(UM_COMMAND, m_id, kDownload);
            return 1;
        case kApply: PostToParent(UM_COMMAND, m_id, kApply); return 1;
        default: break;
        }
    }
    return CDialog::ReceiveEvent(event);
}
