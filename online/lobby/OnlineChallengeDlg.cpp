/*
 * Keeps a sorted vector of other players' seeks and a table whose rows mirror it, tied together by
 * each item's rowKey. New records are placed by the current column and direction, in the vector
 * and the table alike, so the two orders stay equal. Sorting reorders the vector and then rebuilds
 * all rows, which gives them new keys. A right click finds its item through the selected key,
 * checks the rating and remembers the seek, which a later menu choice reports to the parent.
 */
#include "online/lobby/OnlineChallengeDlg.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/SortedItems.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/MessageBox.h"

#include <algorithm>

#include <strings.h>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// Column order is shared by these widths, the cells in AddRow and the cases in Compare; a change
// to one needs the same change in the others.
constexpr int kWidths[COnlineChallengeDlg::kColumns] = {80, 40, 50, 60, 50, 40, 60, 50, 40};

// -1 stands for an unset number and is shown as a dash.
std::string NumberText(int value) { return value == -1 ? "-" : std::to_string(value); }

} // namespace

AdvertItem AdvertItem::From(const Advertisement &record)
{
    AdvertItem item;
    item.aid = record.aid;
    item.advertiser = record.uname;
    // Whole minutes only: a base of 30000 gives 5, and 9000 gives 1. The increment is divided by
    // 100 in the same way, so 1200 gives 12.
    item.minutes = record.tcontrol.base / 6000;
    item.increment = record.tcontrol.increment / 100;
    item.rating = record.rating_advertiser;
    item.rated = (record.cmask & CM_Rated) != 0;
    item.lowest = record.rrange.low;
    item.highest = record.rrange.high;
    item.viewable = (record.cmask & CM_Viewable) != 0;
    // The white flag is tested first and wins if both are set; with neither set the colour is 2.
    item.colour = (record.cmask & CM_WhiteOnly) ? 0 : (record.cmask & CM_BlackOnly) ? 1 : 2;
    return item;
}

COnlineChallengeDlg::COnlineChallengeDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool COnlineChallengeDlg::Create(const char *section, int id, CIniFile *ini, const std::string &ownNick, bool guest)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    m_guest = guest;
    m_ownNick = ownNick;
    SetCaption(StringEntry(IDS_ONLINE_SEEKSCAPTION).c_str());
    m_items.clear();
    m_table = GetControlAs<CTableControl>(kTable);
    if (!m_table)
        return false;
    for (int c = 0; c < kColumns; ++c)
        m_table->SetColumnWidth(c, kWidths[c]);
    LinkScrollControls(kTable, kScrollUp, kScrollDown, kSlider, 1);
    return true;
}

int COnlineChallengeDlg::Compare(int column, const AdvertItem &a, const AdvertItem &b)
{
    switch (column) {
    case 0: {
        // strcasecmp promises only the sign of its result, so it is brought to -1, 0 or 1.
        const int c = strcasecmp(a.advertiser.c_str(), b.advertiser.c_str());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case 1: return CompareNumbers(a.rating, b.rating);
    case 2: return CompareNumbers(a.minutes, b.minutes);
    case 3: return CompareNumbers(a.increment, b.increment);
    case 4: return CompareNumbers(!a.rated, !b.rated); // rated first
    case 5: return CompareNumbers(a.lowest, b.lowest);
    case 6: return CompareNumbers(a.highest, b.highest);
    case 7: return CompareNumbers(a.colour, b.colour);
    case 8: return CompareNumbers(a.viewable, b.viewable); // not viewable first
    default: return 0;
    }
}

// A beforeKey of -1, or one that yields no row, puts the new row at the end. The new key is
// written through key only once a row exists, so the caller's value is otherwise unchanged.
void COnlineChallengeDlg::AddRow(const AdvertItem &item, int beforeKey, int *key)
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    if (!body)
        return;
    CListRow *row = beforeKey != -1 ? body->InsertRowBefore(beforeKey) : nullptr;
    if (!row)
        row = body->GetRow(body->RowCount(), 1);
    if (!row)
        return;
    *key = ++m_lastRowKey;
    // Keys count up from kRowKeyBase, so the first row gets 27601. Deleted keys are not used again
    // until RebuildRows clears the table and restarts the count.
    row->SetKey(*key);
    // The colour text is found by adding 0, 1 or 2 to IDS_ONLINE_WHITE, so the white, black and
    // either entries must have consecutive ids in that order.
    const std::string cells[kColumns] = {
        item.advertiser,
        NumberText(item.rating),
        std::to_string(item.minutes),
        std::to_string(item.increment),
        StringEntry(item.rated ? IDS_ONLINE_RATED : IDS_ONLINE_UNRATED),
        NumberText(item.lowest),
        NumberText(item.highest),
        StringEntry(IDS_ONLINE_WHITE + item.colour),
        StringEntry(item.viewable ? IDS_ONLINE_YES : IDS_ONLINE_NO),
    };
    for (int c = 0; c < kColumns; ++c)
        SetRowText(Display(), row, c, cells[c], kWhite, "FontOnlineLists", body->ColumnWidth(c), body->RowHeight());
}

void COnlineChallengeDlg::AddAdvertisement(const Advertisement &record)
{
    // A seek is the same one when both its id and the advertiser's name, in any letter case,
    // match. It is only marked as listed; its row and stored values stay as they were.
    for (AdvertItem &item : m_items)
        if (item.aid == record.aid && strcasecmp(item.advertiser.c_str(), record.uname.c_str()) == 0) {
            item.listed = true;
            return;
        }
    // With 300 items held, new seeks are dropped, while known ones were already marked above.
    if (int(m_items.size()) >= kMaxItems)
        return;
    AdvertItem item = AdvertItem::From(record);
    const auto compare = [this](const AdvertItem &a, const AdvertItem &b) { return Compare(m_sortColumn, a, b); };
    const size_t place = SortedPlace(m_items, item, compare, m_ascending[m_sortColumn]);
    // The row goes in first, while m_items[place] is still the item that will follow it. With
    // three items and place 1, the row is put before that of item 1; place 3 means the end. AddRow
    // also has to fill in rowKey before the item is copied into the vector.
    AddRow(item, place < m_items.size() ? m_items[place].rowKey : -1, &item.rowKey);
    m_items.insert(m_items.begin() + std::ptrdiff_t(place), item);
}

void COnlineChallengeDlg::ClearListedMarks()
{
    for (AdvertItem &item : m_items)
        item.listed = false;
}

void COnlineChallengeDlg::RemoveUnlisted()
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->listed) {
            ++it;
            continue;
        }
        if (body)
            body->DeleteRow(it->rowKey);
        // erase returns the next item, so the iterator moves on only in the branch that keeps one.
        it = m_items.erase(it);
    }
}

void COnlineChallengeDlg::RebuildRows()
{
    if (m_items.empty() || !m_table)
        return;
    m_table->Clear();
    // Restarting the count is possible only because every row has just been cleared. Keys taken
    // before this call no longer identify the same seeks.
    m_lastRowKey = kRowKeyBase;
    for (AdvertItem &item : m_items)
        AddRow(item, -1, &item.rowKey);
}

void COnlineChallengeDlg::SortByColumn(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    CListControl *body = m_table ? m_table->Body() : nullptr;
    int keptAid = -1;
    std::string keptName;
    // The selection is remembered by id and advertiser, since RebuildRows gives the rows new keys.
    const int selectedKey = body ? body->SelectedKey() : -1;
    for (const AdvertItem &item : m_items)
        if (selectedKey != -1 && item.rowKey == selectedKey) {
            keptAid = item.aid;
            keptName = item.advertiser;
        }
    // Only a repeated column turns round. Each column keeps its own direction, so coming back to
    // one after sorting by another uses the direction it last had.
    if (column == m_sortColumn)
        m_ascending[column] = !m_ascending[column];
    m_sortColumn = column;
    // The column and direction are already stored here, so they still apply to seeks added later.
    if (m_items.size() < 2)
        return;
    SortItems(
        m_items, [column](const AdvertItem &a, const AdvertItem &b) { return Compare(column, a, b); },
        m_ascending[column]);
    RebuildRows();
    if (body) {
        // The old key may now belong to another row, so the selection is cleared before the
        // remembered seek is looked up.
        body->SetSelectedKey(-1);
        for (const AdvertItem &item : m_items)
            if (keptAid != -1 && item.aid == keptAid && item.advertiser == keptName)
                body->SetSelectedKey(item.rowKey);
        body->LayoutRows();
    }
}

void COnlineChallengeDlg::SetRatings(const int ratings[5])
{
    for (int i = 0; i < 5; ++i)
        m_ratings[i] = ratings[i];
}

// The arguments have no effect: every seek is measured against slot 1 of the values given to
// SetRatings, which is 0 until that is called.
int COnlineChallengeDlg::GetRating(int, int, bool) const { return m_ratings[1]; }

void COnlineChallengeDlg::Show(int flag)
{
    // Asks for a refresh only when going from hidden to shown. The test comes before the base call
    // so that m_visible still tells the earlier state.
    if (flag && !m_visible)
        PostToParent(UM_COMMAND, m_id, kRefresh);
    CDialog::Show(flag);
}

void COnlineChallengeDlg::OnRightClick()
{
    CListControl *body = m_table ? m_table->Body() : nullptr;
    const int key = body ? body->SelectedKey() : -1;
    const AdvertItem *item = nullptr;
    for (const AdvertItem &i : m_items)
        if (key != -1 && i.rowKey == key)
            item = &i;
    if (!item)
        return;
    const int rating = GetRating(item->minutes, item->increment, item->rated);
    // Stored before the checks below, so SelectedAid and SelectedAdvertiser change even when no
    // menu opens.
    m_selectedAid = item->aid;
    m_selectedName = item->advertiser;
    CRootPane *root = Root();
    // The bounds themselves are accepted: with a range of 1200 to 1500, a rating of 1500 passes
    // and 1501 gets the message for being above it.
    if (item->lowest != -1 && rating < item->lowest) {
        if (root)
            root->ShowMessageBox(nullptr, StringEntry(IDS_ONLINE_RATINGBELOW).c_str(),
                                 StringEntry(IDS_ONLINE_PLAYCAPTION).c_str(), CMessageBox::kOk, CMessageBox::kNoNotify);
        return;
    }
    if (item->highest != -1 && rating > item->highest) {
        if (root)
            root->ShowMessageBox(nullptr, StringEntry(IDS_ONLINE_RATINGABOVE).c_str(),
                                 StringEntry(IDS_ONLINE_PLAYCAPTION).c_str(), CMessageBox::kOk, CMessageBox::kNoNotify);
        return;
    }
    if (!m_acceptingAllowed)
        return;
    if (m_guest && item->rated) {
        if (root)
            root->ShowMessageBox(nullptr, StringEntry(IDS_ONLINE_GUESTSCANNOT).c_str(), nullptr, CMessageBox::kOk,
                                 CMessageBox::kNoNotify);
        return;
    }
    OpenPopupMenu(this, "OAdvertListPopUpMenu");
}

int COnlineChallengeDlg::ReceiveEvent(const PaneEvent &event)
{
    // The menu choice is reported for the seek stored by OnRightClick, not for the row selected
    // now.
    if (PopupChoice(this, event) == kAccept) {
        if (m_selectedAid != -1)
            PostToParent(UM_COMMAND, m_id, kAccept);
        return CDialog::ReceiveEvent(event);
    }
    if (Root() && Root()->InQueuedDelivery() && ForwardTableRightClick(m_table, event))
        return 1;
    if (event.message == UM_COMMAND) {
        if (event.wParam == kRefresh && event.lParam == CButton::kClickedNotice) {
            PostToParent(UM_COMMAND, m_id, kRefresh);
            return 1;
        }
        if (event.wParam == kTable) {
            // A click on the title row sorts, whichever button was used; only other rows can lead
            // to the right-click checks. Both cases then go on to the base class.
            if (ListCommandKey(event.lParam) == CTableControl::kHeaderKey)
                SortByColumn(ListCommandColumn(event.lParam));
            else if (ListCommandClick(event.lParam) == kListRightClick)
                OnRightClick();
        }
    }
    return CDialog::ReceiveEvent(event);
}
