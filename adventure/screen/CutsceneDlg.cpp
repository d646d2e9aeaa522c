/*
 * Builds a page of two texts, a picture and a hint, and turns input into a result for its parent.
 * The constructor hides the hint, Fill loads the content, and SetReady later swaps the first text
 * and shows the hint. Nothing here remembers whether SetReady has run, so holding input back until
 * then is up to the owner. EndDialog only posts the result; the page stays until its owner removes
 * it.
 */
#include "adventure/screen/CutsceneDlg.h"

#include "display/Display.h"
#include "display/TextDX8.h"
#include "platform/Messages.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/PicturePane.h"

namespace {

void SetPaneText(CDialog *dialog, int id, const char *text, uint32_t format)
{
    auto *pane = dialog->GetControlAs<CDlgTextPane>(id);
    if (!pane)
        return;
    // The shadow is a text element of its own and needs the same format, or its lines would break
    // differently from the text above it.
    if (CTextDX8 *element = pane->TextElement())
        element->SetFormat(format);
    if (CTextDX8 *shadow = pane->ShadowElement())
        shadow->SetFormat(format);
    pane->SetText(text ? text : "");
}

} // namespace

CCutsceneDlg::CCutsceneDlg(CDisplay *display, CPane *parent, const char *section, int id)
    : CDialog(display, parent, section, id, nullptr, nullptr)
{
    SetType(kPaneCutsceneDlg);
    SetOpacity(255);
    if (CPane *hint = GetControl(kHintId))
        hint->Show(0);
}

CCutsceneDlg::~CCutsceneDlg() = default;

void CCutsceneDlg::Fill(const char *text, const char *description, const char *pictureKey)
{
    SetPaneText(this, kTextId, text, kTextFormat);
    SetPaneText(this, kDescriptionId, description, kCentredFormat);
    if (pictureKey && *pictureKey && m_display)
        if (auto *picture = GetControlAs<CPicturePane>(kPictureId))
            picture->LoadFromIni(m_display->AppIni(), "Chapters", pictureKey);
}

void CCutsceneDlg::SetText(const char *text) { SetPaneText(this, kTextId, text, kTextFormat); }

void CCutsceneDlg::SetReady(const char *text)
{
    SetText(text);
    if (CPane *hint = GetControl(kHintId))
        hint->Show(1);
}

int CCutsceneDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == platform::WM_CHAR) {
        const int character = int(event.wParam);
        // Tested before EndDialog, so the music key is left unhandled and does not close the page.
        if (character == 'M' || character == 'm')
            return 0;
        EndDialog(character == platform::VK_ESCAPE ? platform::VK_ESCAPE : 0);
        return 1;
    }
    if (event.message == platform::WM_LBUTTONUP) {
        EndDialog(0);
        return 1;
    }
    return 0;
}

void CCutsceneDlg::EndDialog(int result)
{
    if (Parent())
        PostToParent(UM_MSGBOX_CLOSED, Id(), result);
}
