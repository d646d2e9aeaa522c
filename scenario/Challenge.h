#pragma once

// A challenge at a location: what the player must hold to enter it, what it
// costs, stakes and pays, the goals and limits of an attempt, the triggers it
// fires, and how it judges an attempt. The kinds (game, drill, puzzle, ...)
// derive from ChallengeClass and say which view plays them.

#include "scenario/Inventory.h"
#include "scenario/ScenarioObject.h"
#include "scenario/Triggers.h"

#include <memory>

class ChallengeProgressClass;
class ScenarioClass;

// Which view plays a challenge.
enum ChallengeKind {
    NoChallengeKind = 0, // the two abstract classes
    GameChallengeKind = 1,
    DrillChallengeKind = 2,
    PuzzleChallengeKind = 3,
    ProblemChallengeKind = 4,
    TutorialChallengeKind = 5,
    SignpostChallengeKind = 6,
    StoreChallengeKind = 7,
    MultipleChoiceChallengeKind = 8,
};

// What a challenge writes into a saved adventure, and what the reader builds from.
enum ChallengeSaveType {
    NoSaveType = 0,
    GameSaveType = 1,
    StudySaveType = 2,
    DrillSaveType = 3,
    PuzzleSaveType = 4,
    ProblemSaveType = 5,
    TutorialSaveType = 6,
    SignpostSaveType = 7,
    StoreSaveType = 8,
    MultipleChoiceSaveType = 9,
};

// The verdict on an attempt: 0 goes on, 2-11 passed, the rest failed.
enum ChallengeResult {
    ChallengeGoesOn = 0,
    ChallengeEndedByView = 1,
    ChallengeFinished = 2,
    ChallengeProblemSolved = 3,
    ChallengeBoardMatched = 4,
    ChallengePuzzleSolved = 5,
    ChallengeRightAnswer = 6,
    ChallengePointsReached = 7,
    ChallengeTutorialPassed = 8,
    ChallengeDrillPassed = 9,
    ChallengeOpponentMated = 10,
    ChallengeRetinueReduced = 11,
    ChallengeGivenUp = 12,
    ChallengeTooSlow = 13,
    ChallengeTooManyMoves = 14,
    ChallengeTooFewPoints = 15,
    ChallengeWrongMove = 16,
    ChallengeBoardDiffers = 17,
    ChallengePuzzleUnsolved = 18,
    ChallengeWrongAnswer = 19,
    ChallengeNoAnswer = 20,
    ChallengeStalemate = 21,
    ChallengeFiftyMoveDraw = 22,
    ChallengeRepetitionDraw = 23,
    ChallengePlayerMated = 24,
};

inline bool IsChallengePassed(int result) { return result >= ChallengeFinished && result <= ChallengeRetinueReduced; }

class ChallengeClass : public ScenarioNodeClass {
public:
    static constexpr int kIndexedTriggers = 10;

    ChallengeClass();
    ~ChallengeClass() override;

    virtual int IsChallenge() const { return 1; }
    // The inventory holds at least EntryRestrictMin, Ante and EntryCost and at most EntryRestrictMax.
    virtual int CanEnter(InventoryClass const &inventory) const;
    // Whether the scenario's artifact of that index may be used in this challenge.
    virtual int CanUseArtifact(int artifactIndex, ScenarioClass const &scenario) const;
    virtual ChallengeKind GetKind() const { return NoChallengeKind; }
    virtual int GetRepeats() const { return repeats; }
    virtual int GetTargetSeconds() const { return target.seconds; }
    virtual int IsFinalBoss() const { return finalBoss; }
    virtual int IsAutoEnter() const { return autoEnter; }
    // Judges an attempt; changes neither the challenge nor the record.
    virtual ChallengeResult Evaluate(ChallengeProgressClass const &progress) const;
    virtual ChallengeSaveType GetSaveType() const { return NoSaveType; }
    // The kind's own data at the end of its saved record.
    virtual void SaveExtra(ChunkWriter &) const {}
    virtual int ExtraSize() const { return 0; }
    virtual int LoadExtra(ChunkReader &) { return 0; }

    // The challenge's text, or its location's when the challenge has none; an empty text gives null.
    char const *GetRewardText() const;
    char const *GetFailureText() const;
    // The challenge's picture name, or its location's when absent, as stored.
    char const *GetChallengeArt() const;
    LocationClass *GetLocation() const { return location.target; }
    char const *GetDescription(InventoryClass const &inventory) const;

    // The numbered trigger set, null when the script never named it.
    TriggerSetClass *GetIndexedTrigger(int number) const;
    // The same, made on first use; null for a number outside 0-9.
    TriggerSetClass *MakeIndexedTrigger(int number);

    // CHAL after its tag, size and save type (the scenario reads those to
    // choose the class).
    void SaveChunk(ChunkWriter &out) const override;
    int ChunkSize() const override;
    int Load(ChunkReader &in) override;

    InventoryClass entryRestrictMin{-1};
    InventoryClass entryRestrictMax{-1};
    InventoryClass ante;
    InventoryClass entryCost;
    ChallengeTargetClass target;
    InventoryClass reward;
    InventoryClass maxInventory{-1};
    int repeats = 1;
    int autoEnter = 0;
    int finalBoss = 0;
    TaggedStringClass hint;
    TriggerSetClass successTriggers;
    TriggerSetClass failureTriggers;
    TriggerSetClass rejectTriggers;
    TriggerSetClass locationTriggers;
    std::unique_ptr<TriggerSetClass> indexedTriggers[kIndexedTriggers];
    LinkClass location;

protected:
    // The checks every kind makes first: points goal, given up, seconds and
    // moves limits, finished.
    ChallengeResult BaseTest(ChallengeProgressClass const &progress) const;
    // Artifact types this kind allows, as bits 1 << type.
    virtual unsigned AllowedArtifactTypes() const { return 0; }
};

// Bits for AllowedArtifactTypes.
constexpr unsigned ArtifactBits(std::initializer_list<int> types)
{
    unsigned bits = 0;
    for (int type : types)
        bits |= 1u << type;
    return bits;
}

// A new challenge of a save type with its defaults; null for a type outside 1-9.
ChallengeClass *CreateChallenge(int saveType);
