// The 3D board: objects of the display's scene for the board, the pieces,
// the markers, the square frame and the arrow; picking, dragging and
// dropping; the lift-glide-lower slide.

#include "board/BoardControl3d.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "ui/RootPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Template order: white rook, knight, bishop, queen, king, pawn, then black.
const char *const kMeshNames[6] = {"Rook", "Knight", "Bishop", "Queen", "King", "Pawn"};
// Runs parallel to kMeshNames: entry 0 says that a rook has kind 3, entry 5 that a pawn has kind
// 6. Reordering one table means reordering the other, and the scale lists in the pieces file too,
// since LoadPieces indexes all of them with the same number.
const int kMeshKinds[6] = {3, 5, 4, 2, 1, 6};

// Finds the template for a piece: white takes 0 to 5, black 6 to 11. Kind 1 with colour 2 sits at
// table entry 4, so it gives 6 + 4 = 10. A kind that is not in the table, such as 0 for an empty
// square, gives -1, and a colour other than 2 counts as white.
int TemplateIndex(int kind, int colour)
{
    for (int i = 0; i < 6; ++i)
        if (kMeshKinds[i] == kind)
            return (colour == 2 ? 6 : 0) + i;
    return -1;
}

// Row plus column decides the shade: square 0 gives 0 + 0, even, so light; square 8 is row 1,
// column 0, odd, so dark.
bool LightSquare(int square) { return (square / 8 + square % 8) % 2 == 0; }

} // namespace

CBoardControl3d::CBoardControl3d(CDisplay *display) : CBoardControl(display)
{
    SetType(kPaneBoardControl3d);
    // The generator only chooses how the pieces are turned, so a seed from the clock is enough.
    m_random.seed(platform::TickCount());
}

CBoardControl3d::~CBoardControl3d()
{
    // Ends a running slide while its objects still exist; this also posts the event that the move
    // is over.
    FinishSlide();
    // The scene is emptied only while it is still this board's; after another board has taken it,
    // the objects in it belong to that board.
    if (m_display && OwnsScene()) {
        m_display->DeleteAllObjects();
        m_display->SetSceneScale(1);
    }
}

// Shrinks the scene to the part of the display above the given bottom. With a bottom of 600 on a
// display 800 high the scale is (600 - kRoomGap) / 800, and it never exceeds 1. Without the scene
// only the base class hears of the value; Create calls this again with m_roomBottom once it owns
// the scene.
void CBoardControl3d::SetRoomBottom(int bottom)
{
    CBoardControl::SetRoomBottom(bottom);
    if (!OwnsScene())
        return;
    const int height = m_display->Height();
    m_display->SetSceneScale(bottom > 0 && height > 0 ? std::min(1.0, double(bottom - kRoomGap) / height) : 1.0);
}

// Projects the square's corners at board height to the screen, going round from low x at the far
// edge to high x, then back along the near edge. Without the scene it returns 0 and leaves the
// array as it was.
int CBoardControl3d::SquareCorners(int row, int col, DisplayPoint corners[4])
{
    if (!OwnsScene())
        return 0;
    const int square = row * 8 + col;
    const double half = m_geometry.SquareSize() / 2, x = m_geometry.SquareX(square), z = m_geometry.SquareZ(square);
    // Rank 8 lies at positive z: the far edge.
    const double at[4][2] = {{x - half, z + half}, {x + half, z + half}, {x + half, z - half}, {x - half, z - half}};
    for (int i = 0; i < 4; ++i)
        corners[i] = m_display->WorldToScreen(float(at[i][0]), 0, float(at[i][1]));
    return 1;
}

// A plain question without side effects. Code that is about to use stored object numbers calls
// CheckScene instead, which also drops them once they are no longer valid.
bool CBoardControl3d::OwnsScene() const { return m_display && m_display->SceneOwner() == this; }

// The gate in front of code that touches scene objects. It also fails when there is no display.
bool CBoardControl3d::CheckScene()
{
    if (OwnsScene())
        return true;
    // Another board took the scene: the objects it freed are not ours to
    // touch, even where their slots were used again.
    ForgetObjects();
    // Slide and drag refer to records that have just been emptied. FinishSlide returns at once on
    // a negative index, so a slide dropped here posts no kBoardMoveAnimated.
    m_slideIndex = m_capturedIndex = m_dragIndex = -1;
    return false;
}

// Drops the object numbers without deleting anything in the display. The loading and building
// methods create an object wherever they find a negative number, so after this they start afresh.
void CBoardControl3d::ForgetObjects()
{
    for (PieceObject &r : m_records)
        r = PieceObject{};
    for (PieceObject &t : m_templates)
        t.object = -1;
    for (int i = 0; i < 4; ++i)
        m_lightMarkers[i] = m_darkMarkers[i] = m_frameBars[i] = -1;
    m_arrowShaft = m_arrowHead = m_boardObject = -1;
    // Without this UpdateMarks would take an unchanged arrow for one already built and show
    // objects that no longer exist.
    m_shownArrowFrom = m_shownArrowTo = -1;
}

// The scene fills the display, so the position is ignored: a visible board takes every point, also
// beside the squares, where the camera can still be dragged.
int CBoardControl3d::HitTest(int, int) { return IsVisible(); }

// Joins the two directories with a backslash, but only when the first is not empty: "A" and "B"
// give "A\B", an empty base and "B" give "B". The result is empty without a file, and LoadPieces
// treats that as a failure.
std::string CBoardControl3d::Folder(CIniFile *ini) const
{
    if (!ini)
        return {};
    std::string folder = ini->BaseDirectory();
    if (!ini->SubDirectory().empty())
        folder += (folder.empty() ? "" : "\\") + ini->SubDirectory();
    return folder;
}

// Swaps the lowest and the third byte and makes the colour opaque: 0x00123456 becomes 0xFF563412.
uint32_t CBoardControl3d::MarkColour() const
{
    const uint32_t v = m_highlightValue;
    return 0xFF000000u | (v & 0xFF) << 16 | (v >> 8 & 0xFF) << 8 | (v >> 16 & 0xFF);
}

// ---- creation ----------------------------------------------------------------------------------

int CBoardControl3d::Create(const char *boardIniPath, const char *piecesIniPath, CChessModel *model, int whiteOnTop)
{
    m_shownModel = model ? model : &m_ownModel;
    // Both settings files are tried before the scene is touched, so a bad path leaves the objects
    // on display as they were. A failure further down comes after the old scene has been deleted.
    if (!SetBoardIni(boardIniPath)) {
        LogPrintf(kLogError, "SetBoardIni(%s) failed.\r\n", boardIniPath ? boardIniPath : "");
        return 0;
    }
    if (!SetPiecesIni(piecesIniPath)) {
        LogPrintf(kLogError, "SetPiecesIni(%s) failed.\r\n", piecesIniPath ? piecesIniPath : "");
        return 0;
    }
    // The order matters: the old objects go, then their numbers are forgotten so that none is used
    // again, and then this board becomes the owner. LoadBoard and LoadPieces give up through
    // CheckScene if ownership is not yet set.
    m_display->DeleteAllObjects();
    ForgetObjects();
    m_display->SetSceneOwner(this);
    SetRoomBottom(m_roomBottom);
    SetPosition(0, 0);
    SetPaneSize(m_display->Width(), m_display->Height());
    if (!LoadBoard()) {
        LogPrintf(kLogError, "LoadBoard() failed.\r\n");
        return 0;
    }
    if (!LoadPieces()) {
        LogPrintf(kLogError, "LoadPieces() failed.\r\n");
        return 0;
    }
    // Comes after LoadBoard because ShowBoardModel can do nothing until the board object and the
    // model names exist.
    SetWhiteOnTop(whiteOnTop);
    m_display->Set3DScene(true);
    SetCanFocus(1);
    Refresh();
    return 1;
}

int CBoardControl3d::LoadBoard()
{
    if (!m_boardIni || !CheckScene())
        return 0;
    CIniFile *ini = m_boardIni;
    // Both marker textures are required; if either is missing the load fails before anything in
    // the scene has been changed.
    const std::string white = ini->GetString("hilite", "white", ""), black = ini->GetString("hilite", "black", "");
    if (white.empty() || black.empty())
        return 0;
    m_markerAlpha = ini->GetFloat("hilite", "alpha", m_markerAlpha);
    const double glow = ini->GetFloat("hilite", "glow", double(0.6235f));
    const double scale = ini->GetFloat("hilite", "scale", 1.0);
    m_geometry.Load(ini);
    const double boardSize = ini->GetFloat("board", "boardsize", 400.0);
    const double reflection = ini->GetFloat("board", "reflection", 0.63);
    const std::string normal = ini->GetString("BoardTexture", "normal", "");
    const std::string flipped = ini->GetString("BoardTexture", "flipped", "");
    const double xoffs = ini->GetFloat("board", "xoffs", 0.85), zoffs = ini->GetFloat("board", "zoffs", -0.15);
    const std::string folder = Folder(ini);

    m_display->CreateBoardSurface(float(boardSize), float(reflection), normal.c_str(), flipped.c_str(), folder.c_str(),
                                  float(xoffs), float(zoffs));
    const std::string model = ini->GetString("board", "model", "");
    if (model.empty())
        return 0;
    // A frame whose coordinates are written for the player on white's side
    // may have a twin written for black's, shown while the camera is there.
    m_boardModels[0] = model;
    m_boardModels[1] = ini->GetString("board", "flippedmodel", "");
    m_boardModelFolder = folder;
    // Forgetting the shown name forces a load even when the new settings give the same file name,
    // which may now lie in another folder.
    m_shownBoardModel.clear();
    // An object left from an earlier load is used again rather than created twice; the markers,
    // frame bars and pieces follow the same rule.
    if (m_boardObject < 0)
        m_boardObject = m_display->CreateObject();
    ShowBoardModel();
    m_display->SetObjectGroup(m_boardObject, 1);
    m_display->SetObjectPos(m_boardObject, float(xoffs), 0, float(zoffs));
    m_display->ShowObject(m_boardObject, 1);

    // The markers are scaled against the square, so a scale of 1 covers it exactly and a smaller
    // one leaves a margin.
    const float edge = float(scale * m_geometry.SquareSize());
    for (int i = 0; i < 4; ++i)
        for (int light = 0; light < 2; ++light) {
            // Each shade has its own four markers because the texture is fixed here. UpdateMarks
            // later only moves and shows them, so this number is also the limit on marked squares
            // per shade.
            int &marker = light ? m_lightMarkers[i] : m_darkMarkers[i];
            if (marker < 0)
                marker = m_display->CreateObject();
            m_display->SetObjectTexturedQuad(marker, (light ? white : black).c_str(), folder.c_str(), edge, edge,
                                             float(glow));
            m_display->SetObjectMaterial(marker, m_markerAlpha, 1.0);
            m_display->SetObjectTransparent(marker, 0);
            m_display->ShowObject(marker, 0);
        }
    BuildSquareFrame();
    UpdateMarks();
    return 1;
}

// Builds the four bars just outside a square's edge, each a twelfth of half a square thick. For a
// square of 48, h is 24 and t is 2, so the left bar runs from x -26 to -24 and from z -26 to 26.
// They are built around the origin so that one position moves all four alike.
void CBoardControl3d::BuildSquareFrame()
{
    const float s = float(m_geometry.SquareSize()), h = s / 2, t = h * 0.083333336f;
    // Left, right, far and near bars around a square centred on the origin.
    const float bars[4][4] = {{-(h + t), -(h + t), -h, h + t},
                              {h, -(h + t), h + t, h + t},
                              {-(h + t), h, h + t, h + t},
                              {-(h + t), -(h + t), h + t, -h}};
    for (int i = 0; i < 4; ++i) {
        if (m_frameBars[i] < 0)
            m_frameBars[i] = m_display->CreateObject();
        const float *b = bars[i]; // x0, z0, x1, z1
        // The corners go in two rows, first the far pair and then the near pair, each from low x
        // to high x, not round the outline.
        m_display->SetObjectQuad(m_frameBars[i], b[0], b[3], b[2], b[3], b[0], b[1], b[2], b[1], MarkColour());
        m_display->SetObjectPos(m_frameBars[i], float(m_geometry.SquareX(32)), 0, float(m_geometry.SquareZ(32)));
        m_display->SetObjectTransparent(m_frameBars[i], 0);
        m_display->ShowObject(m_frameBars[i], 0);
    }
}

// Prepares two sets of objects: hidden templates, one for each kind and colour, that carry the
// meshes, and a pool of records that stand on the board. ShowPieces copies a template's mesh into
// a record when a piece is needed.
int CBoardControl3d::LoadPieces()
{
    if (!CheckScene())
        return 0;
    const std::string folder = Folder(m_piecesIni);
    if (folder.empty()) {
        DebugTrace("CBoardControl3d::LoadPieces failed to find folder name\n");
        return 0;
    }
    for (PieceObject &r : m_records)
        if (r.object < 0)
            r.object = m_display->CreateObject();
    CIniFile *ini = m_piecesIni;
    // The file counts light sets from 1, the display from 0.
    m_display->SetLightSet(ini->GetInt("Pieces", "LightSet", 1) - 1);
    const double power = ini->GetFloat("Pieces", "Power", -1.0);
    const double specular = ini->GetFloat("Pieces", "SpecularMultiplier", -1.0);
    for (int t = 0; t < kTemplates; ++t) {
        PieceObject &tp = m_templates[t];
        const bool black = t >= 6;
        const std::string name = kMeshNames[t % 6], letter = black ? "B" : "W";
        if (tp.object < 0)
            tp.object = m_display->CreateObject();
        tp.colour = black ? 2 : 1;
        tp.kind = kMeshKinds[t % 6];
        // The key is built from detail, piece and colour, such as "HiRookW". This mesh is the only
        // one that must be present; returning here leaves the templates before it loaded.
        const std::string high = ini->GetString("Pieces", ("Hi" + name + letter).c_str(), "");
        if (high.empty()) {
            DebugTrace("CBoardControl3d::LoadPieces failed to find piece name\n");
            return 0;
        }
        // A missing level falls back to the next finer one: medium to high, low to medium. Black
        // has no medium key of its own and uses its high mesh there.
        std::string medium = black ? high : ini->GetString("Pieces", ("Med" + name + "W").c_str(), "");
        if (medium.empty())
            medium = high;
        std::string low = ini->GetString("Pieces", ("Lo" + name + letter).c_str(), "");
        if (low.empty())
            low = medium;
        // Each colour has one list of six scales in the order of kMeshNames; entry 3 of ScaleB is
        // the black queen's. A missing entry leaves the mesh at its own size.
        const double scale = ini->GetFloatN("Pieces", black ? "ScaleB" : "ScaleW", t % 6, 1.0);
        m_display->LoadObjectMesh(tp.object, high.c_str(), folder.c_str(), medium.c_str(), low.c_str(), black ? 1 : 0,
                                  1, power, specular, scale);
        m_display->ShowObject(tp.object, 0);
    }
    m_display->SetShadowLevel(m_display->GetShadowLevel());
    return 1;
}

// ---- pieces ------------------------------------------------------------------------------------

double CBoardControl3d::PieceYaw(int kind, double r)
{
    // Bishops and knights get a base that differs by 4.71225, three quarters of a turn, from that
    // of the other pieces. The fraction r then adds between -0.3925 and +0.3925 radians, about 22
    // degrees either way, with r = 0.5 giving the base itself.
    const double base = kind == 4 || kind == 5 ? 7.85375 : 3.1415;
    return base + r * 0.785 - 0.3925;
}

void CBoardControl3d::TurnPieceRandomly(int record)
{
    // A fraction in [0, 1] whatever the range of the C library's generator.
    const double r = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
    PieceObject &p = m_records[record];
    p.yaw = float(PieceYaw(p.kind, r));
    m_display->SetObjectRotation(p.object, 0, p.yaw, 0);
}

// Returns the first record with an object on the square, or -1. Free records carry square -1, so
// asking for -1 would find one of those; the mouse code tests the square before it asks.
int CBoardControl3d::RecordOnSquare(int square) const
{
    for (int i = 0; i < kRecords; ++i)
        if (m_records[i].square == square && m_records[i].object >= 0)
            return i;
    return -1;
}

int CBoardControl3d::RecordOfObject(int object) const
{
    // Records without an object hold a negative number too, and would otherwise match a pick that
    // hit nothing.
    if (object < 0)
        return -1;
    for (int i = 0; i < kRecords; ++i)
        if (m_records[i].object == object)
            return i;
    return -1;
}

// Brings the records into line with the position. Records that already stand rightly are kept,
// with their mesh and their turn, the others are freed, and then each occupied square still
// without a record gets a free one. Keeping the matches spares copying meshes and stops standing
// pieces from turning at every refresh.
void CBoardControl3d::ShowPieces()
{
    if (!CheckScene())
        return;
    for (PieceObject &r : m_records)
        if (r.object >= 0)
            m_display->ShowObject(r.object, 0);
    bool taken[64] = {};
    for (PieceObject &r : m_records) {
        if (r.object < 0 || r.square < 0)
            continue;
        const int row = r.square / 8, col = r.square % 8;
        // The first matching record claims the square. This also settles a capture, after which
        // two records can name the same square: the one whose kind and colour differ from the
        // position is freed.
        if (!taken[r.square] && PieceKindAt(row, col) == r.kind && PieceColourAt(row, col) == r.colour) {
            taken[r.square] = true;
            m_display->SetObjectPos(r.object, float(m_geometry.SquareX(r.square)), 0,
                                    float(m_geometry.SquareZ(r.square)));
            m_display->ShowObject(r.object, 1);
        } else {
            r.square = -1;
        }
    }
    for (int square = 0; square < 64; ++square) {
        const int kind = PieceKindAt(square / 8, square % 8), colour = PieceColourAt(square / 8, square % 8);
        if (kind == 0 || taken[square])
            continue;
        const int t = TemplateIndex(kind, colour);
        // A kind without a template is skipped rather than shown with a wrong mesh.
        if (t < 0 || m_templates[t].object < 0)
            continue;
        int free = -1;
        for (int i = 0; i < kRecords && free < 0; ++i)
            if (m_records[i].object >= 0 && m_records[i].square < 0)
                free = i;
        if (free < 0)
            continue; // more than 32 pieces: this one is not shown
        PieceObject &r = m_records[free];
        m_display->CopyObjectMesh(r.object, m_templates[t].object, Folder(m_piecesIni).c_str(), colour == 2 ? 1 : 0);
        m_display->SetObjectPos(r.object, float(m_geometry.SquareX(square)), 0, float(m_geometry.SquareZ(square)));
        // Kind and colour are set before TurnPieceRandomly, which reads the kind to choose the
        // base direction.
        r.square = square;
        r.kind = kind;
        r.colour = colour;
        TurnPieceRandomly(free);
        m_display->ShowObject(r.object, 1);
    }
}

void CBoardControl3d::Refresh()
{
    // A slide must end first: ShowPieces puts records back on their squares, which would pull a
    // gliding piece away while StepSlide still moved it.
    FinishSlide();
    ShowPieces();
    // The last move takes the place of all ghosts and highlights set before; with no last move
    // they are cleared all the same.
    if (m_showLastMove) {
        m_overlay.ClearAllGhosts();
        m_overlay.ClearAllHighlights();
        int from, to;
        if (LastMove(&from, &to)) {
            m_overlay.SetGhost(from, 0);
            m_overlay.SetGhost(to, 0);
        }
    }
    UpdateMarks();
}

void CBoardControl3d::ClearPieces()
{
    FinishSlide();
    // Objects are deleted only in our own scene, but the records and templates are emptied in
    // either case, so no number outlives its object. The board, markers and arrow stay.
    if (CheckScene()) {
        for (PieceObject &r : m_records)
            if (r.object >= 0)
                m_display->DeleteObject(r.object);
        for (PieceObject &t : m_templates)
            if (t.object >= 0)
                m_display->DeleteObject(t.object);
    }
    for (PieceObject &r : m_records)
        r = PieceObject{};
    for (PieceObject &t : m_templates)
        t.object = -1;
}

void CBoardControl3d::SetWhiteOnTop(int flag)
{
    m_whiteOnTop = flag ? 1 : 0;
    // Without the scene only the flag is stored; the camera is shared with the board that owns the
    // scene now.
    if (OwnsScene()) {
        m_display->SetCameraSide(m_whiteOnTop);
        ShowBoardModel();
    }
    Refresh();
}

void CBoardControl3d::ShowBoardModel()
{
    if (m_boardObject < 0 || m_boardModels[0].empty())
        return;
    // White on top means that the camera is on black's side, where the twin is wanted if there is
    // one.
    const bool twin = m_whiteOnTop && !m_boardModels[1].empty();
    const std::string &model = m_boardModels[twin ? 1 : 0];
    if (model == m_shownBoardModel)
        return;
    // Loading lets go of the shown mesh first, whatever comes of it.
    m_shownBoardModel.clear();
    if (m_display->LoadObjectMesh(m_boardObject, model.c_str(), m_boardModelFolder.c_str(), nullptr, nullptr, 2, 0, 0.0,
                                  0.0, 1.0)) {
        m_shownBoardModel = model;
    } else if (twin) {
        // Black's side keeps the first model rather than no frame at all.
        VC_LOG_ERROR("the board model for black's side could not be loaded", {"FileName", model});
        // With its name gone the twin cannot be chosen again, so the call below picks the first
        // model and goes no deeper. If the first model fails as well, the shown name stays empty
        // and the next call tries once more.
        m_boardModels[1].clear();
        ShowBoardModel();
    }
}

void CBoardControl3d::SaveSettings(const char *section, const char *key, CIniFile *ini)
{
    if (m_display)
        m_display->SaveCamera(section, key, ini);
}

int CBoardControl3d::LoadSettings(const char *section, const char *key, CIniFile *ini)
{
    return m_display ? m_display->LoadCamera(section, key, ini) : 0;
}

// ---- marks -------------------------------------------------------------------------------------

void CBoardControl3d::UpdateMarks()
{
    if (!CheckScene())
        return;
    // BeginPieceDrag resets the overlay, so the square the piece came from is marked again here
    // while the drag lasts.
    if (m_showSelection && m_dragIndex >= 0)
        m_overlay.SetGhost(m_records[m_dragIndex].square, 0);
    // The timer calls this at each tick; with no change in the overlay nothing is moved or
    // rebuilt.
    if (!m_overlay.IsChanged())
        return;
    for (int i = 0; i < 4; ++i) {
        m_display->ShowObject(m_lightMarkers[i], 0);
        m_display->ShowObject(m_darkMarkers[i], 0);
    }
    int lightUsed = 0, darkUsed = 0;
    for (int s = 0; s < 64; ++s) {
        if (!m_overlay.IsHighlighted(s) && !m_overlay.IsGhost(s))
            continue;
        const bool light = LightSquare(s);
        int &used = light ? lightUsed : darkUsed;
        // The squares are taken in rising order, so a fifth marked square of one shade is left
        // without a marker, while the other shade still has its own four.
        if (used >= 4)
            continue;
        const int marker = (light ? m_lightMarkers : m_darkMarkers)[used++];
        m_display->SetObjectPos(marker, float(m_geometry.SquareX(s)), 0, float(m_geometry.SquareZ(s)));
        m_display->ShowObject(marker, 1);
    }
    int from = -1, to = -1;
    // One arrow is shown: the first target of the lowest square that has an arrow.
    for (int s = 0; s < 64 && from < 0; ++s)
        if (m_overlay.GetArrowCount(s) > 0)
            from = s, to = m_overlay.GetArrowTarget(s, 0);
    if (from >= 0) {
        // The two quads are rebuilt only when an end has moved; otherwise showing them is enough.
        if (from != m_shownArrowFrom || to != m_shownArrowTo) {
            m_shownArrowFrom = from, m_shownArrowTo = to;
            BuildArrowHead(from, to);
            BuildArrowShaft(from, to);
        }
        m_display->ShowObject(m_arrowShaft, 1);
        m_display->ShowObject(m_arrowHead, 1);
    } else {
        m_display->ShowObject(m_arrowShaft, 0);
        m_display->ShowObject(m_arrowHead, 0);
        // Forgetting the ends makes the same arrow be built anew when it returns, then in the mark
        // colour of that moment.
        m_shownArrowFrom = m_shownArrowTo = -1;
    }
    m_overlay.ClearChanged();
}

void CBoardControl3d::BuildArrowShaft(int from, int to)
{
    if (m_arrowShaft < 0)
        m_arrowShaft = m_display->CreateObject();
    const double s = m_geometry.SquareSize();
    const double ax = m_geometry.SquareX(from), az = m_geometry.SquareZ(from);
    const double bx = m_geometry.SquareX(to), bz = m_geometry.SquareZ(to);
    const double length = std::hypot(bx - ax, bz - az);
    // An arrow from a square to itself has no length; a zero direction avoids the division and
    // leaves an empty quad.
    const double ux = length > 0 ? (bx - ax) / length : 0, uz = length > 0 ? (bz - az) / length : 0;
    // The shaft stops short of the target's centre to leave room for the head. With squares of 32
    // and an arrow along x from 0 to 64, it ends at 64 - 12 = 52 and is 2 wide.
    const double ex = bx - 0.375 * s * ux, ez = bz - 0.375 * s * uz;
    const double nx = -uz * s / 32, nz = ux * s / 32; // half the shaft's width, across it
    m_display->SetObjectQuad(m_arrowShaft, float(ax + nx), float(az + nz), float(ex + nx), float(ez + nz),
                             float(ax - nx), float(az - nz), float(ex - nx), float(ez - nz), MarkColour());
    m_display->SetObjectPos(m_arrowShaft, 0, 0, 0);
    m_display->SetObjectTransparent(m_arrowShaft, 0);
}

void CBoardControl3d::BuildArrowHead(int from, int to)
{
    if (m_arrowHead < 0)
        m_arrowHead = m_display->CreateObject();
    const double s = m_geometry.SquareSize();
    const double ax = m_geometry.SquareX(from), az = m_geometry.SquareZ(from);
    const double bx = m_geometry.SquareX(to), bz = m_geometry.SquareZ(to);
    const double length = std::hypot(bx - ax, bz - az);
    const double ux = length > 0 ? (bx - ax) / length : 0, uz = length > 0 ? (bz - az) / length : 0;
    // The head's base is the very point where the shaft ends, so 0.375 must stay the same in both
    // methods. In the example of the shaft the base lies at 52 and the tip 8 further, at 60, still
    // short of the centre at 64.
    const double ex = bx - 0.375 * s * ux, ez = bz - 0.375 * s * uz;
    const double tx = ex + 0.25 * s * ux, tz = ez + 0.25 * s * uz;
    const double nx = -uz * s / 12, nz = ux * s / 12; // half the head's base
    // A triangle: the first and third corners meet at the tip.
    m_display->SetObjectQuad(m_arrowHead, float(tx), float(tz), float(ex + nx), float(ez + nz), float(tx), float(tz),
                             float(ex - nx), float(ez - nz), MarkColour());
    m_display->SetObjectPos(m_arrowHead, 0, 0, 0);
    m_display->SetObjectTransparent(m_arrowHead, 0);
}

// ---- the mouse and the keys --------------------------------------------------------------------

int CBoardControl3d::SquareAtScreen(DisplayPoint point) const
{
    float x = 0, z = 0;
    // A pointer above the horizon has no point on the board plane, which counts as no square.
    if (!m_display->ScreenToWorld(point, &x, &z))
        return -1;
    return m_geometry.SquareFromPoint(x, z);
}

int CBoardControl3d::ReceiveEvent(const PaneEvent &event)
{
    const DisplayPoint point{EventX(event), EventY(event)};
    switch (event.message) {
    case WM_TIMER:
        // Goes first, so that a drag whose capture was lost is cancelled before UpdateMarks would
        // mark its square again.
        LetGoOfLostHold();
        UpdateMarks();
        StepSlide();
        break;
    case WM_KEYDOWN: {
        const int key = int(event.wParam);
        if (key == platform::VK_SHIFT)
            m_shiftDown = 1;
        else if (key == platform::VK_CONTROL)
            m_ctrlDown = 1;
        // With both keys down the arrows do nothing. With one, Shift zooms on up and down and
        // Control rotates; left and right test only Control, so with Shift they move the camera as
        // they do without a key.
        if (m_shiftDown && m_ctrlDown)
            break;
        if (key == platform::VK_UP) {
            if (m_shiftDown)
                m_display->ZoomCamera(-15);
            else if (m_ctrlDown)
                m_display->RotateCamera(0, 5);
            else
                m_display->MoveCamera(0, -15, 0);
        } else if (key == platform::VK_DOWN) {
            if (m_shiftDown)
                m_display->ZoomCamera(15);
            else if (m_ctrlDown)
                m_display->RotateCamera(0, -5);
            else
                m_display->MoveCamera(0, 15, 0);
        } else if (key == platform::VK_LEFT) {
            if (m_ctrlDown)
                m_display->RotateCamera(-5, 0);
            else
                m_display->MoveCamera(-15, 0, 0);
        } else if (key == platform::VK_RIGHT) {
            if (m_ctrlDown)
                m_display->RotateCamera(5, 0);
            else
                m_display->MoveCamera(15, 0, 0);
        }
        break;
    }
    case WM_KEYUP: m_shiftDown = m_ctrlDown = 0; break;
    case WM_LBUTTONDOWN: {
        if (CRootPane *root = Root(); root && root->FocusPane() != this)
            root->SetFocus(this);
        // Both kinds of drag measure from here: the piece's to tell a click from a drag, the
        // camera's to know how far to turn.
        m_pressPoint = point;
        m_leftDragging = 1;
        m_display->SetCapture(this);
        if (!CheckScene())
            break;
        // The piece on the square under the pointer first; only where that
        // square is empty, the object under the pointer (a tall piece in
        // front reaching up into it).
        const int square = SquareAtScreen(point);
        int record = square >= 0 ? RecordOnSquare(square) : -1;
        // A sliding piece keeps its starting square in its record until it lands, so a hit on that
        // square says nothing about where the piece is now; the pick decides instead.
        if (record < 0 || record == m_slideIndex) {
            const int object = m_display->PickObject(point);
            if (object < 0) {
                if (square >= 0)
                    PostBoardEvent(BoardEvent::Square(kBoardSquarePressed, square / 8, square % 8));
                break;
            }
            // Gives -1 when the pick hit something that is not a piece, and then the press starts
            // no drag.
            record = RecordOfObject(object);
        }
        if (record >= 0 && m_records[record].square >= 0) {
            PostBoardEvent(
                BoardEvent::Square(kBoardPiecePicked, m_records[record].square / 8, m_records[record].square % 8));
            BeginPieceDrag(record);
        }
        break;
    }
    case WM_MOUSEMOVE:
        // The right button wins when both are held, so the piece waits while the camera turns.
        if (m_rightDragging)
            m_display->DragCamera(m_pressPoint, point);
        else if (m_leftDragging)
            DragPieceTo(point);
        else
            HoverPiece(point);
        break;
    case WM_LBUTTONUP:
        m_leftDragging = 0;
        if (m_display->GetCapturePane() == this)
            m_display->ReleaseCapture();
        // Does nothing when no piece was held, so a click on an empty square passes through here
        // without effect.
        DropPiece();
        HoverPiece(point);
        break;
    case WM_RBUTTONDOWN:
        if (CRootPane *root = Root(); root && root->FocusPane() != this)
            root->SetFocus(this);
        m_display->SetCapture(this);
        m_pressPoint = point;
        m_rightDragging = 1;
        break;
    case WM_RBUTTONUP:
        if (m_display->GetCapturePane() == this)
            m_display->ReleaseCapture();
        m_rightDragging = 0;
        m_display->EndCameraDrag();
        break;
    case WM_MOUSEWHEEL: m_display->ZoomCamera(WheelDelta(event)); break;
    default: break;
    }
    return 0;
}

void CBoardControl3d::HoverPiece(DisplayPoint point)
{
    if (!CheckScene())
        return;
    const int under = m_display->PickObject(point);
    // Lights the piece under the pointer and unlights all others in the same pass, so no earlier
    // one needs remembering. A pick that hit nothing matches no record and leaves every piece
    // unlit.
    for (const PieceObject &r : m_records)
        if (r.object >= 0)
            m_display->SetObjectMaterial(r.object, 1.0, r.object == under ? 0.3 : 0.0);
}

void CBoardControl3d::BeginPieceDrag(int record)
{
    m_dragIndex = record;
    m_dragFollowing = 0;
    DisplayPoint at;
    // The frame starts where the piece stands, not at the pointer: a tall piece may have been
    // picked by its top, which covers another square.
    m_display->GetObjectScreenPos(m_records[record].object, &at);
    ShowSquareFrame(at, 1);
    m_overlay.Reset();
}

void CBoardControl3d::DragPieceTo(DisplayPoint point)
{
    if (m_dragIndex < 0 || !CheckScene())
        return;
    // Small movements count as a click until one axis reaches the limit. From then on the piece
    // follows even if the pointer comes back to where it was pressed.
    if (!m_dragFollowing && std::abs(point.x - m_pressPoint.x) < kBoardDragStartPixels &&
        std::abs(point.y - m_pressPoint.y) < kBoardDragStartPixels)
        return;
    // The piece's foot goes where the pointer's ray meets the board, so the
    // square under the pointer is the square it is dropped on.
    m_dragFollowing = 1;
    float x = 0, z = 0;
    // Where the ray misses the board the piece stays at its last place, which is then the place
    // DropPiece reads.
    if (m_display->ScreenToWorld(point, &x, &z))
        m_display->SetObjectPos(m_records[m_dragIndex].object, x, 0, z);
    if (m_showSelection)
        ShowSquareFrame(point, 1);
}

void CBoardControl3d::ShowSquareFrame(DisplayPoint point, int show)
{
    // Hiding and pointing off the board come to the same: no square, so the bars vanish without
    // being moved.
    const int square = show ? SquareAtScreen(point) : -1;
    for (int bar : m_frameBars) {
        if (bar < 0)
            continue;
        if (square >= 0)
            m_display->SetObjectPos(bar, float(m_geometry.SquareX(square)), 0, float(m_geometry.SquareZ(square)));
        m_display->ShowObject(bar, square >= 0);
    }
}

void CBoardControl3d::DropPiece()
{
    if (m_dragIndex < 0)
        return;
    if (CheckScene()) {
        PieceObject &r = m_records[m_dragIndex];
        // The target is read from where the piece's foot is, not from the pointer. A click without
        // a drag therefore posts a move from the square to itself, and a foot off the squares
        // posts none.
        float x = 0, y = 0, z = 0;
        m_display->GetObjectPos(r.object, &x, &y, &z);
        const int square = m_geometry.SquareFromPoint(x, z);
        if (square >= 0 && r.square >= 0)
            PostBoardEvent(BoardEvent::Move(kBoardPieceDropped, r.square / 8, r.square % 8, square / 8, square % 8));
        // Frees the record, so that Refresh stands a piece wherever the position now has one,
        // instead of trusting the old square.
        r.square = -1;
    }
    // Must be cleared before Refresh: UpdateMarks would otherwise set a ghost on the freed
    // record's square, -1.
    m_dragIndex = -1;
    ShowSquareFrame({}, 0);
    Refresh();
}

// Ends a drag without a drop: no event is posted and the position stays as it is. The button flag
// is cleared even if no piece was held.
void CBoardControl3d::CancelDrag()
{
    if (m_leftDragging && m_display && m_display->GetCapturePane() == this)
        m_display->ReleaseCapture();
    m_leftDragging = 0;
    if (m_dragIndex < 0)
        return;
    // The record keeps its square: Refresh stands the piece on it again,
    // unlit (it was lit as the piece under the pointer).
    if (CheckScene())
        m_display->SetObjectMaterial(m_records[m_dragIndex].object, 1.0, 0.0);
    m_dragIndex = -1;
    m_dragFollowing = 0;
    ShowSquareFrame({}, 0);
    Refresh();
}

// The capture can go to another pane or be lost without a button release reaching this one. The
// timer looks for that and ends whichever drag still believes it is held.
void CBoardControl3d::LetGoOfLostHold()
{
    const bool held = m_display && m_display->GetCapturePane() == this;
    if (m_leftDragging && !held)
        CancelDrag();
    if (m_rightDragging && !held) {
        m_rightDragging = 0;
        if (m_display)
            m_display->EndCameraDrag();
    }
}

// ---- slides ------------------------------------------------------------------------------------

void CBoardControl3d::AnimateMove(int fromRow, int fromCol, int toRow, int toCol)
{
    const int from = fromRow * 8 + fromCol, to = toRow * 8 + toCol;
    // Lands the slide before this one and posts its event while m_slideFrom and m_slideTo still
    // describe it.
    FinishSlide();
    const int record = CheckScene() ? RecordOnSquare(from) : -1;
    m_slideFrom = from;
    m_slideTo = to;
    if (record < 0) {
        // Nothing to slide: the move is over at once.
        PostBoardEvent(BoardEvent::Move(kBoardMoveAnimated, fromRow, fromCol, toRow, toCol));
        return;
    }
    // Set before the test for a slide without length below, since FinishSlide does its work only
    // for an index of 0 or more.
    m_slideIndex = record;
    m_slidePhase = 0;
    m_liftHeight = 0;
    m_slideX = m_geometry.SquareX(from);
    m_slideZ = m_geometry.SquareZ(from);
    m_targetX = m_geometry.SquareX(to);
    m_targetZ = m_geometry.SquareZ(to);
    // Tells StepSlide to start its clock at its first tick, so the wait until then is not counted
    // as movement.
    m_slideLastTick = -1;
    const double length = std::hypot(m_targetX - m_slideX, m_targetZ - m_slideZ);
    const double speed = m_geometry.SquareSize() * kGlideSquaresPerMs;
    m_capturedIndex = -1;
    // Looks for the piece to be taken, leaving out the moving one, which would match when both
    // squares are the same.
    for (int i = 0; i < kRecords && m_capturedIndex < 0; ++i)
        if (i != record && m_records[i].object >= 0 && m_records[i].square == to)
            m_capturedIndex = i;
    // Written as a negation so that a value that is not a number also ends here, before the
    // divisions.
    if (!(length > 0) || !(speed > 0)) {
        // From a square to itself: nothing to glide.
        m_velocityX = m_velocityZ = 0;
        FinishSlide();
        return;
    }
    // The distance along each axis is divided by the time for the whole path, so both axes arrive
    // together. A path of 30 by 40 is 50 long; at a speed of 0.5 it takes 100 ms, giving 0.3 and
    // 0.4 per ms.
    m_velocityX = (m_targetX - m_slideX) / (length / speed);
    m_velocityZ = (m_targetZ - m_slideZ) / (length / speed);
}

void CBoardControl3d::StepSlide()
{
    if (m_slideIndex < 0)
        return;
    if (!CheckScene())
        return;
    const uint32_t now = Now();
    if (m_slideLastTick < 0) {
        m_slideLastTick = now;
        return;
    }
    const double elapsed = platform::TicksBetween(uint32_t(m_slideLastTick), now);
    m_slideLastTick = now;
    const double s = m_geometry.SquareSize();

    const PieceObject &moving = m_records[m_slideIndex];
    // The piece rises by the height of the one it takes, at least 1, so that it passes over it;
    // onto an empty square it rises 0.9 of a square.
    const double lift = m_capturedIndex >= 0
                            ? std::max(double(m_display->GetObjectExtent(m_records[m_capturedIndex].object)), 1.0)
                            : 0.9 * s;
    // A share of 0.002 of the lift for each millisecond, so rising and lowering take about 500 ms
    // each, whatever the height.
    const double liftStep = elapsed * lift * 0.001 * 2;
    switch (m_slidePhase) {
    case 0:
        // The phase changes on the tick after the full height is reached, so the piece is drawn at
        // the top once before it glides.
        if (m_liftHeight >= lift)
            m_slidePhase = 1;
        else
            m_liftHeight = float(std::min(lift, m_liftHeight + liftStep));
        break;
    case 1: {
        const double dx = m_targetX - m_slideX, dz = m_targetZ - m_slideZ;
        double stepX = elapsed * m_velocityX, stepZ = elapsed * m_velocityZ;
        // A long tick must not carry the piece past its target; each axis is cut to what is left
        // of its way.
        if (std::abs(stepX) > std::abs(dx))
            stepX = dx;
        if (std::abs(stepZ) > std::abs(dz))
            stepZ = dz;
        m_slideX += stepX;
        m_slideZ += stepZ;
        // Truncation drops fractions, so being less than 1 away counts as arrived on that axis.
        // FinishSlide later sets the exact place.
        if (std::abs(std::trunc(m_slideX - m_targetX)) < s / 16 && std::abs(std::trunc(m_slideZ - m_targetZ)) < s / 16)
            m_slidePhase = 2;
        break;
    }
    default:
        if (m_liftHeight <= 0) {
            // FinishSlide has already placed the piece exactly, so the common placing at the end
            // is skipped.
            FinishSlide();
            return;
        }
        m_liftHeight = float(std::max(0.0, m_liftHeight - liftStep));
        if (m_capturedIndex >= 0) {
            const int captured = m_records[m_capturedIndex].object;
            // The taken piece sinks through the board as the other comes down. With a lift of 10
            // and the mover at height 8 it stands at -2, and at -10 when the mover touches the
            // board.
            m_display->SetObjectPos(captured, float(m_slideX), float(std::min(0.0, m_liftHeight - lift)),
                                    float(m_slideZ));
            m_display->SetObjectTransparent(captured, 0);
        }
        break;
    }
    m_display->SetObjectPos(moving.object, float(m_slideX), m_liftHeight, float(m_slideZ));
}

void CBoardControl3d::FinishSlide()
{
    if (m_slideIndex < 0)
        return;
    const int index = m_slideIndex;
    // Cleared first, so that another call to FinishSlide, also one made while the event below is
    // handled, returns at once.
    m_slideIndex = -1;
    // If the scene has gone to another board its objects are left alone, but the event is still
    // posted, so whoever waits for the move is told.
    if (OwnsScene()) {
        PieceObject &r = m_records[index];
        r.square = m_slideTo;
        m_display->SetObjectPos(r.object, float(m_geometry.SquareX(m_slideTo)), 0,
                                float(m_geometry.SquareZ(m_slideTo)));
        if (m_capturedIndex >= 0) {
            const int captured = m_records[m_capturedIndex].object;
            // Only hidden here: its record keeps the target square, and ShowPieces frees it when
            // it no longer matches the position.
            m_display->ShowObject(captured, 0);
            // Takes back the 0 that StepSlide set while the piece was sinking, because the
            // record's object will be used again for another piece.
            m_display->SetObjectTransparent(captured, 1);
        }
    }
    m_capturedIndex = -1;
    m_liftHeight = 0;
    // Posted last, when the slide's state is already cleared and a new slide can begin.
    PostBoardEvent(
        BoardEvent::Move(kBoardMoveAnimated, m_slideFrom / 8, m_slideFrom % 8, m_slideTo / 8, m_slideTo % 8));
}
