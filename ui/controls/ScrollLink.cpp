/*
 * Finds out by dynamic_cast what kind of content a pane is and turns its own counts into one
 * ScrollExtent, or scrolls it through its own setter. ScrollBy and Show both build on Measure, so
 * a pane it does not know, or a null one, is neither scrolled nor shown on the slider.
 */
#include "ui/controls/ScrollLink.h"

#include "ui/DlgTextPane.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/Slider.h"
#include "ui/controls/TableControl.h"

namespace {

// A table scrolls its body.
CListControl *ListOf(CPane *content)
{
    if (auto *table = dynamic_cast<CTableControl *>(content))
        return table->Body();
    return dynamic_cast<CListControl *>(content);
}

} // namespace

bool CScrollLink::Measure(CPane *content, ScrollExtent *out)
{
    // Tested first, so a content that measures itself is asked directly even if it is also one of
    // the kinds below.
    if (auto *own = dynamic_cast<IScrollContent *>(content)) {
        *out = own->Extent();
        return true;
    }
    if (auto *text = dynamic_cast<CDlgTextPane *>(content)) {
        *out = {text->FirstLine(), text->LastFirstLine(), text->LineCount(), text->VisibleLines()};
        return true;
    }
    if (auto *edit = dynamic_cast<CEditPane *>(content)) {
        *out = {edit->FirstLine(), edit->LastFirstLine(), edit->LineCount(), edit->VisibleLines()};
        return true;
    }
    if (CListControl *list = ListOf(content)) {
        int visible = list->VisibleRows();
        // A list that reports no visible rows gives the number that would fit instead.
        if (visible == 0)
            visible = list->RowsThatFit();
        *out = {list->TopRow(), list->LastTopRow(), list->RowCount(), visible};
        return true;
    }
    return false;
}

void CScrollLink::ScrollTo(CPane *content, int first)
{
    if (auto *own = dynamic_cast<IScrollContent *>(content))
        own->ScrollTo(first);
    else if (auto *text = dynamic_cast<CDlgTextPane *>(content))
        text->SetScrollPos(first);
    else if (auto *edit = dynamic_cast<CEditPane *>(content))
        edit->SetScrollPos(first);
    else if (CListControl *list = ListOf(content))
        list->SetTopRow(first);
}

void CScrollLink::ScrollBy(CPane *content, int rows)
{
    ScrollExtent extent;
    // With first row 5, rows of -3 asks for row 2.
    if (Measure(content, &extent))
        ScrollTo(content, extent.first + rows);
}

bool CScrollLink::Show(CPane *content, CSlider *slider)
{
    ScrollExtent extent;
    if (!Measure(content, &extent))
        return false;
    if (slider)
        slider->SetRange(0, extent.first, extent.last);
    return extent.Overflows();
}
