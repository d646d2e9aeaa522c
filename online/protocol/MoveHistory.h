#pragma once

// The moves of one online game with the clock after each.

#include "online/protocol/PositionRecord.h"

#include <vector>

struct MoveEntry {
    CoordMove move;
    int time = 0; // the mover's clock right after the move, hundredths of a second
};

// Entry 0 is White's first move; entry i was made by White when i is even.
struct MoveHistory {
    enum State : int {
        kUnknown = 0,  // nothing known
        kInvalid = 1,  // a history being received did not fit
        kComplete = 2, // complete and checked
        kExtended = 3, // extended by received or sent moves
    };

    MoveHistory() { moves.reserve(100); }

    std::vector<MoveEntry> moves;
    int state = kUnknown;
};
