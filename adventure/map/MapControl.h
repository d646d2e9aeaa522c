#pragma once

// The scrolling map of one adventure chapter.
//
// The adventure screen makes it for a scenario and owns it as a child. It
// reads the chapter's map INI (the scenario's Map, relative to the
// application INI's folder), builds the background picture, the background
// animations, one CLocation per scenario location and the walking king,
// loading them piecemeal behind a progress bar (one step per tick, at most
// one every 100 ms), and then lets the player scroll (wheel, drag, a click
// that glides the point to the middle, the screen's edges), click places
// and watch the king walk the routes between them. It plays the scenario's
// graphic events as animations on the map. It never changes the scenario.
//
// The player never loses sight of what happens: while the king walks the
// map scrolls along with him, keeping him inside a margin of the part of
// the screen left free by the frame along the bottom (SetViewBottom); an
// event's animation and a place the king reached (ShowLocation) glide
// into that part whole when they are not.
//
// It tells its parent UM_COMMAND (its id, value):
//   (index << 16) | 2   a place was clicked
//   (index << 16) | 1   a place's event animations are done (or it had none)
//   (value << 16) | 3   the king arrived at the end of his queued route
//   0                   every graphic event started with animation is done
//
// The map INI (map coordinates; see Location.h and MapPath.h):
//   [Back] x, y, images        the background picture (any picture reference)
//   [Description] backWidth, backHeight, bkgdanimsA (animation sections), Music
//   [<graphic event>] filename, x, y
//   [<place nickname>]         the place (Location.h)
//   [<nickname>_<nickname>]    a route: Pt1, Pt2, ... (MapPath.h)
// and of the application INI: [KingWalks] speed (120), fps (24);
// [CutsceneDlg] ProgressX, ProgressY; [HorizProgressSparkle] the progress bar.
//
// A map without its INI or its king logs why, shows nothing and reports
// nothing: Create returns 0 and the parent may delete it.

#include "ui/ElementPtr.h"
#include "ui/Pane.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAnim;
class CIniFile;
class CKing;
class CLocation;
class CMapPath;
class CPictureDX8;
class CProgressBar;
class ScenarioClass;

class CMapControl : public CPane {
public:
    static constexpr int kKingId = 1000;
    // What the map tells its parent: UM_COMMAND (id, location << 16 | report).
    static constexpr int kReportGraphicEventsDone = 0; // no location
    static constexpr int kReportEventsDone = 1;
    static constexpr int kReportClicked = 2;
    static constexpr int kReportArrived = 3;
    static constexpr int kGlideStep = 20;
    static constexpr int kEdge = 4;
    static constexpr int kEdgeScroll = 15;
    static constexpr uint32_t kLoadStepMs = 100;
    // The walking king stays this far inside the free part of the screen
    // (x, above his feet, below them); the map follows him by at most
    // kFollowStep pixels a tick on each axis.
    static constexpr int kFollowMarginX = 200;
    static constexpr int kFollowMarginTop = 180;
    static constexpr int kFollowMarginBottom = 60;
    static constexpr int kFollowStep = 12;
    // What is brought into view keeps this far from the edges.
    static constexpr int kViewMargin = 16;
    static constexpr uint32_t kBackgroundAnimMs = 200;

    explicit CMapControl(CDisplay *display);
    ~CMapControl() override;

    void ReleaseCapture() override;
    // Scrolls by (dx, dy), held within the limits; everything on the map
    // moves along.
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;

    // Opens the map for the scenario; loading goes on at the following
    // ticks. 0 when there is no map INI or no king (logged).
    int Create(ScenarioClass *scenario);
    void CreateProgressBar();
    // Takes a restored scenario of the chapter it shows, without loading
    // again: the graphic events it played go (the screen plays the restored
    // ones again), every place shows as the scenario says with the fog of
    // the hidden ones back, and the king stands at the scenario's current
    // place. While the map still loads, loading just goes on with it.
    void Adopt(ScenarioClass *scenario);
    // Shows each place the scenario shows (or whose fog is switched off);
    // with reset the fog of every hidden place comes back. The number of
    // scenario locations.
    int Refresh(int reset);
    // Queues the route between two places for the king; 0 without a king.
    int SendKing(int from, int to, int value);
    // The event's animation; 0 when its section has none or it fails.
    int PlayGraphicEvent(const char *name, int animate);
    void PlayLocationEvents(int index, int flag);
    int IsLocationPlaying(int index);
    // Edge scrolling and the scroll cursor (1 up, then clockwise to 8 up-left).
    void UpdateScrollCursor();
    void CenterOnLocation(int index);
    // The screen's lowest row the map shows unhidden (the frame's top);
    // 0 or less: the pane's height.
    void SetViewBottom(int y) { m_viewBottom = y; }
    int ViewBottom() const { return m_viewBottom > 0 ? m_viewBottom : m_y + m_height; }
    // Glides the place whole into the free part of the screen (as much of
    // it as fits); nothing when it is there already.
    void ShowLocation(int index);
    // The scroll that brings the screen rectangle into the free part of
    // the screen within kViewMargin, as far as the limits allow; (0, 0)
    // when it is in view. A rectangle larger than the view keeps its top
    // and left in sight.
    PanePoint ScrollToShow(const DisplayRect &rect) const;

    // Developer tools.
    int SavePath();
    void TogglePathEdit();
    int ToggleShowPath();
    void SetNoFog(int flag);

    // One loading step (called on every tick while loading): 1 while
    // loading goes on.
    int LoadStep();
    bool IsLoaded() const { return m_loaded != 0; }
    CLocation *FindLocation(int index) const;
    CLocation *FindLocation(const char *name) const;
    const std::vector<CLocation *> &Locations() const { return m_locations; }
    CKing *King() const { return m_king; }
    CMapPath *Route() const { return m_route.get(); }
    CIniFile *MapIni() const { return m_mapIni; }
    CProgressBar *ProgressBar() const { return m_progress; }
    ScenarioClass *Scenario() const { return m_scenario; }
    PanePoint Offset() const { return {m_offset.left, m_offset.top}; }
    PanePoint ScrollLimits() const { return m_limits; }
    PanePoint PendingScroll() const { return m_pendingScroll; }
    int ScrollCursor() const { return m_scrollCursor; }
    bool IsGraphicEventPending() const { return m_graphicEventPending != 0; }
    const std::vector<CAnim *> &GraphicEvents() const { return m_graphicEvents; }
    const std::vector<CAnim *> &BackgroundAnims() const { return m_backgroundAnims; }
    bool IsEditingRoutes() const { return m_routeEditing != 0; }
    bool IsShowingRoute() const { return m_showRoute != 0; }
    // The place's standing point from a route section (none: 0).
    int FindRouteEnd(const char *name, PanePoint *out);
    int FollowRoute(const char *from, const char *to);
    // When the last loading step of any map was taken (shared by all maps).
    static uint32_t LastLoadStep() { return s_lastLoadStep; }

private:
    int LoadMapIni();
    void StandKingAtCurrentPlace();
    int LoadNextLocation();
    int LoadNextBackgroundAnim();
    int LoadNextKingAnim();
    void FinishLoading();
    void InsertByY(CLocation *location);
    PanePoint StandingPoint(CLocation *location);
    void BeginDrag(PanePoint point);
    void DragTo(PanePoint point);
    int ToLocations(const PaneEvent &event);
    void OnTick();
    void FollowKing();
    void GlideToShow(const DisplayRect &rect);
    bool AllGraphicEventsDone();
    void Report(int value);
    void DrawScrollArrow();

    std::unique_ptr<CMapPath> m_route;
    int m_routeEditing = 0;
    int m_showRoute = 0;
    std::vector<CLocation *> m_locations; // owned, by Y (top first)
    ScenarioClass *m_scenario = nullptr;
    int m_loaded = 0;
    int m_drawFog = 1;
    int m_dragging = 0;
    PanePoint m_dragPoint;
    PanePoint m_limits;
    DisplayRect m_offset{0, 0, 0, 0};
    CIniFile *m_mapIni = nullptr;       // the hub's cache owns it
    CProgressBar *m_progress = nullptr; // owned
    CKing *m_king = nullptr;            // a child
    int m_kingStepsDone = 0;
    int m_routeValue = 0;
    PanePoint m_pendingScroll;
    int m_locationsDone = 0;
    int m_backgroundAnimsDone = 0;
    int m_backgroundAnimCount = 0;
    uint32_t m_lastBackgroundAnim = 0;
    std::vector<CAnim *> m_backgroundAnims; // owned
    std::vector<CAnim *> m_graphicEvents;   // owned
    int m_graphicEventPending = 0;
    int m_scrollCursor = 0;
    ElementPtr<CPictureDX8> m_background;
    int m_kingLayer = 0;
    int m_viewBottom = 0;
    int m_dragMoved = 0;                       // a drag that scrolled is no click
    ElementPtr<CPictureDX8> m_scrollArrows[8]; // the scroll cursors, made when first shown

    static uint32_t s_lastLoadStep;
};
