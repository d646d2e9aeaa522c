#pragma once

// What holds a game against the computer still: the player's pause
// command, or a dialog or the set-up palette the game waits for.
//
// The pause command stops the clock and puts the engine in force mode,
// and a second one runs them again. A dialog does the same (an analysis
// goes on through it) but lets go only of what it stopped: a clock that
// was already stopped, by the pause command or by going back through the
// moves, stays stopped when the dialog closes. The set-up palette stops
// the clock only (the view lets the engine go for it) and runs it again
// on leaving unless the player had paused the game. Whenever the engine
// would be sent on, it goes only if it is to move in a game still going on.

#include <functional>

class CChessModel;
class CEngineGame;

class CGameHold {
public:
    // engineMayGo: the engine is to move in a game still going on;
    // changed: what the hold shows (the status line) may have changed.
    CGameHold(CChessModel &model, CEngineGame &engine, std::function<bool()> engineMayGo,
              std::function<void()> changed);

    bool UserPaused() const { return m_userPaused; }
    // The pause command: the game stops, or runs again.
    void TogglePause();
    // The game plays on: the pause command no longer holds it.
    void EndPause() { m_userPaused = false; }

    void StopForDialog();
    void ResumeAfterDialog();
    void StopForSetup();
    void ResumeAfterSetup();
    // A game taken over or started from a dialog: nothing holds it, and a
    // dialog closing later lets go of nothing.
    void Release();

private:
    CChessModel &m_model;
    CEngineGame &m_engine;
    std::function<bool()> m_engineMayGo;
    std::function<void()> m_changed;
    bool m_userPaused = false;
    bool m_stoppedForDialog = false; // by a dialog or the set-up palette
};
