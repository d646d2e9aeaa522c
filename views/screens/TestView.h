#pragma once

// An empty pane for developers' tests: the adventure screen makes it its
// child (id 5050) on its test key. It draws nothing, ignores the mouse,
// and on Escape hands control back with an event whose message number is
// its own id (both parameters 0).

#include "ui/Pane.h"

class CTestView : public CPane {
public:
    static constexpr int kViewId = 5050;

    explicit CTestView(CDisplay *display);
    ~CTestView() override;

    int Create() { return 1; }
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &) override {}
};
