#pragma once

// What holds a game against the computer still: the player's pause
// command, a dialog or the players' edit the game waits for, a question
// over the game in play (start another game, leave it, resign it), the
// set-up palette, or the program out of the player's sight.
//
// The hold only says what holds the game; the view keeps the clock and the
// engine to it (CSinglePlayerGameView::KeepGameInStep, told through
// `changed` after every change; GameStep.h decides): while anything holds
// the game its clocks stand and its engine thinks about nothing of its own
// (a hint or advice the player asked searches on, and shows once the game
// goes on). Each hold is let go by what
// set it, and by nothing else: the pause command by the pause command (or
// a new game), a dialog by its closing, the question by its answer, so a
// dialog that closes over a paused game leaves it paused.

#include <functional>

class CGameHold {
public:
    explicit CGameHold(std::function<void()> changed) : m_changed(std::move(changed)) {}

    bool Holds() const { return m_userPaused || m_dialog || m_question || m_setup || m_away; }
    // The pause command holds the game (the status line says so).
    bool UserPaused() const { return m_userPaused; }
    // A dialog, the players' edit or the question.
    bool DialogHolds() const { return m_dialog || m_question; }
    bool SetupHolds() const { return m_setup; }
    bool Away() const { return m_away; }

    // The pause command: the game stops, or goes on again.
    void TogglePause() { Set(m_userPaused, !m_userPaused); }
    // The pause command no longer holds the game.
    void EndPause() { Set(m_userPaused, false); }

    void StopForDialog() { Set(m_dialog, true); }
    void ResumeAfterDialog() { Set(m_dialog, false); }
    // A question over the game ("Start another game?", "Leave this
    // game...?", "Resign this game?"), one at a time: the game stands while
    // it is asked, and only once it was asked. No lets it go on; Yes to
    // another game lets go of the question without a word (DropQuestion):
    // the command asked about brings the game in step when it is done.
    void StopForQuestion() { Set(m_question, true); }
    void ResumeAfterQuestion() { Set(m_question, false); }
    void DropQuestion() { m_question = false; }
    void StopForSetup() { Set(m_setup, true); }
    void ResumeAfterSetup() { Set(m_setup, false); }
    // The program left the player's sight (another window took the input),
    // or came back.
    void SetAway(bool away) { Set(m_away, away); }
    // A game taken over or started from a dialog: neither a dialog nor the
    // pause command holds it. Nothing is told: the caller brings the new
    // game in step once it stands, so the old one never goes on meanwhile.
    void Release() { m_dialog = m_question = m_userPaused = false; }

private:
    void Set(bool &flag, bool on)
    {
        flag = on;
        if (m_changed)
            m_changed();
    }

    std::function<void()> m_changed;
    bool m_userPaused = false;
    bool m_dialog = false; // a dialog, or the players' edit
    bool m_question = false;
    bool m_setup = false;
    bool m_away = false;
};
