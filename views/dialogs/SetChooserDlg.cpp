// The set chooser window and the game view's operation that opens it.

#include "views/dialogs/SetChooserDlg.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"

#include <cstring>

namespace {

constexpr int kModeButtons[3] = {CSetChooserDlg::kMode3d, CSetChooserDlg::kModePerspective, CSetChooserDlg::kMode2d};

// The ids come in two runs, 10007 to 10012 and 10016 to 10018. An id in the gap, such as 10014, is
// not passed on to the parent.
bool IsReported(int id)
{
    return (id >= CSetChooserDlg::kPreviousBoard && id <= CSetChooserDlg::kNextBackdrop) ||
           (id >= CSetChooserDlg::kNextBoard2 && id <= CSetChooserDlg::kNextBackdrop2);
}

} // namespace

CSetChooserDlg::CSetChooserDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

// The section is set only once Create has loaded the layout, so a window that failed to build does
// not overwrite the place stored earlier.
CSetChooserDlg::~CSetChooserDlg()
{
    if (!m_ownerSection.empty() && m_display)
        CFramePane::SaveSettings(m_ownerSection.c_str(), "SetChooser", m_display->GetUserIni());
}

// The comparison is exact, case included: "3D" gives the flat view's button, as does null.
int CSetChooserDlg::ModeButtonFor(const char *viewMode)
{
    if (viewMode && std::strcmp(viewMode, "3d") == 0)
        return kMode3d;
    if (viewMode && std::strcmp(viewMode, "pers") == 0)
        return kModePerspective;
    return kMode2d;
}

int CSetChooserDlg::Create(const char *layout, int id, int modeButton, const char *ownerSection)
{
    if (!LoadControls(layout, id, nullptr, nullptr) || GetControlCount() == 0)
        return 0;
    if (const char *caption = CDisplay::GetString(kCaptionEntry))
        SetCaption(caption);
    for (int button : {kModePerspective, kMode2d, kMode3d})
        if (auto *b = GetControlAs<CButton>(button))
            b->SetRadio(1);
    // With any other id the board controls are left untouched as well, since only SelectMode
    // changes them here.
    if (modeButton == kMode3d || modeButton == kModePerspective || modeButton == kMode2d)
        SelectMode(modeButton);
    SetModal(0);
    m_ownerSection = ownerSection ? ownerSection : "";
    RestorePosition(m_ownerSection.c_str(), "SetChooser", m_display ? m_display->GetUserIni() : nullptr, 0, 1);
    return 1;
}

// A disabled button is skipped because setting it up or down would end its disabled state. The
// board controls follow the id even when its button was skipped.
void CSetChooserDlg::SelectMode(int id)
{
    for (int button : kModeButtons) {
        auto *b = GetControlAs<CButton>(button);
        if (b && !b->IsDisabled())
            b->SetState(button == id ? CButton::kDown : CButton::kUp, 1);
    }
    if (GetControl(kModePerspective))
        EnableBoardControls(id != kModePerspective);
}

// The label may be a text pane, a button or a plain pane, and each is dimmed by its own calls, so
// the general case comes last. A non-zero flag puts the board buttons up whatever state they had
// before.
void CSetChooserDlg::EnableBoardControls(int flag)
{
    CPane *label = GetControl(kBoardLabel);
    if (auto *text = dynamic_cast<CTextPane *>(label)) {
        if (flag)
            text->SetFullOpacityAllowed(1);
        text->SetAlpha(flag ? 255 : 128);
    } else if (auto *button = dynamic_cast<CButton *>(label)) {
        if (flag)
            button->SetOpacity(255);
        button->ApplyAlpha(flag ? 255 : 128);
    } else if (label) {
        label->SetAlpha(flag ? 255 : 128);
    }
    for (int id : {kPreviousBoard, kNextBoard, kNextBoard2})
        if (auto *b = GetControlAs<CButton>(id))
            b->SetState(flag ? CButton::kUp : CButton::kDisabled, 1);
}

int CSetChooserDlg::ReceiveEvent(const PaneEvent &event)
{
    // Only notices with a non-zero lParam are handled; the reports posted to the parent carry 0.
    if (event.message == UM_COMMAND && event.lParam != 0) {
        const int id = int(event.wParam);
        if (id == kClose) {
            PostToParent(UM_MSGBOX_CLOSED, m_id, 0);
        } else if (id == kMode3d || id == kModePerspective || id == kMode2d) {
            // The buttons change before the report is posted, so the window already shows the new
            // mode when the parent handles it.
            SelectMode(id);
            PostToParent(UM_COMMAND, id, 0);
        } else if (IsReported(id)) {
            PostToParent(UM_COMMAND, id, 0);
        }
    }
    return CDialog::ReceiveEvent(event);
}
