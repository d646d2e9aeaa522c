/*
 * Shows the players online and keeps the list rows in step with the player table. A player has two
 * numbers: the key, which callers use, and the record's id, which serves as the row's key; the
 * table translates between them. AddPlayer and SweepUnmarked change table and list together.
 * Selection changes and clicks end in UpdateChallengeButton, and m_lastClicked remembers a row so
 * that a second click on it can clear the selection.
 */
#include "online/lobby/OnlineUserDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "online/lobby/LobbyText.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGreen = 0x00FF00;

} // namespace

COnlineUserDlg::COnlineUserDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool COnlineUserDlg::Create(const char *section, CIniFile *ini, int id)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    SetModal(0);
    SetCaption(StringEntry(IDS_ONLINE_PLAYERSCAPTION).c_str());
    m_list = GetControlAs<CListControl>(kList);
    if (!m_list)
        return false;
    // Challenge is switched on later by UpdateChallengeButton, Find opponent by
    // EnableFindOpponent.
    EnableButton(this, kChallenge, false);
    EnableButton(this, kFindOpponent, false);
    m_list->SetColumnWidth(0, m_list->Width());
    m_list->SetLineHeight(Display()->AppIni()->GetInt("PlayerList", "LineHeight", 16));
    LinkScrollControls(kList, kScrollUp, kScrollDown, kSlider, 1);
    return true;
}

// Redraws an existing row, found by the record's id; without such a row nothing happens.
void COnlineUserDlg::WriteRow(const OnlinePlayerRecord &record, bool white)
{
    CListRow *row = m_list ? m_list->FindRow(record.id) : nullptr;
    if (!row)
        return;
    // -1 means the own key is not known yet; without the second test a record with key -1 would be
    // drawn as the user's own.
    const bool own = record.key == m_ownKey && m_ownKey != -1;
    const bool buddy = (record.flags & OnlinePlayerRecord::kBuddy) != 0;
    // The row keeps the whole name the server sent.
    std::string shown = record.name;
    if (CListCell *cell = row->GetCell(0, 0); cell && cell->Text())
        shown = cell->Text()->Text();
    // The white flag overrides the green of the own row and of buddies, but the own row stays
    // bold.
    SetRowText(Display(), row, 0, shown,
               white            ? kWhite
               : (own || buddy) ? kGreen
                                : kWhite,
               own ? "Font1Bold" : "Font1", m_list->ColumnWidth(0), m_list->RowHeight());
}

// A known player keeps its key and place; just the buddy flag is taken over, and the row is
// redrawn only if that flag changed.
void COnlineUserDlg::AddPlayer(const std::string &name, int key, int flags)
{
    if (!m_list)
        return;
    if (OnlinePlayerRecord *known = m_table.FindByNameAndMark(name)) {
        if ((known->flags & OnlinePlayerRecord::kBuddy) == (flags & OnlinePlayerRecord::kBuddy))
            return;
        known->flags = (known->flags & ~OnlinePlayerRecord::kBuddy) | (flags & OnlinePlayerRecord::kBuddy);
        WriteRow(*known);
        return;
    }
    // Guests go to the end, which keeps them behind the sorted registered names.
    const int place = (flags & OnlinePlayerRecord::kGuest) ? m_table.Count() : m_table.PlaceFor(name);
    OnlinePlayerRecord *record =
        place >= m_table.Count() ? m_table.Append(name, key, flags) : m_table.InsertAt(place, name, key, flags);
    if (!record)
        return;
    const OnlinePlayerRecord added = *record;
    CListRow *row = nullptr;
    // The count already includes the new record, so this asks whether another one follows. place
    // counts from 0, while the follower is fetched by its number counted from 1: inserted at place
    // 0 of now 3 records, the follower is number 2.
    if (place < m_table.Count() - 1) {
        const OnlinePlayerRecord *next = m_table.RecordAt(place + 2);
        row = next ? m_list->InsertRowBefore(next->id) : nullptr;
    }
    if (!row)
        row = m_list->GetRow(m_list->RowCount(), 1);
    if (!row)
        return;
    row->SetKey(added.id);
    // WriteRow finds the row by its key and reads the name back from the cell, so key and text
    // must be set before it is called.
    SetRowText(Display(), row, 0, name, kWhite, "Font1", m_list->ColumnWidth(0), m_list->RowHeight());
    WriteRow(added);
}

void COnlineUserDlg::ClearMarks() { m_table.ClearMarks(); }

void COnlineUserDlg::SweepUnmarked()
{
    OnlinePlayerRecord gone;
    while (m_table.PopFirstUnmarked(&gone)) {
        // Must be read before the row is deleted. A vanished selection is then cleared through
        // SelectById, which also tells the parent.
        const bool wasSelected = m_list && m_list->SelectedKey() == gone.id;
        if (m_list)
            m_list->DeleteRow(gone.id);
        if (m_lastClicked == gone.id)
            m_lastClicked = -1;
        if (wasSelected)
            SelectById(-1);
    }
}

// Leaves m_lastClicked alone; SelectByName and ClearSelection set it themselves.
void COnlineUserDlg::SelectById(int key)
{
    if (!m_list)
        return;
    if (key == -1) {
        m_list->SetSelectedKey(-1);
        m_list->LayoutRows();
    } else {
        const OnlinePlayerRecord *record = m_table.FindByKey(key);
        if (!record)
            return;
        m_list->SetSelectedKey(record->id);
        m_list->LayoutRows();
        WriteRow(*record, true);
    }
    UpdateChallengeButton();
    PostToParent(UM_COMMAND, m_id, kList);
}

void COnlineUserDlg::SelectByName(const std::string &name)
{
    const int key = m_table.KeyByName(name);
    if (key == -1 || !m_list)
        return;
    SelectById(key);
    m_list->EnsureSelectedVisible();
    // The next click on this row therefore counts as the second one and clears the selection.
    m_lastClicked = m_list->SelectedKey();
}

void COnlineUserDlg::ClearSelection()
{
    if (!m_list)
        return;
    m_list->SetSelectedKey(-1);
    m_list->LayoutRows();
    m_lastClicked = -1;
    UpdateChallengeButton();
}

int COnlineUserDlg::SelectedRowId() const { return m_list ? m_list->SelectedKey() : -1; }

int COnlineUserDlg::SelectedKey() const
{
    const int id = SelectedRowId();
    return id == -1 ? -1 : m_table.KeyOfId(id);
}

// name may be null to ask only whether the player is listed; on false it is not written.
bool COnlineUserDlg::NameOfKey(int key, std::string *name) const
{
    const int id = m_table.IdByKey(key);
    CListRow *row = id == -1 || !m_list ? nullptr : m_list->FindRow(id);
    CListCell *cell = row ? row->GetCell(0, 0) : nullptr;
    if (!cell || !cell->Text())
        return false;
    if (name)
        *name = cell->Text()->Text();
    return true;
}

void COnlineUserDlg::EnableFindOpponent(bool enable) { EnableButton(this, kFindOpponent, enable); }

// m_ownKey changes first because WriteRow compares against it; then the former own row loses its
// bold type and the new one gains it.
void COnlineUserDlg::SetOwnKey(int key)
{
    const int before = m_ownKey;
    m_ownKey = key;
    for (int k : {before, key})
        if (const OnlinePlayerRecord *record = k == -1 ? nullptr : m_table.FindByKey(k))
            WriteRow(*record);
    UpdateChallengeButton();
}

// While the own key is still -1, any selected player enables the button.
void COnlineUserDlg::UpdateChallengeButton()
{
    const int key = SelectedKey();
    EnableButton(this, kChallenge, key != -1 && key != m_ownKey);
}

void COnlineUserDlg::OnListCommand(intptr_t value)
{
    const int id = SelectedRowId();
    const OnlinePlayerRecord *record = id == -1 ? nullptr : m_table.FindById(id);
    const int click = ListCommandClick(value);
    if (click == kListRightClick) {
        if (record && record->key != m_ownKey) {
            m_lastClicked = id;
            OpenPopupMenu(this, (record->flags & OnlinePlayerRecord::kGuest) ? "OnlinePlyrsPopUpMenuGuest"
                                                                             : "OnlinePlyrsPopUpMenu");
        }
    } else if (record) {
        // A first click on row 4 stores 4; another click with row 4 still selected clears both the
        // selection and the stored id.
        if (id == m_lastClicked) {
            m_list->SetSelectedKey(-1);
            m_list->LayoutRows();
            m_lastClicked = -1;
        } else {
            m_lastClicked = id;
        }
    }
    UpdateChallengeButton();
    PostToParent(UM_COMMAND, m_id, kList);
}

int COnlineUserDlg::ReceiveEvent(const PaneEvent &event)
{
    switch (const int choice = PopupChoice(this, event)) {
    case kAddBuddy:
    case kPrivateChat:
    case kIgnore:
    case kProfile: PostToParent(UM_COMMAND, m_id, choice); return 1;
    // Sent under the button's id, so the parent sees one command for both ways to challenge.
    case kMenuChallenge: PostToParent(UM_COMMAND, m_id, kChallenge); return 1;
    default: break;
    }
    if (event.message == UM_COMMAND) {
        if (event.wParam == kList && ListCommandKey(event.lParam) != 0) {
            OnListCommand(event.lParam);
            return 1;
        }
        if (event.lParam == CButton::kClickedNotice && (event.wParam == kChallenge || event.wParam == kFindOpponent)) {
            PostToParent(UM_COMMAND, m_id, event.wParam);
            return 1;
        }
    }
    return CDialog::ReceiveEvent(event);
}
