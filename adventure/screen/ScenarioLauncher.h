#pragma once

// The adventure without the menus, for developers and the tests:
//
//   VornalChess --adventure CHAPTER      chapter 1-9 of [Chapters]
//   VornalChess --adventure NAME.vcg     a saved adventure
//
// The adventure screen is made as the main screen would make it, over the
// main screen, whose menus are hidden (they would take the map's clicks).
// When it closes (the player left, a failure box was closed,
// or the chapter was completed) the program ends; the log says how:
// "adventure ended: left" or "adventure ended: completed".

#include "ui/Pane.h"
#include "ui/PanePtr.h"

#include <memory>
#include <string>

class CScenarioView;

class CScenarioLauncher : public CPane {
public:
    static constexpr int kId = 5098;

    explicit CScenarioLauncher(CDisplay *display);
    ~CScenarioLauncher() override;

    static std::unique_ptr<CScenarioLauncher> Start(CDisplay *display, const std::string &what);

    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &) override {}
    CScenarioView *View() const { return m_view.get(); }

private:
    PanePtr<CScenarioView> m_view; // on the display
};
