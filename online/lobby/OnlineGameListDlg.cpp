/*
 * Keeps a vector of game records in sort order and a table whose rows mirror it, joined by the row
 * keys that AddRow stores in the items. A refresh clears the items' marks, a record that comes
 * again marks its game, and games left unmarked lose both item and row. Adding and sorting go
 * through Compare, with the direction remembered for the column. A row or button event is turned
 * into a game id in m_selectedGame before the parent is told by a posted command, so the parent
 * can read it when the command arrives.
 */
#include "online/lobby/OnlineGameListDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/SortedItems.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"

#include <algorithm>

namespace {

// One width per column, in the order of Compare's cases and of the cells in AddRow; the three must
// change together.
constexpr int kWidths[COnlineGameListDlg::kColumns] = {110, 70, 110, 70, 50, 50, 50};

// Brings the result of any size from compare down to -1, 0 or 1. Capitals count as different
// letters: "Zoe" comes before "anna".
int CompareText(const std::string &a, const std::string &b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

COnlineGameListDlg::COnlineGameListDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

COnlineGameListDlg::~COnlineGameListDlg()
{
    // m_created is set last in Create, so a dialog whose layout failed to load doesn't write a
    // place over the saved one.
    if (m_created)
        SaveSettings("OnlineGameView", "OnlineGameListDlg", nullptr);
}

bool COnlineGameListDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    SetCaption(StringEntry(IDS_ONLINE_GAMESCAPTION).c_str());
    m_table = GetControlAs<CTableControl>(kTable);
    // Nothing is selected yet, and Observe needs a selected game.
    EnableObserve(false);
    if (m_table) {
        m_table->Body()->SetLineHeight(Display()->AppIni()->GetInt("OnlineGameList", "LineHeight", 0));
        for (int c = 0; c < kColumns; ++c)
            m_table->SetColumnWidth(c, kWidths[c]);
        if (m_table->Header())
            m_table->Header()->SetHighlightEnabled(0);
        m_table->Body()->SetHighlightEnabled(1);
    }
    m_items.clear();
    RestorePosition("OnlineGameView", "OnlineGameListDlg", nullptr, 0, 1);
    LinkScrollControls(kTable, kScrollUp, kScrollDown, kSlider, 1);
    ShowScrollPosition();
    m_created = true;
    return true;
}

// Either output pointer may be null when the caller needs only the other part, as in AddRow.
void COnlineGameListDlg::SplitPlayerLabel(const std::string &label, std::string *name, int *number)
{
    const size_t open = label.find('(');
    if (open == std::string::npos || open == 0) {
        if (name)
            *name = label;
        if (number)
            *number = 0;
        return;
    }
    if (name)
        *name = label.substr(0, open);
    // For "anna(1500)" open is 4: the name is the first four characters, and FieldNumber gets
    // "1500)", the closing bracket included.
    if (number)
        *number = FieldNumber(std::string_view(label).substr(open + 1));
}

// The name columns compare whole labels, so between equal names the part from "(" on decides. The
// time columns compare the record's own units, so two games that show the same minutes can still
// differ in order.
int COnlineGameListDlg::Compare(int column, const GameItem &a, const GameItem &b)
{
    const GameData &x = a.game, &y = b.game;
    switch (column) {
    case 0: return CompareText(x.ulabel_white, y.ulabel_white);
    case 1: return CompareNumbers(x.rating_white, y.rating_white);
    case 2: return CompareText(x.ulabel_black, y.ulabel_black);
    case 3: return CompareNumbers(x.rating_black, y.rating_black);
    case 4: return CompareNumbers(x.tcontrol.base, y.tcontrol.base);
    case 5: return CompareNumbers(x.tcontrol.increment, y.tcontrol.increment);
    case 6: return CompareNumbers((x.cmask & CM_Viewable) != 0, (y.cmask & CM_Viewable) != 0);
    default: return 0;
    }
}

// A beforeKey of -1, or one for which no row can be inserted, puts the row at the end. Without a
// table or a row the item keeps the key it had.
void COnlineGameListDlg::AddRow(GameItem &item, int beforeKey)
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    if (!body)
        return;
    CListRow *row = beforeKey != -1 ? body->InsertRowBefore(beforeKey) : nullptr;
    if (!row)
        row = body->GetRow(body->RowCount(), 1);
    if (!row)
        return;
    // Keys count up from kRowKeyBase, so the first is 31101, and a deleted row's key isn't given
    // out again until ClearRows starts the count over.
    item.rowKey = ++m_lastRowKey;
    row->SetKey(item.rowKey);
    const GameData &g = item.game;
    std::string white, black;
    SplitPlayerLabel(g.ulabel_white, &white, nullptr);
    SplitPlayerLabel(g.ulabel_black, &black, nullptr);
    // Times come in hundredths of a second: a base of 30000 shows as 5 minutes and an increment of
    // 1200 as 12 seconds. The division drops the rest, so 9000 shows as 1, and negative values
    // show as 0.
    const std::string cells[kColumns] = {
        white,
        std::to_string(g.rating_white),
        black,
        std::to_string(g.rating_black),
        std::to_string(std::max(g.tcontrol.base, 0) / 6000),
        std::to_string(std::max(g.tcontrol.increment, 0) / 100),
        StringEntry((g.cmask & CM_Viewable) ? IDS_ONLINE_YES : IDS_ONLINE_NO),
    };
    for (int c = 0; c < kColumns; ++c)
        SetRowText(Display(), row, c, cells[c], 0xFFFFFF, "ButtonFont", body->ColumnWidth(c), body->RowHeight());
}

void COnlineGameListDlg::AddGame(const GameData &record)
{
    for (GameItem &item : m_items)
        if (item.game.gid == record.gid) {
            // A game already listed keeps its record and its row; only the mark changes, which
            // saves it from RemoveUnlisted.
            item.listed = true;
            return;
        }
    // The limit is tested after the search above, so a full list still marks the games it knows
    // and turns away only new ones.
    if (int(m_items.size()) >= kMaxGames)
        return;
    GameItem item;
    item.game = record;
    const auto compare = [this](const GameItem &a, const GameItem &b) { return Compare(m_sortColumn, a, b); };
    const size_t place = SortedPlace(m_items, item, compare, m_ascending[m_sortColumn]);
    // The row is made before the item goes into the vector: m_items[place] is still the item that
    // will follow it, and the copy inserted below already carries its row key.
    AddRow(item, place < m_items.size() ? m_items[place].rowKey : -1);
    m_items.insert(m_items.begin() + std::ptrdiff_t(place), item);
}

void COnlineGameListDlg::ClearListedMarks()
{
    for (GameItem &item : m_items)
        item.listed = false;
}

void COnlineGameListDlg::RemoveUnlisted()
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->listed) {
            ++it;
            continue;
        }
        if (body) {
            // The selection is dropped before its row is deleted, so Observe doesn't stay enabled
            // for a game that is gone.
            if (body->SelectedKey() == it->rowKey) {
                body->SetSelectedKey(-1);
                EnableObserve(false);
            }
            body->DeleteRow(it->rowKey);
        }
        it = m_items.erase(it);
    }
}

void COnlineGameListDlg::ClearRows()
{
    if (m_table)
        m_table->Clear();
    // The items stay, but their keys no longer name rows until RebuildRows gives them new ones.
    m_lastRowKey = kRowKeyBase;
    EnableObserve(false);
}

void COnlineGameListDlg::RebuildRows()
{
    if (m_items.empty())
        return;
    ClearRows();
    for (GameItem &item : m_items)
        AddRow(item, -1);
}

void COnlineGameListDlg::SortByColumn(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    // Choosing the current column again turns its direction round; another column comes back in
    // the direction it last had. Both are stored even for a list too short to sort, since AddGame
    // places later games by them.
    if (column == m_sortColumn)
        m_ascending[column] = !m_ascending[column];
    m_sortColumn = column;
    if (m_items.size() < 2)
        return;
    CListControl *body = m_table ? m_table->Body() : nullptr;
    const GameItem *selected = body ? ItemOfRow(body->SelectedKey()) : nullptr;
    // The game id is taken before sorting: the pointer leads into m_items, where sorting moves
    // other games into its place, and the rebuilt rows get new keys.
    const int selectedGid = selected ? selected->game.gid : -1;
    SortItems(
        m_items, [column](const GameItem &a, const GameItem &b) { return Compare(column, a, b); }, m_ascending[column]);
    RebuildRows();
    // The selection stays with its game.
    if (body) {
        body->SetSelectedKey(-1);
        for (const GameItem &item : m_items)
            if (selectedGid != -1 && item.game.gid == selectedGid) {
                body->SetSelectedKey(item.rowKey);
                EnableObserve(m_observingAllowed && (item.game.cmask & CM_Viewable));
            }
        body->LayoutRows();
    }
}

const GameItem *COnlineGameListDlg::ItemOfRow(int rowKey) const
{
    // Items without a row hold -1 too, so "no selection" must not be looked up. The pointer
    // returned lasts only until m_items changes.
    if (rowKey == -1)
        return nullptr;
    for (const GameItem &item : m_items)
        if (item.rowKey == rowKey)
            return &item;
    return nullptr;
}

void COnlineGameListDlg::EnableObserve(bool enable) { EnableButton(this, kObserveButton, enable); }

void COnlineGameListDlg::OnRowCommand(intptr_t value)
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    if (!body || body->SelectedKey() == -1)
        return;
    const GameItem *item = ItemOfRow(body->SelectedKey());
    // The game is noted even if it can't be watched; the menu, which relies on this id, opens only
    // for one that can.
    m_selectedGame = item ? item->game.gid : -1;
    const bool viewable = item && (item->game.cmask & CM_Viewable);
    if (m_observingAllowed && viewable) {
        EnableObserve(true);
        if (ListCommandClick(value) == kListRightClick)
            OpenPopupMenu(this, "GameListPopUpMenu");
    } else {
        EnableObserve(false);
    }
}

int COnlineGameListDlg::ReceiveEvent(const PaneEvent &event)
{
    if (PopupChoice(this, event) == kObserve) {
        if (m_selectedGame != -1)
            PostToParent(UM_COMMAND, m_id, kObserve);
        return CDialog::ReceiveEvent(event);
    }
    // Outside the root's queued delivery the right click isn't forwarded and goes on to the code
    // below.
    if (Root() && Root()->InQueuedDelivery() && ForwardTableRightClick(m_table, event))
        return 1;
    if (event.message == UM_COMMAND) {
        if ((event.wParam == kRefresh || event.wParam == kRefresh2) && event.lParam == CButton::kClickedNotice) {
            // Both refresh buttons reach the parent as kRefresh, so it has one command to handle.
            PostToParent(UM_COMMAND, m_id, kRefresh);
            return 1;
        }
        if (event.wParam == kObserveButton && event.lParam == CButton::kClickedNotice) {
            CListControl *body = m_table ? m_table->Body() : nullptr;
            // The table's selection is looked up afresh, so the id posted for is that of the row
            // selected at the click.
            if (const GameItem *item = body ? ItemOfRow(body->SelectedKey()) : nullptr) {
                m_selectedGame = item->game.gid;
                PostToParent(UM_COMMAND, m_id, kObserve);
            }
        } else if (event.wParam == kTable) {
            // The table sends header clicks and row events under one control id; the key packed
            // into the value tells them apart.
            if (ListCommandKey(event.lParam) == CTableControl::kHeaderKey)
                SortByColumn(ListCommandColumn(event.lParam));
            else
                OnRowCommand(event.lParam);
        }
    }
    return CDialog::ReceiveEvent(event);
}
