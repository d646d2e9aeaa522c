// A chapter's map alone, for developers.

#include "adventure/map/MapTestScreen.h"

#include "adventure/map/FrameControl.h"
#include "adventure/map/King.h"
#include "adventure/map/MapControl.h"
#include "adventure/map/StoreDialog.h"
#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/RectDX8.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "scenario/Triggers.h"
#include "ui/RootPane.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <new>

namespace {
// Runs one chapter's map and frame on a freshly parsed scenario, with keys that reach game states
// quickly. Create builds in order of need: the scenario is parsed first because the map and the
// frame are made from it. ReceiveEvent passes timer and mouse events on to them, and the map
// answers with commands to this pane. A click queues the king's walk, but the scenario enters the
// place only when his arrival is reported; until then m_destination holds the goal and blocks
// another journey. OpenStore skips the walk and moves the scenario at once.
constexpr uint32_t kBackdropColor = 0x0f1418; // dark umber (0xBBGGRR)
} // namespace

CMapTestScreen::CMapTestScreen(CDisplay *display) : CPane(display) { SetCanFocus(1); }

CMapTestScreen::~CMapTestScreen()
{
    // The store goes first because closing it still refreshes the frame, which is deleted with the
    // children below.
    CloseStore();
    // The registration is cleared only if it still names this frame, so one made by another screen
    // stays.
    if (CFrameControl::Of(m_display) == m_frame)
        CFrameControl::Register(m_display, nullptr);
    // The map and the frame go with the children, before the scenario they show.
    DeleteAllChildren();
    m_map = nullptr;
    m_frame = nullptr;
}

std::unique_ptr<CMapTestScreen> CMapTestScreen::Start(CDisplay *display, const std::string &script)
{
    auto screen = std::make_unique<CMapTestScreen>(display);
    // The screen joins the display only once it is complete. After a failure the unique_ptr
    // destroys it, including children already added.
    if (!screen->Create(script))
        return nullptr;
    display->AddPane(screen.get());
    if (CRootPane *root = CRootPane::Of(display))
        root->SetFocus(screen.get());
    return screen;
}

std::string CMapTestScreen::ScriptPath(const std::string &script) const
{
    // The empty test is needed because all_of is true for an empty range. A script "3" is looked
    // up as key 3 of [Chapters]; a name with any other character is taken as a file relative to
    // the base folder.
    bool number =
        !script.empty() && std::all_of(script.begin(), script.end(), [](unsigned char c) { return std::isdigit(c); });
    std::string name = script;
    if (number)
        name = m_display->AppIni()->GetString("Chapters", script.c_str(), "");
    return m_display->AppBaseDirectory() + "\\" + name;
}

int CMapTestScreen::Create(const std::string &script)
{
    SetPosition(0, 0);
    SetPaneSize(m_display->Width(), m_display->Height());
    SetLayer(5);
    CRectDX8 *backdrop = nullptr;
    m_display->CreateRect(&backdrop, {0, 0}, {m_display->Width(), m_display->Height()}, kBackdropColor, 0,
                          kBackdropColor, 255);
    if (backdrop && AddElement(backdrop))
        m_backdrop = backdrop;
    m_scenario = std::make_unique<ScenarioClass>();
    std::string path = ScriptPath(script);
    CMemTextFile stream(m_display->FileSet());
    ScenarioParserClass parser;
    // Parse returns 0 on success, so a nonzero code enters the error branch.
    if (int code = parser.Parse(m_scenario.get(), &stream, path.c_str())) {
        VC_LOG_ERROR("CMapTestScreen: the chapter cannot be read", {"Script", path}, {"Code", code},
                     {"Parser error", parser.GetErrorText()});
        return 0;
    }
    m_map = new (std::nothrow) CMapControl(m_display);
    if (!m_map)
        return 0;
    // Parent and id are set before Create because the map's commands go to its parent, and
    // ReceiveEvent tells them apart by this id.
    m_map->SetParent(this);
    m_map->SetId(kMapId);
    m_map->SetLayer(2);
    AddChild(m_map);
    if (!m_map->Create(m_scenario.get()))
        return 0; // logged by the map
    m_frame = new (std::nothrow) CFrameControl(m_display, m_scenario.get());
    if (!m_frame)
        return 0;
    m_frame->SetParent(this);
    m_frame->SetLayer(CFrameControl::kScreenLayer);
    AddChild(m_frame);
    // A missing panel is logged but does not stop the screen; the map can still be used.
    if (!m_frame->Create(nullptr, "AdventureFrame"))
        VC_LOG_ERROR("CMapTestScreen: the adventure frame's panel cannot be built", {"Layout", "AdventureFrame"});
    CFrameControl::Register(m_display, m_frame);
    m_frame->Refresh();
    return 1;
}

void CMapTestScreen::Draw(const DisplayRect &area)
{
    if (!IsVisible())
        return;
    // The backdrop is needed only until the map is loaded. The children are drawn in both cases,
    // so loading progress appears over it.
    if (m_backdrop && !(m_map && m_map->IsLoaded()))
        DrawElements(area);
    DrawChildren(area);
}

// ---- travel ------------------------------------------------------------------------------------------

std::vector<int> CMapTestScreen::Way(int from, int to) const
{
    // Finds a way with the fewest links by breadth-first search over open links, followed from
    // source to target. The result holds both ends; it is empty when an index is out of range or
    // the place cannot be reached.
    int count = m_scenario->GetLocationCount();
    if (from < 0 || to < 0 || from >= count || to >= count)
        return {};
    // Each entry holds the place from which this one was first reached; -2 means not reached yet
    // and -1 marks the start.
    std::vector<int> before(count, -2);
    std::deque<int> open{from};
    before[from] = -1;
    while (!open.empty()) {
        int here = open.front();
        open.pop_front();
        if (here == to)
            break;
        for (LinkClass const *link : m_scenario->GetLocation(here)->links) {
            LocationClass *next = link->GetTarget();
            if (!link->open || !next || before[next->GetIndex()] != -2)
                continue;
            before[next->GetIndex()] = here;
            open.push_back(next->GetIndex());
        }
    }
    if (before[to] == -2)
        return {};
    std::vector<int> way;
    // Walks back from the goal to the start's -1. For a way 0, 2, 5 it collects 5, 2, 0, which the
    // reverse below puts in walking order.
    for (int at = to; at != -1; at = before[at])
        way.push_back(at);
    std::reverse(way.begin(), way.end());
    return way;
}

bool CMapTestScreen::Travel(int to)
{
    LocationClass *here = m_scenario->GetCurrentLocation();
    // A second journey is refused while one is under way, since only one destination is
    // remembered.
    if (!here || here->GetIndex() == to || m_destination >= 0)
        return false;
    std::vector<int> way = Way(here->GetIndex(), to);
    if (way.size() < 2)
        return false;
    m_destination = to;
    // Each pair of neighbours becomes one leg: 0, 2, 5 queues 0 to 2 and 2 to 5, both carrying the
    // final goal 5 as their value.
    for (size_t i = 0; i + 1 < way.size(); ++i)
        m_map->SendKing(way[i], way[i + 1], to);
    return true;
}

void CMapTestScreen::OnMapCommand(int value)
{
    // The low 16 bits are the report and the high 16 the place: 327683 is (5 << 16) | 3, an
    // arrival with value 5. The mask after the shift removes a sign extension.
    int kind = value & 0xFFFF, index = (value >> 16) & 0xFFFF;
    if (kind == CMapControl::kReportClicked) {
        Travel(index);
    } else if (kind == CMapControl::kReportArrived && m_destination >= 0) {
        int arrived = m_destination;
        m_destination = -1;
        // Entering comes before Refresh, which shows the places as the scenario now has them.
        m_scenario->EnterLocation(arrived);
        m_map->Refresh(0);
        m_map->PlayLocationEvents(arrived, 1);
        m_frame->Refresh();
    }
}

// ---- the store ---------------------------------------------------------------------------------------

void CMapTestScreen::OpenStore()
{
    if (m_store)
        return;
    int place = -1;
    // The loop stops at the first store challenge that has a location.
    for (int i = 0; i < m_scenario->GetChallengeCount() && place < 0; ++i) {
        ChallengeClass *c = m_scenario->GetChallenge(i);
        if (c->GetKind() == StoreChallengeKind && c->GetLocation())
            place = c->GetLocation()->GetIndex();
    }
    if (place < 0)
        return;
    LocationClass *here = m_scenario->GetCurrentLocation();
    if (!here || here->GetIndex() != place) {
        // The route is queued and then jumped to its end, so the king stands at the store without
        // walking there.
        m_map->SendKing(here ? here->GetIndex() : 0, place, place);
        m_map->King()->JumpToEnd();
        // Drops any journey that was under way, so an arrival report that comes later is ignored
        // by OnMapCommand.
        m_destination = -1;
        m_scenario->EnterLocation(place);
        m_map->Refresh(0);
        m_map->CenterOnLocation(place);
    }
    m_store = new (std::nothrow) CStoreDialog(m_display, this);
    if (!m_store)
        return;
    m_store->CentreOnScreen();
    // The dialog is a pane of the display and not a child here, so DeleteAllChildren does not
    // cover it and CloseStore has to remove it.
    m_display->AddPane(m_store);
    m_store->Fill(m_scenario.get());
    if (CRootPane *root = CRootPane::Of(m_display))
        root->Activate(m_store);
}

void CMapTestScreen::CloseStore()
{
    if (!m_store)
        return;
    m_display->RemovePane(m_store);
    if (CRootPane *root = CRootPane::Of(m_display))
        root->DeleteLater(m_store);
    else
        delete m_store;
    m_store = nullptr;
    if (m_frame)
        m_frame->Refresh();
}

// ---- events ------------------------------------------------------------------------------------------

void CMapTestScreen::OnChar(int character)
{
    switch (character) {
    case 'b':
    case 'B': OpenStore(); break;
    case 'g':
    case 'G':
        m_scenario->GetPlayerInventory().gold += 400;
        m_frame->Refresh();
        break;
    case 'e':
    case 'E':
        if (m_scenario->GetGraphicEventCount() > 0) {
            // The counter wraps over the events: with three of them, a count of 3 plays event 0
            // again. The test above keeps the modulo from dividing by zero.
            GraphicEventClass *event = m_scenario->GetGraphicEvent(m_nextEvent++ % m_scenario->GetGraphicEventCount());
            m_map->PlayGraphicEvent(event->GetName(), 1);
        }
        break;
    case 'f':
    case 'F':
        m_noFog = !m_noFog;
        m_map->SetNoFog(m_noFog);
        // Switching the fog off only needs the places shown; switching it on passes reset 1, which
        // brings the fog of hidden places back.
        m_map->Refresh(!m_noFog);
        break;
    case '!':
        m_scenario->OpenAllLinks();
        // Distances are computed after the links are opened, so that they are taken from the new
        // state.
        if (LocationClass *here = m_scenario->GetCurrentLocation())
            m_scenario->ComputeDistancesFrom(here->GetIndex());
        m_map->SetNoFog(1);
        m_map->Refresh(0);
        break;
    case 'w':
    case 'W': m_map->ToggleShowPath(); break;
    case 'r':
    case 'R': m_map->TogglePathEdit(); break;
    case 'p':
    case 'P': m_map->SavePath(); break;
    default: break;
    }
}

int CMapTestScreen::ReceiveEvent(const PaneEvent &event)
{
    switch (event.message) {
    case WM_TIMER:
        if (m_frame)
            m_frame->ReceiveEvent(event);
        if (m_map) {
            m_map->ReceiveEvent(event);
            // Edge scrolling pauses while the store is open, so the map does not move behind the
            // dialog.
            if (m_map->IsLoaded() && !m_store)
                m_map->UpdateScrollCursor();
        }
        return 1;
    case WM_CHAR: OnChar(static_cast<int>(event.wParam)); return 1;
    case UM_COMMAND:
        if (event.wParam == kMapId) {
            OnMapCommand(static_cast<int>(event.lParam));
        } else if (event.wParam == CStoreDialog::kStoreId) {
            CloseStore();
        } else if (event.wParam == CFrameControl::kLeaveCommand) {
            // The close is posted, so it is handled after this event instead of in the middle of
            // it.
            if (m_display && m_display->Window())
                m_display->Window()->Post(platform::WM_CLOSE);
        }
        return 1;
    case UM_CHANGED:
        // The store traded: the frame counts the goods anew.
        if (event.wParam == CStoreDialog::kStoreId && m_frame)
            m_frame->Refresh();
        return 1;
    default: break;
    }
    if (IsMouseMessage(event.message)) {
        int x = EventX(event), y = EventY(event);
        // The frame is asked first because it lies over the map; a click on it must not also
        // select a place beneath.
        if (m_frame && m_frame->HitTest(x, y))
            return m_frame->ReceiveEvent(event);
        if (m_map)
            return m_map->ReceiveEvent(event);
    }
    return 0;
}
