#pragma once

// The player's figure on the adventure map.
//
// The king stands idle at a place, fidgets and turns now and then, and walks
// a queue of route points at a fixed speed, facing one of sixteen
// directions chosen from his heading. The map makes him (control id 1000),
// sets his speed and frame rate, gives him one loading step at a time (he
// reads one animation file per step, 112 in all), feeds him route points,
// draws him between the places' pictures and hears from him when he has
// arrived: UM_COMMAND (his id, 0).
//
// His animations are anim INIs, one per set and direction:
//   KingAnim\<d>\KingIdle<n><d>_Anim.txt   idle sets 1-5
//   KingAnim\<d>\KingStart<d>_Anim.txt     standing, until the first fidget
//   KingAnim\<d>\KingRun<d>_Anim.txt       walking
// with d the direction's name ("N", "NNE", ... "NNW"). Their align points
// put his feet on his position. A loading step reads the file's INI only;
// its pictures are made the first time he shows that animation, and at
// most kMaxLoadedAnims animations keep their pictures (the one shown least
// lately gives them up first), so the map holds a few of the 112 rather
// than all. A file that does not load leaves its slot empty; the king then
// shows the nearest direction of that set that did.
//
// All timing is by the root pane's tick count: a slow frame steps several
// animation frames and a longer stride at once.

#include "ui/Pane.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class CAnim;
class CIniFile;

class CKing : public CPane {
public:
    static constexpr int kDirections = 16;
    static constexpr int kIdleSets = 5;
    static constexpr int kStartSet = 5;
    static constexpr int kRunSet = 6;
    static constexpr int kSets = 7;
    static constexpr int kLoadingTotal = kSets * kDirections;
    // Animations that keep their pictures at once (the walk's sixteen and
    // a direction's standing and idle sets, with room to spare).
    static constexpr int kMaxLoadedAnims = 32;
    enum State { kIdle = 0, kWalking = 2 };
    static const char *const kDirectionNames[kDirections];

    explicit CKing(CDisplay *display);
    ~CKing() override;

    // Everything moves with him: position, target, queued points and every
    // animation (so a walk keeps its course while the map scrolls).
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    // Runs Update, then draws the current animation.
    void Draw(const DisplayRect &area) override;

    // One loading step: the next (set, direction) file's INI is read. 1
    // while there was a step to take, 0 after the last one.
    int LoadAnimations(CIniFile *appIni);
    // The file of a set (0-4 idle, 5 Start, 6 Run) and direction.
    static std::string AnimationFile(int set, int direction);

    // Appends a route point; an equal point already queued is cut off with
    // every point after it first. Returns the queue's new length.
    int AddWaypoint(int x, int y);
    // The first queued point; 0 when the queue is empty.
    int PopWaypoint(PanePoint *out);
    // Takes every queued point as target (the last one stays), stands on it
    // idle and reports arrival.
    void JumpToEnd();
    bool IsAt(PanePoint point) const { return m_x == point.x && m_y == point.y; }
    // Height of the current animation frame (0 without one).
    int GetFrameHeight();
    // The state machine, once (Draw calls it); 1 when a frame interval had
    // passed.
    int Update();

    // The direction (0-15) of a heading in radians (screen y down).
    static int DirectionOf(double heading);
    // Faces the direction, keeping the current frame number.
    void SetDirection(int direction);
    // One direction clockwise (step 1) or counter-clockwise (-1).
    void Turn(int step) { SetDirection(((m_direction + step) % kDirections + kDirections) % kDirections); }

    // The animation shown now: the idle set's (the Start set's before the
    // first fidget) or, walking, the Run set's, for the direction or the
    // nearest loaded one.
    CAnim *GetCurrentAnim();
    // The animation of a set and direction, its pictures made now when they
    // are not yet; null when its file did not load.
    CAnim *GetAnim(int set, int direction);
    // How many animations hold their pictures now.
    int LoadedAnimCount() const;

    void SetSpeed(double pixelsPerSecond) { m_speed = pixelsPerSecond; }
    void SetFrameInterval(int ms) { m_frameInterval = ms < 1 ? 1 : ms; }
    // The random source of the fidgets (std::rand by default).
    void SetRandom(std::function<int()> random) { m_random = std::move(random); }

    int GetState() const { return m_state; }
    int GetDirection() const { return m_direction; }
    int GetPreviousDirection() const { return m_previousDirection; }
    int GetIdleSet() const { return m_idleSet; }
    PanePoint GetTarget() const { return m_target; }
    const std::deque<PanePoint> &Queue() const { return m_queue; }
    int LoadingStep() const { return m_loadingStep; }
    double GetSpeed() const { return m_speed; }
    int GetFrameInterval() const { return m_frameInterval; }

private:
    void UpdateWalk();
    void UpdateIdle();
    void StepTowardTarget();
    double HeadingToTarget();
    void ReportArrival();
    int Random() { return m_random ? m_random() : std::rand(); }
    CAnim *LoadAnim(int set, int direction);
    void FreeLeastRecentAnim();

    // What a slot of the animation table holds.
    enum SlotState : uint8_t { kNotRead, kRead, kBroken };

    std::deque<PanePoint> m_queue;
    PanePoint m_target;
    int m_direction = 0;
    int m_previousDirection = 0;
    CAnim *m_anims[kSets][kDirections] = {}; // owned; null until shown, or where a file did not load
    SlotState m_slots[kSets][kDirections] = {};
    uint32_t m_lastShown[kSets][kDirections] = {}; // the use count when each was last asked for
    uint32_t m_uses = 0;
    std::string m_baseDirectory; // the application INI's folder
    double m_lastHeading = 0.0;
    uint32_t m_frameClock = 0;
    uint32_t m_movementClock = 0;
    uint32_t m_now = 0;
    int m_frameInterval = 83;
    double m_speed = 120.0;
    int m_state = kIdle;
    int m_idleSet = -1;
    int m_loadingStep = 0;
    int m_loadingSet = 0;
    int m_loadingDirection = 0;
    std::function<int()> m_random;
};
