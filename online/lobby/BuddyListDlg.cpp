/*
 * Runs two parallel lists, each a vector of records drawn into a table with its own slider and
 * buttons. A Side bundles the parts of one list, so adding, drawing, clearing and scrolling share
 * one implementation. A record's index plus the side's row base is its row key, and SelectedUid
 * reverses this to get from a selection to a user id. Clicks and menu choices store such an id as
 * the picked player before a command is posted to the parent, which can then ask for the id or the
 * name.
 */
#include "online/lobby/BuddyListDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "online/lobby/LobbyText.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/ScrollLink.h"
#include "ui/controls/Slider.h"
#include "ui/controls/TableControl.h"

namespace {

constexpr uint32_t kOnline = 0x18FF00;
constexpr uint32_t kOffline = 0xFFFFFF;
constexpr uint32_t kSquelched = 0xB4B4B4;

// An id of -1 stands for nobody and never matches, even if a record carries it. The pointer goes
// into the vector, so it holds only until that list changes.
const UserData *FindUid(const std::vector<UserData> &records, int uid)
{
    for (const UserData &record : records)
        if (uid != -1 && record.uid == uid)
            return &record;
    return nullptr;
}

} // namespace

CBuddyListDlg::CBuddyListDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool CBuddyListDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    m_buddyTable = GetControlAs<CTableControl>(kBuddies);
    m_squelchTable = GetControlAs<CTableControl>(kSquelches);
    if (!m_buddyTable || !m_squelchTable)
        return false;
    SetModal(0);
    const int height = Display()->AppIni()->GetInt("OnlineBuddyList", "LineHeight", 19);
    // Integer division: a table 301 wide gets two columns of 150.
    const int half = m_buddyTable->Width() / 2;
    for (CTableControl *table : {m_buddyTable, m_squelchTable}) {
        table->SetColumnWidth(0, half);
        table->SetColumnWidth(1, half);
        table->Body()->SetLineHeight(height);
    }
    UpdateSlider(BuddySide());
    UpdateSlider(SquelchSide());
    return true;
}

// A known user id with the same online state is refused, whatever else differs in the record. With
// a new state the old record is erased and the new one appended, so no id is listed twice.
bool CBuddyListDlg::Add(Side side, const UserData &record)
{
    std::vector<UserData> &records = *side.records;
    for (auto it = records.begin(); it != records.end(); ++it)
        if (it->uid == record.uid) {
            if (it->online == record.online)
                return false;
            // Erasing comes before the size check, so a state change still fits a full list: 200
            // records become 199, then 200 again. The loop must end here because the erase
            // invalidates the iterator.
            records.erase(it);
            break;
        }
    if (int(records.size()) >= kMaxEntries)
        return false;
    records.push_back(record);
    Redraw(side);
    return true;
}

bool CBuddyListDlg::AddBuddy(const UserData &record) { return Add(BuddySide(), record); }

bool CBuddyListDlg::AddSquelch(const UserData &record) { return Add(SquelchSide(), record); }

// Rebuilds all rows from the records, since a moved record shifts the index, and so the key, of
// those behind it. The selected key is read before the rows are cleared and set again only if a
// row still has it.
void CBuddyListDlg::Redraw(Side side)
{
    CListControl *body = side.table ? side.table->Body() : nullptr;
    if (!body)
        return;
    const int selected = body->SelectedKey();
    body->Clear();
    int index = 0;
    for (const UserData &record : *side.records) {
        CListRow *row = body->GetRow(index, 1);
        if (!row)
            break;
        row->SetKey(side.rowBase + index);
        // The row base tells the sides apart: squelched players are grey whether online or not.
        const uint32_t color = side.rowBase == kSquelchRowBase ? kSquelched : record.online ? kOnline : kOffline;
        SetRowText(Display(), row, 0, record.uname, color, "Font1", body->ColumnWidth(0), body->RowHeight());
        ++index;
    }
    if (selected != -1 && body->FindRow(selected))
        body->SetSelectedKey(selected);
    body->LayoutRows();
    UpdateSlider(side);
}

void CBuddyListDlg::Clear(Side side)
{
    if (CListControl *body = side.table ? side.table->Body() : nullptr) {
        body->SetSelectedKey(-1);
        body->Clear();
    }
    side.records->clear();
    UpdateSlider(side);
}

void CBuddyListDlg::ClearBuddies() { Clear(BuddySide()); }

void CBuddyListDlg::ClearSquelches() { Clear(SquelchSide()); }

// Looks the name up by id at each call, so the result is empty while nobody is picked or the
// picked player is not in the list.
std::string CBuddyListDlg::SelectedBuddyName() const
{
    const UserData *record = FindUid(m_buddies, m_pickedBuddy);
    return record ? record->uname : "";
}

std::string CBuddyListDlg::SelectedSquelchName() const
{
    const UserData *record = FindUid(m_squelches, m_pickedSquelch);
    return record ? record->uname : "";
}

// Removes one record per call from the front, so a caller can repeat it until it returns false.
// Either pointer may be null when that value is not wanted.
bool CBuddyListDlg::PopFirstSquelched(std::string *name, bool *guest)
{
    if (m_squelches.empty())
        return false;
    if (name)
        *name = m_squelches.front().uname;
    if (guest)
        *guest = m_squelches.front().guest;
    m_squelches.erase(m_squelches.begin());
    return true;
}

// Key 29003 on the buddy side is index 3. With at most 200 entries, buddy keys end at 29199 and
// squelch keys start at 29500, so the ranges never meet. The range check also covers a selected
// key that has no record behind it.
int CBuddyListDlg::SelectedUid(Side side) const
{
    CListControl *body = side.table ? side.table->Body() : nullptr;
    const int key = body ? body->SelectedKey() : -1;
    const int index = key - side.rowBase;
    if (key == -1 || index < 0 || index >= int(side.records->size()))
        return -1;
    return (*side.records)[size_t(index)].uid;
}

// ---- scrolling ---------------------------------------------------------------------------------------

void CBuddyListDlg::UpdateSlider(Side side)
{
    auto *slider = GetControlAs<CSlider>(side.slider);
    CListControl *body = side.table ? side.table->Body() : nullptr;
    if (!slider || !body)
        return;
    // The buttons and the slider show only while the rows do not fit.
    const bool needed = CScrollLink::Show(body, slider);
    const bool buddies = side.slider == kBuddySlider;
    // A control is touched only when its state is wrong: hidden though needed, or visible though
    // not needed.
    for (int id :
         {buddies ? int(kBuddyUp) : int(kSquelchUp), buddies ? int(kBuddyDown) : int(kSquelchDown), side.slider})
        if (CPane *control = GetControl(id); control && control->IsLockedHidden() == needed)
            control->LockHidden(needed ? 0 : 1);
}

void CBuddyListDlg::Scroll(Side side, int by)
{
    if (CListControl *body = side.table ? side.table->Body() : nullptr)
        body->SetTopRow(body->TopRow() + by);
    UpdateSlider(side);
}

int CBuddyListDlg::OnSetPosition(int id, int position)
{
    Side side = id == kBuddySlider ? BuddySide() : SquelchSide();
    // The line above treats any other id as the squelch side, so foreign sliders must be turned
    // away before the side is used.
    if (id != kBuddySlider && id != kSquelchSlider)
        return 0;
    if (CListControl *body = side.table ? side.table->Body() : nullptr)
        body->SetTopRow(position);
    return 1;
}

// ---- events --------------------------------------------------------------------------------------------

void CBuddyListDlg::OnTableClick(bool buddies, intptr_t value)
{
    Side side = buddies ? BuddySide() : SquelchSide();
    Side other = buddies ? SquelchSide() : BuddySide();
    // The clicked side must have a valid selection before the other side loses its own.
    const int uid = SelectedUid(side);
    if (uid == -1)
        return;
    if (CListControl *body = other.table ? other.table->Body() : nullptr) {
        body->SetSelectedKey(-1);
        body->LayoutRows();
    }
    if (ListCommandClick(value) != kListRightClick)
        return;
    if (buddies) {
        // The pick is stored before the menu opens, so the later choice has a target even if the
        // selection is gone by then.
        m_pickedBuddy = uid;
        const UserData *record = FindUid(m_buddies, uid);
        OpenPopupMenu(this, record && record->online ? "BuddyOnlinePopUpMenu" : "BuddyOfflinePopUpMenu");
    } else {
        m_pickedSquelch = uid;
        OpenPopupMenu(this, "SquelchPopUpMenu");
    }
}

int CBuddyListDlg::ReceiveEvent(const PaneEvent &event)
{
    // Menu choices are tested first. Each prefers the row selected now and falls back on the
    // player stored at the right click.
    switch (PopupChoice(this, event)) {
    case kRemoveBuddy:
        m_pickedBuddy = SelectedUid(BuddySide()) != -1 ? SelectedUid(BuddySide()) : m_pickedBuddy;
        PostToParent(UM_COMMAND, m_id, kRemoveBuddy);
        return 1;
    case kRemoveSquelch:
        m_pickedSquelch = SelectedUid(SquelchSide()) != -1 ? SelectedUid(SquelchSide()) : m_pickedSquelch;
        PostToParent(UM_COMMAND, m_id, kRemoveSquelch);
        return 1;
    case kChallengeBuddy:
        m_pickedBuddy = SelectedUid(BuddySide()) != -1 ? SelectedUid(BuddySide()) : m_pickedBuddy;
        PostToParent(UM_COMMAND, m_id, kChallengeBuddy);
        return 1;
    default: break;
    }
    if (Root() && Root()->InQueuedDelivery() &&
        (ForwardTableRightClick(m_buddyTable, event) || ForwardTableRightClick(m_squelchTable, event)))
        return 1;
    if (event.message == UM_COMMAND) {
        const int id = int(event.wParam);
        // Header clicks are skipped, and a click that leaves no valid selection goes on to the
        // code below.
        if ((id == kBuddies || id == kSquelches) && ListCommandKey(event.lParam) != CTableControl::kHeaderKey) {
            const bool buddies = id == kBuddies;
            if (SelectedUid(buddies ? BuddySide() : SquelchSide()) != -1) {
                OnTableClick(buddies, event.lParam);
                return 1;
            }
        }
        if (event.lParam == CButton::kClickedNotice) {
            switch (id) {
            case kBuddyDown: Scroll(BuddySide(), 1); return 1;
            case kBuddyUp: Scroll(BuddySide(), -1); return 1;
            case kSquelchDown: Scroll(SquelchSide(), 1); return 1;
            case kSquelchUp: Scroll(SquelchSide(), -1); return 1;
            case kRemove:
                // Buddies are asked first, but a click in one table clears the other's selection,
                // so the order rarely matters. With nothing selected, the click is consumed and
                // nothing is posted.
                if (const int uid = SelectedUid(BuddySide()); uid != -1) {
                    m_pickedBuddy = uid;
                    PostToParent(UM_COMMAND, m_id, kRemoveBuddy);
                } else if (const int squelched = SelectedUid(SquelchSide()); squelched != -1) {
                    m_pickedSquelch = squelched;
                    PostToParent(UM_COMMAND, m_id, kRemoveSquelch);
                }
                return 1;
            case kClose: PostToParent(UM_COMMAND, m_id, kClose); return 1;
            default: break;
            }
        }
    }
    // Keeps slider and buttons in step when a table scrolls or changes by itself; the event still
    // reaches CDialog.
    if ((event.message == UM_SCROLLED || event.message == UM_CHANGED) &&
        (event.wParam == kBuddies || event.wParam == kSquelches))
        UpdateSlider(event.wParam == kBuddies ? BuddySide() : SquelchSide());
    return CDialog::ReceiveEvent(event);
}
