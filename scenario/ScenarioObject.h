#pragma once

// The named objects of an adventure chapter and the small records they
// share.
//
//   ScenarioObjectClass      nickname, display name, index in its array
//     ArtifactClass, QuestClass
//     ScenarioNodeClass      the texts shown for a location or a challenge
//       LocationClass, ChallengeClass (and its kinds)
//
// Texts are absent (null) until given; an absent text and an empty one are
// different, and both survive saving. Objects refer to each other by pointer
// in memory and by index in saved files; the scenario owns them all.

#include "chess/TaggedString.h"
#include "scenario/SaveChunks.h"

class ChallengeClass;
class LocationClass;

class ScenarioObjectClass {
public:
    ScenarioObjectClass() = default;
    ScenarioObjectClass(ScenarioObjectClass const &) = delete;
    ScenarioObjectClass &operator=(ScenarioObjectClass const &) = delete;
    virtual ~ScenarioObjectClass() = default;

    // The object's record in a saved adventure; the base writes the object
    // part (nickname, display name, index).
    virtual void Save(ChunkWriter &out) const { SaveObjectPart(out); }
    virtual int Size() const { return ObjectPartSize(); }
    virtual int Load(ChunkReader &in) { return LoadObjectPart(in); }

    char const *GetNickname() const { return nickname.Get(); }
    char const *GetDisplayName() const { return displayName.Get(); }
    int GetIndex() const { return index; }
    void SetIndex(int position) { index = position; }

    TaggedStringClass nickname;    // the name in the script, in triggers and in the map INI
    TaggedStringClass displayName; // the name shown
    int index = -1;                // position in the scenario's array

protected:
    void SaveObjectPart(ChunkWriter &out) const;
    int ObjectPartSize() const;
    int LoadObjectPart(ChunkReader &in);
};

// The texts of a location or a challenge. Each pair holds the normal text and
// the one shown when the player may not enter.
class ScenarioNodeClass : public ScenarioObjectClass {
public:
    int Load(ChunkReader &in) override { return LoadNodePart(in); }
    virtual void SaveChunk(ChunkWriter &out) const { SaveNodePart(out); }
    virtual int ChunkSize() const { return NodePartSize(); }

    TaggedStringClass description, noEntryDescription;
    TaggedStringClass flavorText, noEntryFlavorText;
    TaggedStringClass rollOverText, noEntryRollOverText;
    TaggedStringClass challengeArt;
    TaggedStringClass rewardText;
    TaggedStringClass failureText;

protected:
    void SaveNodePart(ChunkWriter &out) const;
    int NodePartSize() const;
    int LoadNodePart(ChunkReader &in);
};

// A reference to a location: a location's link to a neighbour, a
// challenge's home, the scenario's start.
class LinkClass {
public:
    void Save(ChunkWriter &out) const;
    // LLNK; the target itself is found again by the scenario's relinking.
    int Load(ChunkReader &in);

    LocationClass *GetTarget() const { return target; }

    TaggedStringClass targetName; // the target's nickname as the script gives it
    LocationClass *target = nullptr;
    int targetIndex = -1;
    int id = -1; // position in its location's list of links
    int open = 1;
    int distance = 100;
};

// A reference to a challenge by name (a location's default challenge).
class ChallengeRefClass {
public:
    TaggedStringClass name;
    ChallengeClass *challenge = nullptr;
    int index = -1;
};

// The index of an object for a saved file: -1 for none.
int IndexOf(ScenarioObjectClass const *object);
