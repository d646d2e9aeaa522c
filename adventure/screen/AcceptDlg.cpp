/*
 * Fills a dialog with the texts, picture and answer captions of one offer or notice, and reports
 * the answer to its parent. Fill comes first and MakeSingleButton after it, because Fill words
 * button 1 again. A control that the dialog lacks is passed over. The answer leaves through
 * EndDialog as a posted message carrying the dialog's id and the result.
 */
#include "adventure/screen/AcceptDlg.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/Slider.h"

namespace {

void SetFormat(CTextPane *pane, uint32_t format)
{
    if (!pane)
        return;
    if (CTextDX8 *text = pane->TextElement())
        text->SetFormat(format);
    if (CTextDX8 *shadow = pane->ShadowElement())
        shadow->SetFormat(format);
}

const char *Entry(int entry)
{
    const char *text = CDisplay::GetString(entry);
    return text ? text : "";
}

} // namespace

CAcceptDlg::CAcceptDlg(CDisplay *display, CPane *parent, const char *section, int id)
    : CDialog(display, parent, section, id, nullptr, nullptr)
{
    SetCaption(Entry(IDS_ADVENTURE_ACCEPTCAPTION));
}

CAcceptDlg::~CAcceptDlg() = default;

int CAcceptDlg::Fill(int permitted, const char *mainText, const char *secondText, const char *pictureSheet,
                     const char *pictureImage)
{
    if (auto *main = GetControlAs<CDlgTextPane>(kMainTextId)) {
        SetFormat(main, kTextFormat);
        main->SetText(mainText ? mainText : "");
        if (auto *slider = GetControlAs<CSlider>(kSliderId)) {
            const int lines = main->LineCount(), visible = main->VisibleLines();
            // A page keeps one line of the previous one in view: 20 lines with 8 visible step by
            // 7. With 9 lines or fewer the same pane steps by 1.
            slider->SetPageStep(lines > visible + 1 ? visible - 1 : 1);
        }
    }
    if (auto *second = GetControlAs<CDlgTextPane>(kSecondTextId)) {
        SetFormat(second, kTextFormat);
        second->SetText(secondText ? secondText : "");
    }
    if (auto *yes = GetControlAs<CButton>(kYesId))
        yes->SetCaption(Entry(permitted ? IDS_ADVENTURE_ACCEPTENTER : IDS_ADVENTURE_ACCEPTOK));
    if (auto *no = GetControlAs<CButton>(kNoId))
        no->SetCaption(Entry(permitted ? IDS_ADVENTURE_ACCEPTNOTNOW : IDS_ADVENTURE_ACCEPTCANCEL));
    // Unless both names are given, the picture stays as it was.
    if (pictureSheet && *pictureSheet && pictureImage && *pictureImage)
        if (auto *picture = GetControlAs<CPicturePane>(kPictureId))
            picture->SetPicture(pictureSheet, pictureImage);
    const int linked = LinkScrollControls(kMainTextId, kScrollUpId, kScrollDownId, kSliderId, 0);
    ShowScrollPosition();
    return linked;
}

void CAcceptDlg::MakeSingleButton(int captionEntry)
{
    RemoveControl(kNoId, 1);
    if (auto *yes = GetControlAs<CButton>(kYesId)) {
        yes->SetCaption(Entry(captionEntry));
        // The place is counted from the dialog's own X: at X 200 and 400 wide, a button 100 wide
        // goes to 350.
        yes->MoveTo(X() + (Width() - yes->Width()) / 2, yes->Y());
    }
}

void CAcceptDlg::EndDialog(int result)
{
    if (Parent())
        PostToParent(UM_MSGBOX_CLOSED, Id(), result);
}
