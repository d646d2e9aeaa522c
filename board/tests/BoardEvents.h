#pragma once

// The board events a recording parent has received, for tests of boards on
// the pane harness.

#include "board/BoardControl.h"
#include "board/BoardEvent.h"
#include "ui/testing/PaneHarness.h"

#include <vector>

// Delivers the notification queue, then takes the board events the parent
// received from the board (pane id CBoardControl::kPaneId) since the last
// call; the parent forgets everything it had received.
inline std::vector<BoardEvent> TakeBoardEvents(PaneHarness &h, CRecordingPane *parent)
{
    h.Pump();
    std::vector<BoardEvent> out;
    for (const PaneEvent &e : parent->Received(UM_COMMAND))
        if (e.wParam == CBoardControl::kPaneId)
            out.push_back(BoardEvent::Unpack(e.lParam));
    parent->events.clear();
    return out;
}
