#pragma once

// The flag of a person's clock in a game against the computer. Checked on
// the view's timer, at most every kCheckMs: when the clock of the side to
// move (a person, on a clock that can run out) reaches zero the game is
// lost on time, or drawn when the other side has only its king left. A
// flag falls once: it is armed again by time left on that clock (a
// takeback, a new clock) or by a new game.

#include "chess/ChessModel.h"

#include <cstdint>

class CFlagFall {
public:
    static constexpr uint32_t kCheckMs = 400;

    void Arm() { m_armed[0] = m_armed[1] = 1; }
    // The status a fallen flag gives the game, else GameStatusInPlay.
    // personToMove: the side to move is not played by the engine, in a game
    // nothing holds (a held game's flag is looked at when it goes on);
    // timeControlKind: the kind of that side's clock.
    EGameStatus Check(CChessModel &model, bool personToMove, int timeControlKind, uint32_t now);

private:
    int m_armed[2] = {0, 0}; // white, black
    static uint32_t s_lastCheck;
};
