#pragma once

// The challenge views of the adventure screen: one slot for each kind of
// view that plays a challenge (tutorial, problem, game, drill, puzzle) and
// one for the developers' test view. Each view is a child the screen hears
// under the slot's id; when it ends it posts that id as a message, with
// wParam nonzero when the challenge was passed.
//
// Views come from makers by challenge kind (SetMaker; the game, drill,
// puzzle, problem and tutorial views are installed, tests put stand-ins
// there). A maker returns a view that was built (its Create answered
// nonzero), not yet added to the display, or null.

#include "ui/PanePtr.h"

class CDisplay;
class CIniFile;
class CPane;
class ChallengeClass;
class ScenarioClass;

class CChallengeViews {
public:
    enum ViewIds : int {
        kTutorialViewId = 5010,
        kGameViewId = 5020,
        kDrillViewId = 5030,
        kPuzzleViewId = 5040,
        kTestViewId = 5050,
        kProblemViewId = 5060,
    };
    static constexpr int kSlots = 5;

    // Makes a challenge view as the child `parent` hears under `id`, built
    // for the challenge; null when it cannot be built.
    using Maker = CPane *(*)(CDisplay *display, CPane *parent, int id, ScenarioClass *scenario,
                             ChallengeClass *challenge, CIniFile *mapIni);
    static void SetMaker(int kind, Maker maker);
    static Maker GetMaker(int kind);
    // The id of slot 0-4 (tutorial, problem, game, drill, puzzle); 0 past them.
    static int IdAt(int slot);
    // The id of the view that plays a challenge of `kind`; 0 for a kind
    // played without one (a story, the store, a question).
    static int IdOfKind(int kind);

    // The views are children of `owner`, on the display.
    CChallengeViews(CDisplay *display, CPane *owner);
    ~CChallengeViews();
    CChallengeViews(const CChallengeViews &) = delete;
    CChallengeViews &operator=(const CChallengeViews &) = delete;

    // The view for the challenge's kind, made in its slot in place of the
    // slot's last view and added to the display; null, logged, when the
    // kind has no view or its maker made none.
    CPane *Start(ChallengeClass *challenge, ScenarioClass *scenario, CIniFile *mapIni);
    // The developers' test view, added to the display; null when it cannot
    // be built.
    CPane *StartTestView();
    // The view under `id`, test view included; null when none runs there.
    CPane *View(int id) const;
    // Takes the view under `id` off the screen.
    void Delete(int id);
    void DeleteAll();

private:
    PanePtr<CPane> &Slot(int id);

    CDisplay *m_display;
    CPane *m_owner;
    PanePtr<CPane> m_views[kSlots]; // on the display
    PanePtr<CPane> m_testView;      // on the display
};
