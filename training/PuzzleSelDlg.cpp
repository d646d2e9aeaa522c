/*
 * Lets the user choose a drill family, a level and a mode, and turns the three pressed buttons
 * into the values the accessors return. Create presses the buttons of the choices handed in but
 * leaves the members alone, so they hold their defaults until OK. On OK, ReceiveEvent runs Apply
 * before the base dialog sees the event, so the choice is already stored when the base acts on it.
 */
#include "training/PuzzleSelDlg.h"

#include "display/Display.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"

namespace {

// The texts of the dialog's labels.
struct Label {
    int control, entry;
};
constexpr Label kLabels[] = {
    {CPuzzleSelDlg::kChooseText, IDS_DRILL_CHOOSE},
    {CPuzzleSelDlg::kMateIn1Label, IDS_DRILL_MATEINONE},
    {CPuzzleSelDlg::kMateIn2Label, IDS_DRILL_MATEINTWO},
    {CPuzzleSelDlg::kAvoidMateLabel, IDS_DRILL_STOPMATEINONE},
    {CPuzzleSelDlg::kUnguardedLabel, IDS_DRILL_UNGUARDED},
    {CPuzzleSelDlg::kLevelText, IDS_DRILL_LEVEL},
    {CPuzzleSelDlg::kEasyLabel, IDS_DRILL_EASY},
    {CPuzzleSelDlg::kNormalLabel, IDS_DRILL_NORMAL},
    {CPuzzleSelDlg::kModeText, IDS_DRILL_MODE},
    {CPuzzleSelDlg::kPracticeLabel, IDS_DRILL_PRACTICE},
    {CPuzzleSelDlg::kTimedSetLabel, IDS_DRILL_TIMEDSET},
};

} // namespace

CPuzzleSelDlg::CPuzzleSelDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

int CPuzzleSelDlg::Create(const char *section, int id, CIniFile *ini, int easy, int practice, int kindButton)
{
    if (!LoadControls(section, id, nullptr, ini) || GetControlCount() == 0)
        return 0;
    if (const char *caption = CDisplay::GetString(kCaptionEntry))
        SetCaption(caption);
    // A label whose control or string is not there is passed over, and the rest are still set.
    for (Label const &label : kLabels)
        if (auto *text = GetControlAs<CDlgTextPane>(label.control))
            if (const char *shown = CDisplay::GetString(label.entry))
                text->SetText(shown);
    Press(kindButton == -1 ? kFamilyMateIn1 : kindButton);
    Press(easy ? kEasy : kNormal);
    Press(practice ? kPractice : kTimedSet);
    return 1;
}

void CPuzzleSelDlg::Press(int id)
{
    auto *button = GetControlAs<CButton>(id);
    // Skipping a button can leave its group with none pressed; Apply is then given -1 for that
    // group.
    if (!button || button->IsDisabled())
        return;
    button->SetState(CButton::kDown, 1);
    CheckRadioButton(id);
}

int CPuzzleSelDlg::KindOf(int familyButton, int easy)
{
    // An easy kind is its normal one plus 4: kFamilyUnguarded gives 3, or 7 when easy.
    switch (familyButton) {
    case kFamilyMateIn1: return easy ? 6 : 2;
    case kFamilyMateIn2: return easy ? 5 : 1;
    case kFamilyAvoidMate: return easy ? 8 : 4;
    case kFamilyUnguarded: return easy ? 7 : 3;
    default: return -1;
    }
}

void CPuzzleSelDlg::Apply(int familyButton, int levelButton, int modeButton)
{
    // Without a level nothing is changed, not even the family.
    if (levelButton == -1)
        return;
    m_kindButton = familyButton;
    m_easy = levelButton == kEasy ? 1 : 0;
    // With no family pressed KindOf gives -1, and the kind chosen before stays.
    if (int kind = KindOf(familyButton, m_easy); kind > 0)
        m_kind = kind;
    if (modeButton == -1)
        return;
    // The two flags are kept opposite: kTimedSet gives 1 for the timed set and 0 for practice.
    m_timedSet = modeButton == kPractice ? 0 : 1;
    m_practice = 1 - m_timedSet;
}

int CPuzzleSelDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND) {
        const int sender = int(event.wParam);
        if (event.lParam == CButton::kPressedNotice)
            return 1; // the click follows
        // The range 17900 to 17918 takes in the labels as well as the radio buttons. These
        // commands end here; OK and Cancel lie outside it and reach the base dialog.
        if (sender >= kFirstControl && sender <= kLastControl) {
            CheckRadioButton(sender);
            return 1;
        }
        if (sender == IDOK)
            Apply(GetCheckedRadioButton(kFamilyGroup), GetCheckedRadioButton(kLevelGroup),
                  GetCheckedRadioButton(kModeGroup));
    }
    return CDialog::ReceiveEvent(event);
}
