#include "engine/Time.h"

#include "engine/Clock.h"
#include "engine/Game.h"

#include <algorithm>

namespace ostrel {

namespace {

std::int64_t ClampMs(std::int64_t v) { return std::clamp<std::int64_t>(v, -kNoTimeLimit, kNoTimeLimit); }

// The most one decision may take of the engine's clock, whatever the
// formulas and their floors (200 and 333 ms) say. The floors alone would
// flag a low clock: at 0.3 s left they still ask for a third of a second.
// So the clock less a reserve for the pipes and a busy machine
// (kClockReserveMs) is shared among the moves the decision must leave room
// for: `cover` of them, four when the clock has to last an unknown number
// of moves. An increment comes back after the move and may be spent on top,
// never beyond what the clock holds. A clock at or below the reserve leaves
// nothing: the search stops at its first look at the clock and plays the
// best move of its first iterations.
std::int64_t ClockShare(const engs &e, std::int64_t cover)
{
    const std::int64_t clockMs = 10 * static_cast<std::int64_t>(e.EngineClock);
    const std::int64_t usable = std::max<std::int64_t>(0, clockMs - kClockReserveMs);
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
    std::int64_t cover = kClockCoverMoves; // moves the clock must still last at least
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
        cover = 1;
    } else {
        std::int64_t m = e.LevelMoves;
        std::int64_t r = std::max<std::int64_t>(1, m + m / 12 - ((e.GamePly / 2) % m));
        std::int64_t per = t / r;
        g.TimeMode = TmMovesPerControl;
        budget = 10 * per;
        cover = std::min(r, cover);
        hard = std::min<std::int64_t>(50 * per, (95 * t / 100) * 10);
    }
    budget = ClampMs(budget);
    hard = ClampMs(hard);
    if (budget < 200)
        budget = 200;
    if (hard < 333)
        hard = 333;
    if (FixedDepth == 0) {
        const std::int64_t cap = ClockShare(e, cover);
        budget = std::min(budget, cap);
        hard = std::min(hard, cap);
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
