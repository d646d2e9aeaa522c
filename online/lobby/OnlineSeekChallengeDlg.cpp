/*
 * Checks the user's seek form and keeps the list of the seeks already posted. ValidateSeek reads
 * the fields; it runs when Post is clicked and again when FillAdvertisement turns the form into a
 * record, and sending is left to the parent. Records enter through AddSeek, which stores a
 * SeekItem and adds a row. Rows and seeks are tied by the item keys in m_rowItems, so code that
 * changes m_seeks must also bring the rows up to date.
 */
#include "online/lobby/OnlineSeekChallengeDlg.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "online/lobby/ChallengeForm.h"
#include "online/lobby/LobbyText.h"
#include "online/protocol/RecordFill.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/MessageBox.h"

namespace {

constexpr int kRatedEntries[] = {205, 206};
// The order must match the ComboKey values kWhite, kBlack, kEither, because FillCombo is handed
// just the first key.
constexpr int kColourEntries[] = {IDS_ONLINE_WHITE, IDS_ONLINE_BLACK, IDS_ONLINE_RANDOM};
constexpr int kViewEntries[] = {IDS_ONLINE_YES, IDS_ONLINE_NO};
constexpr int kTimeFieldLength = 3;
constexpr int kRatingFieldLength = 4;

// A rating field's number, -1 when it is empty.
int RatingOf(const std::string &text) { return text.empty() ? -1 : FieldNumber(text); }

} // namespace

COnlineSeekChallengeDlg::COnlineSeekChallengeDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

bool COnlineSeekChallengeDlg::Create(const char *section, int id, CIniFile *ini, const std::string &ownNick, bool guest)
{
    if (!LoadLayout(this, section, id, ini))
        return false;
    // The width table below dereferences the nick, rating, rated and colour controls without a
    // test, so a layout lacking them has to fail here.
    for (int control : {kTitles, kNick, kRating, kColour, kList, kRated})
        if (!GetControl(control))
            return false;
    m_guest = guest;
    m_ownNick = ownNick;
    SetCaption(StringEntry(IDS_ONLINE_SEEKSCAPTION).c_str());
    m_seeks.clear();
    m_rowItems.clear();
    // The loop above proved that some control has this id; it must also be a list.
    m_list = GetControlAs<CListControl>(kList);
    if (!m_list)
        return false;
    m_list->SetLineHeight(Display()->AppIni()->GetInt("UserChalList", "LineHeight", 0));
    MakeNumberField(GetControlAs<CEditPane>(kMinutes), kTimeFieldLength);
    MakeNumberField(GetControlAs<CEditPane>(kIncrement), kTimeFieldLength);
    MakeNumberField(GetControlAs<CEditPane>(kLowest), kRatingFieldLength);
    MakeNumberField(GetControlAs<CEditPane>(kHighest), kRatingFieldLength);

    // Same column order as the cells in AddRow. Columns under a required form field take its
    // width, the others a fixed one.
    const int widths[kColumns] = {GetControl(kNick)->Width(),
                                  GetControl(kRating)->Width(),
                                  50,
                                  60,
                                  GetControl(kRated)->Width(),
                                  40,
                                  60,
                                  GetControl(kColour)->Width(),
                                  40};
    // The titles get the list's widths so that headings and cells line up.
    auto *titles = GetControlAs<CTableControl>(kTitles);
    for (int c = 0; c < kColumns; ++c) {
        if (titles)
            titles->SetColumnWidth(c, widths[c]);
        m_list->SetColumnWidth(c, widths[c]);
    }

    FillCombo(Display(), GetControlAs<CComboBox>(kRated), kRatedYes, kRatedEntries, 2, kRatedYes);
    FillCombo(Display(), GetControlAs<CComboBox>(kColour), kWhite, kColourEntries, 3, kEither);
    FillCombo(Display(), GetControlAs<CComboBox>(kViewable), kViewYes, kViewEntries, 2, kViewYes);
    SetControlText(this, kNick, ownNick);
    SetControlText(this, kRating, "0");
    SetControlText(this, kMinutes, "5");
    SetControlText(this, kIncrement, "3");
    SetControlText(this, kLowest, "0");
    SetControlText(this, kHighest, std::to_string(kMaxRating));
    SetControlText(this, kUnratedText, StringEntry(IDS_ONLINE_UNRATED));
    // Hiding the combo does not change its key, so FillAdvertisement tests m_guest as well.
    ShowControl(this, kRated, !guest);
    ShowControl(this, kUnratedText, guest);
    LinkScrollControls(kList, kScrollUp, kScrollDown, kSlider, 1);
    return true;
}

int COnlineSeekChallengeDlg::GetRating(int, int, bool) const { return m_ratings[1]; }

// The parameter is really a pointer: the caller must supply five values, which are copied.
void COnlineSeekChallengeDlg::SetRatings(const int ratings[5])
{
    for (int i = 0; i < 5; ++i)
        m_ratings[i] = ratings[i];
    UpdateRatingPane();
}

// Besides showing the rating, this writes "0" into an empty minutes or increment field, so the
// form itself changes.
void COnlineSeekChallengeDlg::UpdateRatingPane()
{
    auto *minutes = GetControlAs<CEditPane>(kMinutes);
    auto *increment = GetControlAs<CEditPane>(kIncrement);
    // SetRatings can be called before Create has loaded the controls; the ratings are then stored
    // but not shown.
    if (!GetControl(kRating) || !minutes || !increment || !GetControl(kRated))
        return;
    for (CEditPane *field : {minutes, increment})
        if (field->GetText().empty())
            field->SetText("0");
    SetControlText(this, kRating,
                   std::to_string(GetRating(FieldNumber(minutes->GetText()), FieldNumber(increment->GetText()), true)));
}

// Tests run in the order nick, time control, lowest, highest, range order, and the first failure
// returns with its text in error. Numbers not reached by then keep their defaults, so use them
// only when valid is true.
SeekFormCheck COnlineSeekChallengeDlg::ValidateSeek()
{
    SeekFormCheck check;
    if (ControlText(this, kNick).empty()) {
        check.error = StringEntry(IDS_ONLINE_NOTLOGGEDIN).empty() ? "You are not logged in."
                                                                  : StringEntry(IDS_ONLINE_NOTLOGGEDIN);
        return check;
    }
    const TimeControlCheck time =
        CheckTimeControl(GetControlAs<CEditPane>(kMinutes), GetControlAs<CEditPane>(kIncrement));
    check.minutes = time.minutes;
    check.increment = time.increment;
    if (!time.valid) {
        check.error = time.error;
        return check;
    }
    const std::string lowest = ControlText(this, kLowest), highest = ControlText(this, kHighest);
    // Both numbers are stored before the digit tests, so a rejected result may carry a meaningless
    // rating.
    check.lowest = RatingOf(lowest);
    check.highest = RatingOf(highest);
    if (!AllDigits(lowest) || check.lowest > kMaxRating) {
        check.error =
            FormatEntry(IDS_ONLINE_LOWESTRANGE, "The lowest rating must be a number from %d to %d.", 0, kMaxRating);
        return check;
    }
    if (!AllDigits(highest) || check.highest > kMaxRating) {
        check.error =
            FormatEntry(IDS_ONLINE_HIGHESTRANGE, "The highest rating must be a number from %d to %d.", 0, kMaxRating);
        return check;
    }
    // Equal bounds pass: lowest 1200 with highest 1200 is accepted here, highest 1199 is not.
    if (check.highest < check.lowest) {
        check.error = StringEntry(IDS_ONLINE_RANGEORDER).empty() ? "The highest rating must not be below the lowest."
                                                                 : StringEntry(IDS_ONLINE_RANGEORDER);
        return check;
    }
    check.valid = true;
    return check;
}

// Checks the form afresh, since the fields may have changed after the click on Post. On false the
// record is untouched; on true only the fields assigned below are written, the rest stay as the
// caller left them.
bool COnlineSeekChallengeDlg::FillAdvertisement(Advertisement *record)
{
    if (!record)
        return false;
    const SeekFormCheck check = ValidateSeek();
    if (!check.valid)
        return false;
    // Create does not insist on the viewable combo, so a missing one yields the fallback key.
    auto key = [this](int id, int fallback) {
        auto *combo = GetControlAs<CComboBox>(id);
        return combo ? combo->SelectedKey() : fallback;
    };
    const int colour = key(kColour, kEither);
    const bool viewable = key(kViewable, kViewYes) != kViewNo;
    const bool rated = !m_guest && key(kRated, kRatedYes) != kRatedNo;
    // Times are stored in hundredths of a second: 5 minutes become 30000 and an increment of 3
    // seconds becomes 300. AddSeek divides by the same factors.
    record->tcontrol = {check.minutes * 6000, check.increment * 100};
    record->rrange = {check.lowest, check.highest};
    record->variant = V_Standard;
    // The colour goes into both mrig and cmask. For a random colour neither colour bit is set in
    // cmask, which AddSeek reads back as 2.
    record->mrig = colour == kWhite ? MRIG_WillBeWhite : colour == kBlack ? MRIG_WillBeBlack : MRIG_WillBeRandomColor;
    record->cmask = (colour == kWhite   ? CM_WhiteOnly
                     : colour == kBlack ? CM_BlackOnly
                                        : 0) |
                    (viewable ? CM_Viewable : CM_Unviewable) | (rated ? CM_Rated : CM_Unrated);
    record->rtype = rated ? kLobbyRatingType : RT_Unrated;
    record->rating_advertiser = GetRating(check.minutes, check.increment, rated);
    return true;
}

// Appends one row. Its key is its number counted from 1, not the seek's id: the third row has key
// 3 and its item key stands in m_rowItems[2].
void COnlineSeekChallengeDlg::AddRow(const SeekItem &item)
{
    if (!m_list)
        return;
    CListRow *row = m_list->GetRow(m_rowCount, 1);
    if (!row)
        return;
    // Counted only once the list has supplied the row, so that the count, the row keys and
    // m_rowItems stay in step.
    ++m_rowCount;
    row->SetKey(m_rowCount);
    m_rowItems.resize(size_t(m_rowCount));
    m_rowItems[size_t(m_rowCount - 1)] = item.itemKey;
    // The colour cell adds 0, 1 or 2 to IDS_ONLINE_WHITE, so the string ids for white, black and
    // random must be consecutive.
    const std::string cells[kColumns] = {
        item.name,
        std::to_string(item.rating),
        std::to_string(item.minutes),
        std::to_string(item.increment),
        StringEntry(item.rated ? IDS_ONLINE_RATED : IDS_ONLINE_UNRATED),
        std::to_string(item.lowest),
        std::to_string(item.highest),
        StringEntry(IDS_ONLINE_WHITE + item.colour),
        StringEntry(item.viewable ? IDS_ONLINE_YES : IDS_ONLINE_NO),
    };
    for (int c = 0; c < kColumns; ++c)
        SetRowText(Display(), row, c, cells[c], 0xFFFFFF, "FontOnlineLists", m_list->ColumnWidth(c),
                   m_list->RowHeight());
}

// With kMaxSeeks seeks held, the record is dropped and the unchanged count returned.
int COnlineSeekChallengeDlg::AddSeek(const Advertisement &record)
{
    if (int(m_seeks.size()) >= kMaxSeeks)
        return int(m_seeks.size());
    SeekItem item;
    item.name = record.uname;
    item.aid = record.aid;
    // The counter is not reset when seeks go, so a key left in m_rowItems cannot match a later
    // seek.
    item.itemKey = ++m_lastItemKey;
    // Integer division drops part minutes: a base of 33000 shows as 5.
    item.minutes = record.tcontrol.base / 6000;
    item.increment = record.tcontrol.increment / 100;
    item.rating = record.rating_advertiser;
    item.rated = (record.cmask & CM_Rated) != 0;
    item.lowest = record.rrange.low;
    item.highest = record.rrange.high;
    item.viewable = (record.cmask & CM_Viewable) != 0;
    item.colour = (record.cmask & CM_WhiteOnly) ? 0 : (record.cmask & CM_BlackOnly) ? 1 : 2;
    m_seeks.push_back(item);
    AddRow(item);
    return int(m_seeks.size());
}

// Rows are renumbered from 1. The count must be zero before the loop, because AddRow uses it as
// the index of the next row.
void COnlineSeekChallengeDlg::RebuildRows()
{
    if (m_list)
        m_list->Clear();
    m_rowCount = 0;
    m_rowItems.clear();
    for (const SeekItem &item : m_seeks)
        AddRow(item);
}

// Removes the first seek with this id; an unknown id changes nothing.
void COnlineSeekChallengeDlg::RemoveSeek(int aid)
{
    for (auto it = m_seeks.begin(); it != m_seeks.end(); ++it)
        if (it->aid == aid) {
            m_seeks.erase(it);
            RebuildRows();
            if (m_list) {
                // Row keys are row numbers, so after the rebuild a key selected earlier would name
                // another seek.
                m_list->SetSelectedKey(-1);
                m_list->LayoutRows();
            }
            return;
        }
}

// Made for draining the list: with ids 7 and 9 the calls return 7, 9 and then -1. The rows are not
// touched.
int COnlineSeekChallengeDlg::PopFirstSeek()
{
    if (m_seeks.empty()) {
        m_rowCount = 0;
        return -1;
    }
    const int aid = m_seeks.front().aid;
    m_seeks.erase(m_seeks.begin());
    return aid;
}

// Looks up the first row's item key among the seeks. If PopFirstSeek took that seek and the rows
// were not rebuilt, no item matches and the result is -1.
int COnlineSeekChallengeDlg::GetSelectedSeekId() const
{
    if (!m_list || m_list->RowCount() == 0 || m_rowItems.empty())
        return -1;
    for (const SeekItem &item : m_seeks)
        if (item.itemKey == m_rowItems.front())
            return item.aid;
    return -1;
}

int COnlineSeekChallengeDlg::ReceiveEvent(const PaneEvent &event)
{
    if (PopupChoice(this, event) == kWithdraw) {
        if (GetSelectedSeekId() != -1)
            PostToParent(UM_COMMAND, m_id, kWithdraw);
        return CDialog::ReceiveEvent(event);
    }
    switch (event.message) {
    case UM_COMMAND:
        if (event.wParam == kPost && event.lParam == CButton::kClickedNotice) {
            const SeekFormCheck check = ValidateSeek();
            if (check.valid)
                PostToParent(UM_COMMAND, m_id, kPost);
            else if (Root())
                Root()->ShowMessageBox(nullptr, check.error.c_str(), StringEntry(IDS_ONLINE_CAPTION).c_str(),
                                       CMessageBox::kOk, CMessageBox::kNoNotify);
            return 1;
        }
        // The button sends kWithdraw, not its own id, so the parent handles button and menu alike.
        if (event.wParam == kRemove && event.lParam == CButton::kClickedNotice) {
            if (GetSelectedSeekId() != -1)
                PostToParent(UM_COMMAND, m_id, kWithdraw);
            return 1;
        }
        if (event.wParam == kList && ListCommandClick(event.lParam) == kListRightClick && GetSelectedSeekId() != -1)
            OpenPopupMenu(this, "MAdvertListPopUpMenu");
        break;
    case UM_FOCUS:
        // UpdateRatingPane also fills in a time field left empty.
        if ((event.wParam == kMinutes || event.wParam == kIncrement) && event.lParam == 0)
            UpdateRatingPane();
        break;
    default: break;
    }
    return CDialog::ReceiveEvent(event);
}
