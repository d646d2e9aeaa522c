/*
 * Parses a PGN text game by game into table rows, then turns clicks and keys on those rows into
 * one number posted to the owner. Create has to succeed before Fill, which returns 0 without the
 * table Create looks up. Each row's key carries the game's index from Fill through Selection to
 * the posted value, so no separate list of games is kept. The games are read into a local model
 * and header, which leaves the owner's records untouched.
 */
#include "views/dialogs/PGNGameDlg.h"

#include "chess/ChessModel.h"
#include "chess/PGNHeader.h"
#include "chess/PGNImpEx.h"
#include "display/Display.h"
#include "display/TextDX8.h"
#include "platform/Messages.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/TableControl.h"

CPGNGameDlg::CPGNGameDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CPGNGameDlg::~CPGNGameDlg() = default;

int CPGNGameDlg::Create(CIniFile *ini, int id, const char *section)
{
    if (!LoadControls(section, id, nullptr, ini) || GetControlCount() == 0)
        return 0;
    if (const char *caption = CDisplay::GetString(kCaptionEntry))
        SetCaption(caption);
    m_table = GetControlAs<CTableControl>(kTableId);
    if (!m_table)
        return 0;
    // An id of its own keeps the header list's commands out of the table branch in ReceiveEvent.
    if (m_table->Header())
        m_table->Header()->SetId(kHeaderId);
    m_table->SetParent(this);
    SetModal(1);
    return 1;
}

std::string CPGNGameDlg::TrimDate(const std::string &date)
{
    std::string out = date;
    while (!out.empty() && (out.back() == '.' || out.back() == '?'))
        out.pop_back();
    return out;
}

int CPGNGameDlg::Fill(const char *path)
{
    if (!path || !m_display || !m_table || !m_table->Body())
        return 0;
    CChessModel model;
    PGNHeaderClass header;
    header.date = PGNDateNow();
    header.time = PGNTimeNow();
    header.result = "None";
    size_t size = 0;
    FileBuffer text = m_display->LoadFile(path, &size);
    if (!text)
        return 0;
    ResetPGNReader();
    m_display->CreateFont(m_display->AppIni(), "Font1");
    CListControl *body = m_table->Body();
    const int columns[4] = {0, 1, 2, 3};
    for (int n = 0;; ++n) {
        // A null result means the game was read; otherwise the first character tells the end of
        // the text from a rejected game.
        const char *stopped = ReadPGNGame(text.get(), model, header, n, 0);
        if (stopped) {
            if (!*stopped)
                break; // no game n: the end of the text
            continue;  // a game the reader rejects is left out
        }
        CListRow *row = body->GetRow(body->RowCount(), 1);
        if (!row)
            break;
        // The key uses n, not the row's position: if game 1 of three is rejected, the two rows get
        // 1500 and 1502.
        row->SetKey(kFirstGameRow + n);
        const std::string cells[4] = {header.white.name, header.black.name, TrimDate(header.date) + " " + header.time,
                                      header.result};
        for (int c : columns) {
            CTextDX8 *element = nullptr;
            if (m_display->CreateTextElement(&element, {0, 0}, {body->ColumnWidth(c), body->RowHeight()},
                                             cells[c].c_str(), 0xFFFFFF, 0, "Font1"))
                row->SetCellText(c, element);
        }
    }
    LinkScrollControls(kTableId, kScrollUpId, kScrollDownId, kSliderId, 1);
    ShowScrollPosition();
    return 1;
}

int CPGNGameDlg::Selection() const
{
    if (!m_table || !m_table->Body())
        return -1;
    const int key = m_table->Body()->SelectedKey();
    return key >= kFirstGameRow ? key : -1;
}

int CPGNGameDlg::ReceiveEvent(const PaneEvent &event)
{
    // A double click with no game chosen posts nothing, whereas the load button and Enter post -1.
    if (event.message == UM_COMMAND && event.wParam == kTableId) {
        if (ListCommandClick(event.lParam) == kListDoubleClick && Selection() > -1)
            PostToParent(UM_COMMAND, m_id, Selection());
        return 1;
    }
    if (event.message == UM_COMMAND && event.wParam == kLoadId && event.lParam == CButton::kClickedNotice)
        PostToParent(UM_COMMAND, m_id, Selection());
    return CDialog::ReceiveEvent(event);
}

int CPGNGameDlg::OnChar(int character, intptr_t lParam)
{
    switch (character) {
    case '\r': PostToParent(UM_COMMAND, m_id, Selection()); return 1;
    // IDCANCEL is 2, below kFirstGameRow, so the owner cannot mistake it for a game.
    case platform::VK_ESCAPE: PostToParent(UM_COMMAND, m_id, IDCANCEL); return 1;
    default: return CDialog::OnChar(character, lParam);
    }
}
