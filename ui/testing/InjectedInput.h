#pragma once

// Input injected into a display past its window, on the test's own clock,
// for the tests of screens drawn by the real device.
//
// Every event goes straight to CDisplay::ReceiveEvent, as the window's
// procedure would hand it on, and the notification queue is delivered after
// it: the window system and the program's translation of positions are not
// on the path. A test that proves what a player saw sends real X input
// instead (scratch::RealGame).
//
// The clock is the test's: ClockServices() gives the root pane Now(), a
// frame tick moves it on and carries it (the display draws a frame on each
// tick), and nothing waits in real time. A fixture derives from it and
// names its display once that is open:
//
//   class MyScreenTest : public ::testing::Test, protected scratch::InjectedInput {
//       void SetUp() override
//       {
//           ... scratch::OpenGameWindow(root_, userIni, "my", pump_, window_, display_, ClockServices());
//           InjectInto(display_.get());
//       }
//   };
//   Click(512, 400);   // move, press, release (and what Pace adds)
//   Run(1000);         // a second of frames

#include "ui/Pane.h"
#include "ui/PaneEvent.h"
#include "ui/RootPane.h"

#include <gtest/gtest.h>

#include <cstdint>

class CDisplay;

namespace scratch {

class InjectedInput {
public:
    // How a fixture's time passes around its input.
    struct Pace {
        // The step of a frame tick: Tick() and Run move the clock by it.
        uint32_t frameMs = 20;
        // Time run between a click's press and its release, and after it.
        uint32_t clickHoldMs = 0;
        uint32_t clickSettleMs = 0;
        // Each tick's frame drawn again once its notifications are
        // delivered (what they changed shows in the same tick).
        bool redrawAfterDelivery = false;
    };

    InjectedInput();
    explicit InjectedInput(Pace pace);

    // The root pane's services with this clock as its tick count (the rest
    // of `services` kept).
    RootPaneServices ClockServices(RootPaneServices services = {});
    // The display the input goes to (null: none yet).
    void InjectInto(CDisplay *display) { target_ = display; }

    uint32_t Now() const { return now_; }

    // One event handed to the display, then the queue delivered.
    void Send(int message, intptr_t wParam, intptr_t lParam);
    // A pointer event at a point of the client area.
    void Send(int message, intptr_t wParam, int x, int y);
    // Delivers the notification queue (DeliverQueue in PaneHarness.h).
    int Pump(int maxPasses = 100);

    // One frame tick `ms` (one frame step) after the last, its
    // notifications delivered.
    void Tick() { Tick(pace_.frameMs); }
    void Tick(uint32_t ms);
    // Frame ticks of `frameMs` (one frame step) until `ms` have passed.
    void Run(uint32_t ms) { Run(ms, pace_.frameMs); }
    void Run(uint32_t ms, uint32_t frameMs);

    // The left button clicked at a point: the pointer moved there, pressed
    // and released, with the time Pace gives around it.
    void Click(int x, int y);
    // A click in the middle of a pane (a test failure when it is null).
    void ClickPane(const CPane *pane)
    {
        if (!pane) {
            ADD_FAILURE() << "no pane to click";
            return;
        }
        Click(pane->X() + pane->Width() / 2, pane->Y() + pane->Height() / 2);
    }
    // A drag with the left button: pressed at one point, held two frames,
    // moved to the other in `steps` even steps a frame apart, released
    // there, then `settleMs` run.
    void DragPointer(int fromX, int fromY, int toX, int toY, int steps = 8, uint32_t settleMs = 100);

private:
    Pace pace_;
    CDisplay *target_ = nullptr;
    uint32_t now_ = 1000;
};

} // namespace scratch
