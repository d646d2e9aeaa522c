#pragma once

// The challenge kinds that need no board: the signpost (a text to read), the
// drill, the tutorial and the store.

#include "scenario/Challenge.h"

class ExchangeClass;

class SignpostChallengeClass : public ChallengeClass {
public:
    ChallengeKind GetKind() const override { return SignpostChallengeKind; }
    ChallengeSaveType GetSaveType() const override { return SignpostSaveType; }
    void SaveExtra(ChunkWriter &out) const override;
    int ExtraSize() const override;
    int LoadExtra(ChunkReader &in) override;

    TaggedStringClass text;
};

enum DrillKind {
    NoDrill = 0,
    FindMatein2Drill = 1,
    FindMatein1Drill = 2,
    FindHungPieceDrill = 3,
    AvertMateDrill = 4,
    EasyFindMatein2Drill = 5,
    EasyFindMatein1Drill = 6,
    EasyFindHungPieceDrill = 7,
    EasyAvertMateDrill = 8,
    TourDrill = 9,
    FindKRRMateIn1Drill = 10,
    FindKQMateIn1Drill = 11,
    FindKRMateIn1Drill = 12,
    FindAnotherMateIn1Drill = 13,
    FindKRMateIn2Drill = 14,
    KQRRAvertMateDrill = 15,
};

class DrillChallengeClass : public ChallengeClass {
public:
    ChallengeKind GetKind() const override { return DrillChallengeKind; }
    ChallengeSaveType GetSaveType() const override { return DrillSaveType; }
    // The base test, with "finished" read as "drill passed".
    ChallengeResult Evaluate(ChallengeProgressClass const &progress) const override;
    void SaveExtra(ChunkWriter &out) const override;
    int ExtraSize() const override { return 10; }
    int LoadExtra(ChunkReader &in) override;

    int drillKind = NoDrill;
    int timePenalty = 15;
    unsigned char humanColor = 1;  // 1 white, 2 black
    unsigned char movingPiece = 0; // 2 queen .. 5 knight, 0 random

protected:
    unsigned AllowedArtifactTypes() const override;
};

class TutorialChallengeClass : public ChallengeClass {
public:
    ChallengeKind GetKind() const override { return TutorialChallengeKind; }
    ChallengeSaveType GetSaveType() const override { return TutorialSaveType; }
    // Without a points goal any score above 0 passes at once; else the base
    // test with "finished" read as "tutorial passed".
    ChallengeResult Evaluate(ChallengeProgressClass const &progress) const override;
    void SaveExtra(ChunkWriter &out) const override;
    int ExtraSize() const override;
    int LoadExtra(ChunkReader &in) override;

    char const *GetTutorialFile() const { return tutorialFile.Get(); }

    TaggedStringClass tutorialFile;

protected:
    unsigned AllowedArtifactTypes() const override;
};

// A shop. Its attempt is a visit: the player exchanges items with the store
// within the store's MaxInventory.
class StoreChallengeClass : public ChallengeClass {
public:
    ChallengeKind GetKind() const override { return StoreChallengeKind; }
    ChallengeSaveType GetSaveType() const override { return StoreSaveType; }
    void SaveExtra(ChunkWriter &out) const override;
    int ExtraSize() const override;
    int LoadExtra(ChunkReader &in) override;

    // Buying: 1 when some exchange within the limits gets the item (pieces
    // and artifacts). Selling: how many the player holds (gold included, the
    // king never).
    int IsOffered(ScenarioClass const &scenario, int item, int selling) const;
    // An affordable exchange of exactly that one item for the asked side.
    int HasSingleItemExchange(ScenarioClass const &scenario, int item, int selling) const;
    // The first exchange whose got (buying) or given (selling) side is
    // exactly one of the item; null for gold and other numbers.
    ExchangeClass *FindSingleItemExchange(ScenarioClass const &scenario, int item, int selling) const;

    ExchangeClass *FirstExchange();
    ExchangeClass *NextExchange();

    ScenarioListClass<ExchangeClass> exchanges;
};

// One trade of a store: what the player gets for what the player gives.
class ExchangeClass {
public:
    // The player holds at least what the exchange takes.
    int CanAfford(ScenarioClass const &scenario) const;
    // No piece kind or artifact got would rise above the limit of the store at
    // the current location; gold is never limited.
    int FitsMaxInventory(ScenarioClass const &scenario) const;
    int CanBuy(ScenarioClass const &scenario) const { return CanAfford(scenario) && FitsMaxInventory(scenario); }
    // Both sides at once; the caller asks CanBuy first.
    void Buy(ScenarioClass &scenario) const;

    // SEXC: what the player gets, then what the player gives.
    void Save(ChunkWriter &out) const;
    int Load(ChunkReader &in);

    InventoryClass gets;
    InventoryClass gives;
};
