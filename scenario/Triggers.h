#pragma once

// How a scenario changes as the player acts. A challenge has four trigger
// sets (success, failure, reject, arrival at its location) and up to ten
// numbered sets that other challenges' remote triggers fire. Firing a set
// activates challenges at their locations, opens and closes links, fires
// remote sets, marks graphic events for the map to play, and shows, hides,
// completes or reopens quests, in that order.
//
// Remote triggers can name each other in a circle. Firing stops at a set
// that is already firing, at a nesting depth of kMaxDepth and after
// kMaxFirings sets in one chain, each time with a warning in the log.

#include "chess/TaggedString.h"
#include "scenario/SaveChunks.h"
#include "scenario/ScenarioList.h"

class ChallengeClass;
class LinkClass;
class LocationClass;
class QuestClass;
class ScenarioClass;

// A named event the map plays (a door opening, fireworks). Pending once a
// trigger marked it, played once the screen took it.
class GraphicEventClass {
public:
    void Save(ChunkWriter &out) const;
    int Size() const;
    int Load(ChunkReader &in);

    char const *GetName() const { return name.Get(); }

    TaggedStringClass name;
    int pending = 0;
    int played = 0;
};

class LinkTriggerClass {
public:
    LinkClass *link = nullptr;
    int locationIndex = -1; // the location the link leaves from
    int linkIndex = -1;     // the link's position in that location's list
    TaggedStringClass text; // "Location:Location" as the script wrote it
    int open = 1;
};

class NewChallengeTriggerClass {
public:
    ChallengeClass *challenge = nullptr;
    int challengeIndex = -1;
    TaggedStringClass text; // "Location:Challenge"
};

class RemoteTriggerClass {
public:
    LocationClass *location = nullptr;
    int locationIndex = -1;
    TaggedStringClass text; // the location's nickname
    int number = 0;         // which numbered set of that location's current challenge
};

class GraphicEventTriggerClass {
public:
    TaggedStringClass name;
    GraphicEventClass *event = nullptr;
    int eventIndex = -1;
};

enum QuestAction { QuestMakeVisible = 1, QuestMakeInvisible = 2, QuestMakeComplete = 3, QuestMakeIncomplete = 4 };

class QuestTriggerClass {
public:
    TaggedStringClass name;
    QuestClass *quest = nullptr;
    int questIndex = -1;
    int action = 0;
};

// One chain of firings: what stops remote triggers that name each other.
class TriggerFiring {
public:
    int depth = 0;
    int firings = 0;
    bool warned = false; // one warning per chain
};

class TriggerSetClass {
public:
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxFirings = 1000;

    // Performs the set (a fresh chain).
    void Fire();
    void Fire(TriggerFiring &firing);
    int IsEmpty() const;

    // Entries find their objects again from the indices read from a file.
    // 0, or kIndexFailure for an index outside the scenario's arrays (a link
    // position beyond its location's list only leaves the entry without a link).
    int Relink(ScenarioClass &scenario);

    // TRIG: five lists (LKTG, CHTG, RMTG, GETG, QTTG).
    void Save(ChunkWriter &out) const;
    int Size() const;
    int Load(ChunkReader &in);

    ScenarioListClass<LinkTriggerClass> links;
    ScenarioListClass<NewChallengeTriggerClass> newChallenges;
    ScenarioListClass<RemoteTriggerClass> remotes;
    ScenarioListClass<GraphicEventTriggerClass> graphicEvents;
    ScenarioListClass<QuestTriggerClass> quests;

private:
    bool firing_ = false;
};
