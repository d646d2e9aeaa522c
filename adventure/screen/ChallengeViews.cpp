// The challenge views of the adventure screen (ChallengeViews.h).

#include "adventure/screen/ChallengeViews.h"

#include "app/AppLog.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "training/ChessDrillView.h"
#include "training/ChessProblemView.h"
#include "training/PuzzleView.h"
#include "training/TutorialView.h"
#include "views/ChessGameView.h"
#include "views/screens/TestView.h"

#include <new>
#include <type_traits>

namespace {

// Position i here is the slot number: the view held in m_views[i] is the one with the id
// kSlotIds[i]. Slot, View and IdAt rely on that pairing, and the order is not that of the id
// values: slot 1 is 5060, slot 2 is 5020.
constexpr int kSlotIds[CChallengeViews::kSlots] = {CChallengeViews::kTutorialViewId, CChallengeViews::kProblemViewId,
                                                   CChallengeViews::kGameViewId, CChallengeViews::kDrillViewId,
                                                   CChallengeViews::kPuzzleViewId};

// The static_cast below is unchecked, so `Challenge` must be the class that challenges of the kind
// really have; the pairing is made in g_makers. The tutorial and puzzle views are built from the
// scenario alone and never see `challenge`.
template <class View, class Challenge>
CPane *MakeView(CDisplay *display, CPane *parent, int id, ScenarioClass *scenario, ChallengeClass *challenge,
                CIniFile *mapIni)
{
    auto *view = new (std::nothrow) View(display);
    if (!view)
        return nullptr;
    view->SetParent(parent);
    view->SetId(id);
    int made = 0;
    if constexpr (std::is_same_v<View, CTutorialView> || std::is_same_v<View, CPuzzleView>)
        made = view->Create(scenario, mapIni);
    else
        made = view->Create(scenario, static_cast<Challenge *>(challenge), mapIni);
    // Nothing else owns the view yet, so a failed Create has to delete it here.
    if (!made) {
        delete view;
        return nullptr;
    }
    // Leaving a challenge gives it up and goes back to the map.
    if constexpr (std::is_base_of_v<CTacticalView, View>) {
        // CTacticalView's descendants alone are asked for Bar(); for other views the branch is not
        // compiled. An absent or empty string falls back to the English question.
        const char *question = CDisplay::GetString(IDS_ADVENTURE_LEAVECHALLENGE);
        view->Bar().SetExitQuestion(question && *question ? question
                                                          : "Give up this challenge and go back to the map?");
    }
    return view;
}

// Indexed by challenge kind, so the order must follow the kind values. The table is shared by
// every CChallengeViews, and a maker replaced through SetMaker stays replaced for all of them.
CChallengeViews::Maker g_makers[MultipleChoiceChallengeKind + 1] = {
    nullptr,
    MakeView<CChessGameView, ChallengeClass>,
    MakeView<CChessDrillView, DrillChallengeClass>,
    MakeView<CPuzzleView, ChallengeClass>,
    MakeView<CChessProblemView, ProblemChallengeClass>,
    MakeView<CTutorialView, ChallengeClass>,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

void CChallengeViews::SetMaker(int kind, Maker maker)
{
    if (kind > 0 && kind <= MultipleChoiceChallengeKind)
        g_makers[kind] = maker;
}

CChallengeViews::Maker CChallengeViews::GetMaker(int kind)
{
    return kind > 0 && kind <= MultipleChoiceChallengeKind ? g_makers[kind] : nullptr;
}

int CChallengeViews::IdAt(int slot) { return slot >= 0 && slot < kSlots ? kSlotIds[slot] : 0; }

int CChallengeViews::IdOfKind(int kind)
{
    switch (kind) {
    case GameChallengeKind: return kGameViewId;
    case DrillChallengeKind: return kDrillViewId;
    case PuzzleChallengeKind: return kPuzzleViewId;
    case ProblemChallengeKind: return kProblemViewId;
    case TutorialChallengeKind: return kTutorialViewId;
    default: return 0;
    }
}

CChallengeViews::CChallengeViews(CDisplay *display, CPane *owner) : m_display(display), m_owner(owner) {}

CChallengeViews::~CChallengeViews() { DeleteAll(); }

// An id outside the table lands on the test view's slot, so callers must be sure of the id first.
PanePtr<CPane> &CChallengeViews::Slot(int id)
{
    for (int i = 0; i < kSlots; ++i)
        if (kSlotIds[i] == id)
            return m_views[i];
    return m_testView;
}

CPane *CChallengeViews::View(int id) const
{
    for (int i = 0; i < kSlots; ++i)
        if (kSlotIds[i] == id)
            return m_views[i].get();
    return id == kTestViewId ? m_testView.get() : nullptr;
}

CPane *CChallengeViews::Start(ChallengeClass *challenge, ScenarioClass *scenario, CIniFile *mapIni)
{
    const int kind = challenge ? challenge->GetKind() : 0;
    // A null challenge counts as kind 0, which has no id. Without an id no maker is looked up,
    // even if SetMaker installed one for that kind.
    const int id = IdOfKind(kind);
    Maker maker = id ? GetMaker(kind) : nullptr;
    CPane *view = maker && m_display ? maker(m_display, m_owner, id, scenario, challenge, mapIni) : nullptr;
    if (!view) {
        VC_LOG_ERROR("the adventure's challenge view cannot be made",
                     {"Challenge", challenge && challenge->GetNickname() ? challenge->GetNickname() : ""},
                     {"Kind", kind}, {"View", id});
        return nullptr;
    }
    // The old view goes only once the new one exists, so a failed start leaves the slot as it was.
    // From the reset on, the slot owns the raw pointer the maker returned.
    Delete(id);
    Slot(id).reset(view);
    m_display->AddPane(view);
    return view;
}

CPane *CChallengeViews::StartTestView()
{
    if (!m_display)
        return nullptr;
    auto view = MakePane<CTestView>(m_display);
    // On failure the local pointer still holds the new view and lets go of it on return; the
    // running test view is untouched.
    if (!view->Create())
        return nullptr;
    view->SetParent(m_owner);
    view->SetId(kTestViewId);
    Delete(kTestViewId);
    m_testView = std::move(view);
    m_display->AddPane(m_testView.get());
    return m_testView.get();
}

void CChallengeViews::Delete(int id)
{
    // View answers null for an unknown id, which keeps such an id from reaching Slot and clearing
    // the test view.
    if (View(id))
        Slot(id).reset();
}

void CChallengeViews::DeleteAll()
{
    for (int id : kSlotIds)
        Delete(id);
    Delete(kTestViewId);
}
