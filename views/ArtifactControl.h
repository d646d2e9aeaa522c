#pragma once

// The artifact chooser of an adventure challenge: the small window beside
// the board that shows one artifact the player holds at a time (its
// picture, name, instructions and how many are held), leafs through them
// with two arrows, and asks its view to use the shown one when its button
// is pressed. What an artifact does is the view's business.
//
// Layout "ArtifactControl" of the application INI, by control id:
//   5201 the number held, 5202 the instructions, 5207 next, 5208 previous,
//   5210 the artifact's button (its picture; the layout's Control5 entry
//   gives the point it is centred on), 5211 the short description.
// The pictures are SmallImg of the artifact art INI ([App] artifacts), in
// the section named by the artifact's nickname with blanks made "_", or of
// section "Default".
//
// The view hears UM_COMMAND (5300, inventory index) when the button is
// pressed while one of that artifact is held.

#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

class ArtifactClass;
class CButton;
class ScenarioClass;

class CArtifactControl : public CDialog {
public:
    enum ControlIds : int {
        kHeldId = 5201,
        kInstructionsId = 5202,
        kNextId = 5207,
        kPreviousId = 5208,
        kArtifactButtonId = 5210,
        kShortDescriptionId = 5211,
    };
    static constexpr int kCaptionEntry = IDS_ARTIFACT_CAPTION;
    static constexpr int kNoArtifactEntry = IDS_ARTIFACT_NONEHELPS;
    static constexpr int kNoneHeldEntry = IDS_ARTIFACT_NONELEFT;

    CArtifactControl(CDisplay *display, CPane *parent, const char *section, int id);

    int ReceiveEvent(const PaneEvent &event) override;
    // Showing the window shows the arrows only while there is something to
    // leaf through.
    void Show(int flag) override;

    // Keeps the scenario and shows the artifact at the index (the next one
    // held when none of it is); with nothing to show the button goes.
    virtual void ShowArtifact(ScenarioClass *scenario);
    // The next position from `index` (forward or back) on the ring -1 .. n-1
    // whose artifact the player holds and that is not hidden; -1 when none.
    int GetNextArtifactIndex(int index, int forward) const;

    ScenarioClass *Scenario() const { return m_scenario; }
    int SelectedIndex() const { return m_index; }
    void SetSelectedIndex(int index) { m_index = index; }
    CButton *ArtifactButton();

    // The section of the artifact art INI for a nickname: blanks become "_".
    static std::string ArtSection(const char *nickname);

private:
    void ShowArrows(int show);
    void SetText(int id, const char *text);
    void PlaceArtifactButton(CButton *button, ArtifactClass &artifact);

    ScenarioClass *m_scenario = nullptr; // not owned
    int m_index = -1;
    int m_arrowsShown = 0;
};
