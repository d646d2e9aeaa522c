/*
 * Fits a message box to its text and reports its answer. The constructor lets the base dialog
 * build the controls, moves the buttons under the text, resizes the frame and then removes the
 * buttons not asked for. EndDialog later posts the answer to the root and to the pane named with
 * SetNotify.
 */
#include "ui/dialogs/MessageBox.h"

#include "display/Display.h"
#include "display/TextDX8.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"

#include <algorithm>

CMessageBox::CMessageBox(CDisplay *display, CPane *parent, CRootPane *root, const char *text, const char *caption,
                         int buttons)
    : CDialog(display, parent, "MessageBox", kMessageBoxId, text, nullptr), m_root(root)
{
    if (auto *message = GetControlAs<CDlgTextPane>(kMessageBoxTextId)) {
        uint32_t format = message->LineCount() == 1 ? DT_CENTER : DT_WORDBREAK;
        for (CTextDX8 *element : {message->TextElement(), message->ShadowElement()})
            if (element)
                element->SetFormat(format | DT_NOPREFIX);
        int bottom = message->Y() + message->Height() + 5;
        for (int id : {IDOK, IDYES, IDNO})
            if (auto *button = GetControlAs<CButton>(id)) {
                button->SetAudible(255);
                button->MoveTo(button->X(), bottom);
            }
        // The height of the row comes from the No button, so this has to run before the removals
        // below. A box with OK alone therefore gets the same height.
        if (CPane *no = GetControl(IDNO))
            bottom += no->Height() + 10;
        ResizeBy(0, bottom - Bottom());
    }
    SetCaption(caption ? caption : display ? display->Description() : "");
    if (buttons == kOk) {
        RemoveControl(IDYES, 1);
        RemoveControl(IDNO, 1);
    } else if (buttons == kYesNo) {
        RemoveControl(IDOK, 1);
    } else if (buttons == kNone) {
        RemoveControl(IDYES, 1);
        RemoveControl(IDNO, 1);
        RemoveControl(IDOK, 1);
    }
}

void CMessageBox::SetNotify(CPane *target, int event)
{
    // The target becomes the parent because EndDialog sends the notification through PostToParent.
    SetParent(target);
    m_notifyEvent = event;
}

void CMessageBox::EndDialog(int result)
{
    if (m_ended)
        return; // one answer only
    m_ended = true;
    if (m_root)
        Post(m_root, UM_MSGBOX_CLOSED, kMessageBoxId, result);
    if (m_parent && m_notifyEvent != -1)
        PostToParent(m_notifyEvent, kMessageBoxId, result);
}
