#pragma once

// The offer of an adventure place: a challenge or a store to accept, a
// notice that the player may not enter, or a signpost's story.
//
// A picture (5205), a scrolling main text (5203, with the scroll buttons
// 5208 up and 5207 down and the slider 5209), a second text (5204) and the
// answer buttons 1 and 2. The adventure screen decides what it shows and
// what the answer means; the dialog only reports its end to the parent as
// UM_MSGBOX_CLOSED (its id, 1 or 2). Ids: 5000 an offer, 5004 a notice or a
// story with the single button 1.
//
// Layout "AcceptDlg" (res/Interface/AdventureScreen.ini).

#include "platform/TextLayout.h"
#include "ui/dialogs/Dialog.h"

class CAcceptDlg : public CDialog {
public:
    enum ControlId : int {
        kMainTextId = 5203,
        kSecondTextId = 5204,
        kPictureId = 5205,
        kScrollDownId = 5207,
        kScrollUpId = 5208,
        kSliderId = 5209,
        kYesId = 1,
        kNoId = 2,
    };
    static constexpr int kOfferId = 5000;
    static constexpr int kNoticeId = 5004;
    // DrawText flags: word break and no prefix.
    static constexpr uint32_t kTextFormat = DT_WORDBREAK | DT_NOPREFIX;

    CAcceptDlg(CDisplay *display, CPane *parent, const char *section, int id);
    ~CAcceptDlg() override;

    // Texts, button captions (entry 103/104 when permitted, else 101/102)
    // and picture; the result of linking the scroll controls.
    int Fill(int permitted, const char *mainText, const char *secondText, const char *pictureSheet,
             const char *pictureImage);
    void EndDialog(int result) override;
    // Button 1 worded with a string-table entry, centred across the
    // dialog, and button 2 removed: the one-button form.
    void MakeSingleButton(int captionEntry);
};
