#pragma once

// The chess clock of a game: a time control per colour, the time each
// colour has used, whose clock runs, and pauses. The time charged for a
// move is the value passed to OnTheMove, not the clock's own measurement.
// Times are milliseconds; the clock reads a 32-bit tick that is never 0,
// so a move start or pause start of 0 always means "not running".

#include <cstdint>

enum ETimeType {
    TimeNone = 0,
    TimeMovesInMinutes = 1, // a period of minutes for a number of moves, repeated
    TimeMinutesPerGame = 2,
    TimeFischer = 3,        // minutes plus an increment in seconds per move
    TimeHourglass = 4,      // seconds; time one side uses is added to the other's
    TimeSecondsPerMove = 5, // shown, not enforced
};

class CGameTimer {
public:
    using TickSource = uint32_t (*)();

    CGameTimer() { Reset(); }

    void Reset();
    void SetTimeControl(ETimeType kind, int isWhite, int first, int second);
    void OnTheMove(int isWhiteToMove, unsigned long ms);
    int Pause(int on);
    int Paused() const { return pauseStart_ != 0; }
    // A move is being timed (from a move, or a start, until a takeback clears it).
    int Timing() const { return moveStart_ != 0; }
    void ClearTimeOnTheMove();
    // The time on the move so far is charged to the colour whose clock
    // times it, and that clock times the move afresh from now (standing if
    // it stood): what was spent stays with who spent it.
    void ChargeTimeOnTheMove();
    // The colour's clock times a move again on which ms were already spent,
    // held as if paused from now: Pause(0) lets it run on from there.
    void ResumeTimeOnTheMove(int isWhite, int ms);
    int GetTimeOnTheMove() const;
    int GetTimeUsed(int isWhite) const;
    int GetTimeLeft(int isWhite, int movesMade) const;
    int GetDisplayTime(int isWhite, int movesMade) const;
    int IsClockEnforced(int isWhite) const { return IsTimeControlEnforced(static_cast<ETimeType>(Kind(isWhite))); }
    static int IsTimeControlEnforced(ETimeType kind) { return kind != TimeNone && kind != TimeSecondsPerMove; }
    int IsWhiteTurn() const { return whiteTurn_; }
    void SetTurn(int isWhite) { whiteTurn_ = isWhite ? 1 : 0; }
    // Saturates rather than wrapping when a game's stored times are absurd.
    void AddTime(int isWhite, int ms)
    {
        int &used = isWhite ? whiteUsed_ : blackUsed_;
        long long sum = static_cast<long long>(used) + ms;
        used = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int>(sum);
    }
    // "[-]m:ss" below an hour, else "[-]h:mm:ss"; one static buffer, overwritten by the next call.
    static char const *GetTimeString(int seconds);

    // Where every clock reads the time: a millisecond tick (the game installs
    // its platform tick; tests install a fake). A tick of 0 is read as 1.
    static void SetTickSource(TickSource source);

private:
    static int Now();
    int Kind(int isWhite) const { return isWhite ? whiteKind_ : blackKind_; }

    int whiteKind_, whiteBase_, whiteThird_;
    int blackKind_, blackBase_, blackThird_;
    int whiteTurn_;
    int moveStart_;
    int whiteUsed_, blackUsed_;
    int pauseStart_;
    int pauseTotal_;
};
