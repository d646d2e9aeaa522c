#pragma once

// What a player holds, and the same record for what a challenge demands,
// costs, pays and allows: retinue pieces by kind, a count per artifact of
// the scenario, and gold. In a demand or a limit a value below 0 sets no
// condition on that item.
//
// Items are numbered as the store numbers them: 0 gold, 1-6 the piece kinds
// king to pawn, 7-26 the artifacts 0-19.

#include "chess/TaggedString.h"
#include "scenario/ScenarioList.h"

class ChessBoardClass;

class InventoryClass {
public:
    static constexpr int kArtifacts = 20;
    static constexpr int kItems = 1 + 6 + kArtifacts;
    static constexpr int kGoldItem = 0;
    static constexpr int kFirstArtifactItem = 7;

    explicit InventoryClass(int value = 0) { SetAll(value); }
    // Copies the counts and the gold; the artifact names stay behind.
    InventoryClass(InventoryClass const &other) { *this = other; }
    InventoryClass &operator=(InventoryClass const &other);

    // False when for some item both values are 0 or more and the held value
    // is below (AtLeast) or above (AtMost) the other one.
    int AtLeast(InventoryClass const &required) const;
    int AtMost(InventoryClass const &allowed) const;
    int Equals(InventoryClass const &other) const;
    // Item by item, without clamping at 0 (saturating at the int range).
    void Add(InventoryClass const &other);
    void Subtract(InventoryClass const &other);
    // Every item whose maximum is 0 or more is lowered to at most that.
    void ClipTo(InventoryClass const &maximum);
    void SetAll(int value);

    int GetGold() const { return gold; }
    int GetRetinue(int kind) const { return kind >= 1 && kind <= 6 ? retinue[kind] : 0; }
    // 0 for an index outside 0-19.
    int GetArtifactCount(int index) const { return index >= 0 && index < kArtifacts ? artifacts[index] : 0; }
    int Item(int item) const { return const_cast<InventoryClass *>(this)->ItemRef(item); }
    int &ItemRef(int item);

    // The retinue becomes the pieces of that colour on the board, by kind.
    void CountPieces(ChessBoardClass const &board, unsigned char colour);

    int retinue[7];            // by piece kind 1-6; slot 0 stays 0
    int artifacts[kArtifacts]; // by artifact index
    int gold;
    // Artifact nicknames from a script, turned into counts when names are resolved; never saved.
    ScenarioListClass<TaggedStringClass> artifactNames;
};

// The goals and limits of one attempt at a challenge.
class ChallengeTargetClass {
public:
    ChallengeTargetClass();

    // Seconds, moves or points above 0, or any enemy retinue count 0 or more.
    int HasGoal() const;
    // The enemy retinue was given (its king count is 0 or more).
    int HasEnemyRetinue() const { return enemyRetinue[1] >= 0; }

    int seconds = 0;
    int moves = 0;
    int points = 0;
    int enemyRetinue[7]; // by piece kind 1-6, -1 when not given
};

// Saturating int arithmetic for values a script or a file can make as large as it likes.
int SaturatingAdd(int a, int b);
int SaturatingSubtract(int a, int b);
