#pragma once

// A place on the chapter's map: links to its neighbours, the challenge the
// player meets there, and the travel bookkeeping the scenario keeps for it.

#include "scenario/ScenarioList.h"
#include "scenario/ScenarioObject.h"

class InventoryClass;
class TriggerFiring;

class LocationClass : public ScenarioNodeClass {
public:
    // The texts shown for the location and its current challenge, for a player
    // holding `inventory`: the challenge's text when it admits the player (its
    // no-entry text when not), the location's own when the challenge has none.
    // Only an absent text falls back; an empty one is chosen and gives null.
    char const *GetDescription(InventoryClass const &inventory) const;
    char const *GetFlavorText(InventoryClass const &inventory) const;
    char const *GetRollOverText(InventoryClass const &inventory) const;

    // Appends a link to the named location (at most 1000 characters of it).
    LinkClass *AddLink(char const *targetName);
    // Fires the numbered set of the current challenge, when both exist.
    void FireIndexedTrigger(int number);
    void FireIndexedTrigger(int number, TriggerFiring &firing);
    void OpenLinks();
    // Current challenge back to the default one; not visited, not visible.
    void Reset();

    ChallengeClass *GetCurrentChallenge() const { return currentChallenge; }
    ChallengeClass *GetDefaultChallenge() const { return defaultChallenge.challenge; }
    int GetDistance() const { return distance; }
    LocationClass *GetPredecessor() const { return predecessor; }
    int IsVisited() const { return visited; }
    int IsVisible() const { return visible; }

    // LCTN: node part, LLST of links, default and current challenge indices,
    // distance, predecessor index, visited, visible.
    void SaveChunk(ChunkWriter &out) const override;
    int ChunkSize() const override;
    int Load(ChunkReader &in) override;

    ScenarioListClass<LinkClass> links;
    ChallengeRefClass defaultChallenge;
    ChallengeClass *currentChallenge = nullptr;
    int loadedCurrentChallenge = -1;
    int distance = -1; // from the last origin; -1 unreachable
    LocationClass *predecessor = nullptr;
    int loadedPredecessor = -1;
    int visited = 0;
    int visible = 0;
};
