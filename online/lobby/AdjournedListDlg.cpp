/*
 * Shows game records as table rows and remembers which opponent the user picked. After Create has
 * found the table, AddGame appends a record, a row and the opponent's user id, and UpdateOnline
 * uses those ids to correct the second cell of each row. Row keys tie the parts together:
 * ReceiveEvent subtracts kRowBase from the selected key to index the ids, keeps the opponent found
 * there, and posts to the parent when Challenge is clicked.
 */
#include "online/lobby/AdjournedListDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/OnlineGameListDlg.h"
#include "online/lobby/OnlinePlayerTable.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

} // namespace

CAdjournedListDlg::CAdjournedListDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool CAdjournedListDlg::Create(const char *section, int id, CIniFile *ini, const std::string &ownName)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    m_ownName = ownName;
    SetModal(0);
    SetCaption(StringEntry(IDS_ONLINE_GAMESCAPTION).c_str());
    m_table = GetControlAs<CTableControl>(kTable);
    if (!m_table || !GetControl(kChallenge))
        return false;
    EnableButton(this, kChallenge, false);
    m_table->SetColumnWidth(0, 200);
    m_table->SetColumnWidth(1, 70);
    m_table->Body()->SetLineHeight(Display()->AppIni()->GetInt("AdjournedList", "LineHeight", 20));
    LinkScrollControls(kTable, kScrollUp, kScrollDown, kSlider, 1);
    ShowScrollPosition();
    m_games.clear();
    return true;
}

// Rows, m_rows and m_rowUids are reset together because the next row takes index m_rows and its id
// must land at the same index. With deleteRecords false, Games() still returns the records
// although no row shows them.
void CAdjournedListDlg::Clear(bool deleteRecords)
{
    if (m_table)
        m_table->Clear();
    m_rows = 0;
    m_rowUids.clear();
    if (deleteRecords)
        m_games.clear();
    EnableButton(this, kChallenge, false);
}

// With own name "Anna" and White labelled "Anna(1500)", the split gives "Anna", so Black's id and
// label are returned. The comparison is exact, case included. The name handed out is the whole
// label, with any rating still in it; a null name skips it.
int CAdjournedListDlg::OpponentOf(const GameData &game, std::string *name) const
{
    // A label may carry the rating after the name ("Anna(1500)").
    std::string white;
    COnlineGameListDlg::SplitPlayerLabel(game.ulabel_white, &white, nullptr);
    const bool userIsWhite = white == m_ownName;
    if (name)
        *name = userIsWhite ? game.ulabel_black : game.ulabel_white;
    return userIsWhite ? game.uid_black : game.uid_white;
}

int CAdjournedListDlg::AddGame(const GameData &record)
{
    // A full list drops the record and returns the unchanged count, 100.
    if (int(m_games.size()) >= kMaxGames)
        return int(m_games.size());
    CListControl *body = m_table ? m_table->Body() : nullptr;
    if (body) {
        std::string name;
        const int uid = OpponentOf(record, &name);
        // The third row has index 2 and gets key 31022. The id and the counter advance only when
        // the row exists, so m_rowUids stays parallel to the rows; the record itself is stored
        // even without a table.
        if (CListRow *row = body->GetRow(m_rows, 1)) {
            row->SetKey(kRowBase + m_rows);
            SetRowText(Display(), row, 0, name, kWhite, "Font1", body->ColumnWidth(0), body->RowHeight());
            SetRowText(Display(), row, 1, StringEntry(IDS_ONLINE_NO), kWhite, "Font1", body->ColumnWidth(1),
                       body->RowHeight());
            m_rowUids.push_back(uid);
            ++m_rows;
        }
    }
    m_games.push_back(record);
    return int(m_games.size());
}

std::string CAdjournedListDlg::OnlineText(int row) const
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    CListRow *r = body ? body->GetRow(row, 0) : nullptr;
    CListCell *cell = r ? r->GetCell(1, 0) : nullptr;
    return cell && cell->Text() ? cell->Text()->Text() : "";
}

void CAdjournedListDlg::UpdateOnline(const COnlinePlayerTable &players)
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    if (!body)
        return;
    const std::string online = StringEntry(IDS_ONLINE_YES);
    // Bounded by both counts, so a row without a stored id is never looked up.
    for (int n = 0; n < body->RowCount() && n < int(m_rowUids.size()); ++n) {
        CListRow *row = body->GetRow(n, 0);
        CListCell *cell = row ? row->GetCell(1, 0) : nullptr;
        if (!cell || !cell->Text())
            continue;
        const bool listed = players.IsListedOnline(m_rowUids[size_t(n)]);
        // The shown text serves as the row's current state, so only a cell that differs from the
        // player list is written again.
        if (listed != (cell->Text()->Text() == online))
            SetRowText(Display(), row, 1, StringEntry(listed ? IDS_ONLINE_YES : IDS_ONLINE_NO), kWhite, "Font1",
                       body->ColumnWidth(1), body->RowHeight());
    }
}

int CAdjournedListDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND) {
        if (event.wParam == kTable && ListCommandKey(event.lParam) != CTableControl::kHeaderKey) {
            CListControl *body = m_table ? m_table->Body() : nullptr;
            // Key 31022 gives index 2. No selection gives -1, which the range test below rejects,
            // leaving the earlier opponent in place. The event still goes on to CDialog, unlike
            // the button clicks, which end here.
            const int index = body && body->SelectedKey() != -1 ? body->SelectedKey() - kRowBase : -1;
            if (index >= 0 && index < int(m_rowUids.size())) {
                m_opponent = m_rowUids[size_t(index)];
                EnableButton(this, kChallenge, true);
            }
        } else if (event.wParam == kChallenge && event.lParam == CButton::kClickedNotice) {
            if (m_opponent != -1)
                PostToParent(UM_COMMAND, m_id, kChallenge);
            return 1;
        } else if (event.wParam == kClose && event.lParam == CButton::kClickedNotice) {
            PostToParent(UM_COMMAND, m_id, kClose);
            return 1;
        }
    }
    return CDialog::ReceiveEvent(event);
}
