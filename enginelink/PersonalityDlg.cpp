/*
 * Fills a scrolling list with opponent names from an INI file and remembers the one selected when
 * OK arrives. The constructor reads the factory names, then the player's, and AddName makes a row
 * for each with the row number as its key. ReceiveEvent goes back from the selected key to the
 * text in that row.
 */
#include "enginelink/PersonalityDlg.h"

#include "display/Display.h"
#include "display/TextDX8.h"
#include "ui/controls/ListControl.h"

CPersonalityDlg::CPersonalityDlg(CDisplay *display, CPane *parent, const char *section, int id, CIniFile *ini)
    : CDialog(display, parent, section, id, nullptr, ini)
{
    if (const char *caption = CDisplay::GetString(kCaptionEntry))
        SetCaption(caption);
    CListControl *list = List();
    if (!list)
        return;
    list->SetLineHeight(18);
    list->GetRow(0, 1); // the empty first row
    // The INI passed in comes before the display's; with neither, both loops are skipped.
    CIniFile *app = ini ? ini : (display ? display->AppIni() : nullptr);
    int row = 1;
    for (int i = 1; i <= 99 && app; ++i) {
        const std::string name = app->GetString("FactoryPersonalities", ("N" + std::to_string(i)).c_str(), "");
        if (name.empty())
            break;
        row = AddName(row, name);
    }
    // The limit is on the row, not on i: after 99 factory names, 100 rows remain for the player's.
    for (int i = 1; row <= kMaxRows && app; ++i) {
        const std::string name = app->GetString("UserPersonalities", ("U" + std::to_string(i)).c_str(), "");
        if (name.empty())
            break;
        row = AddName(row, name);
    }
    LinkScrollControls(kListId, kUpId, kDownId, kBarId, 1);
    ShowScrollPosition();
}

CPersonalityDlg::~CPersonalityDlg() = default;

CListControl *CPersonalityDlg::List() const
{
    return const_cast<CPersonalityDlg *>(this)->GetControlAs<CListControl>(kListId);
}

int CPersonalityDlg::AddName(int row, const std::string &name)
{
    CListControl *list = List();
    CListRow *made = list ? list->GetRow(row, 1) : nullptr;
    // The row number advances even when no row was made, so the caller's loop still reaches its
    // limit.
    if (!made || !m_display)
        return row + 1;
    made->SetKey(row);
    m_display->CreateFont(m_display->AppIni(), "Font1");
    CTextDX8 *text = nullptr;
    if (m_display->CreateTextElement(&text, {0, 0}, {list->ColumnWidth(0), list->RowHeight()}, name.c_str(), 0xFFFFFF,
                                     0, "Font1"))
        made->SetCellText(0, text);
    return row + 1;
}

int CPersonalityDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.wParam == IDOK && event.lParam != 0) {
        CListControl *list = List();
        // Names have keys from 1 up; any other selection leaves the chosen name unchanged.
        const int key = list ? list->SelectedKey() : -1;
        CListRow *row = key > 0 ? list->FindRow(key) : nullptr;
        CListCell *cell = row ? row->GetCell(0, 0) : nullptr;
        if (cell && cell->Text())
            m_chosenName = cell->Text()->Text();
    }
    return CDialog::ReceiveEvent(event);
}
