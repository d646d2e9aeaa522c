// A place of the adventure map.

#include "adventure/map/Location.h"

#include "adventure/map/FrameControl.h"
#include "adventure/map/MapAnims.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/ElementFactory.h"
#include "display/PictureDX8.h"
#include "display/StringIds.h"
#include "ui/RootPane.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/ToolTip.h"

#include <algorithm>
#include <new>
#include <sstream>

namespace {

// Runs one place of the map, from its pictures and animations to the fog over it. Load reads the
// map INI section that bears the place's name; it sets the position first, because pictures,
// animations and layers are reckoned from it. Timer events then drive Update, which steps the
// animations and lets the fog drift and fade, while mouse moves set m_hovered, which chooses the
// picture list to draw. Clicks and the end of the event animations go to the parent as UM_COMMAND.
// DrawBelow and DrawAbove split the pictures around a layer, so that a figure can be drawn between
// them.
std::vector<std::string> SectionList(CIniFile *ini, const char *section, const char *key)
{
    std::vector<std::string> out;
    int count = ini->CountValues(section, key);
    for (int i = 0; i < count; ++i) {
        const char *name = ini->GetStringN(section, key, i, "");
        out.emplace_back(name ? name : "");
    }
    return out;
}

// The result points into the text or the marker, so it must be used while the text still exists.
const char *OrMarker(const std::string &text, const char *marker) { return text.empty() ? marker : text.c_str(); }

} // namespace

// Fog 1-4 tinted 240, 245, 235 and 255 grey (colour references).
const uint32_t CLocation::kFogTints[4] = {0xF0F0F0, 0xF5F5F5, 0xEBEBEB, 0xFFFFFF};

CLocation::CLocation(CDisplay *display, const char *name) : CPane(display), m_name(name ? name : "")
{
    SetType(kPaneLocation);
    uint32_t now = Now();
    // The fog drifts one way or the other, whichever way the clock says.
    m_fogStepX = (now & 1) ? 1 : -1;
    // The two axes start in opposite senses: an odd tick gives right and up, an even one left and
    // down.
    m_fogStepY = (now & 1) ? -1 : 1;
    m_fogMoveTime = m_fogFadeTime = now;
    if (m_display)
        if (CIniFile *user = m_display->GetUserIni())
            m_noFog = user->GetInt("TestFeatures", "NoFog", 0);
}

CLocation::~CLocation()
{
    // The display must not go on holding a pointer to a pane that is gone.
    if (HoldsCapture())
        m_display->ReleaseCapture();
    for (CPicturePane *p : m_upPictures)
        delete p;
    for (CPicturePane *p : m_hoverPictures)
        delete p;
    DeleteFog();
}

bool CLocation::HoldsCapture() const { return m_display && m_display->GetCapturePane() == this; }

// ---- loading -----------------------------------------------------------------------------------------

int CLocation::Load(CIniFile *mapIni)
{
    if (mapIni) {
        // Must come first: it sets m_x and m_y, which the animation lists take as their origin and
        // the fog and m_layer as their depth.
        LoadImages(mapIni);
        LoadAnimList(mapIni, "animsA", m_ambientAnims);
        LoadAnimList(mapIni, "animsE", m_eventAnims);
    }
    CreateFog(mapIni);
    m_layer = m_y ? m_y : 1;
    return 1;
}

void CLocation::LoadImages(CIniFile *mapIni)
{
    for (CPicturePane *p : m_upPictures)
        delete p;
    for (CPicturePane *p : m_hoverPictures)
        delete p;
    m_upPictures.clear();
    m_hoverPictures.clear();
    int x = mapIni->GetInt(m_name.c_str(), "X", 0), y = mapIni->GetInt(m_name.c_str(), "Y", 0);
    SetPosition(x, y);
    // Only the up pictures widen the box that HitTest checks; the hover pictures leave it alone.
    LoadPictureList(mapIni, "ImgUp", m_upPictures, true);
    LoadPictureList(mapIni, "ImgHover", m_hoverPictures, false);
}

void CLocation::LoadPictureList(CIniFile *mapIni, const char *key, std::vector<CPicturePane *> &list, bool up)
{
    CAppLog log;
    // Each entry names a section of the map INI whose "image" holds the sheet file and then the
    // image's name in it. An entry that cannot be read is logged and skipped, so the others still
    // load.
    for (const std::string &section : SectionList(mapIni, m_name.c_str(), key)) {
        const char *sheetValue = section.empty() ? nullptr : mapIni->GetStringN(section.c_str(), "image", 0, "");
        const char *imageValue = section.empty() ? nullptr : mapIni->GetStringN(section.c_str(), "image", 1, "");
        std::string sheet = sheetValue ? sheetValue : "", image = imageValue ? imageValue : "";
        if (section.empty() || sheet.empty() || image.empty()) {
            log.Printf(
                kLogError,
                "\r\n[ERROR]\r\ndescription =  CLocation: failed to load %s\r\n%s(%d) : error using %s %s %s\r\n",
                m_name.c_str(), "Location", __LINE__, OrMarker(sheet, "<iniFileName>"),
                OrMarker(section, "<sectionName>"), OrMarker(image, "<imageName>"));
            continue;
        }
        std::string base = m_display->AppBaseDirectory();
        CIniFile *sheetIni = m_display->LoadIni(sheet.c_str(), base.c_str(), 0);
        if (!sheetIni) {
            log.Printf(kLogError,
                       "\r\n[ERROR]\r\ndescription =  CLocation: failed to load %s\r\n%s(%d) : error using %s\r\n",
                       m_name.c_str(), "Location", __LINE__, sheet.c_str());
            continue;
        }
        DisplayRect rect;
        if (!CElementFactory::ReadImageRect(&rect, sheetIni, image.c_str())) {
            log.Printf(kLogError,
                       "\r\n[ERROR]\r\ndescription =  CLocation: failed to load %s\r\n%s(%d) : error using %s\r\n",
                       m_name.c_str(), "Location", __LINE__, sheet.c_str());
            continue;
        }
        // The picture's right and bottom (inclusive in the sheet) must stay
        // within 256; the picture is made all the same.
        int right = rect.right - 1, bottom = rect.bottom - 1;
        if (right > kMaxPictureEdge || bottom > kMaxPictureEdge) {
            // When both edges are too large, only "r" is reported.
            const char *badKey = right > kMaxPictureEdge ? "r" : "b";
            log.Printf(kLogError, "Error using %s\r\n", image.c_str());
            log.Printf(kLogError, "CLocation value >= 256\r\n%s(%d) : error <- file with error\r\n\r\n",
                       sheetIni->FullPath().c_str(), sheetIni->GetKeyLine(image.c_str(), badKey));
        }
        // The section's x and y are offsets from the place: at 300 with x 20, the picture stands
        // at 320.
        int px = m_x + mapIni->GetInt(section.c_str(), "x", 0);
        int py = m_y + mapIni->GetInt(section.c_str(), "y", 0);
        int w = rect.right - rect.left, h = rect.bottom - rect.top;
        auto *picture = new (std::nothrow) CPicturePane(m_display, px, py, px + w, py + h, 0, 0);
        if (!picture)
            return;
        if (!picture->SetPicture(sheet.c_str(), image.c_str())) {
            delete picture;
            return; // the rest of the list is not read
        }
        // Its layer is its bottom edge on the map: the king walks behind what
        // stands below his feet.
        picture->SetLayer(picture->Y() + picture->Height());
        if (up) {
            // The box grows to the farthest right and bottom edges: an offset of 20 and a width of
            // 100 make the place at least 120 wide.
            int offsetX = px - m_x, offsetY = py - m_y;
            m_width = std::max(m_width, picture->Width() + offsetX);
            m_height = std::max(m_height, picture->Height() + offsetY);
        }
        list.push_back(picture);
    }
}

void CLocation::LoadAnimList(CIniFile *mapIni, const char *key, CAnimList &list)
{
    // The origin is the place's position now; later moves reach the animations through MoveBy.
    const int origin[2] = {m_x, m_y};
    AnimServices services = MapAnimServices(this);
    for (const std::string &section : SectionList(mapIni, m_name.c_str(), key))
        list.LoadAnim(services, mapIni, section.c_str(), origin);
}

// ---- fog -----------------------------------------------------------------------------------------------

bool CLocation::CreateFog(CIniFile *mapIni)
{
    uint32_t now = Now();
    if (mapIni) {
        const char *n = m_name.c_str();
        m_fogRect = {mapIni->GetInt(n, "RL", 0), mapIni->GetInt(n, "RT", 0), mapIni->GetInt(n, "RR", 0),
                     mapIni->GetInt(n, "RB", 0)};
        // Places far enough apart get different fogs even when loaded in the same tick. Tick 1001
        // and a left of 250 give 1003 mod 4 = 3, thus section Fog4 and the last tint. Without an
        // INI the earlier rectangle and number are used again.
        m_fogNumber = static_cast<int>((now + static_cast<uint32_t>(m_fogRect.left / 100)) % 4);
    }
    DeleteFog();
    if (!m_display)
        return false;
    auto *fog = new (std::nothrow)
        CPicturePane(m_display, m_fogRect.left, m_fogRect.top, m_fogRect.right, m_fogRect.bottom, 0, 0);
    if (!fog)
        return false;
    std::string section = "Fog" + std::to_string(m_fogNumber + 1);
    if (!fog->LoadFromIni(m_display->AppIni(), section.c_str(), "filename")) {
        delete fog;
        return false;
    }
    // Set after the load, so that the rectangle decides the fog's size and place.
    fog->SetPictureSize(m_fogRect.right - m_fogRect.left, m_fogRect.bottom - m_fogRect.top);
    fog->MoveTo(m_fogRect.left, m_fogRect.top);
    if (fog->Picture())
        fog->Picture()->SetColor(kFogTints[m_fogNumber]);
    fog->SetLayer(m_y + 1);
    // Stored only when complete; after a failure m_fog is null, and the other methods take that as
    // no fog.
    m_fog = fog;
    m_fogMoveTime = m_fogFadeTime = now;
    return true;
}

void CLocation::DeleteFog()
{
    delete m_fog;
    m_fog = nullptr;
}

void CLocation::DriftFog(uint32_t now)
{
    // At most one step is made per call, however late the tick comes.
    if (!m_fog || now - m_fogMoveTime <= kFogDriftMs)
        return;
    m_fogMoveTime = now;
    m_fog->MoveBy(m_fogStepX, m_fogStepY);
    // Within 10 pixels of the rectangle: a fog that strays further steps
    // back and stops (or turns) on that axis.
    if (m_fog->X() < m_fogRect.left - 10 || m_fog->Right() > m_fogRect.right + 10) {
        m_fog->MoveBy(-m_fogStepX, 0);
        m_fogStepX = (now & 1) ? -m_fogStepX : 0;
    }
    if (m_fog->Y() < m_fogRect.top - 10 || m_fog->Bottom() > m_fogRect.bottom + 10) {
        m_fog->MoveBy(0, -m_fogStepY);
        m_fogStepY = (now & 1) ? -m_fogStepY : 0;
    }
    // Keeps the fog from standing still for good. Only the sideways drift is started again; an up
    // or down drift that has stopped stays stopped.
    if (m_fogStepX == 0 && m_fogStepY == 0)
        m_fogStepX = (now & 1) ? 1 : -1;
}

void CLocation::FadeFog(uint32_t now)
{
    // The fog of a hidden place keeps its alpha, and the fading begins once the place is shown.
    if (!m_fog || !m_visible || now - m_fogFadeTime <= kFogFadeMs)
        return;
    m_fogFadeTime = now;
    int alpha = m_fog->GetAlpha();
    // From 255 the alpha falls by 5 a step to 5 after fifty steps, and the next step deletes the
    // fog.
    if (alpha >= 6)
        m_fog->SetAlpha(alpha - 5);
    else
        DeleteFog(); // for good
}

// ---- ticks and events ----------------------------------------------------------------------------------

void CLocation::Update()
{
    uint32_t now = Now();
    // With this setting the place is shown again on every tick, which also lets its fog fade.
    if (m_noFog)
        Show(1);
    if (m_eventAnimsRunning) {
        m_eventAnims.Update();
        // Looping animations do not finish, so one full pass of all of them counts as the end.
        if (m_eventAnims.AreAllFinished() || (m_eventAnims.AreAllLooping() && m_eventAnims.HaveAllPlayedOnce())) {
            // Cleared before the report, so that it is sent once and a parent that starts the
            // animations again in answer is not overruled.
            m_eventAnimsRunning = 0;
            PostToParent(UM_COMMAND, m_id, kReportEventsDone);
        }
    }
    // These keep running while the event animations are on show, so they are further along when
    // they come back.
    m_ambientAnims.Update();
    DriftFog(now);
    FadeFog(now);
}

void CLocation::PlayEventAnims(int flag)
{
    if (m_eventAnims.Count() == 0) {
        m_eventAnimsRunning = 0;
        PostToParent(UM_COMMAND, m_id, kReportEventsDone);
    }
    m_eventAnims.Restart();
    // The flag makes Draw show the event animations and Update watch for their end. With 0 they
    // are rewound, but the ambient ones stay on show.
    m_eventAnimsRunning = flag;
}

void CLocation::SetTooltip(const char *text)
{
    // The old tooltip goes first, so a null or empty text simply removes it.
    if (m_tooltip) {
        DeleteChild(m_tooltip);
        m_tooltip = nullptr;
    }
    if (!text || !*text || !m_display)
        return;
    m_tooltip = CToolTip::CreateToolTip(m_display, text, this, "TooltipFrame");
    if (!m_tooltip)
        return;
    AddChild(m_tooltip);
    // Hung from the middle of the location's top edge.
    m_tooltip->SetAnchorMode(1);
}

void CLocation::SetStatusText(const char *text)
{
    // Without a frame registered for the display the text is dropped.
    if (CFrameControl *frame = CFrameControl::Of(m_display))
        frame->SetStatusText(text, 0);
}

void CLocation::ReleaseCapture()
{
    // The check matters because another pane may hold the capture by now, and it must not lose it
    // to this place.
    if (HoldsCapture())
        m_display->ReleaseCapture();
    if (m_tooltip)
        m_tooltip->ShowTip(0);
    m_hovered = 0;
    SetStatusText("");
}

int CLocation::HitTest(int x, int y)
{
    // The box is a quick refusal; inside it, the pictures themselves decide, so gaps between them
    // do not count.
    if (y < 0 || !m_visible || x < m_x || y < m_y || x >= m_x + m_width || y >= m_y + m_height)
        return 0;
    // The up pictures are asked even while the hover ones are drawn, so the sensitive area does
    // not change under the mouse.
    for (CPicturePane *p : m_upPictures)
        if (p->HitTest(x, y))
            return 1;
    return 0;
}

int CLocation::ReceiveEvent(const PaneEvent &event)
{
    // While a dialog holds the screen the place neither hovers nor shows
    // its tooltip over the dialog.
    if (Root() && Root()->ModalPane()) {
        if (HoldsCapture() || m_hovered)
            ReleaseCapture();
        else if (m_tooltip && m_tooltip->State() != CToolTip::kIdle)
            m_tooltip->ShowTip(0);
        // Animations and fog go on behind the dialog; only the mouse is ignored.
        if (event.message == WM_TIMER)
            Update();
        return 1;
    }
    if (m_tooltip && m_tooltip->State() != CToolTip::kShown)
        m_tooltip->ReceiveEvent(event);
    switch (event.message) {
    case WM_TIMER: Update(); break;
    case WM_MOUSEMOVE: {
        m_hovered = HitTest(EventX(event), EventY(event));
        // Testing the capture as well means the status text is set once on entering, not at every
        // move.
        if (m_hovered && !HoldsCapture()) {
            const char *text = CDisplay::GetString(IDS_ADVENTURE_TRAVELHERE);
            SetStatusText(text ? text : "");
            // With the capture the place also gets the moves outside its pixels, and so learns
            // that the mouse has left.
            m_display->SetCapture(this);
        } else if (!m_hovered && HoldsCapture()) {
            ReleaseCapture();
        }
        break;
    }
    case WM_LBUTTONUP: PostToParent(UM_COMMAND, m_id, kReportClicked); break;
    default: break;
    }
    return 1;
}

// ---- moving and drawing --------------------------------------------------------------------------------

int CLocation::MoveTo(int x, int y) { return MoveBy(x - m_x, y - m_y); }

int CLocation::MoveBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    for (CPicturePane *p : m_upPictures)
        p->MoveBy(dx, dy);
    for (CPicturePane *p : m_hoverPictures)
        p->MoveBy(dx, dy);
    // Both lists move whether shown or not, or the event animations would start at the old spot
    // after a scroll.
    m_ambientAnims.MoveBy(dx, dy);
    m_eventAnims.MoveBy(dx, dy);
    if (m_tooltip)
        m_tooltip->MoveBy(dx, dy);
    if (m_fog)
        m_fog->MoveBy(dx, dy);
    // The rectangle has to follow the fog, or DriftFog would find it out of bounds after a scroll
    // and push it back.
    m_fogRect.left += dx;
    m_fogRect.right += dx;
    m_fogRect.top += dy;
    m_fogRect.bottom += dy;
    return 1;
}

void CLocation::DrawPictures(int layer, bool below)
{
    if (!m_visible)
        return;
    // The hover pictures replace the up ones; the two lists are not drawn over each other.
    const auto &list = m_hovered ? m_hoverPictures : m_upPictures;
    DisplayRect area{0, 0, 0, 0};
    for (CPicturePane *p : list)
        if ((p->Layer() < layer) == below)
            p->Draw(area);
}

void CLocation::DrawBelow(int layer) { DrawPictures(layer, true); }

void CLocation::DrawAbove(int layer)
{
    DrawPictures(layer, false);
    // The animations come last, so they cover the pictures and whatever was drawn between the two
    // passes.
    if (m_visible)
        Draw(DisplayRect{0, 0, 0, 0});
}

void CLocation::Draw(const DisplayRect &)
{
    // The count is tested too, so a place without event animations keeps showing its ambient ones
    // even when the flag is set.
    if (m_eventAnimsRunning && m_eventAnims.Count() > 0)
        m_eventAnims.Draw(nullptr);
    else
        m_ambientAnims.Draw(nullptr);
}

void CLocation::DrawFog()
{
    // Visibility is not asked here: a hidden place still has its fog drawn over it.
    if (m_fog)
        m_fog->Draw(DisplayRect{0, 0, 0, 0});
}
