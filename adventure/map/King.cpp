// The walking king.

#include "adventure/map/King.h"

#include "adventure/map/MapAnims.h"
#include "app/IniFile.h"
#include "display/Anim.h"
#include "display/Display.h"

#include <cmath>
#include <cstdlib>
#include <new>

// Moves a figure along a queue of points and picks the animation that fits what he is doing. Draw
// calls Update, which does its work once a frame interval has passed: it takes the next point when
// the target is reached, then runs either the walk or the idle step. m_state, m_idleSet and
// m_direction together select the animation in GetCurrentAnim, and GetAnim makes its pictures on
// first use. LoadAnimations has to read a slot's INI before that slot can be shown. m_frameClock
// paces the frames, while m_movementClock separately measures the stride.
const char *const CKing::kDirectionNames[kDirections] = {"N", "NNE", "NE", "NEE", "E", "EES", "SE", "SSE",
                                                         "S", "SSW", "SW", "WWS", "W", "NWW", "NW", "NNW"};

CKing::CKing(CDisplay *display) : CPane(display)
{
    SetType(kPaneKing);
    // All clocks start at the current tick; starting from 0, the first Update would try to catch
    // up on the whole tick count.
    m_now = m_frameClock = m_movementClock = Now();
}

CKing::~CKing()
{
    for (auto &set : m_anims)
        for (CAnim *&anim : set) {
            delete anim;
            anim = nullptr;
        }
}

// Idle sets are numbered from 1 in the file names: set 0, direction 2 gives
// KingAnim\NE\KingIdle1NE_Anim.txt, and set 6, direction 4 gives KingAnim\E\KingRunE_Anim.txt. A
// set or direction out of range gives an empty string.
std::string CKing::AnimationFile(int set, int direction)
{
    if (set < 0 || set >= kSets || direction < 0 || direction >= kDirections)
        return {};
    std::string d = kDirectionNames[direction];
    std::string word = set < kIdleSets ? "Idle" + std::to_string(set + 1) : set == kStartSet ? "Start" : "Run";
    return "KingAnim\\" + d + "\\King" + word + d + "_Anim.txt";
}

int CKing::LoadAnimations(CIniFile *appIni)
{
    if (m_loadingStep >= kLoadingTotal)
        return 0;
    int set = m_loadingSet, direction = m_loadingDirection;
    // The step is counted and the cursor moved on before anything can fail, so a bad file uses up
    // its step and the loading still ends after 112 calls. The 17th call reads set 1, direction 0.
    ++m_loadingStep;
    if (++m_loadingDirection == kDirections) {
        m_loadingDirection = 0;
        ++m_loadingSet;
    }
    if (!appIni || !m_display)
        return 1;
    // A file that is missing or broken is skipped: its slot stays empty.
    // The pictures wait until the animation is first shown.
    m_baseDirectory = appIni->BaseDirectory();
    if (m_display->LoadIni(AnimationFile(set, direction).c_str(), m_baseDirectory.c_str(), 0))
        m_slots[set][direction] = kRead;
    return 1;
}

// Makes the pictures of a slot whose INI was read; a slot whose pictures do
// not all load is given up for good.
CAnim *CKing::LoadAnim(int set, int direction)
{
    CIniFile *ini =
        m_display ? m_display->LoadIni(AnimationFile(set, direction).c_str(), m_baseDirectory.c_str(), 0) : nullptr;
    // MoveTo shifts only animations that already exist, so a new one has to start at his present
    // position.
    auto *anim = ini ? new (std::nothrow) CAnim(MapAnimServices(this), {m_x, m_y}) : nullptr;
    if (!anim || !anim->Load(ini, 1)) {
        delete anim;
        // GetAnim turns down a slot that is not kRead, so a broken one is not tried again at every
        // draw.
        m_slots[set][direction] = kBroken;
        return nullptr;
    }
    // Room is made only after the load has succeeded, so a broken file costs no other animation
    // its pictures. The new one is not in the table yet and cannot be the one freed.
    if (LoadedAnimCount() >= kMaxLoadedAnims)
        FreeLeastRecentAnim();
    m_anims[set][direction] = anim;
    return anim;
}

// Each request gets a higher use number, so the lowest number among the held animations marks the
// one unused for longest. A CAnim pointer kept across a later GetAnim call may be freed here.
void CKing::FreeLeastRecentAnim()
{
    CAnim **oldest = nullptr;
    uint32_t oldestUse = 0;
    for (int set = 0; set < kSets; ++set)
        for (int d = 0; d < kDirections; ++d)
            if (m_anims[set][d] && (!oldest || m_lastShown[set][d] < oldestUse)) {
                oldest = &m_anims[set][d];
                oldestUse = m_lastShown[set][d];
            }
    if (oldest) {
        // The slot stays kRead, so the animation can be made again when it is next needed.
        delete *oldest;
        *oldest = nullptr;
    }
}

int CKing::LoadedAnimCount() const
{
    int count = 0;
    for (const auto &set : m_anims)
        for (const CAnim *anim : set)
            count += anim ? 1 : 0;
    return count;
}

CAnim *CKing::GetAnim(int set, int direction)
{
    if (set < 0 || set >= kSets || direction < 0 || direction >= kDirections || m_slots[set][direction] != kRead)
        return nullptr;
    m_lastShown[set][direction] = ++m_uses;
    CAnim *anim = m_anims[set][direction];
    return anim ? anim : LoadAnim(set, direction);
}

CAnim *CKing::GetCurrentAnim()
{
    int set = m_state == kWalking ? kRunSet : m_idleSet < 0 ? kStartSet : m_idleSet;
    // The set's own direction, else the nearest loaded one of the set (the
    // closer turn first, clockwise on a tie); a set with none falls back on
    // the standing, the first idle and the walking animations.
    const int fallbacks[] = {set, kStartSet, 0, kRunSet};
    // From direction 15 the search tries 15, then 0 and 14, then 1 and 13, up to the opposite
    // direction 7. A slot that turns out broken on the way returns null, and the search simply
    // goes on.
    for (int s : fallbacks) {
        for (int step = 0; step <= kDirections / 2; ++step) {
            if (CAnim *anim = GetAnim(s, (m_direction + step) % kDirections))
                return anim;
            if (CAnim *anim = GetAnim(s, (m_direction - step + kDirections) % kDirections))
                return anim;
        }
    }
    return nullptr;
}

int CKing::GetFrameHeight()
{
    // This can load pictures and counts as a use, since it goes through GetCurrentAnim.
    CAnim *anim = GetCurrentAnim();
    return anim ? anim->GetFrameHeight() : 0;
}

// ---- moving ---------------------------------------------------------------------------------------

int CKing::MoveTo(int x, int y)
{
    // The target and the queue stay put here: this is a step along the route, while MoveBy carries
    // the route along.
    m_x = x;
    m_y = y;
    for (auto &set : m_anims)
        for (CAnim *anim : set)
            if (anim)
                anim->SetPos(x, y);
    return 1;
}

int CKing::MoveBy(int dx, int dy)
{
    // Shifting the route with him keeps the way left to go: at x 100 with target 160, a shift of
    // -20 gives 80 and 140, still 60 apart.
    m_target.x += dx;
    m_target.y += dy;
    for (PanePoint &p : m_queue) {
        p.x += dx;
        p.y += dy;
    }
    return MoveTo(m_x + dx, m_y + dy);
}

int CKing::ReceiveEvent(const PaneEvent &) { return 0; }

void CKing::Draw(const DisplayRect &)
{
    if (!m_visible)
        return;
    Update();
    if (CAnim *anim = GetCurrentAnim())
        anim->Draw(nullptr);
}

// ---- the route ------------------------------------------------------------------------------------

int CKing::AddWaypoint(int x, int y)
{
    // Cuts loops out of the route: with A, B, C, D queued, adding B leaves A, B.
    for (size_t i = 0; i < m_queue.size(); ++i) {
        if (m_queue[i].x == x && m_queue[i].y == y) {
            m_queue.erase(m_queue.begin() + static_cast<long>(i), m_queue.end());
            break;
        }
    }
    m_queue.push_back({x, y});
    return static_cast<int>(m_queue.size());
}

int CKing::PopWaypoint(PanePoint *out)
{
    if (m_queue.empty())
        return 0;
    if (out)
        *out = m_queue.front();
    m_queue.pop_front();
    return 1;
}

void CKing::JumpToEnd()
{
    PanePoint p;
    // With an empty queue the target stays as it was, so he jumps to the point he was already
    // walking to.
    while (PopWaypoint(&p))
        m_target = p;
    m_state = kIdle;
    MoveTo(m_target.x, m_target.y);
    ReportArrival();
}

void CKing::ReportArrival()
{
    if (m_parent && m_id)
        PostToParent(UM_COMMAND, m_id, 0);
}

// ---- heading and direction ------------------------------------------------------------------------

int CKing::DirectionOf(double heading)
{
    // Sector k of the circle from -pi gives direction (14 + k) mod 16; a
    // heading on a border (within rounding) falls into the lower sector, so
    // right gives 5, down 9, left 13 and up 1.
    const double pi = 3.14159265358979323846;
    // Right (0) gives sector 8, k 7 and 21 mod 16 = 5. Left can come as pi or -pi: the first gives
    // k 15, the second k -1, and both end at 13.
    double sector = (heading + pi) * kDirections / (2 * pi);
    int k = static_cast<int>(std::ceil(sector - 1e-9)) - 1;
    return ((14 + k) % kDirections + kDirections) % kDirections;
}

double CKing::HeadingToTarget()
{
    // On the target itself atan2 would yield 0 and turn him to the right, so the last heading is
    // kept.
    if (IsAt(m_target))
        return m_lastHeading;
    m_lastHeading = std::atan2(static_cast<double>(m_target.y - m_y), static_cast<double>(m_target.x - m_x));
    return m_lastHeading;
}

void CKing::SetDirection(int direction)
{
    // The frame is read before the direction changes, because GetCurrentAnim depends on it and
    // loading the next animation may free this one.
    CAnim *current = GetCurrentAnim();
    int frame = current ? current->GetFrame() : 0;
    m_previousDirection = m_direction;
    m_direction = direction;
    if (CAnim *next = GetCurrentAnim())
        next->SetFrame(frame);
}

// ---- the state machine ----------------------------------------------------------------------------

int CKing::Update()
{
    m_now = Now();
    // The unsigned difference stays right when the tick count wraps round.
    if (m_now - m_frameClock < static_cast<uint32_t>(m_frameInterval))
        return 0;
    if (IsAt(m_target)) {
        PanePoint next;
        if (!PopWaypoint(&next)) {
            m_state = kIdle;
        } else {
            m_target = next;
            if (m_state == kIdle) {
                // A walk measures its first stride from its start, not from
                // the last step of the walk before (which would make him
                // leap straight onto the first point).
                m_movementClock = m_now;
                m_state = kWalking;
            }
            // He turns only when a new point is taken, although StepTowardTarget works out the
            // heading afresh for each step.
            SetDirection(DirectionOf(HeadingToTarget()));
        }
    }
    if (m_state == kWalking)
        UpdateWalk();
    else
        UpdateIdle();
    return 1;
}

void CKing::UpdateWalk()
{
    CAnim *anim = GetCurrentAnim();
    // Adding whole intervals keeps the remainder for the next update: 200 ms at an interval of 83
    // gives two frames and leaves 34 ms.
    while (m_frameClock + static_cast<uint32_t>(m_frameInterval) < m_now) {
        if (anim)
            anim->NextFrame();
        m_frameClock += static_cast<uint32_t>(m_frameInterval);
    }
    StepTowardTarget();
    // Without a parent or an id there is nobody to tell; the next Update then finds the queue
    // empty and sets him idle.
    if (IsAt(m_target) && m_queue.empty() && m_parent && m_id) {
        m_frameClock = m_now;
        m_state = kIdle;
        if (CAnim *idle = GetCurrentAnim())
            idle->SetFrame(0);
        ReportArrival();
    }
}

void CKing::StepTowardTarget()
{
    // Milliseconds times pixels per second: 83 ms at 120 gives 9.96 pixels, cut to 9 when heading
    // right.
    double distance = static_cast<double>(m_now - m_movementClock) * m_speed * 0.001;
    double heading = HeadingToTarget();
    int sx = static_cast<int>(distance * std::cos(heading));
    int sy = static_cast<int>(distance * std::sin(heading));
    if (sx == 0 && sy == 0)
        return; // the distance builds up over the next updates
    int rx = m_target.x - m_x, ry = m_target.y - m_y;
    // Each axis stops at the target by itself, so a step of 9 with 5 left lands exactly on it.
    // Without this he would overshoot and IsAt would not hold.
    int x = std::abs(sx) >= std::abs(rx) ? m_target.x : m_x + sx;
    int y = std::abs(sy) >= std::abs(ry) ? m_target.y : m_y + sy;
    m_movementClock = m_now;
    MoveTo(x, y);
}

void CKing::UpdateIdle()
{
    const uint32_t interval = static_cast<uint32_t>(m_frameInterval);
    if (m_now <= m_frameClock + interval)
        return;
    do {
        CAnim *anim = GetCurrentAnim();
        // The end frame is one past the last, so a new choice is made only when the animation has
        // run through.
        if (anim && anim->GetFrame() + 1 == anim->GetEndFrame()) {
            int r = Random();
            // One time in six he takes another idle set, one in six he turns, otherwise he goes
            // back to set 0. The Start set lasts until the first choice that is not a turn, as
            // nothing sets m_idleSet back to -1.
            if (r % 6 == 0) {
                m_idleSet = Random() % 4 + 1;
            } else if (r % 6 == 1) {
                Turn(Random() % 2 ? -1 : 1);
            } else {
                m_idleSet = 0;
            }
            // Fetched again because the set or direction may have changed. The animation may have
            // played before, so its frame, passed marks and start time are all reset.
            if ((anim = GetCurrentAnim())) {
                anim->SetFrame(anim->GetFirstFrame());
                anim->Timeline().ClearPassedOnce();
                anim->Timeline().SetFrameStart(m_now);
            }
        } else if (anim) {
            anim->NextFrame();
        }
        // Advances even without an animation, or the loop would not end.
        m_frameClock += interval;
    } while (m_frameClock + interval < m_now);
}
