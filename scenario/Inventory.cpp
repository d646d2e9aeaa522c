/*
 * Does the arithmetic and the comparisons on inventories and sets up the goals of an attempt. Most
 * operations walk the item numbers 0 to 26 through ItemRef, so gold, pieces and artifacts follow
 * one rule. AtLeast, AtMost and ClipTo treat a negative condition as none, while Equals, Add and
 * Subtract take it as a plain number.
 */
#include "scenario/Inventory.h"

#include "chess/ChessBoard.h"

#include <climits>

int SaturatingAdd(int a, int b)
{
    // Worked out in 64 bits, because a signed int overflow is undefined; INT_MAX + 1 stays at
    // INT_MAX.
    long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

int SaturatingSubtract(int a, int b)
{
    long long difference = static_cast<long long>(a) - b;
    return difference > INT_MAX ? INT_MAX : difference < INT_MIN ? INT_MIN : static_cast<int>(difference);
}

InventoryClass &InventoryClass::operator=(InventoryClass const &other)
{
    for (int kind = 0; kind < 7; ++kind)
        retinue[kind] = other.retinue[kind];
    for (int i = 0; i < kArtifacts; ++i)
        artifacts[i] = other.artifacts[i];
    gold = other.gold;
    return *this;
}

int &InventoryClass::ItemRef(int item)
{
    if (item >= 1 && item <= 6)
        return retinue[item];
    if (item >= kFirstArtifactItem && item < kItems)
        return artifacts[item - kFirstArtifactItem];
    // Every number outside 1 to 26 ends here, so item 27 reaches the gold just as item 0 does.
    return gold;
}

int InventoryClass::AtLeast(InventoryClass const &required) const
{
    // A held value below 0 passes as well: 2 against a required 3 fails, -1 against 3 does not.
    for (int item = 0; item < kItems; ++item)
        if (Item(item) >= 0 && required.Item(item) >= 0 && Item(item) < required.Item(item))
            return 0;
    return 1;
}

int InventoryClass::AtMost(InventoryClass const &allowed) const
{
    for (int item = 0; item < kItems; ++item)
        if (Item(item) >= 0 && allowed.Item(item) >= 0 && Item(item) > allowed.Item(item))
            return 0;
    return 1;
}

int InventoryClass::Equals(InventoryClass const &other) const
{
    for (int item = 0; item < kItems; ++item)
        if (Item(item) != other.Item(item))
            return 0;
    return 1;
}

void InventoryClass::Add(InventoryClass const &other)
{
    for (int item = 0; item < kItems; ++item)
        ItemRef(item) = SaturatingAdd(Item(item), other.Item(item));
}

void InventoryClass::Subtract(InventoryClass const &other)
{
    for (int item = 0; item < kItems; ++item)
        ItemRef(item) = SaturatingSubtract(Item(item), other.Item(item));
}

void InventoryClass::ClipTo(InventoryClass const &maximum)
{
    for (int item = 0; item < kItems; ++item)
        if (maximum.Item(item) >= 0 && Item(item) > maximum.Item(item))
            ItemRef(item) = maximum.Item(item);
}

void InventoryClass::SetAll(int value)
{
    retinue[0] = 0;
    for (int kind = 1; kind < 7; ++kind)
        retinue[kind] = value;
    for (int i = 0; i < kArtifacts; ++i)
        artifacts[i] = value;
    gold = value;
}

void InventoryClass::CountPieces(ChessBoardClass const &board, unsigned char colour)
{
    // Only the retinue is replaced; gold and artifacts keep their values.
    for (unsigned char kind = 1; kind < 7; ++kind)
        retinue[kind] = board.CountSpecificPieceKind(kind, colour);
}

ChallengeTargetClass::ChallengeTargetClass()
{
    // The start value is -1 because HasGoal already counts a 0 as a goal.
    enemyRetinue[0] = 0;
    for (int kind = 1; kind < 7; ++kind)
        enemyRetinue[kind] = -1;
}

int ChallengeTargetClass::HasGoal() const
{
    if (seconds > 0 || moves > 0 || points > 0)
        return 1;
    for (int kind = 1; kind < 7; ++kind)
        if (enemyRetinue[kind] >= 0)
            return 1;
    return 0;
}
