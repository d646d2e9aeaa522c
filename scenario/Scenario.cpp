#include "scenario/Scenario.h"

#include "chess/ChessTypes.h"
#include "chess/StringUtil.h"
#include "scenario/Artifact.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/Triggers.h"

#include <climits>

PlayerStateClass::PlayerStateClass() { inventory.retinue[chess::kKing] = 1; }

namespace {

// A statistic counts up; a value read from a file may already stand at the top.
void CountOne(int &statistic)
{
    if (statistic < INT_MAX)
        ++statistic;
}

} // namespace

ScenarioClass::ScenarioClass() = default;
ScenarioClass::~ScenarioClass() = default;

// ---- Building -------------------------------------------------------------------------

namespace {

template <class T> int Add(std::unique_ptr<T> *slots, int &count, int limit, T *object)
{
    if (!object || count >= limit)
        return 0;
    object->SetIndex(count);
    slots[count++].reset(object);
    return 1;
}

template <class T> T *Find(std::unique_ptr<T> const *slots, int count, char const *nickname)
{
    if (!nickname)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (slots[i]->GetNickname() && StringUtilClass::StringsMatchNoCase(slots[i]->GetNickname(), nickname))
            return slots[i].get();
    return nullptr;
}

template <class T> T *At(std::unique_ptr<T> const *slots, int count, int index)
{
    return index >= 0 && index < count ? slots[index].get() : nullptr;
}

} // namespace

int ScenarioClass::AddChallenge(ChallengeClass *c) { return Add(challenges_, challengeCount_, kMaxChallenges, c); }
int ScenarioClass::AddLocation(LocationClass *l) { return Add(locations_, locationCount_, kMaxLocations, l); }
int ScenarioClass::AddArtifact(ArtifactClass *a) { return Add(artifacts_, artifactCount_, kMaxArtifacts, a); }
int ScenarioClass::AddQuest(QuestClass *q) { return Add(quests_, questCount_, kMaxQuests, q); }

ChallengeClass *ScenarioClass::FindChallenge(char const *n) const { return Find(challenges_, challengeCount_, n); }
LocationClass *ScenarioClass::FindLocation(char const *n) const { return Find(locations_, locationCount_, n); }
ArtifactClass *ScenarioClass::FindArtifact(char const *n) const { return Find(artifacts_, artifactCount_, n); }
QuestClass *ScenarioClass::FindQuest(char const *n) const { return Find(quests_, questCount_, n); }

ChallengeClass *ScenarioClass::GetChallenge(int i) const { return At(challenges_, challengeCount_, i); }
LocationClass *ScenarioClass::GetLocation(int i) const { return At(locations_, locationCount_, i); }
ArtifactClass *ScenarioClass::GetArtifact(int i) const { return At(artifacts_, artifactCount_, i); }
QuestClass *ScenarioClass::GetQuest(int i) const { return At(quests_, questCount_, i); }
GraphicEventClass *ScenarioClass::GetGraphicEvent(int i) const { return At(graphicEvents_, graphicEventCount_, i); }

GraphicEventClass *ScenarioClass::FindOrAddGraphicEvent(char const *eventName, int *index)
{
    if (index)
        *index = -1;
    if (!eventName)
        return nullptr;
    for (int i = 0; i < graphicEventCount_; ++i) {
        char const *known = graphicEvents_[i]->GetName();
        if (known && StringUtilClass::StringsMatchNoCase(known, eventName)) {
            if (index)
                *index = i;
            return graphicEvents_[i].get();
        }
    }
    if (graphicEventCount_ >= kMaxGraphicEvents)
        return nullptr;
    auto event = std::make_unique<GraphicEventClass>();
    event->name.Assign(eventName, 1000);
    if (index)
        *index = graphicEventCount_;
    graphicEvents_[graphicEventCount_] = std::move(event);
    return graphicEvents_[graphicEventCount_++].get();
}

void ScenarioClass::Finalize()
{
    for (int i = 0; i < locationCount_; ++i)
        locations_[i]->Reset();
    player_.currentLocation = start.target;
    if (LocationClass *here = player_.currentLocation) {
        here->visited = 1;
        if (ChallengeClass *challenge = here->currentChallenge)
            challenge->locationTriggers.Fire();
    }
    completed = 0;
    ComputeDistances(player_.currentLocation);
    UpdateVisibility();
}

// ---- Queries ---------------------------------------------------------------------------

int ScenarioClass::GetArtifactHeld(int index) const
{
    return index >= 0 && index < artifactCount_ ? player_.inventory.artifacts[index] : 0;
}

ChallengeClass *ScenarioClass::GetLocationChallenge() const
{
    return player_.currentLocation ? player_.currentLocation->currentChallenge : nullptr;
}

int ScenarioClass::CanEnterCurrentChallenge() const
{
    ChallengeClass const *challenge = GetLocationChallenge();
    return challenge ? challenge->CanEnter(player_.inventory) : 0;
}

// ---- Travel --------------------------------------------------------------------------------

void ScenarioClass::ComputeDistances(LocationClass *from)
{
    if (!from)
        return;
    for (int i = 0; i < locationCount_; ++i) {
        locations_[i]->distance = -1;
        locations_[i]->predecessor = nullptr;
    }
    from->distance = 0;
    // Each pass settles the nearest location not yet reached over open links;
    // ties go to the candidate met first.
    for (;;) {
        long long best = 999999;
        LocationClass *candidate = nullptr, *reachedFrom = nullptr;
        for (int i = 0; i < locationCount_; ++i) {
            LocationClass *location = locations_[i].get();
            if (location->distance < 0)
                continue;
            for (LinkClass const *link : location->links) {
                LocationClass *target = link->target;
                if (!link->open || !target || target->distance != -1)
                    continue;
                long long d = static_cast<long long>(location->distance) + link->distance;
                if (d < best) {
                    best = d;
                    candidate = target;
                    reachedFrom = location;
                }
            }
        }
        if (!candidate)
            return;
        // A distance the script made negative would read as "unreachable".
        candidate->distance = best < 0 ? 0 : static_cast<int>(best);
        candidate->predecessor = reachedFrom;
    }
}

void ScenarioClass::UpdateVisibility()
{
    for (int i = 0; i < locationCount_; ++i) {
        LocationClass *location = locations_[i].get();
        if (location->visited || (location->distance >= 0 && location->distance < 150))
            location->visible = 1;
    }
}

int ScenarioClass::EnterLocation(int index)
{
    LocationClass *location = GetLocation(index);
    if (!location)
        return 0;
    if (location->distance > 0)
        player_.distanceTravelled = SaturatingAdd(player_.distanceTravelled, location->distance);
    player_.currentLocation = location;
    if (ChallengeClass *challenge = location->currentChallenge)
        challenge->locationTriggers.Fire();
    location->visited = 1;
    CountOne(player_.locationsVisited);
    ComputeDistances(location);
    UpdateVisibility();
    return 1;
}

int ScenarioClass::ComputeDistancesFrom(int index)
{
    LocationClass *location = GetLocation(index);
    if (!location)
        return 0;
    ComputeDistances(location);
    return 1;
}

void ScenarioClass::RevealPathTo(int index)
{
    // The chain is at most as long as there are locations, whatever the predecessors say.
    LocationClass *location = GetLocation(index);
    for (int steps = 0; location && steps <= locationCount_; ++steps) {
        location->visible = 1;
        location = location->predecessor;
    }
}

void ScenarioClass::OpenAllLinks()
{
    for (int i = 0; i < locationCount_; ++i)
        locations_[i]->OpenLinks();
}

// ---- Challenges ----------------------------------------------------------------------------

int ScenarioClass::AcceptChallenge()
{
    LocationClass *location = player_.currentLocation;
    if (!location)
        return 0;
    for (int i = 0; i < InventoryClass::kArtifacts; ++i)
        player_.artifactSnapshot[i] = player_.inventory.artifacts[i];
    player_.currentChallenge = location->currentChallenge;
    ChallengeClass *challenge = player_.currentChallenge;
    if (!challenge)
        return 1;
    player_.inventory.Subtract(challenge->entryCost);
    if (challenge->GetKind() != SignpostChallengeKind)
        CountOne(player_.challengesEntered);
    return 1;
}

void ScenarioClass::DeclineChallenge()
{
    if (ChallengeClass *challenge = GetLocationChallenge()) {
        challenge->rejectTriggers.Fire();
        // A reject trigger may open or close links: the map needs fresh distances.
        ComputeDistances(player_.currentLocation);
        UpdateVisibility();
    }
}

void ScenarioClass::FinishChallenge(int success)
{
    if (ChallengeClass *challenge = player_.currentChallenge) {
        if (challenge->GetSaveType() != StoreSaveType) {
            for (int i = 0; i < artifactCount_; ++i) {
                int mulligan = artifacts_[i]->autoMulligan;
                if (mulligan == 2 || (mulligan == 1 && !success))
                    player_.inventory.artifacts[i] = player_.artifactSnapshot[i];
            }
        }
        if (success) {
            player_.inventory.Add(challenge->reward);
            player_.inventory.ClipTo(challenge->maxInventory);
            challenge->successTriggers.Fire();
            if (challenge->IsFinalBoss())
                completed = 1;
        } else {
            player_.inventory.Subtract(challenge->ante);
            challenge->failureTriggers.Fire();
            switch (challenge->GetKind()) {
            case GameChallengeKind:
            case DrillChallengeKind:
            case PuzzleChallengeKind:
            case ProblemChallengeKind:
            case MultipleChoiceChallengeKind: CountOne(player_.challengesLost); break;
            default:
                if (challenge->target.HasGoal())
                    CountOne(player_.challengesLost);
                break;
            }
        }
    }
    ComputeDistances(player_.currentLocation);
    UpdateVisibility();
    player_.currentChallenge = nullptr;
}

int ScenarioClass::UseArtifact(int index)
{
    if (GetArtifactHeld(index) <= 0)
        return 0;
    --player_.inventory.artifacts[index];
    CountOne(player_.artifactsUsed);
    return 1;
}

// ---- Graphic events -------------------------------------------------------------------------

char const *ScenarioClass::PopPendingGraphicEvent()
{
    for (int i = 0; i < graphicEventCount_; ++i) {
        GraphicEventClass *event = graphicEvents_[i].get();
        if (event->pending) {
            event->pending = 0;
            event->played = 1;
            return event->GetName() ? event->GetName() : "";
        }
    }
    return nullptr;
}

char const *ScenarioClass::FirstPlayedGraphicEvent()
{
    replayCursor_ = -1;
    return NextPlayedGraphicEvent();
}

char const *ScenarioClass::NextPlayedGraphicEvent()
{
    while (++replayCursor_ < graphicEventCount_)
        if (graphicEvents_[replayCursor_]->played)
            return graphicEvents_[replayCursor_]->GetName() ? graphicEvents_[replayCursor_]->GetName() : "";
    replayCursor_ = graphicEventCount_;
    return nullptr;
}
