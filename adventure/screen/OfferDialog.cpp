// The accept dialog of the adventure screen (OfferDialog.h).

#include "adventure/screen/OfferDialog.h"

#include "adventure/map/FrameControl.h"
#include "adventure/screen/AcceptDlg.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"

namespace {

constexpr const char *kOfferSheet = "\\Interface\\Challenge Dialogue Pictures\\smallkeep.txt";
constexpr const char *kOfferImage = "smallkeep_pop";
constexpr const char *kStorySheet = "\\Interface\\new Interface\\story_test.txt";
constexpr const char *kStoryImage = "Story_test";
// The single button's caption: "Continue".
constexpr int kContinueEntry = IDS_BTNTXT_CONTINUE;

} // namespace

COfferDialog::COfferDialog(CDisplay *display, CPane *owner, int offerId, int noticeId, int layer)
    : m_display(display), m_owner(owner), m_offerId(offerId), m_noticeId(noticeId), m_layer(layer)
{}

COfferDialog::~COfferDialog() { Close(); }

bool COfferDialog::Picture(CIniFile *mapIni, const char *nickname, bool story, std::string *sheet,
                           std::string *image) const
{
    // The place's nickname is its section in the map INI. Field 0 of chal_pic is the sheet and
    // field 1 the image, each with its own default; without a map INI both defaults are used.
    const char *section = nickname ? nickname : "";
    const char *ownSheet = story ? kStorySheet : kOfferSheet;
    const char *ownImage = story ? kStoryImage : kOfferImage;
    *sheet = mapIni ? mapIni->GetStringN(section, "chal_pic", 0, ownSheet) : ownSheet;
    *image = mapIni ? mapIni->GetStringN(section, "chal_pic", 1, ownImage) : ownImage;
    return !sheet->empty() && !image->empty();
}

bool COfferDialog::HasPicture(CIniFile *mapIni, const char *nickname, bool story) const
{
    std::string sheet, image;
    return Picture(mapIni, nickname, story, &sheet, &image);
}

CAcceptDlg *COfferDialog::Open(int id, const char *rollOver, CFrameControl *frame)
{
    if (!m_display)
        return nullptr;
    CRootPane *root = m_owner ? m_owner->Root() : nullptr;
    if (root)
        root->ShowMessageBox(nullptr, nullptr, nullptr, CMessageBox::kOk, CMessageBox::kNoNotify);
    // The old dialog goes before the new one is made, so a failed build leaves m_dialog empty and
    // Dialog() returns null.
    Close();
    auto made = MakePane<CAcceptDlg>(m_display, m_owner, "AcceptDlg", id);
    // A dialog without controls means its layout did not load. It is still held by the local
    // `made`, so returning here drops it before it reaches the display.
    if (made->GetControlCount() == 0) {
        VC_LOG_ERROR("the adventure's accept dialog cannot be built", {"Layout", "AcceptDlg"});
        return nullptr;
    }
    // The member takes ownership before the pane joins the display; `dialog` still points to the
    // same object after the move.
    m_dialog = std::move(made);
    CAcceptDlg *dialog = m_dialog.get();
    if (rollOver && *rollOver)
        dialog->SetCaption(rollOver);
    // Centred in the room above the frame along the bottom.
    const int height = frame && frame->Y() > 0 ? frame->Y() : m_display->Height();
    // With the frame at Y 600 on a display 768 high, the dialog is centred between 0 and 600.
    // Without a frame, or with its Y at 0, the full 768 is used.
    dialog->CentreIn(0, 0, m_display->Width(), height);
    dialog->SetLayer(m_layer);
    m_display->AddPane(dialog);
    return dialog;
}

void COfferDialog::Show(int permitted, const char *mainText, const char *secondText, const std::string &sheet,
                        const std::string &image)
{
    // Needs a successful Open just before, since m_dialog is used without a test.
    m_dialog->Fill(permitted, mainText, secondText, sheet.c_str(), image.c_str());
    // A story comes in with `permitted` 1 but was opened under the notice id, so the second test
    // is what gives it a single button.
    if (!permitted || m_dialog->Id() == m_noticeId)
        m_dialog->MakeSingleButton(kContinueEntry);
    if (CRootPane *root = m_owner ? m_owner->Root() : nullptr)
        root->Activate(m_dialog.get());
}

bool COfferDialog::Offer(CIniFile *mapIni, const char *nickname, bool permitted, const char *rollOver,
                         const char *flavour, const char *description, CFrameControl *frame)
{
    std::string sheet, image;
    // The picture is looked up first: when it is empty, Open is not reached and a dialog already
    // open stays. The id chosen here is also how the owner tells an offer's answer from a notice
    // being closed.
    if (!Picture(mapIni, nickname, false, &sheet, &image) || !Open(permitted ? m_offerId : m_noticeId, rollOver, frame))
        return false;
    Show(permitted ? 1 : 0, flavour, description, sheet, image);
    return true;
}

bool COfferDialog::Story(CIniFile *mapIni, const char *nickname, const char *rollOver, const char *text,
                         CFrameControl *frame)
{
    std::string sheet, image;
    if (!Picture(mapIni, nickname, true, &sheet, &image) || !Open(m_noticeId, rollOver, frame))
        return false;
    Show(1, text, "", sheet, image);
    return true;
}

void COfferDialog::Close() { m_dialog.reset(); }
