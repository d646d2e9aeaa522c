/*
 * Builds the high score dialog from an INI layout and keeps its table in step with one list,
 * m_entries. Make creates the controls, links the scroll controls, adds the dialog to the display
 * and then has ShowAvatars load the scores and place the pictures. Loading, sorting and resetting
 * all end in FillTable, which rebuilds the rows from the list. Clicks come back through
 * ReceiveEvent, where a reset takes two events: the button's, then the message box's answer.
 */
#include "adventure/screen/ScoresDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "ui/RootPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/MessageBox.h"

#include <new>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr const char *kAvatarIni = "Interface\\Win\\avatarIni.txt";

} // namespace

CScoresDlg::CScoresDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CScoresDlg::~CScoresDlg() = default;

CIniFile *CScoresDlg::ScoresIni()
{
    if (!m_display)
        return nullptr;
    return m_display->LoadIni(chapter_scores::kFileName, m_display->AppBaseDirectory().c_str(), 1);
}

int CScoresDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!LoadControls(section, id, nullptr, ini) || GetControlCount() == 0)
        return 0;
    if (const char *caption = CDisplay::GetString(IDS_CAPTION_CHAPTERSCORES))
        SetCaption(caption);
    // The backdrop is optional: without the key, or when its picture fails to load, m_backdrop
    // stays null and Draw passes over it.
    if (ini && ini->GetValue(section, "Backdrop")) {
        auto backdrop = std::make_unique<CPicturePane>(m_display, 0, 0, 1024, 768, 0, 0);
        if (backdrop->LoadFromIni(ini, section, "Backdrop"))
            m_backdrop = std::move(backdrop);
    }
    m_table = GetControlAs<CTableControl>(kTableId);
    if (!m_table)
        return 0;
    // The widths must be set before FillTable runs, because it sizes each cell's text by the
    // body's column width.
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    for (int column = 0; column < kColumns; ++column)
        m_table->SetColumnWidth(column, app ? app->GetIntN("ScoreList", "ColumnWidth", column, 0) : 0);
    if (CListControl *body = m_table->Body()) {
        // Row keys are indices into m_entries and start at 0, so -1 selects no row.
        body->SetSelectedKey(-1);
        body->LayoutRows();
    }
    return 1;
}

void CScoresDlg::LoadScores()
{
    if (!m_table)
        return;
    CIniFile *scores = ScoresIni();
    m_entries = chapter_scores::Read(scores);
    // This sort bypasses SortByColumn and leaves m_ascending alone, so the first click on the name
    // title sorts ascending once more.
    chapter_scores::Sort(m_entries, 0, true);
    FillTable();
}

void CScoresDlg::FillTable()
{
    if (!m_table || !m_display)
        return;
    m_table->Clear();
    CListControl *body = m_table->Body();
    if (!body)
        return;
    CIniFile *app = m_display->AppIni();
    const std::string font = app ? app->GetString("ScoresDlg", "DataFont", "Font1") : "Font1";
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const ChapterScore &entry = m_entries[i];
        CListRow *row = body->GetRow(int(i), 1);
        if (!row)
            continue;
        // The key ties the row to its entry's present index; a sort moves the entries, so the rows
        // are built anew afterwards.
        row->SetKey(int(i));
        const std::string cells[kColumns] = {entry.name, entry.date, std::to_string(entry.chapter),
                                             std::to_string(entry.score)};
        for (int column = 0; column < kColumns; ++column) {
            CTextDX8 *text = nullptr;
            if (m_display->CreateText(&text, app, {0, 0}, {body->ColumnWidth(column), body->RowHeight()},
                                      cells[column].c_str(), kWhite, 0, font.c_str()) &&
                text)
                row->SetCellText(column, text);
        }
    }
    body->LayoutRows();
    // The number of rows may have changed, so the linked scroll controls are brought up to date
    // last.
    ShowScrollPosition();
}

void CScoresDlg::SortByColumn(int column)
{
    // With fewer than two entries the click returns before the direction is turned, so it does not
    // use up the ascending turn.
    if (column < 0 || column >= kColumns || m_entries.size() < 2)
        return;
    chapter_scores::Sort(m_entries, column, m_ascending[column]);
    m_ascending[column] = !m_ascending[column];
    FillTable();
}

void CScoresDlg::ResetScores()
{
    if (CIniFile *ini = ScoresIni()) {
        // Setting the count to 0 is enough, since reading goes by Lines; the old Line entries stay
        // in the file.
        ini->SetValue(chapter_scores::kSection, "Lines", "0");
        ini->Save();
    }
    LoadScores();
}

// Call this once per dialog: a second call would insert the same picture ids again and add to
// m_avatars.
void CScoresDlg::ShowAvatars()
{
    if (!m_table || !m_display)
        return;
    LoadScores();
    CIniFile *user = m_display->GetUserIni();
    CIniFile *avatars = nullptr;
    for (int land = 1; land <= kLands; ++land) {
        if (!user || user->GetInt("LandCompleted", std::to_string(land).c_str(), 0) == 0)
            continue;
        // The picture INI is loaded at the first completed land, so a player without one never
        // needs it.
        if (!avatars)
            avatars = m_display->LoadIni(kAvatarIni, m_display->AppBaseDirectory().c_str(), 0);
        if (!avatars)
            break;
        // Lands count from 1 but the Images list from 0: land 2 takes entry 1 and gets the control
        // id 17102.
        const std::string section = avatars->GetStringN("Avatars", "Images", land - 1, "");
        if (section.empty())
            continue;
        // The INI positions are relative to the dialog, while the pane is placed in display
        // coordinates.
        const int x = X() + avatars->GetInt(section.c_str(), "x", 0);
        const int y = Y() + avatars->GetInt(section.c_str(), "y", 0);
        auto *picture = new (std::nothrow)
            CPicturePane(m_display, x, y, x + kAvatarWidth, y + kAvatarHeight, kAvatarLayer, kFirstAvatarId + land);
        if (!picture)
            continue;
        if (!picture->LoadFromIni(avatars, section.c_str(), "image")) {
            // The picture is not yet among the dialog's controls, so it has to be deleted here.
            delete picture;
            continue;
        }
        picture->SetPictureSize(kAvatarWidth, kAvatarHeight);
        InsertControl(picture, kFirstAvatarId + land, kKindPicture, -1);
        ++m_avatars;
    }
}

int CScoresDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam != 0) {
        if (event.wParam == kResetId) {
            if (Root())
                Root()->ShowMessageBox(this, "Do you really want to reset the high scores?", "", CMessageBox::kYesNo,
                                       kResetQuestion);
            return 1;
        }
        // The low 16 bits of a list command hold the row key; the header key tells a title from a
        // score row.
        if (event.wParam == kTableId && (event.lParam & 0xFFFF) == CTableControl::kHeaderKey) {
            SortByColumn(ListCommandColumn(event.lParam));
            return 1;
        }
    } else if (event.message == kResetQuestion) {
        // Any answer but Yes leaves the scores alone, yet the event still counts as handled.
        if (event.lParam == IDYES)
            ResetScores();
        return 1;
    }
    return CDialog::ReceiveEvent(event);
}

void CScoresDlg::Draw(const DisplayRect &area)
{
    // The backdrop is not one of the controls, so it is drawn by hand, before them, and needs its
    // own visibility check.
    if (m_backdrop && IsVisible())
        m_backdrop->Draw(area);
    CDialog::Draw(area);
}

CDialog *CScoresDlg::Make(CDisplay *display, CPane *parent, int id)
{
    auto *dialog = new (std::nothrow) CScoresDlg(display, parent);
    if (!dialog)
        return nullptr;
    if (!dialog->Create("ScoresDlg", id, display ? display->AppIni() : nullptr)) {
        delete dialog;
        return nullptr;
    }
    // Linking needs the controls Create made, and comes before ShowAvatars because FillTable ends
    // by showing the scroll position.
    dialog->LinkScrollControls(kTableId, kScrollUpId, kScrollDownId, kSliderId, 0);
    dialog->SetLayer(kLayerFrontWindow);
    if (display)
        display->AddPane(dialog);
    dialog->ShowAvatars();
    if (dialog->Root())
        dialog->Root()->Activate(dialog);
    return dialog;
}
