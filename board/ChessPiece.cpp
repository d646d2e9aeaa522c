// The piece sprite: image sets from the chess set's sheets, the image of
// the square's block, anchoring, hit testing and dragging by the mouse.

#include "board/ChessPiece.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/ElementFactory.h"
#include "display/PictureDX8.h"
#include "platform/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Indexed by piece kind. Entry 0 is a filler because kinds start at 1, and both creation paths
// reject kinds outside 1-6 before they index here.
const char *const kKindWords[7] = {"", "king", "queen", "rook", "bishop", "knight", "pawn"};

} // namespace

CChessPiece::CChessPiece(CDisplay *display) : CButton(display)
{
    SetCanFocus(0);
    SetAudible(0);
    // The board decides which sprite an event is for.
    SetCheckOverlap(0);
}

CChessPiece::~CChessPiece() = default;

int CChessPiece::ImageSetIndex(int row, int col, int flippedView, int perspective)
{
    if (!perspective)
        return 0;
    // Integer division groups the squares into 2 x 2 blocks, four to a row. Row 7, column 4 gives
    // 2 + 3 * 4 = 14. A flipped view turns the board by half a turn, which reverses both
    // directions at once, so the same square uses 15 - 14 = 1.
    const int i = col / 2 + (row / 2) * 4;
    return flippedView ? 15 - i : i;
}

// ---- creation ----------------------------------------------------------------------------------

int CChessPiece::Create(CIniFile *const *sheets, int count, int kind, int colour, int perspective)
{
    // Stored before any check because the helpers below build the image names from these members,
    // not from parameters.
    m_kind = kind;
    m_colour = colour;
    if (perspective) {
        m_perspectiveSet = 1;
        if (!sheets || count <= 0) {
            DebugTrace("CChessPiece::Create - FAILED - 0 ini files\n");
            return 0;
        }
        if (kind < 1 || kind > 6) {
            platform::Trace("CChessPiece::Create - FAILED - invalid piece=%d\n", kind);
            return 0;
        }
        return CreatePerspective(sheets, count);
    }
    m_perspectiveSet = 0;
    if (!sheets || count <= 0) {
        DebugTrace("CChessPiece::Create - FAILED - null ini file\n");
        return 0;
    }
    // A flat set must come complete from one sheet: the first sheet that yields all three pictures
    // ends the search, and a sheet that lacks one leaves nothing behind for the next try.
    for (int i = 0; i < count; ++i)
        if (CreateFlat(sheets[i]))
            return 1;
    return 0;
}

int CChessPiece::CreateFlat(CIniFile *sheet)
{
    if (!sheet) {
        DebugTrace("CChessPiece::Create - FAILED - null ini file\n");
        return 0;
    }
    if (m_kind < 1 || m_kind > 6) {
        platform::Trace("CChessPiece::Create - FAILED - invalid piece=%d\n", m_kind);
        return 0;
    }
    // Colour 2 selects the black names and any other value the white ones, so kind 3 with colour 2
    // asks for "2dBlkrook".
    const std::string name = std::string("2d") + (m_colour == 2 ? "Blk" : "Wht") + kKindWords[m_kind];
    auto set = std::make_unique<PieceImageSet>(m_display);
    set->normal.reset(FindImage(&sheet, 1, name.c_str(), &set->offsetX, &set->offsetY));
    if (set->normal) {
        // A flat set has one image for all button states, but each state still gets a picture
        // object of its own. Moving, fading and drawing use the three pointers without a null
        // check, so none may stay empty.
        set->glow.reset(FindImage(&sheet, 1, name.c_str(), nullptr, nullptr));
        set->noShadow.reset(FindImage(&sheet, 1, name.c_str(), nullptr, nullptr));
    }
    if (!set->normal || !set->glow || !set->noShadow)
        return 0; // the set and the pictures made so far go with it
    m_imageSets.push_back(std::move(set));
    FinishCreate();
    return 1;
}

// Fills the sets in reading order of the screen blocks, so that the set with number n lands at
// index n - 1, the index ImageSetIndex computes. Changing the loop order would show pieces with
// the wrong block's pictures.
int CChessPiece::CreatePerspective(CIniFile *const *sheets, int count)
{
    const std::string base = std::string(m_colour == 2 ? "black" : "white") + "_" + kKindWords[m_kind];
    for (int screenRow = 0; screenRow < 8; screenRow += 2)
        for (int screenCol = 0; screenCol < 8; screenCol += 2) {
            // Screen row 6 and column 2 give 3 * 4 + 1 + 1 = 14, one of the blocks nearest the
            // bottom edge.
            const std::string number = std::to_string((screenRow / 2) * 4 + screenCol / 2 + 1);
            m_imageSets.push_back(std::make_unique<PieceImageSet>(m_display));
            PieceImageSet &set = *m_imageSets.back();
            set.normal.reset(
                FindImage(sheets, count, (base + "_normal_" + number).c_str(), &set.offsetX, &set.offsetY));
            // Each picture is tried only when the one before it was made, so the single test of
            // noShadow below covers all three.
            if (set.normal)
                set.glow.reset(FindImage(sheets, count, (base + "_glow_" + number).c_str(), nullptr, nullptr));
            if (set.glow)
                set.noShadow.reset(FindImage(sheets, count, (base + "_no_shadow_" + number).c_str(), nullptr, nullptr));
            if (!set.noShadow) {
                // The trace names the top left square of the block as seen with row 8 at the top:
                // screen row 2 and column 4 print E6.
                const char file[2] = {"ABCDEFGH"[screenCol], 0}, rank[2] = {"87654321"[screenRow], 0};
                platform::Trace("\t failed to create image array for %s%s\n", file, rank);
                return 0;
            }
        }
    FinishCreate();
    return 1;
}

// The first sheet with a rectangle for the name decides the result. If its picture file is missing
// or can't be loaded the search stops with null and doesn't go on to later sheets. The caller owns
// the returned picture and puts it straight into an ElementPtr.
CPictureDX8 *CChessPiece::FindImage(CIniFile *const *sheets, int count, const char *name, int *anchorX, int *anchorY)
{
    for (int i = 0; i < count; ++i) {
        CIniFile *sheet = sheets[i];
        DisplayRect rect;
        if (!sheet || !CElementFactory::ReadImageRect(&rect, sheet, name))
            continue;
        // Callers want the anchor only for the normal picture and pass null for the others. A
        // missing "off" key leaves the anchor at the picture's top left corner.
        if (anchorX && anchorY) {
            *anchorX = sheet->GetIntN(name, "off", 0, 0);
            *anchorY = sheet->GetIntN(name, "off", 1, 0);
        }
        const char *path = sheet->GetPath("Description", "filename", 0, nullptr);
        const std::string file = path ? path : "";
        if (file.empty()) {
            platform::Trace("\t failed to find file for image %s\n", name);
            return nullptr;
        }
        CPictureDX8 *picture = nullptr;
        if (!m_display || !m_display->CreatePictureFromFile(&picture, {0, 0}, file.c_str(), rect, 0, 0, 3)) {
            platform::Trace("\t failed to load image (%s)\n", file.c_str());
            return nullptr;
        }
        return picture;
    }
    platform::Trace("\t failed to find rect for image %s\n", name);
    return nullptr;
}

// Needs at least one finished image set. The state goes to up first because SetSquare sizes the
// pane by the picture of the current state. SetSquare then makes m_currentSet valid, which until
// now was -1.
void CChessPiece::FinishCreate()
{
    SetState(kUp, 1);
    SetAudible(0);
    SetSquare(0, 0, 0);
}

// ---- square, anchor, pictures ------------------------------------------------------------------

void CChessPiece::SetSquare(int row, int col, int flippedView)
{
    m_row = row;
    m_col = col;
    m_flippedView = flippedView;
    // Without pictures only the square is recorded, and m_currentSet keeps its value of -1, which
    // the other methods read as "nothing to show".
    if (m_imageSets.empty())
        return;
    const int index = ImageSetIndex(row, col, flippedView, m_perspectiveSet);
    // An index beyond the sets that exist falls back to the first set.
    m_currentSet = index < int(m_imageSets.size()) ? index : 0;
    ApplyPictures();
}

// Brings the pictures of the newly chosen set up to date. MoveBy and SetAlpha touch only the
// current set, so a set that was not in use may still have an old position and alpha.
void CChessPiece::ApplyPictures()
{
    PieceImageSet &set = *m_imageSets[size_t(m_currentSet)];
    for (CPictureDX8 *picture : {set.normal.get(), set.glow.get(), set.noShadow.get()}) {
        picture->SetPos(m_x, m_y);
        picture->SetAlpha(m_alpha);
    }
    const CPictureDX8 *shown = ShownPicture();
    SetPaneSize(shown->GetWidth(), shown->GetHeight());
}

CPictureDX8 *CChessPiece::ShownPicture() const
{
    if (m_currentSet < 0)
        return nullptr;
    const PieceImageSet &set = *m_imageSets[size_t(m_currentSet)];
    switch (GetState()) {
    case kDown: return set.noShadow.get();
    case kHover: return set.glow.get();
    default: return set.normal.get();
    }
}

// With the pane at (100, 50) and an offset of (30, 80) the anchor is (130, 130). MoveToAnchor to
// (200, 200) then moves by (70, 70), which puts the pane at (170, 120). Without pictures the
// pane's corner serves as the anchor.
PanePoint CChessPiece::GetAnchor() const
{
    if (m_currentSet < 0)
        return {m_x, m_y};
    const PieceImageSet &set = *m_imageSets[size_t(m_currentSet)];
    return {m_x + set.offsetX, m_y + set.offsetY};
}

void CChessPiece::MoveToAnchor(PanePoint point)
{
    const PanePoint anchor = GetAnchor();
    MoveBy(point.x - anchor.x, point.y - anchor.y);
}

// Goes through MoveBy so that the pictures and the layer follow an absolute move too.
int CChessPiece::MoveTo(int x, int y) { return MoveBy(x - m_x, y - m_y); }

int CChessPiece::MoveBy(int dx, int dy)
{
    if (m_currentSet >= 0) {
        PieceImageSet &set = *m_imageSets[size_t(m_currentSet)];
        for (CPictureDX8 *picture : {set.normal.get(), set.glow.get(), set.noShadow.get()})
            picture->MoveBy(dx, dy);
    }
    CButton::MoveBy(dx, dy);
    // The layer is worked out after the move, from the new position: y 300 and height 90 give
    // 2390. A sprite being dragged keeps the layer it has, or it would slip behind other pieces on
    // its way up the board.
    if (!dragging)
        CPane::SetLayer(m_y + m_height + 2000);
    return 1;
}

void CChessPiece::SetAlpha(int alpha)
{
    CButton::SetAlpha(alpha);
    if (m_currentSet < 0)
        return;
    PieceImageSet &set = *m_imageSets[size_t(m_currentSet)];
    for (CPictureDX8 *picture : {set.normal.get(), set.glow.get(), set.noShadow.get()})
        picture->SetAlpha(alpha);
}

int CChessPiece::HitTest(int x, int y)
{
    if (HitTestOpaque(x, y))
        return 1;
    // Asked only when the opaque test fails. The check of m_pieceUnder comes before the call
    // because calling an empty std::function throws.
    return m_visible && m_pieceUnder && m_pieceUnder({x, y}) == this;
}

// Null means that this sprite may handle the event itself: no lookup was set, the square is empty,
// or the piece there is this one.
CChessPiece *CChessPiece::OtherPieceUnder(PanePoint point) const
{
    CChessPiece *own = m_pieceUnder ? m_pieceUnder(point) : nullptr;
    return own != this ? own : nullptr;
}

int CChessPiece::HitTestOpaque(int x, int y)
{
    if (!CPane::HitTest(x, y))
        return 0;
    CPictureDX8 *shown = ShownPicture();
    if (!shown)
        return 0;
    // The point is converted to the picture's own coordinates before its alpha is looked up.
    return shown->IsPixelTransparent({x - shown->GetX(), y - shown->GetY()}, kHitAlpha) ? 0 : 1;
}

void CChessPiece::Draw(const DisplayRect &)
{
    if (!m_visible)
        return;
    if (CPictureDX8 *shown = ShownPicture())
        shown->Draw(nullptr);
}

// ---- the mouse ---------------------------------------------------------------------------------

void CChessPiece::ReleaseCapture()
{
    // Both drag flags fall with the capture, so later moves are treated as hovering and a later
    // release as that of a plain button.
    m_held = 0;
    m_following = 0;
    CButton::ReleaseCapture();
}

void CChessPiece::ResetState()
{
    ReleaseCapture();
    offBoard = 0;
    SetState(kUp, 1);
}

int CChessPiece::OnLButtonDown(PanePoint point)
{
    if (!m_held)
        if (CChessPiece *own = OtherPieceUnder(point)) {
            // The pointer is over another square's piece: that piece is
            // the one pressed, whatever of this picture reaches over it.
            ResetState();
            // ResetState has let go of the capture before this call, so the other sprite can take
            // it. That sprite finds itself under the point when it uses the same lookup, which
            // ends the forwarding after one step.
            own->ReceiveEvent(PaneEvent{WM_LBUTTONDOWN, intptr_t(platform::MK_LBUTTON), PackPoint(point.x, point.y)});
            return 0;
        }
    m_pressPoint = point;
    m_following = 0;
    const int pressed = CButton::OnLButtonDown(point);
    if (pressed) {
        m_held = 1;
        // Held down, the sprite keeps every move and the release, wherever
        // the pointer goes (also over transparent pixels of its picture).
        if (m_display)
            m_display->SetCapture(this);
    }
    return pressed;
}

int CChessPiece::OnMouseMove(PanePoint point)
{
    if (!m_held) {
        if (CChessPiece *own = OtherPieceUnder(point)) {
            // Hovering another square's piece: that piece glows (it is the
            // one a press takes), not this picture reaching over it.
            ResetState();
            own->ReceiveEvent(PaneEvent{WM_MOUSEMOVE, 0, PackPoint(point.x, point.y)});
            return 0;
        }
        return CButton::OnMouseMove(point);
    }
    // Leaving the press point by kBoardDragStartPixels on one axis is enough to start the drag.
    // Once m_following is set, this test is skipped, so coming back near the press point doesn't
    // stop the piece from following.
    if (!m_following && std::abs(point.x - m_pressPoint.x) < kBoardDragStartPixels &&
        std::abs(point.y - m_pressPoint.y) < kBoardDragStartPixels)
        return 1;
    // The foot stands under the pointer: where the player points is where
    // the piece goes, however tall its picture.
    m_following = 1;
    MoveToAnchor(point);
    // Posted after the move, so a parent that reads the anchor gets the new position.
    PostToParent(UM_COMMAND, m_id, kDragged);
    return 1;
}

int CChessPiece::OnLButtonUp(PanePoint point)
{
    if (!m_held)
        return CButton::OnLButtonUp(point);
    // Clears m_held before the notice goes out, so the sprite no longer counts as held when the
    // parent acts on the release.
    ReleaseCapture();
    PostToParent(UM_COMMAND, m_id, kReleased);
    SetState(kUp, 1);
    return 1;
}
