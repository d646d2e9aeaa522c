/*
 * Builds a framed window from a layout section, owns the controls made for it and stands between
 * them, the root pane and the parent. LoadControls hands the layout's keys to BuildControl, which
 * asks the root pane's registry for a factory and passes the result to AddControl. Later input
 * arrives at ReceiveEvent, which tries the scroll link first, then the dialog's own handling, then
 * the controls. The order of m_controls is both the drawing order and the Tab order; the mouse
 * goes through it backwards, so what is drawn last is asked first. m_default and m_focused only
 * point at controls in that list, so code that takes a control out must clear them.
 */
#include "ui/dialogs/Dialog.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "platform/Time.h"
#include "ui/DlgTextPane.h"
#include "ui/IniValues.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/ScrollLink.h"
#include "ui/controls/Slider.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/DialogTimer.h"

#include <algorithm>

namespace {

// True when the focus is the dialog, one of its controls, or nowhere.
bool HoldsFocus(const CDialog *dialog)
{
    // Without a root pane the focus counts as nowhere. IsAlive is asked before IsWithin, so a
    // focus pane that has already been deleted also counts as nowhere and is not looked into.
    const CRootPane *root = dialog->Root();
    const CPane *focus = root ? root->FocusPane() : nullptr;
    return !focus || !root->IsAlive(focus) || root->IsWithin(focus, dialog);
}

} // namespace

CDialog::CDialog(CDisplay *display, CPane *parent) : CFramePane(display)
{
    SetType(kPaneDialog);
    SetFloating(1);
    SetCanFocus(1);
    SetParent(parent);
}

CDialog::CDialog(CDisplay *display, CPane *parent, const char *section, int id, const char *text, CIniFile *ini)
    : CDialog(display, parent)
{
    // During construction virtual calls stop at this class: an override of LoadControls or
    // OnControlsLoaded in a derived class does not run from here. A derived dialog has to do such
    // work in its own constructor.
    CDialog::LoadControls(section, id, text, ini);
}

CDialog::~CDialog()
{
    // The focus goes back where it was only when this dialog holds it: a
    // window opened after this one (a box that shows while the dialog is
    // taken down) keeps it, and gives it back there when it goes in turn.
    if (HoldsFocus(this)) {
        RestoreFocus();
    } else if (CRootPane *root = Root()) {
        for (CPane *pane : root->Registry())
            if (pane != this)
                pane->TakeOverSavedFocus(*this);
    }
    // Only the dialog's own capture is released; one held by another pane stays.
    if (m_display && m_display->GetCapturePane() == this)
        m_display->ReleaseCapture();
    // Comes last, so the controls still exist while the focus and the capture are handed back.
    ResetControls();
}

void CDialog::ResetControls()
{
    // The list is emptied and both pointers are cleared before the first delete, so anything that
    // reaches back into the dialog while a control is destroyed finds no half-deleted control.
    std::vector<ControlNode> controls;
    controls.swap(m_controls);
    m_default = m_focused = nullptr;
    for (ControlNode &node : controls)
        delete node.control;
}

// ---- layout ---------------------------------------------------------------------------------------

int CDialog::LoadControls(const char *section, int id, const char *text, CIniFile *ini)
{
    // If neither the caller nor the display gives an INI, the build loops below are skipped and
    // the dialog stays without controls.
    if (!ini && m_display)
        ini = m_display->AppIni();
    m_sectionName = section ? section : "";
    LoadFromIni(section, ini);
    // The focus is saved before any control is built, because an edit field takes it as soon as
    // AddControl runs. Saved later, it could be one of the dialog's own fields.
    SaveFocus();
    ResetControls();
    // Loading can run again on a dialog already in use, so a delayed event still waiting from
    // before is dropped.
    m_timerArmed = false;
    // The control list is empty at this point, so this alpha reaches the frame and not the
    // controls built below.
    SetAlpha(80);
    m_id = id;

    if (ini) {
        const int listed = ini->CountValues(section, "Controls");
        // The mere presence of "Controls" picks this form; the numbered keys are then not looked
        // at, even if no name in the list can be used.
        if (ini->GetValue(section, "Controls")) {
            // From the last name to the first: each goes to the front, so the
            // list ends in the order of the names.
            for (int i = listed - 1; i >= 0; --i) {
                std::string key = ini->GetStringN(section, "Controls", i, "");
                // Trims blanks: " name " becomes "name " here and "name" in the next step. For a
                // name of blanks alone the first erase clears everything; the search after it
                // finds nothing, and its npos + 1 wraps to 0, which is fine on an empty string.
                key.erase(0, key.find_first_not_of(" \t"));
                key.erase(key.find_last_not_of(" \t") + 1);
                if (key.empty())
                    continue;
                // A listed name without a key of its own is skipped and the others still load,
                // whereas the numbered form stops at its first gap.
                std::string first = ini->GetStringN(section, key.c_str(), 0, "");
                if (first.empty())
                    continue;
                BuildControl(ini, key, text);
            }
        } else {
            // Built upwards, with each control put at the front: three keys leave the list as
            // Control3, Control2, Control1. Control1 is thus drawn last and gets the mouse first.
            for (int n = 1;; ++n) {
                std::string key = "Control" + std::to_string(n);
                std::string first = ini->GetStringN(section, key.c_str(), 0, "");
                if (first.empty())
                    break;
                BuildControl(ini, key, text);
            }
        }
    }

    if (m_display && m_display->GetCapturePane())
        m_display->ReleaseCapture();
    // m_focused is already set when an edit field took the focus or a factory asked for
    // makeDefault. Otherwise the dialog itself takes it, so that keys arrive here.
    if (!m_focused && Root())
        Root()->SetFocus(this);
    SetModal(1);
    if (Root())
        Root()->StackWindow(this, 0, 1);
    // The hook runs last, when the controls, the focus and the place in the window stack are
    // settled.
    OnControlsLoaded();
    return 1;
}

void CDialog::BuildControl(CIniFile *ini, const std::string &key, const char *text)
{
    ControlSpec spec;
    spec.dialog = this;
    spec.ini = ini;
    spec.key = key;
    spec.section = ini->GetStringN(m_sectionName.c_str(), key.c_str(), 0, "");
    // The values of a key are section, id, x and y. With the dialog's corner at 300,200,
    // "ok=OkButton,IDOK,300,210" gives section OkButton, id 1 and the screen corner 600,410.
    const char *idText = ini->GetStringN(m_sectionName.c_str(), key.c_str(), 1, nullptr);
    spec.id = ParseControlId(idText);
    // Needs the frame's position, so LoadFromIni must have run. A missing offset reads as -1 and
    // puts the control one pixel left of or above the dialog's corner.
    spec.x = m_x + ini->GetIntN(m_sectionName.c_str(), key.c_str(), 2, -1);
    spec.y = m_y + ini->GetIntN(m_sectionName.c_str(), key.c_str(), 3, -1);
    spec.width = ini->GetInt(spec.section.c_str(), "W", 20);
    spec.height = ini->GetInt(spec.section.c_str(), "H", 10);
    spec.dialogText = text;
    std::string type = ini->GetString(spec.section.c_str(), "Type", "");
    if (!Root())
        return;
    // Null means an unknown type, an empty function an inert one. Both must be tested, since
    // calling an empty std::function throws.
    const ControlFactory *factory = Root()->ControlTypes().Find(type);
    if (!factory || !*factory)
        return; // an unknown Type, or one that builds nothing
    BuiltControl built = (*factory)(spec);
    if (!built.control)
        return;
    // Must come before SetDefaultControl, which looks the control up by id. The new control is at
    // the front, so it is the one found even if an earlier one has the same id.
    AddControl(built.control, spec.id, built.kind, built.group);
    if (built.makeDefault)
        SetDefaultControl(spec.id);
}

// ---- the control list ------------------------------------------------------------------------------------

CDialog::ControlNode *CDialog::FindControlNode(int id)
{
    // With duplicate ids the one nearest the front wins. The returned pointer goes into the vector
    // and is no longer valid once a control is added or removed.
    for (ControlNode &node : m_controls)
        if (node.control && node.control->Id() == id)
            return &node;
    return nullptr;
}

CPane *CDialog::GetControl(int id)
{
    ControlNode *node = FindControlNode(id);
    return node ? node->control : nullptr;
}

void CDialog::AddControl(CPane *control, int id, int kind, int group)
{
    if (!control)
        return;
    control->SetId(id);
    control->SetParent(this);
    m_controls.insert(m_controls.begin(), ControlNode{kind, control, group});
    // The first IDOK control keeps the default here; a later one replaces it only through
    // SetDefaultControl.
    if (!m_default && id == IDOK)
        m_default = control;
    // Each edit field that is accepted takes the focus from the one before. A "Controls" list is
    // built from its end, so the first edit field named there has it when loading is done.
    if (kind == kKindEdit && Root() && Root()->SetFocus(control))
        m_focused = control;
}

void CDialog::InsertControl(CPane *control, int id, int kind, int group)
{
    if (!control)
        return;
    control->SetId(id);
    control->SetParent(this);
    // Finds the first control on a higher layer, so the new one goes behind its equals: with
    // layers 1, 1, 3 a new layer 1 lands at index 2.
    auto it = std::find_if(m_controls.begin(), m_controls.end(),
                           [control](const ControlNode &n) { return n.control->Layer() > control->Layer(); });
    m_controls.insert(it, ControlNode{kind, control, group});
    if (!m_default && id == IDOK)
        m_default = control;
    if (kind == kKindEdit && Root() && Root()->SetFocus(control))
        m_focused = control;
}

int CDialog::RemoveControl(int id, int destroy)
{
    auto it = std::find_if(m_controls.begin(), m_controls.end(),
                           [id](const ControlNode &n) { return n.control && n.control->Id() == id; });
    if (it == m_controls.end())
        return 0;
    // Copied out because erase invalidates the iterator. Both pointers are then cleared before the
    // delete, so neither is left dangling. Without `destroy` the caller owns the control from here
    // on.
    CPane *control = it->control;
    m_controls.erase(it);
    if (m_default == control)
        m_default = nullptr;
    if (m_focused == control)
        m_focused = nullptr;
    if (destroy)
        delete control;
    return 1;
}

void CDialog::MoveControlToLayerOrder(ControlNode *node)
{
    if (!node || !node->control)
        return;
    // Everything needed is read from the node first: RemoveControl erases it, and `node` must not
    // be used after that. It also clears m_default and m_focused, which are put back at the end.
    CPane *control = node->control;
    int id = control->Id(), kind = node->kind;
    bool wasDefault = m_default == control, wasFocused = m_focused == control;
    RemoveControl(id, 0);
    InsertControl(control, id, kind, -1);
    if (wasDefault)
        m_default = control;
    if (wasFocused)
        m_focused = control;
}

void CDialog::SetModal(int flag)
{
    // Only a change of state is passed to the root pane; asking for the current state does
    // nothing.
    if (flag != m_modal && Root())
        Root()->SetModal(this, flag);
}

bool CDialog::IsPushButtonNode(const ControlNode *node) const
{
    // The kind comes from whoever added the control, so the real class is checked as well. Callers
    // may then cast the control to CButton without another test.
    auto *button = node ? dynamic_cast<CButton *>(node->control) : nullptr;
    return node && node->kind == kKindButton && button && !button->IsRadio();
}

void CDialog::CheckRadioButton(int id)
{
    ControlNode *chosen = FindControlNode(id);
    // -1 means no group. Without this test an ungrouped button would release every other ungrouped
    // button.
    if (!chosen || chosen->group == -1)
        return;
    for (ControlNode &node : m_controls) {
        if (&node == chosen || node.group != chosen->group)
            continue;
        if (auto *button = dynamic_cast<CButton *>(node.control); button && !button->IsDisabled())
            button->SetState(CButton::kUp, 1);
    }
}

int CDialog::GetCheckedRadioButton(int group)
{
    for (ControlNode &node : m_controls)
        if (node.group == group)
            if (auto *button = dynamic_cast<CButton *>(node.control); button && button->GetState() == CButton::kDown)
                return button->Id();
    return -1;
}

void CDialog::SetDefaultControl(int id)
{
    ControlNode *node = FindControlNode(id);
    if (!node)
        return;
    // Unlike AddControl, this replaces a default that is already set.
    m_default = node->control;
    m_focused = node->control;
    if (Root())
        Root()->SetFocus(node->control);
}

void CDialog::SetTimer(CPane *target, int delayMs, int message, intptr_t wParam, intptr_t lParam)
{
    // There is one slot: a second call replaces an event that is still waiting.
    m_timerTarget = target;
    m_timerMessage = message;
    m_timerWParam = wParam;
    m_timerLParam = lParam;
    // A negative delay counts as 0. The sum may wrap around; the signed comparison in ReceiveEvent
    // allows for that.
    m_timerDue = Now() + uint32_t(std::max(delayMs, 0));
    m_timerArmed = true;
}

void CDialog::EndDialog(int result)
{
    if (m_modal)
        PostToParent(UM_COMMAND, m_id, result);
    else
        PostToParent(UM_DIALOG_CLOSED, m_id, 0);
}

// Positions that the scroll link does not claim arrive here, and the base dialog ignores them.
int CDialog::OnSetPosition(int, int) { return 0; }

void CDialog::OnComboOpened(int id)
{
    for (ControlNode &node : m_controls)
        if (auto *combo = dynamic_cast<CComboBox *>(node.control); combo && combo->Id() != id && combo->IsOpen())
            combo->Open(0);
}

// ---- overrides of the frame ----------------------------------------------------------------------------------

void CDialog::SetLayer(int layer)
{
    // A dialog on layer 4 puts every control on layer 5, whatever layer it had; the order of the
    // list does not change.
    CPane::SetLayer(layer);
    for (ControlNode &node : m_controls)
        node.control->SetLayer(layer + 1);
}

void CDialog::Show(int flag)
{
    // The focus goes back before anything is hidden. Show then reaches every control, including
    // one that was hidden on its own earlier.
    if (!flag)
        RestoreFocus();
    CPane::Show(flag);
    for (ControlNode &node : m_controls)
        node.control->Show(flag);
}

void CDialog::OnActivate(int active)
{
    CPane::OnActivate(active);
    // m_focused outlives a loss of activation, so the user returns to the control they left.
    if (active && Root())
        Root()->SetFocus(m_focused ? m_focused : this);
}

void CDialog::SetModalFlag(int flag)
{
    // Becoming modal pulls the focus into the dialog; ceasing to be modal moves no focus.
    if (flag && Root())
        Root()->SetFocus(m_focused ? m_focused : this);
    CPane::SetModalFlag(flag);
}

// Turned into a distance so that the controls move along: from 300,200 to 320,190 is MoveBy(20,
// -10).
int CDialog::MoveTo(int x, int y) { return CDialog::MoveBy(x - m_x, y - m_y); }

int CDialog::MoveBy(int dx, int dy)
{
    CFramePane::MoveBy(dx, dy);
    // Controls hold screen positions, not offsets in the dialog, so each has to be shifted by the
    // same amount.
    for (ControlNode &node : m_controls)
        node.control->MoveBy(dx, dy);
    return 1;
}

void CDialog::SetAlpha(int alpha)
{
    CFramePane::SetAlpha(alpha);
    for (ControlNode &node : m_controls)
        node.control->SetAlpha(alpha);
}

namespace {

// An open drop-down list lies over the controls of its dialog: it is drawn
// after them and takes the mouse before them.
bool IsOpenList(const CPane *control)
{
    auto *combo = dynamic_cast<const CComboBox *>(control);
    return combo && combo->IsOpen() && combo->IsVisible();
}

} // namespace

CPane *CDialog::OpenListAt(int x, int y) const
{
    // Searched from the back, against the drawing order, so the topmost list wins where two
    // overlap.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        if (IsOpenList(it->control) && it->control->HitTest(x, y))
            return it->control;
    return nullptr;
}

bool CDialog::CloseOpenList()
{
    for (ControlNode &node : m_controls)
        if (IsOpenList(node.control)) {
            static_cast<CComboBox *>(node.control)->Open(0);
            return true;
        }
    return false;
}

int CDialog::HitTest(int x, int y) { return CFramePane::HitTest(x, y) || OpenListAt(x, y); }

void CDialog::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    CFramePane::Draw(area);
    for (ControlNode &node : m_controls)
        if (node.control->IsVisible() && !IsOpenList(node.control))
            node.control->Draw(area);
    for (ControlNode &node : m_controls)
        if (IsOpenList(node.control))
            node.control->Draw(area);
}

// ---- keyboard ---------------------------------------------------------------------------------------------

int CDialog::OnChar(int character, intptr_t lParam)
{
    if (!m_visible)
        return 0;
    switch (character) {
    // Tab counts as handled even when CycleFocus finds nowhere to go.
    case '\t': CycleFocus(!(Root() && Root()->IsKeyDown(platform::VK_SHIFT))); return 1;
    case '\r':
        if (!m_default)
            return 0;
        // A disabled default button does nothing.
        if (auto *button = dynamic_cast<CButton *>(m_default); button && button->IsDisabled())
            return 1;
        m_default->ReceiveEvent({WM_CHAR, '\r', lParam});
        return 1;
    case platform::VK_ESCAPE:
        if (m_modal) {
            EndDialog(IDCANCEL);
            return 1;
        }
        return 0;
    // A modal dialog swallows all other characters, so they go no further.
    default: return m_modal ? 1 : 0;
    }
}

int CDialog::CycleFocus(int forward)
{
    auto focusedAt = std::find_if(m_controls.begin(), m_controls.end(),
                                  [this](const ControlNode &n) { return n.control == m_focused; });
    // Undoes the hover look that an earlier Tab gave the button being left.
    if (focusedAt != m_controls.end())
        if (auto *button = dynamic_cast<CButton *>(focusedAt->control); button && focusedAt->kind == kKindButton)
            button->SetState(CButton::kUp, 1);
    const int count = int(m_controls.size());
    if (count == 0)
        return 0;
    // From the dialog itself the walk starts at an end, otherwise next to the focused control.
    // With four controls where only index 1 is a stop, Tab goes to 1, then past 2 and 3 to the
    // dialog, then to 1 again.
    const bool fromDialog = (Root() && Root()->FocusPane() == this) || focusedAt == m_controls.end();
    const int startIndex = focusedAt == m_controls.end() ? -1 : int(focusedAt - m_controls.begin());
    int i = fromDialog ? (forward ? 0 : count - 1) : startIndex + (forward ? 1 : -1);
    for (;; i += forward ? 1 : -1) {
        if (i < 0 || i >= count) {
            // Off the end: the dialog itself takes the focus.
            m_focused = nullptr;
            if (Root())
                Root()->SetFocus(this);
            return 1;
        }
        if (!fromDialog && i == startIndex)
            return 0;
        ControlNode &node = m_controls[size_t(i)];
        bool stop = false;
        if ((node.kind == kKindEdit || node.kind == kKindSpin) && node.control->CanFocus())
            stop = true;
        else if (m_tabToButtons && node.kind == kKindButton && node.control->CanFocus() && IsPushButtonNode(&node)) {
            stop = true;
            // The hover look shows where Tab stands. The cast holds because IsPushButtonNode has
            // just checked the class.
            static_cast<CButton *>(node.control)->SetState(CButton::kHover, 1);
        }
        if (!stop)
            continue;
        m_focused = node.control;
        if (Root())
            Root()->SetFocus(node.control);
        return 1;
    }
}

// ---- scroll link ---------------------------------------------------------------------------------------------

int CDialog::LinkScrollControls(int contentId, int upId, int downId, int sliderId, int notify)
{
    CPane *content = GetControl(contentId), *up = GetControl(upId), *down = GetControl(downId),
          *slider = GetControl(sliderId);
    // A layout whose arrows or slider were not built (a section without a
    // Type) leaves the slider standing still while the content scrolls:
    // say so in the log.
    auto refuse = [&](const char *why) {
        VC_LOG_WARNING("a dialog's scroll controls are not linked", {"Layout", m_sectionName}, {"Reason", why},
                       {"Content", std::to_string(contentId)});
        return 0;
    };
    if (!content || !up || !down || !slider)
        return refuse("a control is missing");
    const int type = content->GetType();
    if (type != kPaneListControl && type != kPaneDlgTextPane && type != kPaneEditPane && type != kPaneTableControl)
        return refuse("the content does not scroll");
    if (up->GetType() != kPaneButton || down->GetType() != kPaneButton || slider->GetType() != kPaneSlider)
        return refuse("an arrow is no button or the slider no slider");
    // Stored only after all checks have passed, so a refused call leaves an earlier link as it
    // was.
    m_scrollContentId = contentId;
    m_scrollUpId = upId;
    m_scrollDownId = downId;
    m_scrollSliderId = sliderId;
    // Posted rather than called, so the slider is first set when the queue delivers the message to
    // HandleScrollLink.
    if (notify)
        Post(this, UM_SCROLLED, contentId, 0);
    return 1;
}

void CDialog::ShowScrollPosition()
{
    auto *slider = dynamic_cast<CSlider *>(GetControl(m_scrollSliderId));
    CPane *content = GetControl(m_scrollContentId);
    ScrollExtent extent;
    if (!slider || !CScrollLink::Measure(content, &extent))
        return;
    CScrollLink::Show(content, slider);
    ShowScrollControls(extent.Overflows());
}

int CDialog::HandleScrollLink(const PaneEvent &event)
{
    // An id of 0 means not linked, and all four are needed before anything is handled. A return of
    // 1 makes ReceiveEvent stop there.
    if (!m_scrollContentId || !m_scrollUpId || !m_scrollDownId || !m_scrollSliderId)
        return 0;
    CPane *slider = GetControl(m_scrollSliderId);
    if (IsMouseMessage(event.message)) {
        // The slider gets the mouse ahead of the frame's dragging and of all other controls.
        if (slider && slider->IsVisible() && slider->HitTest(EventX(event), EventY(event))) {
            slider->ReceiveEvent(event);
            return 1;
        }
        return 0;
    }
    switch (event.message) {
    case UM_COMMAND:
        if (event.lParam == CButton::kClickedNotice &&
            (event.wParam == m_scrollUpId || event.wParam == m_scrollDownId)) {
            CScrollLink::ScrollBy(GetControl(m_scrollContentId), event.wParam == m_scrollUpId ? -1 : 1);
            return 1;
        }
        return 0;
    case UM_CHANGED:
    case UM_SCROLLED:
        if (event.wParam == m_scrollContentId) {
            ShowScrollPosition();
            return 1;
        }
        return 0;
    case UM_SET_POSITION:
        if (event.wParam == m_scrollSliderId) {
            CScrollLink::ScrollTo(GetControl(m_scrollContentId), int(event.lParam));
            return 1;
        }
        return 0;
    default: return 0;
    }
}

void CDialog::SetScrollAutoHide(int flag)
{
    m_scrollAutoHide = flag;
    // Sent directly as if the content had changed, so the new setting is applied through the same
    // path as a real change.
    ReceiveEvent({UM_CHANGED, m_scrollContentId, 0});
}

void CDialog::ShowScrollControls(int flag)
{
    if (!m_scrollAutoHide)
        return;
    CPane *up = GetControl(m_scrollUpId), *down = GetControl(m_scrollDownId), *slider = GetControl(m_scrollSliderId);
    // The up button stands for all three. If content fits (flag 0) and the button is not locked, 0
    // differs from 1 and all three are locked hidden; on the next call they agree and nothing is
    // done.
    if (!up || up->IsLockedHidden() == !flag)
        return;
    for (CPane *part : {up, down, slider})
        if (part)
            part->LockHidden(!flag);
}

// ---- events ---------------------------------------------------------------------------------------------------

int CDialog::ReceiveEvent(const PaneEvent &event)
{
    if (HandleScrollLink(event))
        return 0;
    const int message = event.message;
    const int x = EventX(event), y = EventY(event);
    // A mouse message that arrives through the queue is a control's
    // notification (a table passes on a right click), never input to route
    // back to the controls.
    const bool queued = Root() && Root()->InQueuedDelivery();
    // The delayed event, once it is due: from the frame tick when it
    // reaches the dialog, else from the root pane's UM_DIALOG_TIMER. A
    // command 1-9 to itself that no control of it has (a box without
    // buttons that closes itself) ends the dialog, as that button would.
    auto FireTimerWhenDue = [this] {
        // The signed difference survives the wrap of the clock: due 16 ms before it and checked 16
        // ms after gives 32, so it fires. It holds for delays below 2^31 ms, about 24 days. A
        // difference of 0 still waits.
        if (!m_timerArmed || int32_t(Now() - m_timerDue) <= 0)
            return;
        // Disarmed before firing: two messages can lead here but the event goes out once, and a
        // timer set by EndDialog is not wiped out.
        m_timerArmed = false;
        if (m_timerTarget == this && m_timerMessage == UM_COMMAND && m_timerWParam >= 1 && m_timerWParam <= 9 &&
            m_timerLParam == 1 && !FindControlNode(int(m_timerWParam)))
            EndDialog(int(m_timerWParam));
        else
            Post(m_timerTarget, m_timerMessage, m_timerWParam, m_timerLParam);
    };
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (event.wParam == platform::VK_SPACE && m_default) {
            m_default->ReceiveEvent(event);
            return 1;
        }
        // Once to the parent, through the queue; the chain goes no further.
        if (!m_parent)
            return 0;
        PostToParent(message, event.wParam, event.lParam);
        return 1;
    case WM_CHAR:
        // The list lies over the dialog: Escape closes it and goes no
        // further, whoever would take the key after it.
        if (event.wParam == platform::VK_ESCAPE && m_visible && CloseOpenList())
            return 1;
        if (OnChar(int(event.wParam), event.lParam))
            return 1;
        break;
    case UM_DIALOG_TIMER: FireTimerWhenDue(); return 0;
    case WM_TIMER:
        FireTimerWhenDue();
        CFramePane::ReceiveEvent(event);
        break;
    case WM_MOUSEMOVE:
        if (!queued && DragTo(x, y))
            return 0;
        break;
    case WM_LBUTTONDOWN:
        if (!queued && BeginDrag(x, y))
            return 0;
        break;
    case WM_LBUTTONUP:
        if (!queued && EndDrag(x, y))
            return 0;
        break;
    case UM_COMMAND:
        if (event.wParam >= 1 && event.wParam <= 9) {
            // Only push buttons end a dialog; radio buttons and other
            // controls with such ids are left to the derived dialog.
            if (IsPushButtonNode(FindControlNode(int(event.wParam)))) {
                // Other notices from such a button are swallowed without ending the dialog.
                if (event.lParam == CButton::kClickedNotice)
                    EndDialog(int(event.wParam));
                return 1;
            }
        }
        break;
    case UM_FOCUS:
        // Keeps m_focused in step when the focus moves other than by Tab, so the next Tab goes on
        // from there. Other values of lParam leave it alone.
        if (event.lParam == 1)
            if (ControlNode *node = FindControlNode(int(event.wParam)))
                m_focused = node->control;
        break;
    case UM_PRESSED:
        // Outside the window stack the press is reported to the press owner, or to the parent if
        // none is set; a stacked floating dialog brings itself forward.
        if (!m_stacked) {
            Post(m_pressOwner ? m_pressOwner : m_parent, UM_PRESSED, m_id, 0);
        } else if (m_floating) {
            Activate();
        }
        break;
    case UM_SET_POSITION: OnSetPosition(int(event.wParam), int(event.lParam)); break;
    case UM_COMBO_OPENED: OnComboOpened(int(event.wParam)); break;
    default: break;
    }

    if (message == WM_TIMER) {
        // Works on a copy, because a control's timer may add or delete controls and upset a walk
        // over m_controls. IsAlive then skips those deleted on the way.
        std::vector<CPane *> controls;
        for (ControlNode &node : m_controls)
            controls.push_back(node.control);
        for (CPane *control : controls)
            if (Root() && Root()->IsAlive(control))
                control->ReceiveEvent(event);
    } else if (IsMouseMessage(message) && !queued) {
        if (CPane *list = OpenListAt(x, y)) {
            list->ReceiveEvent(event);
            return 0;
        }
        for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
            // Pictures and hidden controls are passed over, so a click on a picture reaches what
            // lies beneath it. The first control hit is the only one to get the message.
            if (it->kind == kKindPicture || !it->control->IsVisible() || !it->control->HitTest(x, y))
                continue;
            it->control->ReceiveEvent(event);
            return 0;
        }
        if (message == WM_LBUTTONUP)
            OnBackgroundClick();
    }
    return 0;
}
