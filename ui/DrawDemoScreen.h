#pragma once

// The drawing demonstration's screen: the demo of every kind of 2D element
// (display/DrawDemo.h) on a pane of its own, shown in place of the main
// menu, so that anyone changing the renderer sees the demo and nothing
// else, and the tests can dump it.
//
//   VornalChess --draw-demo [--demo-texts N --demo-pictures N]
//
// It writes the demo's small picture sheet into a work folder below
// $TMPDIR (/tmp without it), removed when the screen goes.

#include "display/DrawDemo.h"
#include "ui/Pane.h"

#include <memory>

class CDrawDemoScreen : public CPane {
public:
    explicit CDrawDemoScreen(CDisplay *display);
    ~CDrawDemoScreen() override;

    void Draw(const DisplayRect &area) override;
    const CDrawDemo *Demo() const { return m_demo.get(); }

    // Made with the demo, shown in place of the main screen (hidden) and
    // given the keyboard. An element the demo could not make is logged and
    // the rest are shown; null when the display has no element factory.
    static std::unique_ptr<CDrawDemoScreen> Start(CDisplay *display, const CDrawDemo::Options &options);

private:
    std::unique_ptr<CDrawDemo> m_demo;
};
