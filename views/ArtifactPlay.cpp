// The adventure's artifacts, challenge box and place music in a challenge
// view (see the header).

#include "views/ArtifactPlay.h"

#include "app/IniFile.h"
#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "chess/ChessTypes.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "scenario/Artifact.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "views/ArtifactControl.h"
#include "views/TacticalView.h"

namespace {

constexpr const char *kCursorFile = "Interface\\Cursors\\cursor.txt";

} // namespace

// The view must not be null, and it must still be alive when the destructor takes the registration
// back.
CArtifactPlay::CArtifactPlay(CTacticalView *view) : m_artifactView(*view) { view->SetArtifactPlay(this); }

CArtifactPlay::~CArtifactPlay() { m_artifactView.SetArtifactPlay(nullptr); }

// The scenario is not stored here but read from the artifact control, so it is null until
// ShowArtifact has given the control one. The whole artifact mode depends on that call.
ScenarioClass *CArtifactPlay::ArtifactScenario() const
{
    CArtifactControl *control = m_artifactView.ArtifactControl();
    return control ? control->Scenario() : nullptr;
}

// ---- the room ---------------------------------------------------------------------------------------------

void CArtifactPlay::BuildRoom(const char *section, CChessModel *model, ScenarioClass *scenario, CIniFile *locationIni,
                              const char *defaultBackdrop, int playerColour)
{
    // defaultBackdrop must not be null, as it is copied into a string here. It stays in force when
    // there is no place, no INI or no "Background" entry.
    std::string backdrop = defaultBackdrop;
    LocationClass *location = scenario ? scenario->GetCurrentLocation() : nullptr;
    const char *nickname = location ? location->GetNickname() : nullptr;
    if (locationIni && nickname)
        backdrop = locationIni->GetString(nickname, "Background", defaultBackdrop);
    CTacticalView &view = m_artifactView;
    view.Settings().ShareViewMode(kBoardKindSection);
    view.SetViewSettings(section, CTacticalViewSettings::kNotRead, nullptr, nullptr, nullptr);
    // White clears the flag explicitly, so a board turned for an earlier game with black does not
    // stay turned.
    if (playerColour == chess::kWhite || playerColour == chess::kBlack)
        view.Settings().SetWhiteOnTopFlag(playerColour == chess::kBlack);
    view.CreateBoard(model);
    // The mode is asked for only after the settings are in place. On the flat board a backdrop
    // "Hall" is looked up as "Hall_noboard".
    if (view.Settings().GetViewMode() == CTacticalViewSettings::k2d)
        backdrop += "_noboard";
    if (!view.LoadBackdrop(backdrop.c_str())) {
        view.Settings().CycleBackdrop(1); // a name not in the catalogue steps to its first
        view.LoadBackdrop(nullptr);
    }
    view.CreatePanel("TacticalPanel");
}

// The current challenge goes before the challenge of the place, which is used only when there is
// no current one.
int CArtifactPlay::CreateChallengeBox(ScenarioClass *scenario)
{
    const char *text = nullptr;
    if (scenario) {
        ChallengeClass *challenge = scenario->GetCurrentChallenge();
        if (!challenge)
            challenge = scenario->GetLocationChallenge();
        text = challenge ? challenge->GetDescription(scenario->GetPlayerInventory()) : nullptr;
    }
    // Two empty cases are kept apart: no scenario passes null, while a scenario without a
    // description passes an empty text.
    return m_artifactView.Windows().CreateChallengeBox(scenario ? (text ? text : "") : nullptr);
}

// The place's nickname is the section name; without a scenario, an INI, a place or a nickname the
// result is 0 and no music is loaded.
int CArtifactPlay::LoadMusic(ScenarioClass *scenario, CIniFile *ini)
{
    if (!scenario || !ini)
        return 0;
    LocationClass *location = scenario->GetCurrentLocation();
    const char *section = location ? location->GetNickname() : nullptr;
    return section ? m_artifactView.Music().LoadPlace(ini, section) : 0;
}

// ---- the artifact mode ------------------------------------------------------------------------------------

void CArtifactPlay::PlayArtifactSound(int type)
{
    // Indexed by artifact type, so the order must match the type values: 4 plays "Takeback", while
    // 5 has no sound. A new type needs an entry here and a higher limit in the check below.
    static const char *const kSounds[] = {nullptr,        "Clock",      "Slayer",     "Hint",
                                          "Takeback",     nullptr,      "Trapdoor",   "Polymorph",
                                          "Resurrection", "Hyperspace", "Earthquake", "Befuddle"};
    if (type >= 1 && type <= 11 && kSounds[type])
        m_artifactView.PlayViewSound(kSounds[type]);
}

void CArtifactPlay::SelectArtifact(int index, int)
{
    // An earlier choice is dropped first, so that its first square or an armed befuddle cannot
    // carry over into the new one.
    EndArtifactMode(0, 1);
    ScenarioClass *scenario = ArtifactScenario();
    ArtifactClass *artifact = scenario ? scenario->GetArtifact(index) : nullptr;
    if (!artifact)
        return;
    if (m_artifactView.Root())
        m_artifactView.Root()->LoadCursor("cursor2", kCursorFile);
    // The cursor to go back to when the mode ends, not the one shown now.
    m_artifactCursor = "cursor1";
    int r = 0;
    switch (artifact->GetType()) {
    case BlowUpArtifact:
    case Eye4EyeArtifact:
    case TrapdoorArtifact:
    case PolymorphArtifact:
    case ResurrectionArtifact:
        // The index is set before the targets are shown, because that call may end the mode and
        // reset it to -1. Set afterwards, it would leave an artifact pending in a mode that is
        // already over.
        m_pendingArtifact = index;
        ShowArtifactTargets(artifact);
        return;
    case MoveHintArtifact:
        // The result is ignored and nothing is spent here: the index stays pending, and it is left
        // to the view to consume the artifact.
        m_pendingArtifact = index;
        UseMoveHintArtifact();
        return;
    case BefuddleArtifact:
        m_pendingArtifact = index;
        // Nothing is spent yet; the flag and the index stay set until the mode ends.
        m_befuddleArmed = 1;
        PlayArtifactSound(BefuddleArtifact);
        return;
    case TimeSlowerArtifact: r = UseTimeSlowerArtifact(index); break;
    case TakebackArtifact: r = UseTakebackArtifact(index); break;
    case HyperspaceArtifact: r = UseHyperspaceArtifact(index); break;
    case EarthquakeArtifact: r = UseEarthquakeArtifact(index); break;
    case AutoWinArtifact: r = UseAutoWinArtifact(index); break;
    default: r = ShowArtifactRefused(); break;
    }
    // The remaining types finish at once: a result of 1 spends the artifact, 0 ends the mode and
    // leaves the count alone.
    if (r)
        ConsumeArtifact(index);
    else
        EndArtifactMode(1, 1);
}

void CArtifactPlay::OnArtifactTarget(int square, int value)
{
    ScenarioClass *scenario = ArtifactScenario();
    ArtifactClass *artifact = scenario ? scenario->GetArtifact(m_pendingArtifact) : nullptr;
    // A square that is no target is ignored and the mode stays on, so the player can pick another.
    if (!artifact || !IsArtifactTarget(artifact, square, value))
        return;
    int r = 0;
    switch (artifact->GetType()) {
    case BlowUpArtifact: r = UseBlowUpArtifact(m_pendingArtifact, square); break;
    case Eye4EyeArtifact:
        // This artifact needs two squares. If 12 is picked first, it is stored and the mode goes
        // on; picking 52 then calls the operation with 52, and the view finds 12 in
        // m_firstTargetSquare.
        if (m_firstTargetSquare == -1) {
            m_firstTargetSquare = square;
            return;
        }
        r = UseEye4EyeArtifact(m_pendingArtifact, square);
        break;
    case TrapdoorArtifact: r = UseTrapdoorArtifact(m_pendingArtifact, square); break;
    case PolymorphArtifact: r = UsePolymorphArtifact(m_pendingArtifact, square); break;
    case ResurrectionArtifact: r = UseResurrectionArtifact(m_pendingArtifact, square); break;
    default: EndArtifactMode(1, 1); return;
    }
    if (r)
        ConsumeArtifact(m_pendingArtifact);
    else
        EndArtifactMode(1, 1);
}

void CArtifactPlay::ConsumeArtifact(int index)
{
    ScenarioClass *scenario = ArtifactScenario();
    ArtifactClass *artifact = scenario ? scenario->GetArtifact(index) : nullptr;
    // The type is read before the artifact is spent, so the choice below does not depend on what
    // the scenario returns afterwards.
    const int type = artifact ? artifact->GetType() : -1;
    SpendArtifact(index);
    // A move hint keeps its marks on the board, since clearing them here would wipe the hint as
    // soon as it is paid for.
    EndArtifactMode(1, type == MoveHintArtifact ? 0 : 1);
}

void CArtifactPlay::SpendArtifact(int index)
{
    ScenarioClass *scenario = ArtifactScenario();
    ArtifactClass *artifact = scenario ? scenario->GetArtifact(index) : nullptr;
    // The order matters: the sound needs the artifact's type, the scenario then lowers the count,
    // and the control is refreshed last so that it shows the new count or moves on to another
    // artifact.
    if (artifact)
        PlayArtifactSound(artifact->GetType());
    if (scenario)
        scenario->UseArtifact(index);
    if (CArtifactControl *control = m_artifactView.ArtifactControl())
        control->ShowArtifact(scenario);
}

// The pending index, the first square and the befuddle flag are reset on every call; only the
// marks and the cursor are optional. Returns 1 when the cursor was asked back, otherwise 0.
int CArtifactPlay::EndArtifactMode(int restoreCursor, int clearMarks)
{
    CBoardControl *board = m_artifactView.Board();
    if (clearMarks && board && board->GetOverlay())
        board->GetOverlay()->ClearAllGhosts();
    m_befuddleArmed = 0;
    m_pendingArtifact = -1;
    m_firstTargetSquare = -1;
    if (!restoreCursor)
        return 0;
    if (m_artifactView.Root())
        m_artifactView.Root()->LoadCursor(m_artifactCursor.empty() ? "cursor1" : m_artifactCursor.c_str(), kCursorFile);
    return 1;
}

// Without an override the mode is over before the message appears, so no later click on the board
// finds a pending artifact.
int CArtifactPlay::ShowArtifactTargets(ArtifactClass *)
{
    EndArtifactMode(1, 1);
    return ShowArtifactRefused();
}

// No square counts as a target by default, so OnArtifactTarget stops before its switch unless the
// view overrides this.
int CArtifactPlay::IsArtifactTarget(ArtifactClass *, int, int) { return 0; }

// The 0 is what the Use operations return for "not used", so they can return this call directly
// and the artifact is not spent.
int CArtifactPlay::ShowArtifactRefused()
{
    if (m_artifactView.Root())
        m_artifactView.Root()->ShowMessageBox(&m_artifactView, CDisplay::GetString(IDS_ARTIFACT_REFUSED), nullptr,
                                              CMessageBox::kOk, CMessageBox::kNoNotify);
    return 0;
}

int CArtifactPlay::ShowArtifactFailed()
{
    if (m_artifactView.Root())
        m_artifactView.Root()->ShowMessageBox(&m_artifactView, CDisplay::GetString(IDS_ARTIFACT_FIZZLES), nullptr,
                                              CMessageBox::kOk, CMessageBox::kNoNotify);
    return 0;
}

// Meant to run while the artifact is already pending, since finding no target ends the mode from
// here.
void CArtifactPlay::MarkArtifactTargets(const ChessBoardClass *current, const ChessBoardClass *start,
                                        ArtifactClass *artifact, int colour)
{
    if (!artifact || !current || !start)
        return;
    CBoardControl *board = m_artifactView.Board();
    CBoardOverlay *overlay = board ? board->GetOverlay() : nullptr;
    if (overlay)
        overlay->Reset();
    int marked = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (artifact->CanApplyAt(static_cast<unsigned char>(row * 16 + col), *current, *start,
                                     static_cast<unsigned char>(colour))) {
                // Counted even without an overlay, so a missing overlay does not look like a lack
                // of targets.
                ++marked;
                if (overlay)
                    overlay->SetGhost(row * 8 + col, 0xff00);
            }
    if (marked == 0) {
        EndArtifactMode(1, 1);
        ShowArtifactRefused();
    }
}
