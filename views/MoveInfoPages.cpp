/*
 * Turns button notices of two dialog pages into UM_COMMAND messages posted to the parent, with the
 * page's own id as the first parameter. The annotation page passes on which button was clicked and
 * leaves the change of mode to a call of SetEditable, which sets the text and three buttons
 * together. The advice page posts only that it was asked, and the receiver then fetches the number
 * with GetNumber. Text comes back through SetText or AppendText, which also refresh the scroll
 * position.
 */
#include "views/MoveInfoPages.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"

#include <cstdlib>

namespace {

constexpr int kAdviceCaptionEntry = IDS_ADVICE_CAPTION;

} // namespace

// ---- the annotation page ---------------------------------------------------------------------------------

CAnnotationDlg::CAnnotationDlg(CDisplay *display, CPane *parent, const char *section, int id)
    : CDialog(display, parent, section, id, nullptr, nullptr)
{
    // Brings the controls in line with m_editable, whatever state the layout gave them.
    SetEditable(0);
}

void CAnnotationDlg::SetEditable(int flag)
{
    // Any nonzero flag is stored as 1. Each control is looked up separately, so a layout without
    // one of them still works.
    m_editable = flag ? 1 : 0;
    if (auto *edit = GetControlAs<CEditPane>(kTextId))
        edit->SetReadOnly(!m_editable);
    if (auto *button = GetControlAs<CButton>(kEditId))
        button->SetState(m_editable ? CButton::kDisabled : CButton::kUp, 1);
    for (int id : {kSaveId, kCancelId})
        if (auto *button = GetControlAs<CButton>(id))
            button->SetState(m_editable ? CButton::kUp : CButton::kDisabled, 1);
}

int CAnnotationDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND &&
        (event.wParam == kSaveId || event.wParam == kCancelId || event.wParam == kEditId)) {
        // The focus moves on any notice from the edit button, while the parent hears only of
        // clicks.
        if (event.wParam == kEditId && Root())
            if (CPane *edit = GetControl(kTextId))
                Root()->SetFocus(edit);
        if (event.lParam == CButton::kClickedNotice && Parent())
            PostToParent(UM_COMMAND, Id(), event.wParam);
        // Other notices of these three buttons end here too and do not reach CDialog.
        return 1;
    }
    return CDialog::ReceiveEvent(event);
}

// ---- the advice page -------------------------------------------------------------------------------------

CNLTDisplayDlg::CNLTDisplayDlg(CDisplay *display, CPane *parent, const char *section, int id, CIniFile *ini)
    : CDialog(display, parent, section, id, nullptr, ini)
{
    if (const char *caption = CDisplay::GetString(kAdviceCaptionEntry); caption && *caption)
        SetCaption(caption);
    if (auto *number = GetControlAs<CEditPane>(kNumberId)) {
        number->SetAllowedChars("0123456789");
        number->SetFullOpacityAllowed(1);
        number->SetAlpha(255);
    }
    // Stays null when the layout has no such text; SetText and AppendText then do nothing.
    m_text = GetControlAs<CDlgTextPane>(kTextId);
    LinkScrollControls(kTextId, kUpId, kDownId, kSliderId, 1);
    ShowScrollPosition();
}

int CNLTDisplayDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.wParam == kGoId) {
        // The 0 carries no data: the parent reads the entry itself when the message arrives.
        if (event.lParam == CButton::kClickedNotice && Parent())
            PostToParent(UM_COMMAND, Id(), 0);
        return 0;
    }
    return CDialog::ReceiveEvent(event);
}

void CNLTDisplayDlg::SetText(const char *text)
{
    if (m_text) {
        m_text->SetText(text ? text : "");
        ShowScrollPosition();
    }
}

void CNLTDisplayDlg::AppendText(const char *text)
{
    if (m_text) {
        m_text->AppendText(text ? text : "");
        ShowScrollPosition();
    }
}

int CNLTDisplayDlg::GetNumber()
{
    auto *number = GetControlAs<CEditPane>(kNumberId);
    // atoi gives 0 for an empty entry, so a caller cannot tell that from a typed 0.
    return number ? std::atoi(number->GetText().c_str()) : 0;
}
