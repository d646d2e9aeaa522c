#pragma once

// The accept dialog of the adventure screen (CAcceptDlg), one at a time:
// the offer of a place's challenge to enter or let be, the notice that the
// player may not enter it yet, or a story told. It stands centred in the
// room above the frame, titled with the place's roll-over text, with the
// place's picture: the map INI's chal_pic of the place, else the offer's or
// the story's own picture. A map that names an empty picture for a place
// gets no dialog there.
//
// The dialog reports its end to the owner as UM_MSGBOX_CLOSED (its id,
// the answer); the owner closes it then.

#include "ui/PanePtr.h"

#include <string>

class CAcceptDlg;
class CDisplay;
class CFrameControl;
class CIniFile;
class CPane;

class COfferDialog {
public:
    // The dialog is a child `owner` hears under `offerId` for an offer and
    // `noticeId` for a notice or a story, drawn on `layer`.
    COfferDialog(CDisplay *display, CPane *owner, int offerId, int noticeId, int layer);
    ~COfferDialog();
    COfferDialog(const COfferDialog &) = delete;
    COfferDialog &operator=(const COfferDialog &) = delete;

    // What the map INI gives the place for an offer or a story: false when
    // it names an empty picture.
    bool HasPicture(CIniFile *mapIni, const char *nickname, bool story) const;
    // The challenge offered (Enter, Not now) when `permitted`, else the
    // notice (one button): the flavour above the description. False when
    // the place has no picture or the dialog cannot be built (logged).
    bool Offer(CIniFile *mapIni, const char *nickname, bool permitted, const char *rollOver, const char *flavour,
               const char *description, CFrameControl *frame);
    // A story told (one button); false as for an offer.
    bool Story(CIniFile *mapIni, const char *nickname, const char *rollOver, const char *text, CFrameControl *frame);
    CAcceptDlg *Dialog() const { return m_dialog.get(); }
    void Close();

private:
    bool Picture(CIniFile *mapIni, const char *nickname, bool story, std::string *sheet, std::string *image) const;
    // A new dialog under `id` in place of the one open, for the caller to fill.
    CAcceptDlg *Open(int id, const char *rollOver, CFrameControl *frame);
    void Show(int permitted, const char *mainText, const char *secondText, const std::string &sheet,
              const std::string &image);

    CDisplay *m_display;
    CPane *m_owner;
    int m_offerId;
    int m_noticeId;
    int m_layer;
    PanePtr<CAcceptDlg> m_dialog; // on the display
};
