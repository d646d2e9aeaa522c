#pragma once

// The clock of a frame animation: which frame shows, when the next one is
// due, the pause between passes and the once-per-pass flags.
//
// CAnim keeps one and asks it on every update; it is separate so the timing
// rules can be tested with a hand-made clock. Frames are indices 0 to
// count - 1 played forward or backward; a looping animation wraps at the end
// (and may rest for a random pause first), a non-looping one stops on its
// last frame.

#include <cstdint>
#include <functional>

class AnimTimeline {
public:
    AnimTimeline();

    // Frame time 1000 / frameRate ms (a rate of 0 or less counts as 1, and
    // the time is never below 1 ms); fewer than two frames never loop.
    void Configure(int frameCount, int frameRate, bool loop, int idleMin, int idleMax);
    void SetFrameCount(int frameCount) { m_count = frameCount < 0 ? 0 : frameCount; }
    void SetForward(bool forward) { m_forward = forward; }
    // The random source of the pauses (std::rand by default).
    void SetRandom(std::function<int()> random) { m_random = std::move(random); }

    int FirstFrame() const { return m_forward ? 0 : m_count - 1; }
    int LastFrame() const { return m_forward ? m_count - 1 : 0; }
    int EndFrame() const { return m_forward ? m_count : -1; }

    // Advances by the time elapsed since the frame began; true when the
    // frame changed.
    bool Update(uint32_t now);
    void SetFrame(int frame, uint32_t now);
    void NextFrame(uint32_t now);
    bool IsFinished(uint32_t now) const;
    // First frame, not yet passed once, timing from now.
    void Restart(uint32_t now);
    // An index moved past either end, brought back (see the .cpp).
    int Wrap(int index);

    int Frame() const { return m_frame; }
    int FrameCount() const { return m_count; }
    uint32_t FrameTime() const { return m_frameTime; }
    uint32_t FrameStart() const { return m_frameStart; }
    void SetFrameStart(uint32_t now) { m_frameStart = now; }
    bool Loops() const { return m_loop; }
    bool Forward() const { return m_forward; }
    int IdleLeft() const { return m_idleLeft; }
    bool PassedOnce() const { return m_passedOnce; }
    void ClearPassedOnce() { m_passedOnce = false; }
    // Set when a pass ends; the owner clears it when it plays its sound.
    bool SoundPlayed() const { return m_soundPlayed; }
    void SetSoundPlayed(bool played) { m_soundPlayed = played; }

private:
    int m_frame = 0;
    int m_count = 0;
    uint32_t m_frameTime = 1;
    uint32_t m_frameStart = 0;
    bool m_loop = false;
    int m_idleLeft = 0;
    int m_idleMin = 0;
    int m_idleMax = 0;
    bool m_forward = true;
    bool m_passedOnce = false;
    bool m_soundPlayed = false;
    std::function<int()> m_random;
};
