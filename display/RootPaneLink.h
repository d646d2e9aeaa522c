#pragma once

// What the display hub needs of the root pane.
//
// The root of the pane tree (focus, capture, window stack, message boxes,
// the drawn cursor, the registry of live panes) belongs to the pane
// framework, which sits above the display. The hub reaches it through this
// interface: the framework gives the hub a factory (CDisplay::
// SetRootPaneFactory) before the hub is initialised, and the hub creates the
// root pane from it during its initialisation. The root pane also serves the
// notification queue (IQueueTargets: which panes are alive, delivery).
//
// Events reaching panes are PaneEvent records {message, first parameter,
// second parameter} with the window-message numbers.

#include "app/MessageQueue.h"

#include <functional>
#include <memory>

class CDisplay;
class CPane;

using PaneEvent = QueueEvent;

class IRootPane : public IQueueTargets {
public:
    ~IRootPane() override = default;

    virtual int ReceiveEvent(PaneEvent *event) = 0;
    // Draws every visible pane and the drawn cursor into the design-size
    // rectangle (0, 0, width, height).
    virtual void Draw(int width, int height) = 0;

    // Top-level panes, kept in layer order. 1, or 0 for a null pane.
    virtual int AddPane(CPane *pane) = 0;
    virtual int RemovePane(CPane *pane, int flags) = 0;
    virtual int AddRenderTarget(CPane *pane) = 0;

    // Design size and (windowed) client size, for mouse scaling.
    virtual void SetDesignSize(int width, int height) = 0;
    virtual void SetClientSize(int width, int height) = 0;

    // The drawn cursor. The section, then the file.
    virtual int LoadCursor(const char *section, const char *file) = 0;
    virtual bool HasDrawnCursor() const = 0;
    virtual void MoveCursor(int x, int y) = 0;
    // The system cursor in design coordinates (CDisplay::GetCursorPos gives
    // it from the window; the wheel's screen position goes through
    // CDisplay::ScreenToClient before the usual scaling).
    virtual void GetCursorPos(int *x, int *y) const = 0;

    // Mouse capture.
    virtual void SetCapturePane(CPane *pane) = 0;
    virtual CPane *GetCapturePane() const = 0;
    virtual void ReleaseCapture() = 0;
};

using RootPaneFactory = std::function<std::unique_ptr<IRootPane>(CDisplay *display)>;
