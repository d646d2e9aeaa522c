/*
 * Turns pointer gestures and passing time into events handed straight to a display, delivering the
 * queued notifications after each one. Tick moves the clock, and Click and DragPointer are built
 * from Send and Run. InjectInto must have named a display before any event is sent.
 */
#include "ui/testing/InjectedInput.h"

#include "display/Display.h"
#include "platform/Messages.h"
#include "ui/testing/PaneHarness.h"

namespace scratch {

InjectedInput::InjectedInput() : InjectedInput(Pace{}) {}

InjectedInput::InjectedInput(Pace pace) : pace_(pace) {}

RootPaneServices InjectedInput::ClockServices(RootPaneServices services)
{
    // The function reads now_ through this object, which must outlive the root pane using it.
    services.tickCount = [this] { return now_; };
    return services;
}

void InjectedInput::Send(int message, intptr_t wParam, intptr_t lParam)
{
    PaneEvent event{message, wParam, lParam};
    target_->ReceiveEvent(&event);
    Pump();
}

void InjectedInput::Send(int message, intptr_t wParam, int x, int y) { Send(message, wParam, PackPoint(x, y)); }

int InjectedInput::Pump(int maxPasses) { return DeliverQueue(*target_, maxPasses); }

void InjectedInput::Tick(uint32_t ms)
{
    now_ += ms;
    Send(WM_TIMER, intptr_t(now_), 0);
    if (pace_.redrawAfterDelivery)
        target_->Render();
}

void InjectedInput::Run(uint32_t ms, uint32_t frameMs)
{
    // A zero step would never end the loop. Steps are whole: 50 ms at 20 ms takes three ticks, 60
    // ms.
    if (frameMs == 0)
        frameMs = 1;
    for (uint32_t passed = 0; passed < ms; passed += frameMs)
        Tick(frameMs);
}

void InjectedInput::Click(int x, int y)
{
    Send(WM_MOUSEMOVE, 0, x, y);
    Send(WM_LBUTTONDOWN, intptr_t(platform::MK_LBUTTON), x, y);
    Run(pace_.clickHoldMs);
    Send(WM_LBUTTONUP, 0, x, y);
    Run(pace_.clickSettleMs);
}

void InjectedInput::DragPointer(int fromX, int fromY, int toX, int toY, int steps, uint32_t settleMs)
{
    const intptr_t held = intptr_t(platform::MK_LBUTTON);
    Send(WM_MOUSEMOVE, 0, fromX, fromY);
    Send(WM_LBUTTONDOWN, held, fromX, fromY);
    Run(2 * pace_.frameMs);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the target.
        Send(WM_MOUSEMOVE, held, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        Run(pace_.frameMs);
    }
    Send(WM_LBUTTONUP, 0, toX, toY);
    Run(settleMs);
}

} // namespace scratch
