/*
 * Supplies a new player's defaults and translates time-control kinds to names and back through one
 * array.
 */
#include "chess/PlayerSetup.h"

#include <cstring>

namespace {
// The index is the kind, so the order must follow ETimeType: "Fischer" at index 3 stands for kind
// 3.
char const *const kTimeControlNames[] = {"None",    "MovesInMinutes", "MinutesPerGame",
                                         "Fischer", "Hourglass",      "SecondsPerMove"};
}

PlayerSetup::PlayerSetup()
    : name("Player"), avatar("Avatar11"), timeControlKind(TimeSecondsPerMove), timeValue1(1), timeValue2(0)
{}

char const *PlayerSetup::TimeControlName(int kind)
{
    return kind >= 0 && kind <= TimeSecondsPerMove ? kTimeControlNames[kind] : nullptr;
}

int PlayerSetup::TimeControlKind(char const *name)
{
    if (!name)
        return -1;
    for (int kind = 0; kind <= TimeSecondsPerMove; ++kind)
        if (std::strcmp(name, kTimeControlNames[kind]) == 0)
            return kind;
    return -1;
}
