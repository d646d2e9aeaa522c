#include "display/PlayMP3.h"

#include "platform/Messages.h"

#include <algorithm>
#include <atomic>

// The volume cycle.
//
// Every frame tick that comes less than a second after the previous frame
// tick any player handled moves the cycle on by the time since this player's
// last step; a longer gap (loading, an inactive window) only restarts the
// timing. A phase lasts while its whole seconds do not exceed its duration,
// so a phase of d seconds is heard for d + 1 of them. Fades move in steps of
// whole seconds:
//   hold       V
//   fade down  V - s * ((V + 1000) / fadeDown)     from V to -1000
//   quiet      -1000
//   fade up    s * ((V + 1000) / fadeUp) - 1000    from -1000 to V
// A fade of no length is skipped: the cycle moves straight on to the next
// phase, so the volume jumps at once.

namespace {

std::atomic<uint64_t> g_nextSerial{1};

int ClampVolume(int volume) { return std::clamp(volume, -10000, 0); }

} // namespace

CPlayMP3::CPlayMP3(MusicContext *context, const char *file, int volume, int loop, int hold, int fadeUp, int fadeDown,
                   int quiet, uint32_t notifyMessage)
    : m_context(context), m_volume(volume > 0 || volume < -10000 ? kDefaultVolume : volume), m_loop(loop),
      m_fadePhase(fadeUp != 0 || fadeDown != 0 || quiet != 0 ? kHold : kNoCycle), m_hold(hold), m_fadeDown(fadeDown),
      m_quiet(quiet), m_fadeUp(fadeUp), m_file(file ? file : ""), m_notifyMessage(notifyMessage),
      m_serial(g_nextSerial++)
{
    if (m_file.size() > kMaxFile) {
        m_file.resize(kMaxFile);
    }
}

CPlayMP3::~CPlayMP3() { Stop(); }

int CPlayMP3::Open()
{
    if (!m_context || !m_context->backend) {
        return 0;
    }
    std::unique_ptr<platform::AudioStream> stream = m_context->backend->CreateStream();
    if (!stream || !stream->Open(m_file)) {
        return 0;
    }
    // Runs on the audio thread: only post, never touch the player. The
    // poster is copied, so it stays valid while the message travels.
    MusicContext::PostFn post = m_context->post;
    uint32_t message = m_notifyMessage;
    uintptr_t serial = static_cast<uintptr_t>(m_serial);
    intptr_t self = reinterpret_cast<intptr_t>(this);
    stream->SetNotify([post, message, serial, self] {
        if (post) {
            post(message, serial, self);
        }
    });
    m_stream = std::move(stream);
    return 1;
}

int CPlayMP3::Play()
{
    if (!m_stream && !Open()) {
        return 0;
    }
    if (m_playing) {
        return 0;
    }
    m_stream->Rewind();
    if (!m_stream->Run()) {
        return 0;
    }
    // One step below the configured volume at the start of a cycle, so the
    // first fade step always changes the level; the configured volume stays.
    ApplyVolume(m_volume - m_fadePhase);
    m_playing = 1;
    return 1;
}

void CPlayMP3::Pause(int pause)
{
    if (pause == m_paused) {
        return;
    }
    m_paused = pause;
    if (m_stream) {
        if (pause == 1) {
            m_stream->Pause();
        } else {
            m_stream->Run();
        }
    }
}

void CPlayMP3::Stop()
{
    // The stream halts at once; there is nothing to wait for.
    if (m_stream) {
        m_stream->Stop();
        m_stream.reset();
    }
    m_playing = 0;
}

int CPlayMP3::SetVolume(int volume)
{
    if (!m_stream) {
        return 1;
    }
    m_volume = volume;
    ApplyVolume(volume);
    return 0;
}

void CPlayMP3::ApplyVolume(int volume)
{
    if (m_stream) {
        m_stream->SetVolume(ClampVolume(volume));
    }
}

void CPlayMP3::SetFades(int hold, int fadeDown, int quiet, int fadeUp)
{
    m_hold = hold;
    m_fadeDown = fadeDown;
    m_quiet = quiet;
    m_fadeUp = fadeUp;
    // Without a fade or a quiet phase there is no cycle to run.
    m_fadePhase = (fadeUp != 0 || fadeDown != 0 || quiet != 0) ? kHold : kNoCycle;
}

int CPlayMP3::OnMessage(uint32_t message, uintptr_t, intptr_t)
{
    if (message == m_notifyMessage && m_stream) {
        int code = 0;
        while (m_stream && m_stream->GetEvent(&code)) {
            if (code == platform::EC_COMPLETE && m_loop) {
                m_playing = 0;
                Play();
                break;
            }
            if (code == platform::EC_COMPLETE || code == platform::EC_USERABORT) {
                Stop();
                break;
            }
        }
    }
    if (message == platform::WM_TIMER && m_context) {
        uint32_t now = m_context->now();
        if (now - m_context->lastFrameTick < 1000) {
            FadeTick();
        }
        m_context->lastFrameTick = now;
    }
    return 0;
}

int CPlayMP3::PhaseDuration(int phase) const
{
    switch (phase) {
    case kHold: return m_hold;
    case kFadeDown: return m_fadeDown;
    case kQuiet: return m_quiet;
    case kFadeUp: return m_fadeUp;
    }
    return 0;
}

int CPlayMP3::PhaseVolume(int phase, int seconds) const
{
    switch (phase) {
    case kFadeDown: return m_volume - seconds * ((m_volume - kQuietVolume) / m_fadeDown);
    case kQuiet: return kQuietVolume;
    case kFadeUp: return seconds * ((m_volume - kQuietVolume) / m_fadeUp) + kQuietVolume;
    }
    return m_volume;
}

void CPlayMP3::FadeTick()
{
    if (m_fadePhase == kNoCycle || !m_context) {
        return;
    }
    uint32_t now = m_context->now();
    if (m_lastFadeTick == 0) {
        m_lastFadeTick = now;
    }
    m_phaseTime += static_cast<int>(now - m_lastFadeTick);
    m_lastFadeTick = now;
    int seconds = m_phaseTime / 1000;
    // Fades of no length are passed over (at most the two of them).
    for (int guard = 0; guard < 4; ++guard) {
        bool emptyFade = (m_fadePhase == kFadeDown || m_fadePhase == kFadeUp) && PhaseDuration(m_fadePhase) <= 0;
        if (!emptyFade) {
            break;
        }
        m_fadePhase = m_fadePhase == kFadeUp ? kHold : m_fadePhase + 1;
        m_phaseTime = 0;
        seconds = 0;
    }
    if (seconds <= PhaseDuration(m_fadePhase)) {
        ApplyVolume(PhaseVolume(m_fadePhase, seconds));
        return;
    }
    m_phaseTime = 0;
    m_fadePhase = m_fadePhase == kFadeUp ? kHold : m_fadePhase + 1;
}

void CPlayMP3::ResetFade()
{
    if (m_fadePhase == kNoCycle) {
        return;
    }
    if (m_fadePhase == kFadeUp) {
        m_fadePhase = kHold;
    }
    ApplyVolume(m_volume);
}
