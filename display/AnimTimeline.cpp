#include "display/AnimTimeline.h"

#include <algorithm>
#include <cstdlib>

AnimTimeline::AnimTimeline() : m_random([] { return std::rand(); }) {}

void AnimTimeline::Configure(int frameCount, int frameRate, bool loop, int idleMin, int idleMax)
{
    SetFrameCount(frameCount);
    // A rate above 1000 frames a second would give a frame time of 0 and a
    // division by zero in Update: one frame per millisecond is the limit.
    m_frameTime = std::max(1, 1000 / std::max(1, frameRate));
    m_loop = loop && frameCount >= 2;
    m_idleMin = idleMin;
    m_idleMax = idleMax;
    m_idleLeft = 0;
    m_frame = 0;
}

bool AnimTimeline::Update(uint32_t now)
{
    uint32_t elapsed = now - m_frameStart;
    if (m_idleLeft > 0) {
        if (elapsed < static_cast<uint32_t>(m_idleLeft)) {
            m_idleLeft -= static_cast<int>(elapsed);
        } else {
            m_idleLeft = 0;
        }
        m_frameStart = now;
        return false;
    }
    if (m_count <= 0 || elapsed < m_frameTime) {
        return false;
    }
    // Steps beyond the frame count change nothing but the wrap; capping them
    // keeps the arithmetic in range after a very long stall.
    int steps = static_cast<int>(std::min<uint32_t>(elapsed / m_frameTime, 2u * m_count + 1));
    int next = m_frame + (m_forward ? steps : -steps);
    if (m_loop) {
        next = Wrap(next);
    } else {
        next = m_forward ? std::min(next, LastFrame()) : std::max(next, LastFrame());
    }
    if (next == m_frame) {
        return false;
    }
    m_frame = next;
    m_frameStart = now;
    return true;
}

// An index outside the frames ends a pass. A looping animation with a pause
// range goes back to its first frame and rests for a random time in
// [idle minimum, idle maximum); without one it wraps around. Either way the
// pass is marked as played once and the sound may play again.
int AnimTimeline::Wrap(int index)
{
    int result = index;
    if (m_loop && m_idleMin != m_idleMax && (index < 0 || index > m_count - 1)) {
        result = FirstFrame();
        int range = std::abs(m_idleMax - m_idleMin);
        m_idleLeft = m_idleMin + (m_random() & 0x7fffffff) % range;
    } else if (m_count > 0) {
        if (result < 0) {
            result = result % m_count + m_count;
            result %= m_count;
        } else {
            result %= m_count;
        }
    }
    if (result != index) {
        m_soundPlayed = false;
        m_passedOnce = true;
    }
    return result;
}

void AnimTimeline::SetFrame(int frame, uint32_t now)
{
    m_frameStart = now;
    if (frame < 0) {
        m_frame = FirstFrame();
    } else if (m_loop) {
        m_frame = Wrap(frame);
    } else {
        m_frame = std::clamp(frame, 0, std::max(0, m_count - 1));
    }
}

void AnimTimeline::NextFrame(uint32_t now)
{
    m_frameStart = now;
    int next = m_frame + (m_forward ? 1 : -1);
    if (next == EndFrame()) {
        next = m_loop ? FirstFrame() : LastFrame();
    }
    m_frame = next;
}

bool AnimTimeline::IsFinished(uint32_t now) const
{
    if (m_loop) {
        return false;
    }
    bool beforeLast = m_forward ? m_frame < LastFrame() : m_frame > LastFrame();
    if (beforeLast) {
        return false;
    }
    return now - m_frameStart > m_frameTime;
}

void AnimTimeline::Restart(uint32_t now)
{
    m_frame = FirstFrame();
    m_passedOnce = false;
    m_frameStart = now;
}
