/*
 * Holds the registry of living panes and, on top of it, decides which pane gets an event, which is
 * in front and when a pane may be deleted. Keys climb from the focus pane through its parents, the
 * mouse goes to one winner chosen in a fixed order, and ticks and other messages are copied to the
 * top-level panes. Handlers may close the very panes being served, so deletions asked for during
 * routing wait until the outermost event has returned. Code that outlives a handler call keeps a
 * pane with its identity number and asks IsAlive before touching it again. Client mouse positions
 * are scaled to design coordinates here, before a pane sees them.
 */
#include "ui/RootPane.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "platform/Audio.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/ElementPtr.h"
#include "ui/IniValues.h"
#include "ui/controls/PopupList.h"
#include "ui/dialogs/ControlTypes.h"
#include "ui/dialogs/DialogTimer.h"
#include "ui/dialogs/MessageBox.h"

#include <algorithm>

namespace {

// The root is not in m_identities, so it answers with this fixed number; 0 is kept for "not a
// known pane".
constexpr uint64_t kRootIdentity = 1;

// Compares addresses only, so it may be given a null pointer or a pane that is already dead.
void EraseAll(std::vector<CPane *> &list, const CPane *pane) { std::erase(list, pane); }

bool Contains(const std::vector<CPane *> &list, const CPane *pane)
{
    return std::find(list.begin(), list.end(), pane) != list.end();
}

// Inserts before the first member with a greater layer (equal layers keep
// the order in which they were added).
void InsertByLayer(std::vector<CPane *> &list, CPane *pane)
{
    // With layers 1, 5, 5, 9 a new 5 goes just before the 9. Later code relies on this ascending
    // order: the end of the list is the front of the screen.
    auto it = std::find_if(list.begin(), list.end(), [pane](const CPane *p) { return p->Layer() > pane->Layer(); });
    list.insert(it, pane);
}

} // namespace

// Only the outermost scope flushes. A handler that causes another delivery nests a scope, and a
// pane queued in the inner one stays allocated until the outer handler has returned too.
CRootPane::RoutingScope::~RoutingScope()
{
    if (--root.m_routingDepth == 0)
        root.FlushDeferred();
}

CRootPane::CRootPane(CDisplay *display) : CPane(display), m_controlTypes(std::make_unique<CControlTypes>())
{
    if (display)
        SetDesignSize(display->Width(), display->Height());
}

// What the root deletes itself goes first, while the registry and lists are still whole; only then
// are the remaining panes cut loose and the lists emptied.
CRootPane::~CRootPane()
{
    FlushDeferred();
    DeletePopupMenu();
    DeleteMessageBox();
    delete m_cursorPicture;
    m_cursorPicture = nullptr;
    // The panes still registered belong to their owners; they must not call
    // back into a root that is gone.
    for (CPane *pane : m_registry)
        pane->m_root = nullptr;
    m_registry.clear();
    m_identities.clear();
    m_topLevel.clear();
    m_renderTargets.clear();
    m_modalStack.clear();
    m_windowStack.clear();
    m_focusPane = m_capturePane = m_modalPane = m_captureObserver = m_activePane = nullptr;
}

// The services are copied into the factory, so it may outlive the caller's object. They are set
// after construction, so the constructor runs without them.
RootPaneFactory CRootPane::Factory(RootPaneServices services)
{
    return [services](CDisplay *display) -> std::unique_ptr<IRootPane> {
        auto root = std::make_unique<CRootPane>(display);
        root->SetServices(services);
        return root;
    };
}

// Null without a display, without a root, or when the display's root is of another class, so
// callers have to test the result.
CRootPane *CRootPane::Of(CDisplay *display)
{
    return display ? dynamic_cast<CRootPane *>(display->RootPane()) : nullptr;
}

uint32_t CRootPane::DefaultNow() { return platform::TickCount(); }

uint32_t CRootPane::Now() const { return m_services.tickCount ? m_services.tickCount() : DefaultNow(); }

// An injected service wins, then the display is asked; with neither, the key counts as up.
bool CRootPane::IsKeyDown(int virtualKey) const
{
    if (m_services.isKeyDown)
        return m_services.isKeyDown(virtualKey);
    return m_display && m_display->IsKeyDown(virtualKey);
}

void CRootPane::MessageBeep() const
{
    if (m_services.messageBeep)
        m_services.messageBeep();
    else if (m_display)
        m_display->MessageBeep(platform::MB_ICONINFORMATION);
}

// On false the outputs are left untouched, so a caller must keep its own fallback position, as
// GetCursorPos does.
bool CRootPane::CursorInClient(int *x, int *y) const
{
    if (m_services.cursorInClient)
        return m_services.cursorInClient(x, y);
    if (!m_display || !m_display->Window())
        return false;
    m_display->GetCursorClientPos(x, y);
    return true;
}

// Converts in place: x and y come in as screen positions and leave as unscaled client positions.
void CRootPane::ScreenToClient(int *x, int *y) const
{
    if (m_services.screenToClient)
        m_services.screenToClient(x, y);
    else if (m_display && m_display->Window())
        m_display->ScreenToClient(x, y);
    else
        *x = m_clientMouseX, *y = m_clientMouseY; // the last position seen
}

void CRootPane::ShowSystemCursor(bool visible) const
{
    if (m_services.showSystemCursor)
        m_services.showSystemCursor(visible);
    else if (m_display && m_display->Window())
        m_display->Window()->SetSystemCursorVisible(visible);
}

// ---- registry ---------------------------------------------------------------------

void CRootPane::Register(CPane *pane)
{
    // A second registration is ignored, because a new number would make the references already
    // taken to this pane look dead.
    if (!pane || pane == this || m_identities.count(pane))
        return;
    m_registry.push_back(pane);
    // The number goes up with each registration, so a new pane that happens to get a deleted
    // pane's address is still told apart from it by its identity.
    m_identities[pane] = m_nextIdentity++;
}

// Takes a pane out of everything the root remembers. The steps that go through the pane's own
// flags come first, while it still counts as alive; its identity goes last.
void CRootPane::Unregister(CPane *pane)
{
    if (!pane || pane == this)
        return;
    RemovePane(pane, 0);
    if (pane->IsStacked())
        StackWindow(pane, 0, 0);
    // Whatever the pane's own flags say, no list and no reference may keep
    // it: the modal stack, the window stack, focus, capture and the rest.
    EraseAll(m_modalStack, pane);
    EraseAll(m_windowStack, pane);
    if (m_modalPane == pane)
        SetModal(pane, 0);
    if (m_modalPane == pane)
        m_modalPane = nullptr;
    if (m_focusPane == pane)
        m_focusPane = nullptr; // never asks the dying pane anything
    if (m_capturePane == pane)
        ReleaseCapture();
    if (m_captureObserver == pane)
        m_captureObserver = nullptr;
    if (m_messageBox == pane)
        m_messageBox = nullptr;
    if (m_popupMenu == pane)
        m_popupMenu = nullptr;
    if (m_activePane == pane)
        m_activePane = nullptr;
    EraseAll(m_registry, pane);
    // From here IsAlive fails for this pane, so references kept in a broadcast or in the deferred
    // list skip it.
    m_identities.erase(pane);
}

// A pane counts as within itself. The ancestor is compared by address only, and a pane is checked
// for life before its parent is read; the limit of 64 steps ends a chain of parents that loops.
bool CRootPane::IsWithin(const CPane *pane, const CPane *ancestor) const
{
    for (int depth = 0; pane && depth < 64; ++depth, pane = pane->Parent()) {
        if (pane == ancestor)
            return true;
        if (!IsAlive(pane))
            return false;
    }
    return false;
}

bool CRootPane::IsAlive(const CPane *pane) const { return pane && (pane == this || m_identities.count(pane) != 0); }

bool CRootPane::IsAlive(const CPane *pane, uint64_t identity) const
{
    // Zero is what Identity returns for an unknown pane, so a reference taken to one never becomes
    // valid later.
    return IsAlive(pane) && identity != 0 && Identity(pane) == identity;
}

uint64_t CRootPane::Identity(const CPane *pane) const
{
    if (!pane)
        return 0;
    if (pane == this)
        return kRootIdentity;
    auto it = m_identities.find(pane);
    return it == m_identities.end() ? 0 : it->second;
}

// Marks the event as coming from the queue while the handler runs. The former value is put back,
// not simply cleared, so a nested delivery leaves the outer one still marked.
void CRootPane::Deliver(CPane *target, const QueueEvent &event)
{
    if (!IsAlive(target))
        return;
    RoutingScope scope(*this);
    bool outer = m_queuedDelivery;
    m_queuedDelivery = true;
    target->ReceiveEvent(event);
    m_queuedDelivery = outer;
}

// ---- top-level panes --------------------------------------------------------------

int CRootPane::AddPane(CPane *pane)
{
    if (!pane)
        return 0;
    // A pane already listed keeps its place and the call still succeeds; to move it after a layer
    // change use SetPaneLayer.
    if (!Contains(m_topLevel, pane))
        InsertByLayer(m_topLevel, pane);
    return 1;
}

// Pass a nonzero keepModal when the pane is only being re-sorted, or it would lose its modal state
// on the way. The result is 1 even if the pane was not listed.
int CRootPane::RemovePane(CPane *pane, int keepModal)
{
    if (!pane)
        return 0;
    if (!keepModal && pane->IsModal())
        SetModal(pane, 0);
    EraseAll(m_topLevel, pane);
    auto at = std::find(m_renderTargets.begin(), m_renderTargets.end(), pane);
    if (at != m_renderTargets.end() && size_t(at - m_renderTargets.begin()) < m_renderCursor)
        --m_renderCursor;
    EraseAll(m_renderTargets, pane);
    return 1;
}

int CRootPane::AddRenderTarget(CPane *pane)
{
    if (!pane)
        return 0;
    if (!Contains(m_renderTargets, pane))
        InsertByLayer(m_renderTargets, pane);
    return 1;
}

// Starts the walk that NextRenderTarget continues. There is a single cursor, so two walks cannot
// overlap.
CPane *CRootPane::FirstRenderTarget()
{
    m_renderCursor = 0;
    return NextRenderTarget();
}

CPane *CRootPane::NextRenderTarget()
{
    // Front to back: the list is in ascending layer order.
    if (m_renderCursor >= m_renderTargets.size())
        return nullptr;
    // The cursor counts from the end: with three targets it yields indexes 2, 1 and 0, then null.
    return m_renderTargets[m_renderTargets.size() - 1 - m_renderCursor++];
}

// Lists are sorted only on insertion, so a top-level pane is taken out and put back at its new
// place. Among panes of equal layer it lands last, which draws it over them. For a control inside
// a window only the number changes.
void CRootPane::SetPaneLayer(CPane *pane, int layer)
{
    if (!pane)
        return;
    pane->SetLayer(layer);
    if (Contains(m_topLevel, pane)) {
        RemovePane(pane, 1);
        AddPane(pane);
    }
}

// Considers top-level panes only and passes over hidden ones and those with a negative layer. A
// later pane must have a strictly greater layer to win, so with 5, 9, 9 under the point the first
// 9 is returned.
CPane *CRootPane::FindTopPaneAt(int x, int y, const CPane *excluded) const
{
    CPane *found = nullptr;
    for (CPane *pane : m_topLevel) {
        if (pane == excluded || !pane->IsVisible() || pane->Layer() < 0 || !pane->HitTest(x, y))
            continue;
        if (!found || pane->Layer() > found->Layer())
            found = pane;
    }
    return found;
}

// Gives the place in the drawing order of the top-level pane this one hangs from, and how many
// steps up that was: a button directly in the window at index 3 gets rank 3, depth 1. A pane
// attached to no top-level pane gets -1. Hidden reports an invisible ancestor only; the pane's own
// flag does not set it.
int CRootPane::DrawRank(const CPane *pane, bool *hidden, int *depth) const
{
    *hidden = false;
    *depth = 0;
    // Parents are notification targets, which for controls are the windows
    // that draw them; a chain is cut short at the first top-level pane.
    for (int d = 0; pane && d < 64; ++d) {
        auto it = std::find(m_topLevel.begin(), m_topLevel.end(), pane);
        if (it != m_topLevel.end()) {
            // A hidden window hides its controls, whatever their own flags.
            if (!pane->IsVisible() && d > 0) {
                *hidden = true;
                return -1;
            }
            *depth = d;
            return int(it - m_topLevel.begin());
        }
        if (!pane->IsVisible() && d > 0) {
            *hidden = true;
            return -1;
        }
        // A page is drawn by the window that holds it (a tabbed window),
        // whatever pane its notifications go to.
        if (CPane *holder = HolderOf(pane)) {
            pane = holder;
            continue;
        }
        if (pane->Parent() == this || !IsAlive(pane->Parent()))
            break;
        pane = pane->Parent();
    }
    return -1;
}

// Looks at the direct children of top-level panes only, one level deep.
CPane *CRootPane::HolderOf(const CPane *pane) const
{
    for (CPane *top : m_topLevel) {
        const std::vector<CPane *> &children = top->Children();
        if (top != pane && std::find(children.begin(), children.end(), pane) != children.end())
            return top;
    }
    return nullptr;
}

// Unlike FindTopPaneAt this searches the whole registry, so it can return a control. Panes without
// a top-level ancestor have rank -1 and lose to those that have one.
CPane *CRootPane::FindPaneAt(int x, int y, const CPane *excluded) const
{
    CPane *found = nullptr;
    int foundRank = -2, foundDepth = 0;
    for (CPane *pane : m_registry) {
        if (pane == excluded || !pane->HitTest(x, y))
            continue;
        bool hidden = false;
        int depth = 0;
        int rank = DrawRank(pane, &hidden, &depth);
        if (hidden)
            continue;
        // The window drawn last first, then the higher layer, then the pane
        // nested deeper (a control over the window that holds it).
        bool better = !found || rank > foundRank ||
                      (rank == foundRank &&
                       (pane->Layer() > found->Layer() || (pane->Layer() == found->Layer() && depth > foundDepth)));
        if (better) {
            found = pane;
            foundRank = rank;
            foundDepth = depth;
        }
    }
    return found;
}

// ---- focus, modal stack, windows ---------------------------------------------------------

int CRootPane::SetFocus(CPane *pane)
{
    // Both sides have a say: if the present holder or the new pane answers no to CanFocus, the
    // call returns 0 and the focus stays. A null pane clears the focus.
    if (m_focusPane && !IsAlive(m_focusPane))
        m_focusPane = nullptr; // a dead focus pane is never asked
    if (m_focusPane && !m_focusPane->CanFocus())
        return 0;
    if (pane && !pane->CanFocus())
        return 0;
    // The old pane is told before the new one, and m_focusPane changes last, so code run by these
    // calls still sees the former holder there.
    if (m_focusPane)
        m_focusPane->SetFocused(0);
    if (pane)
        pane->SetFocused(1);
    m_focusPane = pane;
    return 1;
}

void CRootPane::ShowAlone(CPane *pane)
{
    // Walks a copy, so a Show call that changes the top-level list does not upset the loop. A null
    // pane hides the whole list.
    for (CPane *other : std::vector<CPane *>(m_topLevel))
        if (other != pane)
            other->Show(0);
    if (!pane)
        return;
    pane->Show(1);
    SetFocus(pane);
}

// Brings a window to the front and tells the former one. With A, B, C at 9990, 9980, 9970,
// activating C puts A at 9981 and C at 9991; the restack then sorts them C, A, B and numbers them
// 9990, 9980, 9970 again. Null only deactivates the present window.
void CRootPane::Activate(CPane *pane)
{
    if (pane)
        pane->Show(1);
    if (pane == m_activePane)
        return;
    CPane *previous = m_activePane;
    if (previous && IsAlive(previous)) {
        if (previous->IsFloating())
            SetPaneLayer(previous, kLayerDeactivating);
        previous->OnActivate(0);
    } else {
        previous = nullptr;
    }
    if (pane) {
        if (pane->IsFloating() && pane->Layer() != kLayerFrontWindow)
            SetPaneLayer(pane, kLayerActivating);
        pane->SetStacked(1);
        pane->OnActivate(1);
        RestackWindows(pane, previous);
    }
    // Set last, so both OnActivate calls still find the former window in m_activePane.
    m_activePane = pane;
}

// Re-inserts up to two panes by their present layer, then renumbers the stack from the front in
// steps of ten. Both are erased by address before their life is checked, so a dead one is simply
// dropped.
void CRootPane::RestackWindows(CPane *first, CPane *second)
{
    EraseAll(m_windowStack, first);
    EraseAll(m_windowStack, second);
    if (!IsAlive(first))
        first = nullptr;
    if (!IsAlive(second))
        second = nullptr;
    for (CPane *pane : {first, second}) {
        if (!pane)
            continue;
        auto it = std::find_if(m_windowStack.begin(), m_windowStack.end(),
                               [pane](const CPane *member) { return member->Layer() < pane->Layer(); });
        m_windowStack.insert(it, pane);
    }
    int layer = kLayerFrontWindow;
    // A copy: SetPaneLayer may re-layer controls, never the stack itself.
    std::vector<CPane *> stack = m_windowStack;
    for (CPane *member : stack) {
        if (IsAlive(member) && member->Layer() != layer && member->Layer() != kLayerHiddenPage)
            SetPaneLayer(member, layer);
        // The step is taken for each member, also for one whose number was left alone, so a hidden
        // page still uses up a slot.
        layer -= 10;
    }
}

void CRootPane::StackWindow(CPane *pane, int front, int on)
{
    if (!pane || (on && pane->IsStacked()))
        return;
    pane->SetStacked(on);
    if (on) {
        // Neither number lies on the 9990, 9980, 9970 grid, so a restack always finds the pane's
        // layer different and re-sorts it in the top-level list through SetPaneLayer.
        pane->SetLayer(front ? kLayerActivating : kLayerDeactivating);
        if (front)
            Activate(pane);
        else
            RestackWindows(pane, nullptr);
    } else {
        // The pane keeps its layer and the others are not renumbered; the gap closes at the next
        // restack.
        EraseAll(m_windowStack, pane);
    }
}

// Modal panes nest. With A, B and C opened in turn, ending C hands the input back to B, while
// ending B first leaves C modal and A next in line.
void CRootPane::SetModal(CPane *pane, int on)
{
    if (pane && on) {
        m_modalPane = pane;
        m_modalStack.push_back(pane);
        pane->SetModalFlag(1);
        return;
    }
    // Erases each entry for the pane, since turning it on twice pushes it twice.
    EraseAll(m_modalStack, pane);
    if (pane == m_modalPane) {
        m_modalPane = nullptr;
        while (!m_modalStack.empty()) {
            CPane *top = m_modalStack.back();
            if (IsAlive(top)) {
                m_modalPane = top;
                top->SetModalFlag(1);
                break;
            }
            m_modalStack.pop_back();
        }
    }
    if (pane)
        pane->SetModalFlag(on);
}

// ---- deferred deletion ---------------------------------------------------------------------

void CRootPane::DeleteLater(CPane *pane)
{
    if (!pane || pane == this)
        return;
    if (m_routingDepth == 0) {
        delete pane;
        return;
    }
    for (const PaneRef &ref : m_deferred)
        if (ref.pane == pane)
            return;
    m_deferred.push_back(Ref(pane));
}

void CRootPane::FlushDeferred()
{
    // Destructors may queue further panes, so the list is swapped out before it is walked and the
    // loop runs until nothing new appears. The life check covers a pane that an earlier deletion
    // in the batch took with it.
    while (!m_deferred.empty()) {
        std::vector<PaneRef> batch;
        batch.swap(m_deferred);
        for (const PaneRef &ref : batch)
            if (IsAlive(ref))
                delete ref.pane;
    }
}

// ---- message box and popup menu ------------------------------------------------------------

void CRootPane::DeleteMessageBox()
{
    // The member is cleared first, so code reached from the deletion finds no box. Leaving the
    // display lists at once stops drawing and routing even when the memory is freed later.
    CPane *box = m_messageBox;
    m_messageBox = nullptr;
    if (!box)
        return;
    RemovePane(box, 0);
    if (m_routingDepth > 0)
        DeleteLater(box);
    else
        delete box;
}

void CRootPane::DeletePopupMenu()
{
    // The popup is never put in the top-level list; clearing this pointer is what ends its drawing
    // and input.
    CPane *popup = m_popupMenu;
    m_popupMenu = nullptr;
    if (!popup)
        return;
    // The popup may be the pane whose handler is running right now.
    if (m_routingDepth > 0)
        DeleteLater(popup);
    else
        delete popup;
}

int CRootPane::ShowMessageBox(CPane *notifyTarget, const char *text, const char *caption, int buttons, int notifyEvent)
{
    // A box still waiting for its answer is answered "cancel", so whoever
    // asked is never left waiting.
    if (auto *open = dynamic_cast<CMessageBox *>(m_messageBox); open && !open->HasEnded())
        open->EndDialog(IDCANCEL);
    // Done before the text is checked, so a call with neither text nor caption just closes the
    // open box.
    DeleteMessageBox();
    if (!text && !caption)
        return 0;
    auto *box = new CMessageBox(m_display, this, this, text, caption, buttons);
    // The box opens where it stays: a box that slid into place made the
    // first click miss its buttons.
    box->CentreOnScreen();
    box->SetNotify(notifyTarget, notifyEvent);
    if (!m_display || !m_display->AddPane(box)) {
        delete box;
        return 0;
    }
    // Stored before activation, so handlers run by Activate already find the new box.
    m_messageBox = box;
    Activate(box);
    m_display->PlaySound("ButtonHover", platform::SND_ASYNC);
    return 1;
}

int CRootPane::ShowPopupMenu(const char *section, int x, int y)
{
    DeletePopupMenu();
    if (!section || !m_display)
        return 0;
    CIniFile *app = m_display->AppIni();
    std::string frame = app ? app->GetStringN(section, "Frame", 0, "") : "";
    // Also covers a missing ini file, which leaves the frame name empty; below this point app is
    // known to be valid.
    if (frame.empty())
        return 0;
    auto *popup = new CPopupList(m_display, frame.c_str());
    popup->SetLineHeight(16);
    popup->LoadItems(app, section);
    popup->SetSize(app->GetInt(section, "W", 120), popup->Height());
    popup->ResizeToRows();
    popup->SetFloating(0);
    popup->SetTitleDrag(0);
    popup->SetParent(this);
    popup->SetFadeStep(255);
    popup->SetId(kPopupMenuId);
    IniColor hover = ReadIniColor(app, section, "HLColor", {0, 0, 0, 128});
    popup->SetHighlightColor(hover.Value(), hover.alpha);
    IniColor selected = ReadIniColor(app, section, "SelectedHLColor", {0, 0, 255, 128});
    popup->SetSelectedColor(selected.Value(), selected.alpha);
    // Keeps the menu on the root: 120 wide at x 750 on a root 800 wide, it moves to 680. The right
    // and bottom edges are applied last, so a menu larger than the root starts at a negative
    // position.
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x + popup->Width() > m_width)
        x = m_width - popup->Width();
    if (y + popup->Height() > m_height)
        y = m_height - popup->Height();
    popup->MoveTo(x, y);
    m_popupMenu = popup;
    return 0;
}

void CRootPane::ClosePopupMenu() { DeletePopupMenu(); }

// ---- mouse scaling and the drawn cursor ---------------------------------------------------------

void CRootPane::SetDesignSize(int width, int height)
{
    SetPaneSize(width, height);
    // The scale stays and the client size follows from it; SetClientSize works the other way
    // round.
    m_clientWidth = int(float(width) / m_scaleX);
    m_clientHeight = int(float(height) / m_scaleY);
}

void CRootPane::SetClientSize(int clientWidth, int clientHeight)
{
    // Zero sizes are refused because the client size is a divisor here and the scale is one in
    // SetDesignSize.
    if (m_width == 0 || m_height == 0 || clientWidth <= 0 || clientHeight <= 0)
        return;
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    // A design of 800 by 600 in a client area of 1600 by 1200 gives 0.5, so a click at 400, 300
    // reaches the panes as 200, 150.
    m_scaleX = float(m_width) / float(clientWidth);
    m_scaleY = float(m_height) / float(clientHeight);
}

PaneEvent CRootPane::ScaleMouseEvent(const PaneEvent &in) const
{
    PaneEvent out = in;
    int x = int(float(EventX(in)) * m_scaleX);
    int y = int(float(EventY(in)) * m_scaleY);
    // Only the position is replaced; the first parameter, with the wheel distance, passes through
    // unchanged. The conversion to int cuts toward zero.
    out.lParam = PackPoint(x, y);
    return out;
}

// Prefers the live pointer and falls back to the last mouse event. Both are client positions,
// hence the scaling here; either output may be null.
void CRootPane::GetCursorPos(int *x, int *y) const
{
    int cx = m_clientMouseX, cy = m_clientMouseY;
    int sx = 0, sy = 0;
    if (CursorInClient(&sx, &sy))
        cx = sx, cy = sy;
    if (x)
        *x = int(float(cx) * m_scaleX);
    if (y)
        *y = int(float(cy) * m_scaleY);
}

int CRootPane::LoadCursor(const char *section, const char *file)
{
    if (m_cursorPicture)
        return 1;
    if (!m_display)
        return 0;
    // Every caller gets the default cursor; the names are only remembered.
    m_cursorFile = file ? file : "";
    m_cursorSection = section ? section : "";
    std::string base = m_display->AppBaseDirectory();
    CIniFile *ini = m_display->LoadIni(kCursorFile, base.c_str(), 0);
    if (!ini)
        return 0;
    m_hotspotX = ini->GetInt(kCursorSection, "HX", 0);
    m_hotspotY = ini->GetInt(kCursorSection, "HY", 0);
    int x = 0, y = 0;
    GetCursorPos(&x, &y);
    CPictureDX8 *picture = nullptr;
    m_display->CreatePictureFromIni(&picture, {x - m_hotspotX, y - m_hotspotY}, kCursorFile, kCursorSection, 0, 0, 3,
                                    base.c_str());
    m_cursorPicture = picture;
    // The system cursor is hidden only once there is a picture to take its place.
    if (m_cursorPicture)
        ShowSystemCursor(false);
    return 0;
}

void CRootPane::MoveCursor(int x, int y)
{
    m_mouseX = x;
    m_mouseY = y;
    // The picture is placed so that its hotspot is on the pointer: at 100, 50 with hotspot 4, 2
    // its corner goes to 96, 48.
    if (m_cursorPicture)
        m_cursorPicture->SetPos(x - m_hotspotX, y - m_hotspotY);
}

// ---- routing ------------------------------------------------------------------------------

int CRootPane::ReceiveEvent(const PaneEvent &event)
{
    RoutingScope scope(*this);
    switch (event.message) {
    case WM_KEYDOWN:
    case WM_KEYUP: RouteKey(event); return 0;
    case WM_CHAR:
        // Escape closes the menu as a character, and the focus pane does not get that character.
        // The key-down before it has already been routed as usual.
        if (m_popupMenu && event.wParam == platform::VK_ESCAPE) {
            DeletePopupMenu();
            return 0;
        }
        RouteKey(event);
        return 0;
    case WM_TIMER: {
        TickHousekeeping();
        Broadcast(event);
        // Every dialog's delayed event, whether or not the tick reached the
        // dialog (DialogTimer.h); the base handler, which answers only that.
        std::vector<PaneRef> dialogs;
        // Searches the registry, not the top-level list, so dialogs held inside other panes are
        // asked too. They are collected first because a handler may add or delete panes.
        for (CPane *pane : m_registry)
            if (dynamic_cast<CDialog *>(pane))
                dialogs.push_back(Ref(pane));
        const PaneEvent ask{UM_DIALOG_TIMER, event.wParam, 0};
        for (const PaneRef &ref : dialogs)
            if (IsAlive(ref))
                static_cast<CDialog *>(ref.pane)->CDialog::ReceiveEvent(ask);
        return 0;
    }
    case UM_MSGBOX_CLOSED:
        // With no box open, or with another id, the notice is broadcast like any other message.
        if (event.wParam == kMessageBoxId && m_messageBox) {
            // Only the box that ended goes: a notice from a box that was
            // replaced meanwhile leaves the new one alone.
            if (auto *box = dynamic_cast<CMessageBox *>(m_messageBox); box && box->HasEnded())
                DeleteMessageBox();
            return 0;
        }
        Broadcast(event);
        return 0;
    default:
        if (event.message >= WM_MOUSEMOVE && event.message <= WM_RBUTTONDBLCLK) {
            RouteMouse(event);
            return 0;
        }
        if (event.message == WM_MOUSEWHEEL) {
            RouteMouse(event);
            return 0;
        }
        Broadcast(event);
        return 0;
    }
}

// Offers the key to the focus pane, then to one parent after another until one returns nonzero;
// the root itself is not asked. If a handler deletes its pane but the parent survives, the parent
// still gets its turn.
void CRootPane::RouteKey(const PaneEvent &event)
{
    CPane *pane = m_focusPane;
    while (pane && pane != this && IsAlive(pane)) {
        // The handler may delete the pane (and its parent with it): the
        // parent is read, with its identity, before the handler runs.
        PaneRef parent = Ref(pane->Parent());
        if (pane->ReceiveEvent(event))
            return;
        if (!parent.pane || parent.pane == this || !IsAlive(parent))
            return;
        pane = parent.pane;
    }
}

// The order is popup menu, captured pane, modal pane, then the topmost pane under the pointer.
void CRootPane::RouteMouse(const PaneEvent &raw)
{
    PaneEvent event = raw;
    if (event.message == WM_MOUSEWHEEL) {
        // The wheel reports the pointer on the screen.
        int x = EventX(event), y = EventY(event);
        ScreenToClient(&x, &y);
        event.lParam = PackPoint(x, y);
    } else {
        // Stored before scaling, since GetCursorPos applies the scale itself. The wheel does not
        // update it.
        m_clientMouseX = EventX(event);
        m_clientMouseY = EventY(event);
    }
    event = ScaleMouseEvent(event);
    int x = EventX(event), y = EventY(event);
    m_mouseX = x;
    m_mouseY = y;
    if (event.message == WM_MOUSEMOVE && m_cursorPicture)
        MoveCursor(x, y);

    // The menu comes before capture and modality. A left click beside it closes it and still goes
    // on to the pane below.
    if (m_popupMenu) {
        if (m_popupMenu->HitTest(x, y)) {
            m_popupMenu->ReceiveEvent(event);
            return;
        }
        if (event.message == WM_LBUTTONDOWN)
            DeletePopupMenu();
    }
    // The observer hears the event first and may end the capture, which is why m_capturePane is
    // tested again afterwards.
    if (m_captureObserver && m_capturePane && IsAlive(m_captureObserver))
        m_captureObserver->ReceiveEvent(event);
    if (m_capturePane) {
        if (IsAlive(m_capturePane))
            m_capturePane->ReceiveEvent(event);
        return;
    }
    // The modal pane receives the event even when the pointer is outside it; a left press outside
    // also beeps and starts its title blinking.
    if (m_modalPane) {
        if (event.message == WM_LBUTTONDOWN && !m_modalPane->HitTest(x, y)) {
            MessageBeep();
            m_blinking = 1;
            m_blinkStart = Now();
        }
        if (IsAlive(m_modalPane))
            m_modalPane->ReceiveEvent(event);
        return;
    }
    if (CPane *target = FindTopPaneAt(x, y, nullptr))
        target->ReceiveEvent(event);
}

void CRootPane::Broadcast(const PaneEvent &event)
{
    // A copy, with identities: panes added or removed meanwhile do not
    // disturb the pass, and a pane deleted by an earlier one is skipped.
    std::vector<PaneRef> panes;
    panes.reserve(m_topLevel.size());
    for (CPane *pane : m_topLevel)
        panes.push_back(Ref(pane));
    for (const PaneRef &ref : panes)
        if (IsAlive(ref))
            ref.pane->ReceiveEvent(event);
}

void CRootPane::TickHousekeeping()
{
    uint32_t now = Now();
    int x = 0, y = 0;
    if (m_cursorPicture && CursorInClient(&x, &y)) {
        // Measured in client pixels, before scaling. The system cursor is switched only when the
        // pointer crosses the edge: shown outside, hidden inside, where the picture is drawn.
        int inside = x >= 0 && y >= 0 && x < m_clientWidth && y < m_clientHeight;
        if (inside != m_cursorInside)
            ShowSystemCursor(!inside);
        m_cursorInside = inside;
    }
    if (m_blinking) {
        // Unsigned differences: a wrapped tick count never stalls the blink.
        if (platform::TicksBetween(m_blinkStart, now) > kBlinkMs) {
            m_blinking = 0;
            if (IsAlive(m_modalPane))
                m_modalPane->ShowTitle(1);
        } else if (IsAlive(m_modalPane)) {
            // The title changes every 50 ms: at tick 1000 the value is 0, at 1050 it is 1. When
            // the time is up it is shown for good.
            m_modalPane->ShowTitle(int((now / 50) % 2));
        }
    }
}

// ---- drawing --------------------------------------------------------------------------------

void CRootPane::Draw(const DisplayRect &area)
{
    // Ascending layers, so later panes cover earlier ones, with the menu and then the cursor on
    // top. The list itself is walked, not a copy, so a pane must not add, remove or re-layer
    // top-level panes while drawing.
    for (CPane *pane : m_topLevel)
        pane->Draw(area);
    if (m_popupMenu)
        m_popupMenu->Draw(area);
    if (m_cursorInside && m_cursorPicture)
        m_cursorPicture->Draw(nullptr);
}
