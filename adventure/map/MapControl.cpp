// The chapter map.

#include "adventure/map/MapControl.h"

#include "adventure/map/King.h"
#include "adventure/map/Location.h"
#include "adventure/map/MapAnims.h"
#include "adventure/map/MapPath.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Anim.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "platform/Messages.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "ui/RootPane.h"
#include "ui/controls/Slider.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <strings.h>

namespace {

constexpr const char *kScrollCursorFile = "Interface\\Cursors\\Scroll_GameCursor.txt";
constexpr const char *kDefaultCursorFile = "Interface\\Cursors\\Tactical_DefaultCursor.txt";
// Path length in pixels, summed as |dx| + |dy| over the moves, up to which a press still counts as
// a click: 4 is a click, 5 a drag.
constexpr int kDragThreshold = 4;

void LogMapError(const char *description, int line) { LogBlock("ERROR", "MapControl", line, description); }

} // namespace

// Static, so the pace of LoadStep holds across map objects and not for each one apart.
uint32_t CMapControl::s_lastLoadStep = 0;

CMapControl::CMapControl(CDisplay *display) : CPane(display), m_background(nullptr, ElementDeleter{display})
{
    SetType(kPaneMapControl);
    // Gives each slot a deleter that knows the display; DrawScrollArrow later only resets the
    // pointer.
    for (auto &arrow : m_scrollArrows)
        arrow = ElementPtr<CPictureDX8>(nullptr, ElementDeleter{display});
}

CMapControl::~CMapControl()
{
    if (m_display && m_display->GetCapturePane() == this)
        m_display->ReleaseCapture();
    m_route.reset();
    delete m_progress;
    // The locations have the map as their parent but are not added as children, so they must be
    // deleted here; the king went through AddChild and must not be.
    for (CLocation *location : m_locations)
        delete location;
    for (CAnim *anim : m_backgroundAnims)
        delete anim;
    for (CAnim *anim : m_graphicEvents)
        delete anim;
    // The king goes with the children.
}

// ---- creating and loading ----------------------------------------------------------------------------

int CMapControl::LoadMapIni()
{
    if (!m_display || !m_display->AppIni()) {
        LogMapError("CMapControl::Create - failed to get app ini object", __LINE__);
        return 0;
    }
    const char *file = m_scenario ? m_scenario->GetMapFile() : nullptr;
    if (!file || !*file) {
        LogMapError("CMapControl::Create - failed to find map ini file name", __LINE__);
        return 0;
    }
    std::string base = m_display->AppBaseDirectory();
    m_mapIni = m_display->LoadIni(file, base.c_str(), 0);
    if (!m_mapIni) {
        LogMapError("CMapControl::Create - failed to load script file", __LINE__);
        return 0;
    }
    return 1;
}

// Sets up what must exist before the first tick: the map INI, the background, the scroll limits,
// the progress bar and the king. Places, background animations and the king's animations follow
// piece by piece through LoadStep. Returns 0 when the INI or the king cannot be had.
int CMapControl::Create(ScenarioClass *scenario)
{
    m_scenario = scenario;
    m_loaded = 0;
    m_locationsDone = m_backgroundAnimsDone = m_kingStepsDone = 0;
    if (!LoadMapIni())
        return 0; // nothing to show: the parent hears 0 and may delete the map

    CPictureDX8 *background = nullptr;
    m_display->CreatePicture(&background, m_mapIni, "Back", "images",
                             {m_mapIni->GetInt("Back", "x", 0), m_mapIni->GetInt("Back", "y", 0)});
    m_background.reset(background);

    const int W = m_display->Width(), H = m_display->Height();
    // On each axis the offset runs from m_limits up to 0: a background 1600 wide on a screen 1024
    // wide gives a limit of -576.
    m_offset = {0, 0, 0, 0};
    SetPosition(0, 0);
    SetPaneSize(W, H);
    // A map no larger than the screen never scrolls.
    m_limits = {std::min(0, W - m_mapIni->GetInt("Description", "backWidth", W)),
                std::min(0, H - m_mapIni->GetInt("Description", "backHeight", H))};
    // Must be counted before CreateProgressBar, which uses it for the bar's range.
    m_backgroundAnimCount = m_mapIni->CountValues("Description", "bkgdanimsA");

    CreateProgressBar();

    CIniFile *app = m_display->AppIni();
    m_king = new (std::nothrow) CKing(m_display);
    if (!m_king) {
        LogMapError("CMapControl::Create - failed to alloc king animation", __LINE__);
        return 0;
    }
    m_king->SetSpeed(app->GetInt("KingWalks", "speed", 120));
    int fps = app->GetInt("KingWalks", "fps", 24);
    // 24 frames a second give 41 ms by integer division; a rate of zero or less gives 1000 ms
    // instead of a division by zero.
    m_king->SetFrameInterval(fps > 0 ? 1000 / fps : 1000);
    m_king->SetParent(this);
    m_king->SetId(kKingId);
    AddChild(m_king);
    m_kingStepsDone = 0;
    return 1;
}

void CMapControl::CreateProgressBar()
{
    // An earlier bar goes first, so a repeated call leaves just one. The range set below lacks the
    // king's steps; LoadStep sets the full one and shows the bar.
    delete m_progress;
    m_progress = new (std::nothrow) CProgressBar(m_display);
    if (!m_progress)
        return;
    m_progress->LoadFromIni(nullptr, "HorizProgressSparkle");
    int locations = m_scenario ? m_scenario->GetLocationCount() : 0;
    m_progress->SetRange(0, 0, locations + m_backgroundAnimCount);
    m_progress->Show(0);
    CIniFile *app = m_display->AppIni();
    m_progress->MoveTo(app->GetInt("CutsceneDlg", "ProgressX", 0), app->GetInt("CutsceneDlg", "ProgressY", 0));
    m_progress->SetLayer(kLayerFrontWindow);
}

// Loads at most one item per call. Returns 1 while loading goes on, also when it is too early for
// the next item, and 0 once FinishLoading has run.
int CMapControl::LoadStep()
{
    uint32_t now = Now();
    // The unsigned difference stays right when the millisecond clock wraps round to 0.
    if (now - s_lastLoadStep < kLoadStepMs)
        return 1;
    s_lastLoadStep = now;
    int locations = m_scenario ? m_scenario->GetLocationCount() : 0;
    if (m_progress) {
        m_progress->SetRange(0, m_locationsDone + m_backgroundAnimsDone + m_kingStepsDone,
                             locations + m_backgroundAnimCount + CKing::kLoadingTotal);
        m_progress->Show(1);
    }
    // The || stops at the first loader that answers 1, so the places come first, then the
    // background animations, then the king. A loader may answer 0 only when it has nothing left; a
    // skipped item must still answer 1, or the later stages would start too early.
    if (LoadNextLocation() || LoadNextBackgroundAnim() || LoadNextKingAnim())
        return 1;
    FinishLoading();
    return 0;
}

int CMapControl::LoadNextLocation()
{
    if (!m_scenario || m_locationsDone >= m_scenario->GetLocationCount())
        return 0;
    // Counted before anything can fail, so a place that cannot be made is passed over and not
    // tried again on the next step.
    int index = m_locationsDone++;
    LocationClass *place = m_scenario->GetLocation(index);
    auto *location = new (std::nothrow) CLocation(m_display, place->GetNickname());
    if (!location)
        return 1; // skipped
    location->Load(m_mapIni);
    // The id is the scenario index. FindLocation and the place's UM_COMMAND reports depend on it,
    // whatever position the place gets in the sorted list.
    location->SetId(index);
    location->SetParent(this);
    const char *rollOver = place->GetRollOverText(m_scenario->GetPlayerInventory());
    if (rollOver && *rollOver)
        location->SetTooltip(rollOver);
    // Must come after Load, which gives the location the Y that the sort reads.
    InsertByY(location);
    location->Show(place->IsVisible());
    return 1;
}

void CMapControl::InsertByY(CLocation *location)
{
    // Keeps the list sorted by Y, which the drawing order and ToLocations rely on. Equal values
    // stay in load order: a new 200 goes behind the others in 100, 200, 200. Scrolling shifts all
    // places alike, so the order holds.
    auto at = std::upper_bound(m_locations.begin(), m_locations.end(), location,
                               [](const CLocation *a, const CLocation *b) { return a->Y() < b->Y(); });
    m_locations.insert(at, location);
}

int CMapControl::LoadNextBackgroundAnim()
{
    if (m_backgroundAnimsDone >= m_backgroundAnimCount)
        return 0;
    uint32_t now = Now();
    // The first animation loads at once and later ones wait kBackgroundAnimMs. Answering 1
    // meanwhile keeps LoadStep from going on to the king.
    if (m_backgroundAnimsDone > 0 && now - m_lastBackgroundAnim < kBackgroundAnimMs)
        return 1; // not yet: loading goes on
    m_lastBackgroundAnim = now;
    const char *value = m_mapIni->GetStringN("Description", "bkgdanimsA", m_backgroundAnimsDone++, "");
    std::string section = value ? value : "";
    const char *file = m_mapIni->GetRelativePath(section.c_str(), "filename", 0, nullptr);
    if (!file || !*file)
        return 1; // skipped silently
    CIniFile *animIni = m_display->LoadIni(file, m_mapIni->BaseDirectory().c_str(), 0);
    if (!animIni)
        return 1;
    // The INI holds map coordinates; adding the offset gives the screen coordinates in which the
    // map keeps its items.
    DisplayPoint pos{m_mapIni->GetInt(section.c_str(), "x", 0) + m_offset.left,
                     m_mapIni->GetInt(section.c_str(), "y", 0) + m_offset.top};
    auto *anim = new (std::nothrow) CAnim(MapAnimServices(this), pos);
    // The null test must come first, as the nothrow new can fail. An animation that does not load
    // is deleted, yet its step counts as done.
    if (anim && anim->Load(animIni, 1))
        m_backgroundAnims.push_back(anim);
    else
        delete anim;
    return 1;
}

int CMapControl::LoadNextKingAnim()
{
    if (!m_king || m_kingStepsDone >= CKing::kLoadingTotal)
        return 0;
    // The same call is made on each step; m_kingStepsDone counts the calls, not their success, so
    // this stage ends after kLoadingTotal of them.
    m_king->LoadAnimations(m_display->AppIni());
    ++m_kingStepsDone;
    return 1;
}

void CMapControl::Adopt(ScenarioClass *scenario)
{
    // Puts another scenario object behind the map and keeps the loaded pictures. Before loading is
    // over the pointer is all that changes, since the loaders read m_scenario themselves.
    m_scenario = scenario;
    if (!m_loaded)
        return;
    for (CAnim *anim : m_graphicEvents)
        delete anim;
    m_graphicEvents.clear();
    // The animations are gone, so a report still due for them is dropped too.
    m_graphicEventPending = 0;
    Refresh(1);
    StandKingAtCurrentPlace();
}

void CMapControl::StandKingAtCurrentPlace()
{
    // Without a current place, place 0 is used. The king gets an ordinary walk from place 0 and is
    // told to jump to its end, so he stands where a real walk would have brought him.
    LocationClass *here = m_scenario ? m_scenario->GetCurrentLocation() : nullptr;
    int current = here ? here->GetIndex() : 0;
    CenterOnLocation(current);
    SendKing(0, current, 0);
    if (m_king)
        m_king->JumpToEnd();
}

void CMapControl::FinishLoading()
{
    // Switches ReceiveEvent from loading steps to normal ticks and mouse input, and Draw from the
    // progress bar to the map.
    m_loaded = 1;
    delete m_progress;
    m_progress = nullptr;
    StandKingAtCurrentPlace();
}

int CMapControl::Refresh(int reset)
{
    // A place shows when the scenario has it visible or its no-fog flag is set. With reset the
    // flags are cleared first, so the scenario alone decides, and hidden places get their fog
    // anew. The result is the scenario's count, including places that were skipped in loading.
    int count = m_scenario ? m_scenario->GetLocationCount() : 0;
    for (int i = 0; i < count; ++i) {
        CLocation *location = FindLocation(i);
        if (!location)
            continue;
        if (reset)
            location->SetNoFog(0);
        bool shown = m_scenario->GetLocation(i)->IsVisible() || location->GetNoFog();
        location->Show(shown ? 1 : 0);
        if (!shown && reset)
            location->CreateFog(nullptr);
    }
    return count;
}

CLocation *CMapControl::FindLocation(int index) const
{
    // The list is ordered by Y, so a scenario index is no position in it and the id has to be
    // searched for.
    for (CLocation *location : m_locations)
        if (location->Id() == index)
            return location;
    return nullptr;
}

CLocation *CMapControl::FindLocation(const char *name) const
{
    for (CLocation *location : m_locations)
        if (name && strcasecmp(location->Name().c_str(), name) == 0)
            return location;
    return nullptr;
}

// ---- routes --------------------------------------------------------------------------------------------

int CMapControl::FindRouteEnd(const char *name, PanePoint *out)
{
    if (!m_mapIni || !name)
        return 0;
    PanePoint p{-1, -1};
    // A route section is named from_to. One that starts at the place gives its first point;
    // failing that, one that ends there gives its last.
    std::string starting = std::string(name) + "_*", ending = "*_" + std::string(name);
    if (const char *section = m_mapIni->FindSection(starting.c_str())) {
        std::string s = section;
        p = {m_mapIni->GetIntN(s.c_str(), "Pt1", 0, -1), m_mapIni->GetIntN(s.c_str(), "Pt1", 1, -1)};
    } else if (const char *section2 = m_mapIni->FindSection(ending.c_str())) {
        std::string s = section2;
        // Points are numbered from Pt1, so the number of keys names the last one: five keys give
        // Pt5. This needs a section that holds nothing but points.
        std::string key = "Pt" + std::to_string(m_mapIni->CountKeys(s.c_str()));
        p = {m_mapIni->GetIntN(s.c_str(), key.c_str(), 0, -1), m_mapIni->GetIntN(s.c_str(), key.c_str(), 1, -1)};
    } else {
        return 0;
    }
    // A missing point reads as -1 for both values; a single -1 still counts as a coordinate.
    if (p.x == -1 && p.y == -1)
        return 0;
    if (out)
        *out = {p.x + m_offset.left, p.y + m_offset.top};
    return 1;
}

PanePoint CMapControl::StandingPoint(CLocation *location)
{
    // Without a route the point lies 5 pixels below the middle of the bottom edge: a place at
    // (100, 50), 80 by 60, gives (140, 115).
    PanePoint p;
    if (FindRouteEnd(location->Name().c_str(), &p))
        return p;
    return {location->X() + location->Width() / 2, location->Y() + location->Height() + 5};
}

int CMapControl::FollowRoute(const char *from, const char *to)
{
    // One section serves both directions: with three points, A_B is walked Pt1, Pt2, Pt3 from A to
    // B and Pt3, Pt2, Pt1 on the way back. Returns 0 when there is no such section, and SendKing
    // then goes straight. The caller must have checked m_king.
    if (!m_mapIni || !from || !to)
        return 0;
    std::string forward = std::string(from) + "_" + to, backward = std::string(to) + "_" + from;
    std::string section;
    int step;
    if (m_mapIni->GetValue(forward.c_str(), "Pt1")) {
        section = forward;
        step = 1;
    } else if (m_mapIni->GetValue(backward.c_str(), "Pt1")) {
        section = backward;
        step = -1;
    } else {
        return 0;
    }
    int n = m_mapIni->CountKeys(section.c_str());
    if (n <= 0)
        return 0;
    for (int k = step > 0 ? 1 : n; k >= 1 && k <= n; k += step) {
        std::string key = "Pt" + std::to_string(k);
        int x = m_mapIni->GetIntN(section.c_str(), key.c_str(), 0, -1);
        int y = m_mapIni->GetIntN(section.c_str(), key.c_str(), 1, -1);
        if (x == -1 && y == -1)
            break; // the route ends early
        PanePoint p{x + m_offset.left, y + m_offset.top};
        // King and path get the same screen points, so the route that is shown is the one he
        // walks.
        m_king->AddWaypoint(p.x, p.y);
        if (m_route)
            m_route->AddPoint(p);
    }
    return 1;
}

int CMapControl::SendKing(int from, int to, int value)
{
    // Each call replaces the path of the one before. The value is kept in m_routeValue and goes
    // back to the parent when the king arrives. Returns 0 only without a king; unknown places
    // still give 1.
    if (!m_king)
        return 0;
    m_route = std::make_unique<CMapPath>(m_display);
    m_routeValue = value;
    CLocation *a = FindLocation(from), *b = FindLocation(to);
    if (a && b) {
        m_route->SetFrom(a->Name().c_str());
        m_route->SetTo(b->Name().c_str());
        if (FollowRoute(a->Name().c_str(), b->Name().c_str()))
            return 1;
    }
    // No route joins them: straight from one standing point to the other.
    for (CLocation *location : {a, b}) {
        // A place that was not found is left out, so the king may get a single waypoint. When both
        // are the same place he gets its point twice.
        if (!location)
            continue;
        PanePoint p = StandingPoint(location);
        m_king->AddWaypoint(p.x, p.y);
        m_route->AddPoint(p);
    }
    return 1;
}

// The path holds screen points and the negated offset leads back to map coordinates: with an
// offset of -200, 200 is passed, and a point at 300 belongs at 500.
int CMapControl::SavePath() { return m_route ? m_route->Save(m_mapIni, {-m_offset.left, -m_offset.top}) : 0; }

void CMapControl::TogglePathEdit()
{
    m_routeEditing = !m_routeEditing;
    // Entering the mode takes the capture from whichever pane holds it and turns the route on;
    // leaving it does not turn the route off again.
    if (m_routeEditing) {
        if (m_display && m_display->GetCapturePane())
            m_display->ReleaseCapture();
        m_showRoute = 1;
    }
}

int CMapControl::ToggleShowPath()
{
    m_showRoute = !m_showRoute;
    return m_showRoute;
}

void CMapControl::SetNoFog(int flag)
{
    // Only the flags change here. They affect which places are shown at the next Refresh(0), as
    // Refresh(1) clears them first.
    for (CLocation *location : m_locations)
        location->SetNoFog(flag);
}

// ---- graphic events and the places' events -----------------------------------------------------------

int CMapControl::PlayGraphicEvent(const char *name, int animate)
{
    // The animation joins m_graphicEvents and stays there after it has ended, so it is still drawn
    // and scrolled until Adopt or the destructor deletes it.
    if (!m_mapIni || !name)
        return 0;
    const char *file = m_mapIni->GetRelativePath(name, "filename", 0, nullptr);
    if (!file || !*file)
        return 0;
    CIniFile *animIni = m_display->LoadIni(file, m_mapIni->BaseDirectory().c_str(), 0);
    if (!animIni)
        return 0;
    auto *anim = new (std::nothrow)
        CAnim(MapAnimServices(this), {m_mapIni->GetInt(name, "x", 0), m_mapIni->GetInt(name, "y", 0)});
    if (!anim || !anim->Load(animIni, animate ? 0 : 1)) {
        delete anim;
        return 0;
    }
    // The INI position is in map coordinates. The shift must come before GlideToShow below, which
    // expects a screen rectangle.
    anim->MoveBy(m_offset.left, m_offset.top);
    if (!animate)
        anim->SetFrame(anim->GetLastFrame()); // replayed after loading: its end at once
    else if (m_loaded)
        GlideToShow({anim->GetX(), anim->GetY(), anim->GetX() + std::max(1, anim->GetFrameWidth()),
                     anim->GetY() + std::max(1, anim->GetFrameHeight())});
    m_graphicEvents.push_back(anim);
    m_graphicEventPending = animate ? 1 : 0;
    return 1;
}

bool CMapControl::AllGraphicEventsDone()
{
    // A looping animation counts as done once it has played through, so it
    // never holds the report back.
    bool any = false;
    // Earlier animations remain in the list, so the report waits for all of them. An empty list
    // answers false.
    for (CAnim *anim : m_graphicEvents) {
        any = true;
        if (anim->Loops() ? !anim->HasPassedOnce() : !anim->IsFinished())
            return false;
    }
    return any;
}

void CMapControl::PlayLocationEvents(int index, int flag)
{
    if (CLocation *location = FindLocation(index))
        location->PlayEventAnims(flag);
}

int CMapControl::IsLocationPlaying(int index)
{
    CLocation *location = FindLocation(index);
    return location && location->AreEventAnimsRunning() ? 1 : 0;
}

// ---- scrolling -----------------------------------------------------------------------------------------

int CMapControl::MoveBy(int dx, int dy)
{
    // The four tests cut the step so that the offset stays between m_limits and 0: at -10 a step
    // of 40 becomes 10, and at -570 with a limit of -576 a step of -20 becomes -6.
    if (m_offset.left + dx > 0)
        dx = -m_offset.left;
    if (m_offset.left + dx < m_limits.x)
        dx = m_limits.x - m_offset.left;
    if (m_offset.top + dy > 0)
        dy = -m_offset.top;
    if (m_offset.top + dy < m_limits.y)
        dy = m_limits.y - m_offset.top;
    if (dx == 0 && dy == 0)
        return 1;
    m_offset.left += dx;
    m_offset.right += dx;
    m_offset.top += dy;
    m_offset.bottom += dy;
    // The map's own pane stays where it is; its contents are kept in screen coordinates and each
    // is shifted by the same cut step. A new kind of map item has to be moved here too, or it
    // would stay behind when the map scrolls.
    if (m_background)
        m_background->MoveBy(dx, dy);
    for (CAnim *anim : m_backgroundAnims)
        anim->MoveBy(dx, dy);
    for (CAnim *anim : m_graphicEvents)
        anim->MoveBy(dx, dy);
    for (CLocation *location : m_locations)
        location->MoveBy(dx, dy);
    if (m_king)
        m_king->MoveBy(dx, dy);
    if (m_route)
        m_route->MoveBy(dx, dy);
    // The frame-rate text shows the pointer in map coordinates.
    if (m_display)
        m_display->SetDiagnosticCoordinates(0, 0, m_offset.left, m_offset.top);
    return 1;
}

void CMapControl::CenterOnLocation(int index)
{
    CLocation *location = FindLocation(index);
    if (!location)
        return;
    // The step is the view's centre minus the place's: 512 - 700 = -188. MoveBy may cut it, so a
    // place near the map's edge ends up off centre.
    MoveBy(m_x + m_width / 2 - (location->X() + location->Width() / 2),
           m_y + m_height / 2 - (location->Y() + location->Height() / 2));
}

PanePoint CMapControl::ScrollToShow(const DisplayRect &rect) const
{
    // Per axis: the least scroll that puts both edges inside the view, the
    // near edge first when the rectangle is larger than the view.
    auto axis = [](int low, int high, int viewLow, int viewHigh) {
        // With a view from 20 to 1000, a span of 980 to 1040 gives -40 and one of 5 to 60 gives
        // 15.
        if (high - low > viewHigh - viewLow || low < viewLow)
            return viewLow - low;
        if (high > viewHigh)
            return viewHigh - high;
        return 0;
    };
    int dx = axis(rect.left, rect.right, m_x + kViewMargin, m_x + m_width - kViewMargin);
    int dy = axis(rect.top, rect.bottom, m_y + kViewMargin, ViewBottom() - kViewMargin);
    // The limits: the map's edge never comes into the screen.
    dx = std::min(std::max(dx, m_limits.x - m_offset.left), -m_offset.left);
    dy = std::min(std::max(dy, m_limits.y - m_offset.top), -m_offset.top);
    return {dx, dy};
}

void CMapControl::GlideToShow(const DisplayRect &rect)
{
    // The new scroll replaces a pending one instead of adding to it, since ScrollToShow measures
    // from the present offset. OnTick does the moving.
    const PanePoint scroll = ScrollToShow(rect);
    if (scroll.x || scroll.y)
        m_pendingScroll = scroll;
}

void CMapControl::ShowLocation(int index)
{
    if (CLocation *location = FindLocation(index))
        GlideToShow({location->X(), location->Y(), location->Right(), location->Bottom()});
}

void CMapControl::FollowKing()
{
    // Once the king stands with no waypoints left the map stops following, so the player can
    // scroll away from him.
    if (!m_king || (m_king->GetState() != CKing::kWalking && m_king->Queue().empty()))
        return;
    const int x = m_king->X(), y = m_king->Y();
    const DisplayRect around{x - kFollowMarginX, y - kFollowMarginTop, x + kFollowMarginX, y + kFollowMarginBottom};
    PanePoint scroll = ScrollToShow(around);
    // At most kFollowStep per axis and tick, so a distant king is caught up with over several
    // ticks and not in one jump.
    scroll.x = std::clamp(scroll.x, -kFollowStep, kFollowStep);
    scroll.y = std::clamp(scroll.y, -kFollowStep, kFollowStep);
    if (scroll.x || scroll.y)
        MoveBy(scroll.x, scroll.y);
}

void CMapControl::UpdateScrollCursor()
{
    CRootPane *root = CRootPane::Of(m_display);
    if (!root)
        return;
    int mx = 0, my = 0;
    root->GetCursorPos(&mx, &my);
    const int w = m_width, h = m_height;
    int dx = 0, dy = 0, cursor = 0;
    // Cursor numbers run clockwise from 1 at the top: 3 is right, 5 bottom, 7 left. A positive
    // step shifts the map right and so brings in the land beyond the left edge.
    if (mx < kEdge) {
        dx = kEdgeScroll;
        cursor = 7;
    } else if (mx > w - kEdge) {
        dx = -kEdgeScroll;
        cursor = 3;
    }
    if (my < kEdge) {
        dy = kEdgeScroll;
        // The side found above decides the corner: at the top, left (7) becomes 8, right (3)
        // becomes 2, and no side gives 1.
        cursor = cursor == 7 ? 8 : cursor == 3 ? 2 : 1;
    } else if (h - kEdge < my && my < h) {
        dy = -kEdgeScroll;
        cursor = cursor == 7 ? 6 : cursor == 3 ? 4 : 5;
    }
    if (dx || dy)
        MoveBy(dx, dy);
    // The pointer is loaded only when the direction changes, not on each call.
    if (cursor != m_scrollCursor) {
        m_scrollCursor = cursor;
        if (cursor) {
            std::string section = "ScrollCursor_" + std::to_string(cursor);
            root->LoadCursor(section.c_str(), kScrollCursorFile);
        } else {
            root->LoadCursor("DefaultCursor_1", kDefaultCursorFile);
        }
    }
}

void CMapControl::DrawScrollArrow()
{
    // The root pane draws one pointer for everyone; the map shows which way
    // it scrolls with the arrow of that direction beside the pointer.
    if (m_scrollCursor < 1 || m_scrollCursor > 8 || !m_display)
        return;
    // Each direction's arrow is loaded when first needed and then kept. A failed load leaves the
    // slot empty and is tried again at the next draw.
    auto &arrow = m_scrollArrows[m_scrollCursor - 1];
    if (!arrow) {
        CPictureDX8 *picture = nullptr;
        std::string section = "ScrollCursor_" + std::to_string(m_scrollCursor);
        std::string base = m_display->AppBaseDirectory();
        m_display->CreatePictureFromIni(&picture, {0, 0}, kScrollCursorFile, section.c_str(), 0, 0, 3, base.c_str());
        arrow.reset(picture);
        if (!arrow)
            return;
    }
    CRootPane *root = CRootPane::Of(m_display);
    int mx = 0, my = 0;
    if (root)
        root->GetCursorPos(&mx, &my);
    // Inside the screen, pointing out past the edge the pointer touches.
    static const int kOut[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const int *d = kOut[m_scrollCursor - 1];
    int w = arrow->GetWidth(), h = arrow->GetHeight();
    // The arrow sits inward of the pointer with a gap of 8: for direction 3, pointer x 1020 and
    // width 32, 1020 - 16 - 24 = 980, so it ends at 1012. The max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    int x = std::clamp(mx - w / 2 - d[0] * (w / 2 + 8), 0, std::max(0, m_width - w));
    int y = std::clamp(my - h / 2 - d[1] * (h / 2 + 8), 0, std::max(0, m_height - h));
    arrow->SetPos(x, y);
    arrow->Draw(nullptr);
}

// ---- events -----------------------------------------------------------------------------------------------

void CMapControl::Report(int value)
{
    // The low 16 bits of the value are the report code, the high ones a place index or the route
    // value: a click on place 5 is (5 << 16) | kReportClicked.
    if (m_parent)
        PostToParent(UM_COMMAND, m_id, value);
}

void CMapControl::ReleaseCapture()
{
    // Ends a drag in any case, but touches the display's capture only when the map itself holds
    // it.
    m_dragging = 0;
    if (m_display && m_display->GetCapturePane() == this)
        m_display->ReleaseCapture();
}

void CMapControl::BeginDrag(PanePoint point)
{
    m_dragging = 1;
    m_dragMoved = 0;
    if (m_display)
        m_display->SetCapture(this);
    m_dragPoint = point;
    // Selects the route point under the pointer; DragTo reads that selection to decide between
    // moving the point and moving the map.
    if (m_routeEditing && m_route)
        m_route->HitTest(point);
}

void CMapControl::DragTo(PanePoint point)
{
    int dx = point.x - m_dragPoint.x, dy = point.y - m_dragPoint.y;
    if (m_routeEditing && m_route && m_route->Selected() >= 0) {
        m_route->MoveSelected(dx, dy);
    } else {
        // Adds up the whole way, not the distance from the press: 3 pixels right and 3 back make
        // 6, which is a drag.
        if (std::abs(point.x - m_dragPoint.x) + std::abs(point.y - m_dragPoint.y) > 0)
            m_dragMoved += std::abs(dx) + std::abs(dy);
        MoveBy(dx, dy);
    }
    // The next step is measured from here; otherwise earlier movement would be applied again.
    m_dragPoint = point;
}

int CMapControl::ToLocations(const PaneEvent &event)
{
    // The first place hit ends the search even when it answers 0, so places beneath it do not get
    // the event.
    int x = EventX(event), y = EventY(event);
    // The lowest on the screen first: it is drawn over those above it.
    for (auto it = m_locations.rbegin(); it != m_locations.rend(); ++it)
        if ((*it)->HitTest(x, y))
            return (*it)->ReceiveEvent(event);
    return 0;
}

void CMapControl::OnTick()
{
    if (m_pendingScroll.x || m_pendingScroll.y) {
        // Gliding: nothing else moves until the map stands still.
        int sx = std::clamp(m_pendingScroll.x, -kGlideStep, kGlideStep);
        int sy = std::clamp(m_pendingScroll.y, -kGlideStep, kGlideStep);
        // The rest counts down even where MoveBy is held at the map's edge, so a glide comes to
        // its end. With a step of 20, 50 goes as 20, 20, 10.
        m_pendingScroll.x -= sx;
        m_pendingScroll.y -= sy;
        MoveBy(sx, sy);
        return;
    }
    PaneEvent tick{WM_TIMER, 0, 0};
    for (CLocation *location : m_locations)
        location->ReceiveEvent(tick);
    for (CAnim *anim : m_backgroundAnims)
        anim->Update();
    for (CAnim *anim : m_graphicEvents)
        anim->Update();
    FollowKing();
    if (m_graphicEventPending && AllGraphicEventsDone()) {
        // Cleared along with the report, or it would go out again on each following tick.
        m_graphicEventPending = 0;
        Report(kReportGraphicEventsDone);
    }
}

int CMapControl::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == WM_TIMER) {
        if (!m_loaded) {
            // After a failed Create there is no INI or no king, and the ticks then load nothing.
            if (m_mapIni && m_king)
                LoadStep();
            return 1;
        }
        OnTick();
        return 1;
    }
    if (event.message == UM_COMMAND) {
        int child = static_cast<int>(event.wParam), detail = static_cast<int>(event.lParam);
        // The king's id is tested first and shares its number range with the place indices, so it
        // must differ from all of them.
        if (child == kKingId) {
            Report(((m_routeValue & 0xFFFF) << 16) | kReportArrived);
        } else if (FindLocation(child)) {
            if (detail == CLocation::kReportClicked)
                Report(((child & 0xFFFF) << 16) | kReportClicked);
            else if (detail == CLocation::kReportEventsDone)
                Report(((child & 0xFFFF) << 16) | kReportEventsDone);
        }
        return 1;
    }
    if (!m_loaded || !IsMouseMessage(event.message))
        return 0;
    PanePoint point = EventPoint(event);
    switch (event.message) {
    case WM_MOUSEWHEEL: {
        // A standard wheel notch of 120 scrolls 20 pixels, up and down or, with Ctrl, sideways.
        int delta = WheelDelta(event) / 6;
        if (event.wParam & platform::MK_CONTROL)
            MoveBy(delta, 0);
        else
            MoveBy(0, delta);
        return 1;
    }
    case WM_LBUTTONDOWN:
        // While editing, a press on a route point drags it, or deletes it with Ctrl, and Shift on
        // an empty spot adds one. The press ends here in each case, so neither the places nor the
        // map drag see it.
        if (m_routeEditing && m_route) {
            if (m_route->HitTest(point)) {
                if (event.wParam & platform::MK_CONTROL)
                    m_route->DeleteSelected();
                else
                    BeginDrag(point);
            } else if (event.wParam & platform::MK_SHIFT) {
                m_route->AddPoint(point);
            }
            return 1;
        }
        if (int taken = ToLocations(event))
            return taken;
        // A press on the open land can drag the map along.
        BeginDrag(point);
        return 1;
    case WM_MOUSEMOVE:
        // A drag comes before the places, so they get no moves from here while the map is being
        // pulled.
        if (m_dragging) {
            DragTo(point);
            return 1;
        }
        if (!m_routeEditing)
            return ToLocations(event);
        return 0;
    case WM_LBUTTONUP: {
        // Must be read before ReleaseCapture, which clears m_dragging.
        bool dragged = m_dragging && m_dragMoved > kDragThreshold;
        if (m_dragging)
            ReleaseCapture();
        if (m_routeEditing)
            return 1;
        // The place under the pointer has the first say; the release counts as a click on the land
        // only when no place takes it.
        if (int taken = ToLocations(event))
            return taken;
        // A click on the open land glides that point to the middle.
        if (!dragged)
            m_pendingScroll = {m_x + m_width / 2 - point.x, m_y + m_height / 2 - point.y};
        return 1;
    }
    default: return 0;
    }
}

// ---- drawing -------------------------------------------------------------------------------------------

void CMapControl::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    if (!m_loaded) {
        if (m_progress)
            m_progress->Draw(area);
        return;
    }
    // Only the land's tiles that show on the screen.
    if (m_background && m_background->IsVisible())
        for (CPictureElementDX8 *tile : m_background->Tiles())
            if (tile->GetX() < m_width && tile->GetY() < m_height && tile->GetX() + tile->GetWidth() > 0 &&
                tile->GetY() + tile->GetHeight() > 0)
                tile->Draw(nullptr);
    for (CAnim *anim : m_backgroundAnims)
        anim->Draw(nullptr);
    for (CAnim *anim : m_graphicEvents)
        anim->Draw(nullptr);
    // Layers are bottom edges on the map: the king stands between the
    // pictures that reach below his feet and those that do not.
    m_kingLayer = m_king ? m_king->Y() + m_king->GetFrameHeight() - m_offset.top - 42 : 0;
    // The king's layer is in map coordinates and does not change with scrolling: y 300, frame
    // height 100 and offset -200 give 300 + 100 + 200 - 42 = 558. All places draw their lower part
    // before him and the rest after.
    for (CLocation *location : m_locations)
        location->DrawBelow(m_kingLayer);
    if (m_king)
        m_king->Draw(area);
    for (CLocation *location : m_locations)
        location->DrawAbove(m_kingLayer);
    if (m_showRoute && m_route)
        m_route->Draw();
    // Fog has its own pass after the pictures of all places, so no place is drawn over the fog of
    // another.
    if (m_drawFog)
        for (CLocation *location : m_locations)
            location->DrawFog();
    // Drawn last, so that nothing on the map covers the arrow.
    DrawScrollArrow();
}
