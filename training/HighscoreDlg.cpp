/*
 * Lists the best times of four drill kinds and erases them on request. Create keeps the store and
 * the list control, and Fill then reads the store for the variant held in m_easy; the two radio
 * buttons change that variant and fill the list again. Clearing takes two events: the button only
 * asks, and the erasing waits for the answer. The store is borrowed, so it has to outlive the
 * dialog.
 */
#include "training/HighscoreDlg.h"

#include "coaching/Drill.h"
#include "coaching/DrillStore.h"
#include "coaching/DrillTexts.h"
#include "display/Display.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/dialogs/MessageBox.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// Where the trainer keeps a kind's best time.
constexpr int kHighscoreColour = 1;
// Fill and ClearHighscores must pass the same colour and piece, or clearing would miss the records
// on show.
constexpr int kHighscorePiece = 4;

} // namespace

CHighscoreDlg::CHighscoreDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

int CHighscoreDlg::KindOfRow(int row, int easy)
{
    static int const easyKinds[kRows] = {drill::kEasierMateIn1, drill::kEasierMateIn2, drill::kEasierFindHungPiece,
                                         drill::kEasierAvertMate};
    static int const normalKinds[kRows] = {drill::kMateIn1, drill::kMateIn2, drill::kFindHungPiece, drill::kAvertMate};
    // Row 1 is kEasierMateIn2 when easy and kMateIn2 otherwise; a row outside 0 to 3 gives 0.
    if (row < 0 || row >= kRows)
        return 0;
    return easy ? easyKinds[row] : normalKinds[row];
}

int CHighscoreDlg::LabelOfRow(int row)
{
    // Same order as the tables in KindOfRow. Reordering one without the other would put a time
    // beside the wrong drill's name.
    static int const labels[kRows] = {IDS_DRILL_MATEINONE, IDS_DRILL_MATEINTWO, IDS_DRILL_UNGUARDED,
                                      IDS_DRILL_STOPMATEINONE};
    return row >= 0 && row < kRows ? labels[row] : 0;
}

int CHighscoreDlg::Create(const char *section, int id, CIniFile *ini, DrillStore *store)
{
    if (!LoadControls(section, id, nullptr, ini) || GetControlCount() == 0)
        return 0;
    if (const char *caption = CDisplay::GetString(kCaptionEntry))
        SetCaption(caption);
    m_store = store;
    if (!m_store)
        return 0;
    m_list = GetControlAs<CListControl>(kList);
    if (!m_list)
        return 0;
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    // Without an application INI the list keeps the column widths and line height it already has.
    if (app) {
        for (int column = 0; column < 3; ++column)
            m_list->SetColumnWidth(column, app->GetIntN("HSResultList", "ColumnWidth", column, 0));
        m_list->SetLineHeight(app->GetInt("HSResultList", "LineHeight", 0));
    }
    // The list is for reading only, so selection by mouse and highlighting are turned off.
    m_list->SetMouseSelectionDisabled(1);
    m_list->SetHighlightEnabled(0);
    m_list->SetTopRow(0);
    m_list->LayoutRows();
    // Fill goes by m_easy, which starts at 1, and not by the button. With the button absent or
    // disabled the easy kinds are listed all the same.
    if (auto *easy = GetControlAs<CButton>(kEasy); easy && !easy->IsDisabled()) {
        easy->SetState(CButton::kDown, 1);
        CheckRadioButton(kEasy);
    }
    Fill();
    return 1;
}

void CHighscoreDlg::Fill()
{
    if (!m_list || !m_store)
        return;
    m_list->Clear();
    for (int row = 0; row < kRows; ++row) {
        int seconds = 0;
        char date[DrillStore::kDateBufferSize] = "";
        if (!m_store->GetHighscore(KindOfRow(row, m_easy), kHighscoreColour, kHighscorePiece, &seconds, date,
                                   sizeof date)) {
            // A kind without a record shows a zero time and no date; the reset keeps anything a
            // failed read left behind out of the row.
            seconds = 0;
            date[0] = 0;
        }
        CListRow *r = m_list->GetRow(row, 1);
        if (!r)
            continue;
        r->SetKey(kRowKeyBase + row);
        const char *label = CDisplay::GetString(LabelOfRow(row));
        m_list->SetCellText(row, 0, label ? label : "", kWhite);
        m_list->SetCellText(row, 1, FormatDrillClock(seconds).c_str(), kWhite);
        m_list->SetCellText(row, 2, date, kWhite);
    }
    m_list->LayoutRows();
}

void CHighscoreDlg::ClearHighscores()
{
    // Both variants are cleared, whichever is on show: 2 times 4 rows makes 8 records.
    if (m_store)
        for (int easy : {1, 0})
            for (int row = 0; row < kRows; ++row)
                m_store->StoreHighscore(KindOfRow(row, easy), kHighscoreColour, kHighscorePiece, 0, "");
    Fill();
}

int CHighscoreDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND) {
        // The press is swallowed here, so one click does not switch the list or ask the question
        // twice.
        if (event.lParam == CButton::kPressedNotice)
            return 1; // the click follows
        switch (int(event.wParam)) {
        case kEasy:
        case kNormal:
            CheckRadioButton(int(event.wParam));
            m_easy = event.wParam == kEasy ? 1 : 0;
            Fill();
            break;
        case kClear:
            // The answer comes back as an event of its own, with kConfirmClear as the message and
            // the button in lParam. Nothing is erased for an answer other than Yes.
            if (Root()) {
                const char *question = CDisplay::GetString(kConfirmEntry);
                Root()->ShowMessageBox(this, question ? question : "", "", CMessageBox::kYesNo, kConfirmClear);
            }
            break;
        default: break;
        }
    } else if (event.message == kConfirmClear && event.lParam == IDYES) {
        ClearHighscores();
    }
    // Commands handled above still go on to the base dialog, as do OK and Cancel.
    return CDialog::ReceiveEvent(event);
}
