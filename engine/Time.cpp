#include "engine/Time.h"

#include "engine/Clock.h"
#include "engine/Game.h"

#include <algorithm>

namespace ostrel {

namespace {

std::int64_t ClampMs(std::int64_t v) { return std::clamp<std::int64_t>(v, -kNoTimeLimit, kNoTimeLimit); }

// What the engine keeps back on its clock for the pipes, the host and a
// busy machine: 100 ms and a fiftieth of the game's base time, at most a
// second. Once the clock is down to it each move costs only the little the
// first iterations take, and the reserve lasts for many more moves.
std::int64_t ClockReserve(const engs &e)
{
    const std::int64_t base = 10 * static_cast<std::int64_t>(std::max(0, e.LevelBase));
    return std::min<std::int64_t>(kClockReserveMs + base / 50, kClockReserveMaxMs);
}

// The most one decision may plan on, whatever the formulas and their floors
// (200 and 333 ms) say: the floors alone would flag a low clock, at 0.3 s
// left they still ask for a third of a second, and the hard limit of the
// clock mode may reach the whole clock. The clock less the reserve is shared
// among the moves the decision must leave room for (`cover`); an increment
// comes back after the move and may be spent on top, never beyond what the
// clock holds. A clock at or below the reserve leaves nothing: the search
// stops at its first look at the clock and plays what its first iterations
// found.
std::int64_t ClockShare(const engs &e, std::int64_t cover)
{
    const std::int64_t clockMs = 10 * static_cast<std::int64_t>(e.EngineClock);
    const std::int64_t usable = std::max<std::int64_t>(0, clockMs - ClockReserve(e));
    const std::int64_t increment = 10 * static_cast<std::int64_t>(std::max(0, e.LevelIncrement));
    return ClampMs(std::min(usable, usable / std::max<std::int64_t>(1, cover) + increment));
}

} // namespace

std::int64_t ElapsedMs(const engs &e) { return NowMs() - e.Game.ThinkStart; }

std::int64_t AllocateTime(engs &e)
{
    GameState &g = e.Game;
    const std::int64_t t = e.EngineClock;
    const std::int64_t inc = e.LevelIncrement;
    std::int64_t budget = 0, hard = 0;
    // Moves the clock must still last at least: for the budget and for the
    // hard limit (fewer for the limit, which is seldom reached).
    std::int64_t budgetCover = kBudgetCoverMoves, hardCover = kHardCoverMoves;
    if (FixedDepth != 0) {
        g.TimeMode = FixedDepth + TmFixedDepthBase;
        budget = hard = kNoTimeLimit;
    } else if (e.LevelMoves <= 0) {
        std::int64_t base = std::max<std::int64_t>(0, (inc >= 500 ? t / 18 : t / 26) + 3 * inc / 4);
        g.TimeMode = TmClock;
        budget = 10 * base;
        hard = 40 * base;
        std::int64_t reserve = 10 * t - 333; // never plan past the clock
        if (reserve >= 0 && reserve <= hard)
            hard = reserve;
    } else if (e.LevelMoves == 1) {
        std::int64_t base = e.LevelBase;
        std::int64_t percent = base < 2000 ? 90 : 95;
        g.TimeMode = TmPerMove;
        budget = hard = base * 10 * percent / 100;
        budgetCover = hardCover = 1;
    } else {
        std::int64_t m = e.LevelMoves;
        std::int64_t r = std::max<std::int64_t>(1, m + m / 12 - ((e.GamePly / 2) % m));
        std::int64_t per = t / r;
        g.TimeMode = TmMovesPerControl;
        budget = 10 * per;
        budgetCover = std::min(r, budgetCover);
        hardCover = std::min(r, hardCover);
        hard = std::min<std::int64_t>(50 * per, (95 * t / 100) * 10);
    }
    budget = ClampMs(budget);
    hard = ClampMs(hard);
    if (budget < 200)
        budget = 200;
    if (hard < 333)
        hard = 333;
    if (FixedDepth == 0) {
        budget = std::min(budget, ClockShare(e, budgetCover));
        hard = std::min(hard, ClockShare(e, hardCover));
    }
    g.TimeBudget = budget;
    g.HardLimit = hard;
    return budget;
}

bool CheckRootTime(engs &e)
{
    GameState &g = e.Game;
    if (e.MoveNow || e.Iteration < 2)
        return e.MoveNow;
    if (g.TimeBudget < 0)
        return false;
    std::int64_t elapsed = ElapsedMs(e);
    if (g.FailLowMark)
        elapsed >>= 2;
    if (g.BestScore > 182 || g.RecaptureExpected)
        elapsed *= 2;
    if (elapsed > g.TimeBudget) {
        if (e.GameFlags & GfEngineToMove)
            e.MoveNow = true;
        else if (!(e.ModeFlags & MdAnalyze))
            e.PonderDone = true;
    }
    return e.MoveNow;
}

std::uint32_t StrengthNodeMask(std::int32_t strength)
{
    if (strength >= 2800)
        return 0xFFFFFFFFu;
    int shift = std::max(1, (2865 - strength) / 66);
    return shift >= 32 ? 0u : 0xFFFFFFFFu >> shift;
}

void SortMoverOrder(engs &e, int colour)
{
    int *keys = e.Game.MoverKeys;
    int last = e.LastPiece[Side(colour)];
    for (int end = last; end > colour; --end) {
        for (int i = colour; i < end; ++i) {
            if (keys[e.MoverOrder[i]] > keys[e.MoverOrder[i + 1]])
                std::swap(e.MoverOrder[i], e.MoverOrder[i + 1]);
        }
    }
}

void BuildVictimOrder(engs &e, int colour)
{
    int *keys = e.Game.VictimKeys;
    int last = e.LastPiece[Side(colour)];
    int pos = colour + 1;
    for (int type : {Queen, Rook, Bishop, Knight, Pawn}) {
        for (;;) {
            int best = -1;
            for (int i = colour + 1; i <= last; ++i) {
                if (e.PieceType[i] == type && keys[i] != -1 && (best < 0 || keys[i] > keys[best]))
                    best = i;
            }
            if (best < 0)
                break;
            e.VictimOrder[pos++] = best;
            keys[best] = -1;
        }
    }
}

} // namespace ostrel
