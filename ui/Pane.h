#pragma once

// The base of everything on screen.
//
// A pane is a rectangle in design coordinates (the display hub's layout
// size, 1024 x 768 by default, whatever the window's size) that owns drawing
// elements and child panes. It registers itself with the root pane when it
// is made and leaves the registry when it is deleted, so the notification
// queue never delivers to a pane that is gone.
//
// Rules every pane keeps:
// - It never calls its parent: it posts a notification (PaneEvent.h) with
//   PostToParent, which goes through the hub's queue and arrives later on
//   the window thread, only while the parent is still alive.
// - It owns what it makes: its elements are destroyed through the hub and
//   its children deleted when it is deleted (see ~CPane for the order).
// - ReceiveEvent returns nonzero when it consumed the event; keys travel up
//   the parent chain until one pane consumes them (CRootPane).
//
// The virtual operations are the ones every pane class shares, in a fixed
// order; derived classes add theirs after them. Flags are ints used as
// booleans, as in the rest of the game's code.

#include "display/DisplayElement.h"
#include "ui/PaneEvent.h"

#include <cstdint>
#include <string>
#include <vector>

class CDisplay;
class CIniFile;
class CRootPane;

class CPane {
public:
    explicit CPane(CDisplay *display);
    virtual ~CPane();
    CPane(const CPane &) = delete;
    CPane &operator=(const CPane &) = delete;

    // ---- the shared virtual operations
    // Stores the layer; only CRootPane::SetPaneLayer re-sorts the lists.
    virtual void SetLayer(int layer);
    // Shows or hides, unless locked hidden.
    virtual void Show(int flag);
    // LockHidden(1) hides and locks; LockHidden(0) unlocks and shows.
    virtual void LockHidden(int flag);
    virtual int IsLockedHidden() const { return m_hiddenLock; }
    // Gives up the mouse capture when this pane holds it.
    virtual void ReleaseCapture();
    virtual void EmptyHook() {}
    // Framed panes draw their title row and caption only while it is set.
    virtual void ShowTitle(int flag) { m_titleShown = flag; }
    // Remembers the pane that has the keyboard focus now, and gives the
    // focus back to it later when it is still alive.
    virtual void SaveFocus();
    virtual void RestoreFocus();
    // `going` is being deleted: when the focus saved here lies in it (the
    // pane or one of its controls), the focus `going` had saved is kept
    // here instead, so that it comes back where it was before `going`.
    void TakeOverSavedFocus(const CPane &going);
    // 1 at once when the flag is already so; 0 when the pane cannot take the
    // focus; else stores it and gives 1. (The root pane calls it.)
    virtual int SetFocused(int flag);
    virtual int CanFocus() const { return m_canFocus; }
    virtual void SetCanFocus(int flag) { m_canFocus = flag; }
    virtual int IsFocused() const { return m_focused; }
    // Tells the parent UM_ACTIVATED (id, active).
    virtual void OnActivate(int active);
    virtual void SetModalFlag(int flag) { m_modal = flag; }
    virtual int GetType() const { return m_type; }
    virtual void SetParent(CPane *parent) { m_parent = parent; }
    // Visible and inside (left and top edges in, right and bottom out).
    virtual int HitTest(int x, int y);
    virtual int MoveTo(int x, int y);
    virtual int MoveBy(int dx, int dy);
    // Handles one event; nonzero when consumed. The base opens the context
    // popup menu on a right-button release when one is named.
    virtual int ReceiveEvent(const PaneEvent &event);
    // Draws the elements, then the children; `area` is the rectangle being
    // rendered, handed down unchanged.
    virtual void Draw(const DisplayRect &area);
    virtual void DrawChildren(const DisplayRect &area);
    virtual void DrawElements(const DisplayRect &area);
    virtual void SetAlpha(int alpha) { m_alpha = alpha; }
    virtual int GetAlpha() const { return m_alpha; }
    // Panes that remember something in an INI (a frame its position).
    virtual void SaveSettings(const char *section, const char *key, CIniFile *ini);
    virtual int LoadSettings(const char *section, const char *key, CIniFile *ini);
    // The base results are HitTest at the point.
    virtual int OnLButtonUp(PanePoint point);
    virtual int OnLButtonDown(PanePoint point);
    virtual int OnMouseMove(PanePoint point);
    // The INI section of the context popup menu (empty: none).
    virtual void SetPopupMenu(const char *section) { m_popupMenuSection = section ? section : ""; }
    // Floating windows (dialogs, menus) go to the front when activated.
    virtual int IsFloating() const { return m_floating; }
    virtual void SetFloating(int flag) { m_floating = flag; }
    virtual void SetStacked(int flag) { m_stacked = flag; }
    virtual int IsStacked() const { return m_stacked; }

    // ---- children and elements
    // A mouse event goes to the first child hit at its position, any other
    // event to every child in order. Returns 0.
    int DispatchToChildren(const PaneEvent &event);
    void MoveChildrenTo(int x, int y);
    void MoveChildrenBy(int dx, int dy);
    // CRootPane::SetPaneLayer on every child.
    void SetChildrenLayer(int layer);
    void CentreIn(int x, int y, int w, int h);
    void CentreOnScreen();
    void CentreInRect(int left, int top, int right, int bottom);

    // Elements are owned once added: destroyed with the pane.
    int AddElement(CDisplayElement *element);
    int RemoveElement(CDisplayElement *element);
    int DeleteElement(CDisplayElement *element);
    void DeleteAllElements();
    // Children are owned once added. AddChild keeps the vector in ascending
    // layer order (equal layers in the order added); AppendChild puts the
    // child last; InsertChildAt counts positions from 1 and appends for a
    // position that no child has. All refuse null (0).
    int AppendChild(CPane *child);
    int InsertChildAt(CPane *child, int position);
    int AddChild(CPane *child);
    int RemoveChild(CPane *child);
    int DeleteChild(CPane *child);
    void DeleteAllChildren();
    CPane *FindChild(int id) const;

    // ---- notifications
    // Posts through the hub's queue; nothing without a hub. 1 when the
    // window was woken.
    int Post(CPane *target, int message, intptr_t wParam, intptr_t lParam) const;
    // Posts to the parent; nothing (0) without one.
    int PostToParent(int message, intptr_t wParam, intptr_t lParam) const;

    // ---- plain state
    CDisplay *Display() const { return m_display; }
    // The root pane this pane registered with (null without one).
    CRootPane *Root() const { return m_root; }
    // The root pane's tick count (the platform tick unless a test set a clock).
    uint32_t Now() const;
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Right() const { return m_x + m_width; }
    int Bottom() const { return m_y + m_height; }
    // Whether the two rectangles share a pixel.
    bool Overlaps(const CPane &other) const
    {
        return m_x < other.Right() && other.m_x < Right() && m_y < other.Bottom() && other.m_y < Bottom();
    }
    int Layer() const { return m_layer; }
    int IsVisible() const { return m_visible; }
    int IsTitleShown() const { return m_titleShown; }
    int IsModal() const { return m_modal; }
    CPane *Parent() const { return m_parent; }
    const std::string &PopupMenu() const { return m_popupMenuSection; }
    const std::vector<CPane *> &Children() const { return m_children; }
    const std::vector<CDisplayElement *> &Elements() const { return m_elements; }

    // Set the fields alone, moving or resizing nothing the pane owns (for a
    // pane's own set-up; MoveTo and the derived SetSize operations keep
    // elements and children with the pane).
    void SetPaneSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    void SetPosition(int x, int y)
    {
        m_x = x;
        m_y = y;
    }

protected:
    void SetType(int type) { m_type = type; }

    CDisplay *m_display;
    int m_id = 0;
    int m_x = 0, m_y = 0;
    int m_layer = 0;
    int m_height = 0, m_width = 0;
    int m_alpha = 255;
    int m_visible = 1;
    int m_titleShown = 1;
    std::vector<CDisplayElement *> m_elements;
    std::vector<CPane *> m_children;
    int m_type = kPaneUnknown;
    std::string m_popupMenuSection;
    CPane *m_parent = nullptr;
    CPane *m_savedFocus = nullptr;
    uint64_t m_savedFocusSerial = 0;
    int m_stacked = 0;
    int m_hiddenLock = 0;
    int m_modal = 0;
    int m_canFocus = 0;
    int m_focused = 0;
    int m_floating = 0;

private:
    friend class CRootPane;
    CRootPane *m_root = nullptr;
};
