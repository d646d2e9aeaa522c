// The pause command, and the clock and engine held while a dialog or the
// set-up palette is open.

#include "views/GameHold.h"

#include "chess/ChessModel.h"
#include "enginelink/EngineGame.h"

CGameHold::CGameHold(CChessModel &model, CEngineGame &engine, std::function<bool()> engineMayGo,
                     std::function<void()> changed)
    : m_model(model), m_engine(engine), m_engineMayGo(std::move(engineMayGo)), m_changed(std::move(changed))
{}

void CGameHold::TogglePause()
{
    const bool paused = !m_model.IsPaused();
    m_model.Pause(paused ? 1 : 0);
    // Kept apart from the model's own pause, so that ResumeAfterSetup can tell the player's pause
    // from the one StopForSetup made.
    m_userPaused = paused;
    if (paused)
        m_engine.Halt();
    else if (m_engineMayGo())
        m_engine.Think();
    m_changed();
}

void CGameHold::StopForDialog()
{
    m_stoppedForDialog = false;
    // A game already paused keeps m_stoppedForDialog false, so ResumeAfterDialog returns early and
    // the earlier pause stays.
    if (m_model.IsPaused())
        return;
    m_model.Pause(1);
    m_engine.Halt();
    m_stoppedForDialog = true;
    m_changed();
}

void CGameHold::ResumeAfterDialog()
{
    if (!m_stoppedForDialog)
        return;
    m_stoppedForDialog = false;
    m_model.Pause(0);
    // The model is unpaused in any case, but the engine thinks only if the callback allows it.
    if (m_engineMayGo())
        m_engine.Think();
    m_changed();
}

void CGameHold::StopForSetup()
{
    // Read before Pause(1), which would make the answer false every time. The flag is shared with
    // the dialog hold.
    m_stoppedForDialog = !m_model.IsPaused();
    m_model.Pause(1);
}

void CGameHold::ResumeAfterSetup()
{
    if (m_stoppedForDialog && !m_userPaused)
        m_model.Pause(0);
    m_stoppedForDialog = false;
}

void CGameHold::Release()
{
    m_userPaused = false;
    m_stoppedForDialog = false;
}
