/*
 * Shows one held artifact at a time and lets the player step through the others. ShowArtifact is
 * the centre: it stores the scenario, moves m_index to an artifact that is held, then refills the
 * texts, the picture and the arrows. Arrow clicks only change m_index and call it again, while a
 * click on the picture posts the index to the parent, which decides what happens. The scenario is
 * borrowed and is read again on later clicks, so it must outlive the control or be replaced
 * through ShowArtifact.
 */
#include "views/ArtifactControl.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "scenario/Artifact.h"
#include "scenario/Scenario.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/dialogs/MessageBox.h"

#include <algorithm>
#include <string>

namespace {

const char *Entry(int n)
{
    const char *text = CDisplay::GetString(n);
    return text ? text : "";
}

const char *TextOr(const char *text) { return text ? text : ""; }

} // namespace

CArtifactControl::CArtifactControl(CDisplay *display, CPane *parent, const char *section, int id)
    : CDialog(display, parent, section, id, nullptr, nullptr)
{
    SetType(kPaneArtifactControl);
    SetModal(0);
    SetCaption(Entry(kCaptionEntry));
}

// "Old Clock" becomes "Old_Clock"; a null nickname gives an empty name.
std::string CArtifactControl::ArtSection(const char *nickname)
{
    std::string section = nickname ? nickname : "";
    std::replace(section.begin(), section.end(), ' ', '_');
    return section;
}

// Looked up on each call and not cached, because ShowArtifact can remove the button; callers must
// expect null.
CButton *CArtifactControl::ArtifactButton() { return GetControlAs<CButton>(kArtifactButtonId); }

// Position -1 is the gap between the last artifact and the first. With four artifacts of which 1
// and 3 are held and visible, going forward from 3 passes -1 and 0 and returns 1; going back from
// 1 passes 0 and -1 and returns 3.
int CArtifactControl::GetNextArtifactIndex(int index, int forward) const
{
    const int n = m_scenario ? m_scenario->GetArtifactCount() : 0;
    if (n <= 0)
        return -1;
    // The loop ends when it comes back to start, so start must lie on the ring. An index of 9 left
    // from a longer list of artifacts would never be met again with n=4; clamped, it starts at 3.
    const int start = std::clamp(index, -1, n - 1);
    int at = start;
    for (;;) {
        if (forward)
            at = at == n - 1 ? -1 : at + 1;
        else
            at = at == -1 ? n - 1 : at - 1;
        if (at == start)
            return m_scenario->GetArtifactHeld(start) >= 1 ? start : -1;
        if (at < 0 || m_scenario->GetArtifactHeld(at) < 1)
            continue;
        const ArtifactClass *artifact = m_scenario->GetArtifact(at);
        if (!artifact)
            return -1;
        if (!artifact->IsHidden())
            return at;
    }
}

void CArtifactControl::ShowArrows(int show)
{
    // The wish is kept even while the window is hidden, so that Show() can apply it later.
    m_arrowsShown = show;
    for (int id : {kNextId, kPreviousId})
        if (CPane *arrow = GetControl(id))
            arrow->Show(show && IsVisible());
}

void CArtifactControl::Show(int flag)
{
    // The base call comes first because ShowArrows reads IsVisible().
    CDialog::Show(flag);
    if (flag)
        ShowArrows(m_arrowsShown);
}

void CArtifactControl::SetText(int id, const char *text)
{
    if (auto *pane = GetControlAs<CDlgTextPane>(id))
        pane->SetText(TextOr(text));
}

void CArtifactControl::ShowArtifact(ScenarioClass *scenario)
{
    // The empty state is set up first, so the early returns below leave the arrows off and the "no
    // artifact" text standing.
    ShowArrows(0);
    SetText(kInstructionsId, Entry(kNoArtifactEntry));
    SetText(kShortDescriptionId, "");
    m_scenario = scenario;
    if (!scenario)
        return;
    if (m_index == -1)
        m_index = GetNextArtifactIndex(-1, 1);
    // The selected artifact may have been used up since it was last shown; the choice then moves
    // forward to the next one held.
    if (scenario->GetArtifactHeld(m_index) < 1)
        m_index = GetNextArtifactIndex(m_index, 1);
    if (m_index < 0) {
        RemoveControl(kArtifactButtonId, 1);
        SetText(kHeldId, "");
        return;
    }
    ArtifactClass *artifact = scenario->GetArtifact(m_index);
    if (!artifact)
        return;
    if (CButton *button = ArtifactButton())
        PlaceArtifactButton(button, *artifact);
    SetText(kHeldId, std::to_string(scenario->GetArtifactHeld(m_index)).c_str());
    SetText(kInstructionsId, artifact->instructions.Get());
    SetText(kShortDescriptionId, artifact->shortDescription.Get());
    ShowArrows(1);
}

void CArtifactControl::PlaceArtifactButton(CButton *button, ArtifactClass &artifact)
{
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    if (!app)
        return;
    const std::string section = SectionName();
    // Values 2 and 3 of Control5 are the centre of the button relative to this window. With the
    // window at x=700 and a value of 120, cx is 820.
    const int cx = X() + app->GetIntN(section.c_str(), "Control5", 2, 0);
    const int cy = Y() + app->GetIntN(section.c_str(), "Control5", 3, 0);
    const std::string artPath = app->GetStringN("App", "artifacts", 0, "");
    CIniFile *art =
        artPath.empty() ? nullptr : display->LoadIni(artPath.c_str(), display->AppBaseDirectory().c_str(), 0);
    const std::string wanted = ArtSection(artifact.GetNickname());
    button->MoveTo(cx, cy);
    // An artifact without a picture of its own takes the one in "Default"; without an art INI the
    // button keeps the picture it has.
    if (!art || !button->LoadStatePicture(0, art, wanted.c_str(), "SmallImg", {cx, cy}))
        if (art)
            button->LoadStatePicture(0, art, "Default", "SmallImg", {cx, cy});
    // Centring waits until the picture is loaded, since the button's size is read here: 60 wide
    // around cx=820 puts its left edge at 790.
    button->MoveTo(cx - button->Width() / 2, cy - button->Height() / 2);
    button->SetTooltip(artifact.shortDescription.Get(), "TooltipFrame");
}

int CArtifactControl::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam == CButton::kClickedNotice) {
        switch (int(event.wParam)) {
        case kNextId:
            m_index = GetNextArtifactIndex(m_index, 1);
            ShowArtifact(m_scenario);
            break;
        case kPreviousId:
            m_index = GetNextArtifactIndex(m_index, 0);
            ShowArtifact(m_scenario);
            break;
        case kArtifactButtonId:
            if (!Parent())
                break;
            // The count is checked again at the click, because it can have changed since the
            // artifact was shown.
            if (m_scenario && m_scenario->GetArtifactHeld(m_index) >= 1)
                PostToParent(UM_COMMAND, Id(), m_index);
            else if (Root())
                Root()->ShowMessageBox(nullptr, Entry(kNoneHeldEntry), Entry(kCaptionEntry), CMessageBox::kOk,
                                       CMessageBox::kNoNotify);
            break;
        default: break;
        }
    }
    // Handled clicks go on to the base class as well.
    return CDialog::ReceiveEvent(event);
}
