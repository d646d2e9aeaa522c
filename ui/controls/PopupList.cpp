/*
 * Hides the popup on a choice, lets the base list select the row, then has the root close the
 * menu.
 */
#include "ui/controls/PopupList.h"

#include "ui/RootPane.h"

CPopupList::CPopupList(CDisplay *display, const char *frameSection, CIniFile *ini)
    : CListControl(display, frameSection, ini)
{
    SetCanFocus(0); // the focus stays where it was
}

void CPopupList::ChooseItem(int row, int column, int click)
{
    Show(0);
    CListControl::SelectRow(row, column, click);
    if (Root())
        Root()->ClosePopupMenu();
}
