#pragma once

// The artifact chooser of an adventure challenge: the player's inventory,
// one artifact at a time, beside the board.
//
// The game views read the scenario it shows and the inventory index the
// player selected; ShowArtifact draws that artifact (its name in control
// 5201). The adventure's screens give it its pictures and buttons.

#include "ui/dialogs/Dialog.h"

class ScenarioClass;

class CArtifactControl : public CDialog {
public:
    static constexpr int kNameId = 5201;

    CArtifactControl(CDisplay *display, CPane *parent, const char *section, int id);

    // Shows the selected artifact of the scenario (and keeps the scenario).
    virtual void ShowArtifact(ScenarioClass *scenario);

    ScenarioClass *Scenario() const { return m_scenario; }
    int SelectedIndex() const { return m_selected; }
    void SetSelectedIndex(int index) { m_selected = index; }

private:
    ScenarioClass *m_scenario = nullptr; // not owned
    int m_selected = -1;
};
