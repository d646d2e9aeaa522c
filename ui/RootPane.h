#pragma once

// The root of the pane tree.
//
// The display hub makes one CRootPane at start-up (from Factory()) and
// hands it every window event that is not its own; it draws the tree once
// per frame. The root pane keeps:
// - the registry of live panes: every pane registers in its constructor and
//   leaves in its destructor; each gets a serial number (its identity), so a
//   queued notification or a saved focus never reaches a new pane that was
//   made where a deleted one lived;
// - the top-level panes (drawn and hit directly under the root, in
//   ascending layer order) and the render targets;
// - the keyboard focus, the mouse capture, the modal stack, the active
//   window and the window stack (renumbered 9990, 9980, ... from the front;
//   9991 and 9981 only order a window being activated or losing
//   activation; layer 1 is never renumbered);
// - the one message box and the one popup menu that can be open;
// - the drawn cursor, and the scale from window client coordinates to
//   design coordinates.
//
// Routing. Keys go to the focus pane and up its parent chain until one
// consumes them (never to the root itself). Mouse events go to the popup
// menu when it is hit, else to the capture pane, else to the modal pane
// (a click outside it beeps and blinks its title), else to the highest
// visible top-level pane under the point. Everything else is broadcast to
// the top-level panes. Panes deleted with DeleteLater go when the event
// being routed is done, never inside their own handler.
//
// The root pane reads the clock, keys and cursor through RootPaneServices,
// which tests replace.

#include "display/RootPaneLink.h"
#include "ui/Pane.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CControlTypes;
class CPictureDX8;

// What the root pane asks of the window and the clock. Empty members fall
// back to the display hub's window services (and the platform tick count);
// tests give their own.
struct RootPaneServices {
    std::function<uint32_t()> tickCount;
    // The system cursor in client coordinates (also when it is outside the
    // client area); false when it is not known (no window).
    std::function<bool(int *x, int *y)> cursorInClient;
    std::function<void(int *x, int *y)> screenToClient;
    // True while the key (a virtual-key code) is held down.
    std::function<bool(int virtualKey)> isKeyDown;
    // The short system sound of a refused click or keystroke.
    std::function<void()> messageBeep;
    // Shows the system arrow cursor (true) or hides it (false).
    std::function<void(bool visible)> showSystemCursor;
};

class CRootPane : public CPane, public IRootPane {
public:
    // The cursor file and section every caller of LoadCursor gets.
    static constexpr const char *kCursorFile = "Interface\\Cursors\\newDefaultCursor.txt";
    static constexpr const char *kCursorSection = "newDefaultCursor";
    // How long the modal pane's title blinks after a click outside it.
    static constexpr uint32_t kBlinkMs = 250;

    explicit CRootPane(CDisplay *display);
    ~CRootPane() override;

    // The factory the application gives the display hub.
    static RootPaneFactory Factory(RootPaneServices services = {});
    // The hub's root pane when it is a CRootPane, else null.
    static CRootPane *Of(CDisplay *display);
    static uint32_t DefaultNow();

    void SetServices(RootPaneServices services) { m_services = std::move(services); }
    const RootPaneServices &Services() const { return m_services; }
    uint32_t Now() const;
    bool IsKeyDown(int virtualKey) const;
    void MessageBeep() const;
    bool CursorInClient(int *x, int *y) const;
    void ScreenToClient(int *x, int *y) const;
    void ShowSystemCursor(bool visible) const;

    // ---- registry
    void Register(CPane *pane);
    // Takes the pane out of every list and clears every reference to it
    // (focus, capture, modal, active window, window stack, message box,
    // popup menu, capture observer). Called by the pane's destructor.
    void Unregister(CPane *pane);
    // The root itself or a registered pane.
    bool IsAlive(const CPane *pane) const override;
    // Alive and still the pane that had this identity.
    bool IsAlive(const CPane *pane, uint64_t identity) const;
    // True when `pane` is `ancestor` or lies in it. Each step up is checked
    // for life before it is read: a pane may still name a parent that was
    // deleted before it.
    bool IsWithin(const CPane *pane, const CPane *ancestor) const;
    uint64_t Identity(const CPane *pane) const override;
    void Deliver(CPane *target, const QueueEvent &event) override;
    size_t RegisteredCount() const { return m_registry.size(); }
    const std::vector<CPane *> &Registry() const { return m_registry; }

    // ---- top-level panes and render targets
    int AddPane(CPane *pane) override;
    // Takes the pane off the top-level and render-target lists (and off the
    // modal stack unless keepModal). The window stack is not touched.
    int RemovePane(CPane *pane, int keepModal) override;
    int AddRenderTarget(CPane *pane) override;
    CPane *FirstRenderTarget();
    CPane *NextRenderTarget();
    // SetLayer on the pane, re-sorting the top-level list when it is there.
    void SetPaneLayer(CPane *pane, int layer);
    // The visible top-level pane with the highest layer at the point (the
    // first added among equals; negative layers never), or null.
    CPane *FindTopPaneAt(int x, int y, const CPane *excluded) const;
    // The pane drawn frontmost at the point among all live panes: panes are
    // ordered by the place of the top-level window they belong to, then by
    // their own layer, then by how deep they are nested; a pane of a hidden
    // window (or under any hidden parent) is not drawn and never hit. Null
    // when none is hit.
    CPane *FindPaneAt(int x, int y, const CPane *excluded) const;
    const std::vector<CPane *> &TopLevel() const { return m_topLevel; }
    // Shows a top-level pane in place of all the others, which are hidden,
    // and gives it the focus: a developer's screen started in place of the
    // main menu (the menu would draw over the 3D scene and take the keys).
    // Null hides them all (the adventure started without the menus).
    void ShowAlone(CPane *pane);

    // ---- focus, capture, modal stack, windows
    // 0 (and nothing changes) when the current focus pane or the new one
    // cannot take the focus. SetFocus(null) removes the focus.
    int SetFocus(CPane *pane);
    CPane *FocusPane() const { return m_focusPane; }
    void SetCapturePane(CPane *pane) override { m_capturePane = pane; }
    CPane *GetCapturePane() const override { return m_capturePane; }
    // Only forgets the capture pane.
    void ReleaseCapture() override { m_capturePane = nullptr; }
    // A pane that sees a copy of every mouse event while a capture is held.
    void SetCaptureObserver(CPane *pane) { m_captureObserver = pane; }
    CPane *CaptureObserver() const { return m_captureObserver; }
    // Shows the pane and makes it the active window (floating windows come
    // to the front of the window stack).
    void Activate(CPane *pane);
    CPane *ActivePane() const { return m_activePane; }
    void StackWindow(CPane *pane, int front, int on);
    void SetModal(CPane *pane, int on);
    CPane *ModalPane() const { return m_modalPane; }
    const std::vector<CPane *> &ModalStack() const { return m_modalStack; }
    // Front window first.
    const std::vector<CPane *> &WindowStack() const { return m_windowStack; }
    bool IsBlinking() const { return m_blinking != 0; }

    // ---- message box and popup menu
    // Buttons: 0 OK, 4 Yes and No, -1 none. When the box ends it posts
    // UM_MSGBOX_CLOSED to the root, which deletes it, and, unless
    // notifyEvent is -1, notifyEvent (5001, button id) to notifyTarget. A
    // box still open is replaced and answers its own target IDCANCEL. 1 when
    // shown.
    int ShowMessageBox(CPane *notifyTarget, const char *text, const char *caption, int buttons, int notifyEvent);
    CPane *MessageBoxPane() const { return m_messageBox; }
    // Opens the popup menu of an INI section at a point (kept on screen).
    // A chosen row arrives at every top-level pane as UM_COMMAND (64000,
    // row key ...).
    int ShowPopupMenu(const char *section, int x, int y);
    void ClosePopupMenu();
    CPane *PopupMenuPane() const { return m_popupMenu; }

    // The control types dialog layouts can name (ControlTypes.h).
    CControlTypes &ControlTypes() { return *m_controlTypes; }
    // True while a queued notification is being delivered (a mouse message
    // then is a control's notification, not input).
    bool InQueuedDelivery() const { return m_queuedDelivery; }

    // Deletes the pane once the event being routed or delivered is done (at
    // once when none is). The pane must not be owned by another pane's
    // children any more.
    void DeleteLater(CPane *pane);

    // ---- mouse scaling and the drawn cursor
    void SetDesignSize(int width, int height) override;
    void SetClientSize(int clientWidth, int clientHeight) override;
    float ScaleX() const { return m_scaleX; }
    float ScaleY() const { return m_scaleY; }
    // The event with its position multiplied by the scale (truncated).
    PaneEvent ScaleMouseEvent(const PaneEvent &in) const;
    // The pointer in design coordinates.
    void GetCursorPos(int *x, int *y) const override;
    // Loads the one drawn cursor (the names are remembered, not used).
    int LoadCursor(const char *section, const char *file) override;
    bool HasDrawnCursor() const override { return m_cursorPicture != nullptr; }
    void MoveCursor(int x, int y) override;
    bool IsCursorInside() const { return m_cursorInside != 0; }

    // ---- events and drawing
    // Routes one event (see the header comment); always 0.
    int ReceiveEvent(const PaneEvent &event) override;
    int ReceiveEvent(PaneEvent *event) override { return event ? ReceiveEvent(*event) : 0; }
    // The top-level panes, then the popup menu, then the cursor.
    void Draw(const DisplayRect &area) override;
    void Draw(int width, int height) override { Draw(DisplayRect{0, 0, width, height}); }

private:
    struct PaneRef {
        CPane *pane = nullptr;
        uint64_t identity = 0;
    };
    // Counts nested routing; deferred deletions run when it drops to 0.
    struct RoutingScope {
        CRootPane &root;
        explicit RoutingScope(CRootPane &r) : root(r) { ++root.m_routingDepth; }
        ~RoutingScope();
    };

    PaneRef Ref(CPane *pane) const { return {pane, Identity(pane)}; }
    bool IsAlive(const PaneRef &ref) const { return IsAlive(ref.pane, ref.identity); }
    void RouteKey(const PaneEvent &event);
    void RouteMouse(const PaneEvent &event);
    void Broadcast(const PaneEvent &event);
    void TickHousekeeping();
    void RestackWindows(CPane *first, CPane *second);
    void DeleteMessageBox();
    void DeletePopupMenu();
    void FlushDeferred();
    // The position of the top-level window a pane belongs to in the draw
    // order (or -1 when it belongs to none) and how deep below it the pane
    // is; `hidden` when an ancestor on the way is hidden.
    int DrawRank(const CPane *pane, bool *hidden, int *depth) const;
    // The top-level window that holds a pane among its children, or null.
    CPane *HolderOf(const CPane *pane) const;

    RootPaneServices m_services;
    std::vector<CPane *> m_registry;
    std::unordered_map<const CPane *, uint64_t> m_identities;
    uint64_t m_nextIdentity = 2; // 1 is the root's own
    std::vector<CPane *> m_renderTargets;
    size_t m_renderCursor = 0;
    std::vector<CPane *> m_topLevel;
    std::vector<CPane *> m_modalStack;
    std::vector<CPane *> m_windowStack;
    CPane *m_capturePane = nullptr;
    CPane *m_focusPane = nullptr;
    CPane *m_modalPane = nullptr;
    CPane *m_captureObserver = nullptr;
    CPane *m_activePane = nullptr;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    int m_clientWidth = 0, m_clientHeight = 0;
    CPane *m_messageBox = nullptr; // owned
    CPane *m_popupMenu = nullptr;  // owned
    uint32_t m_blinkStart = 0;
    int m_blinking = 0;
    std::string m_cursorSection, m_cursorFile;
    CPictureDX8 *m_cursorPicture = nullptr; // owned
    int m_cursorInside = 1;
    int m_hotspotX = 0, m_hotspotY = 0;
    // The last mouse position seen, in client and in design coordinates.
    int m_clientMouseX = 0, m_clientMouseY = 0;
    int m_mouseX = 0, m_mouseY = 0;
    int m_routingDepth = 0;
    std::vector<PaneRef> m_deferred;
    std::unique_ptr<CControlTypes> m_controlTypes;
    bool m_queuedDelivery = false;
};
