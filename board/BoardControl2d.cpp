// The flat and perspective board: loading the set, placing, picking,
// dragging and dropping sprites, and sliding moves.

#include "board/BoardControl2d.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "board/BoardOverlay2d.h"
#include "board/ChessPiece.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "platform/Time.h"
#include "ui/ElementPtr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Indexed by piece kind, 1 to 6. Entry 0 only keeps the indexes aligned, since DescribePiece
// writes "piece" for a kind outside that range.
const char *const kKindNames[7] = {"", "king", "queen", "rook", "bishop", "knight", "pawn"};

// The range runs from mouse moves through the left and right button messages. The wheel message
// lies beyond it, after the middle button's, so it is tested by itself.
bool IsMouseLike(int message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) || message == WM_MOUSEWHEEL ||
           message == UM_MOUSE_LIKE_1 || message == UM_MOUSE_LIKE_2;
}

} // namespace

CBoardControl2d::CBoardControl2d(CDisplay *display) : CBoardControl(display) { SetType(kPaneBoardControl2d); }

CBoardControl2d::~CBoardControl2d()
{
    // This deletes the sprites in both lists. A piece in the hand is in neither, so it is deleted
    // separately below.
    ClearPieces();
    // Reset by hand because m_geometry is declared after m_overlay and would be destroyed first,
    // while the overlay was given a pointer to it.
    m_overlay.reset();
    if (m_pickedPiece) {
        DeleteSprite(m_pickedPiece);
        m_pickedPiece = nullptr;
    }
    char line[120];
    std::snprintf(line, sizeof line, "CBoardControl2d::destructor, piecesMade=%d, piecesDeleted=%d\n", m_spritesMade,
                  m_spritesDeleted);
    DebugTrace(line);
}

// ---- loading -----------------------------------------------------------------------------------

int CBoardControl2d::LoadBoard()
{
    if (!m_boardIni)
        return 0;
    const int x = m_boardIni->GetIntN("Description", "pos", 0, 0);
    const int y = m_boardIni->GetIntN("Description", "pos", 1, 0);
    m_perspective = m_boardIni->GetInt("Description", "Perspective", 0) != 0;

    // The old picture goes before the move, and the move comes before the new grid is loaded.
    // MoveTo also shifts m_geometry, so moving after the Offset below would displace the new grid
    // a second time.
    DeleteAllElements();
    MoveTo(x, y);
    CPictureDX8 *picture = nullptr;
    // A picture that cannot be made does not fail the load. The board then counts as one drawn in
    // its backdrop, and the pane takes the size of the whole display.
    if (m_display &&
        m_display->CreatePicture(&picture, m_boardIni, m_whiteOnTop ? "board_r" : "board", "images", {x, y}, 0, 0, 3) &&
        picture)
        AddElement(picture);

    m_geometry.LoadGeometry(m_boardIni);
    m_geometry.Offset(x, y);
    m_overlay = std::make_unique<CBoardOverlay2d>(m_display, &m_geometry);

    m_hasPicture = picture != nullptr;
    if (picture)
        SetPaneSize(picture->GetWidth(), picture->GetHeight());
    else if (m_display)
        SetPaneSize(m_display->Width(), m_display->Height());
    // The board was just put at its own place, so any earlier shift is gone. Clearing it first
    // lets SetRoomBottom measure from there and apply the stored limit again.
    m_roomShift = 0;
    SetRoomBottom(m_roomBottom);
    return 1;
}

void CBoardControl2d::SetRoomBottom(int bottom)
{
    // Stored even when the board has no squares yet and the method returns early below. LoadBoard
    // passes the stored value in again once there is a grid.
    CBoardControl::SetRoomBottom(bottom);
    const DisplayRect box = FootprintBounds();
    if (box.right <= box.left)
        return;
    // Measured at the board's own place; the footprint's top never leaves
    // the screen.
    const int top = box.top + m_roomShift, below = box.bottom + m_roomShift;
    // With the footprint from 20 to 700 and bottom at 650, the board would need 700 + 4 - 650 = 54
    // pixels, but only 20 are free above it, so the shift is 20. A bottom of 0 gives shift 0,
    // which moves the board back down.
    const int shift = bottom > 0 ? std::clamp(below + kRoomGap - bottom, 0, std::max(top, 0)) : 0;
    if (shift != m_roomShift) {
        // Only the difference from the present shift is moved, so repeated calls with the same
        // bottom leave the board still. Going from 0 to 20 moves it by -20, and going back moves
        // it by +20.
        MoveBy(0, m_roomShift - shift);
        m_roomShift = shift;
    }
}

std::vector<DisplayRect> CBoardControl2d::Footprint()
{
    std::vector<DisplayRect> parts;
    DisplayPoint corners[4];
    for (int row = 0; row < 8; ++row) {
        // Starts inside out, so the first corner sets all four sides. Taking the extremes of every
        // corner works for a slanted grid and for a board seen from either side.
        DisplayRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int col = 0; col < 8; ++col) {
            if (!SquareCorners(row, col, corners))
                return {};
            for (const DisplayPoint &p : corners) {
                r.left = std::min(r.left, p.x), r.right = std::max(r.right, p.x);
                r.top = std::min(r.top, p.y), r.bottom = std::max(r.bottom, p.y);
            }
        }
        parts.push_back(r);
    }
    // Without a picture of its own the pane is as large as the display, and adding it would make
    // the footprint the whole screen.
    if (m_hasPicture)
        parts.push_back({X(), Y(), X() + Width(), Y() + Height()});
    const int values = m_boardIni ? m_boardIni->CountValues("Description", "footprint") : 0;
    // Only complete groups of four are read: nine values give two rectangles and the ninth is
    // ignored. Rectangles without width or height are skipped below.
    for (int i = 0; i + 3 < values; i += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = m_boardIni->GetIntN("Description", "footprint", i + k, 0);
        if (v[2] > v[0] && v[3] > v[1])
            parts.push_back({X() + v[0], Y() + v[1], X() + v[2], Y() + v[3]});
    }
    return parts;
}

int CBoardControl2d::SquareCorners(int row, int col, DisplayPoint corners[4])
{
    // An extent of zero means no grid is loaded, and Footprint then returns an empty list.
    if (m_geometry.GetExtent() == GridPoint{})
        return 0;
    // The corners go round the square, so a row or column index here can reach 8, the far edge of
    // the last square. Square (0, 0) uses grid corners (0,0), (0,1), (1,1) and (1,0).
    const GridPoint at[4] = {m_geometry.CornerPoint(row, col), m_geometry.CornerPoint(row, col + 1),
                             m_geometry.CornerPoint(row + 1, col + 1), m_geometry.CornerPoint(row + 1, col)};
    for (int i = 0; i < 4; ++i)
        corners[i] = {at[i].x, at[i].y};
    return 1;
}

int CBoardControl2d::LoadPieceSet()
{
    m_pieceSheets.clear();
    m_sheetsLoaded = 0;
    const char *path = m_piecesIni ? m_piecesIni->GetPath("Description", "filename", 0, nullptr) : nullptr;
    const std::string base = path ? path : "";
    if (base.empty()) {
        DebugTrace("CBoardControl2d::LoadPieceSet failed to find base image file name\n");
        return 0;
    }
    const int count = m_piecesIni->GetInt("Description", "fileCount", 0);
    if (count <= 0) {
        DebugTrace("CBoardControl2d::LoadPieceSet failed - image file name base count = 0\n");
        return 0;
    }
    // The sheets are gathered in a local list and taken over only when all have loaded. After a
    // failure m_pieceSheets stays empty and m_sheetsLoaded stays 0, so the next LoadPieces tries
    // again.
    std::vector<CIniFile *> sheets;
    for (int i = 1; i <= count; ++i) {
        const std::string name = count == 1 ? base : base + "_" + std::to_string(i) + ".txt";
        CIniFile *sheet = m_display ? m_display->LoadIni(name.c_str(), nullptr, 0, 0) : nullptr;
        if (!sheet) {
            LogPrintf(kLogError, "CBoardControl2d::LoadPieceSet failed to load ini file %s\n", name.c_str());
            return 0;
        }
        sheets.push_back(sheet);
    }
    m_pieceSheets = std::move(sheets);
    m_sheetsLoaded = 1;
    return 1;
}

int CBoardControl2d::LoadPieces()
{
    if (!m_sheetsLoaded && !LoadPieceSet())
        return 0;
    // Sprites are only added here, none taken off, so the board list must be empty of the old
    // position first. Refresh sees to that by moving its sprites to the spare list before the
    // call.
    const ChessBoardClass &position = m_shownModel->GetBoard();
    for (int square = 0; square < 64; ++square) {
        const int row = square / 8, col = square % 8;
        const int kind = position.GetPiece(row, col), colour = position.GetColor(row, col);
        if (kind == 0)
            continue;
        // The piece in the player's hand stays there.
        if (m_pickedPiece && row == m_pickedRow && col == m_pickedCol && HoldsPicked())
            continue;
        CChessPiece *sprite = GetPiece(kind, colour);
        if (!sprite)
            return 0;
        sprite->ResetState();
        // The square must be set before PlaceOnSquare, which reads the sprite's row and column for
        // both its position and its place in the drawing order.
        sprite->SetSquare(row, col, m_geometry.flipped);
        sprite->SetAlpha(m_overlay && m_overlay->IsMarked(square) ? 100 : 255);
        PlaceOnSquare(sprite);
    }
    return 1;
}

CChessPiece *CBoardControl2d::GetPiece(int kind, int colour)
{
    // A spare of the right kind and colour leaves the spare list here. The sprite returned is then
    // in neither list, and the caller has to place it, or the board would no longer own it through
    // a list.
    for (auto it = m_spareSprites.begin(); it != m_spareSprites.end(); ++it)
        if ((*it)->Kind() == kind && (*it)->Colour() == colour) {
            CChessPiece *sprite = *it;
            m_spareSprites.erase(it);
            return sprite;
        }
    auto *sprite = new CChessPiece(m_display);
    ++m_spritesMade;
    sprite->Show(0);
    sprite->SetParent(this);
    const int id = m_nextSpriteId++;
    sprite->SetId(id);
    // The callback holds this board's pointer, so a sprite must not outlive its board. It lets the
    // sprite ask which piece stands on the square under a point.
    sprite->SetPieceUnder([this](PanePoint p) { return StandingSpriteAt(p.x, p.y); });
    // Registered before Create, so that a sprite whose pictures fail to load can be removed
    // through DeleteSprite like any other and the two counters still agree.
    m_spritesById[id] = sprite;
    if (!sprite->Create(m_pieceSheets.data(), int(m_pieceSheets.size()), kind, colour, m_perspective)) {
        DeleteSprite(sprite);
        DebugTrace("CBoardControl2d::GetPiece, failed to create piece image\n");
        return nullptr;
    }
    return sprite;
}

void CBoardControl2d::DeleteSprite(CChessPiece *sprite)
{
    // Only the id entry is removed here, and it needs the sprite still alive. The caller must take
    // the pointer out of whichever list or member holds it.
    m_spritesById.erase(sprite->Id());
    delete sprite;
    ++m_spritesDeleted;
}

void CBoardControl2d::PlaceOnSquare(CChessPiece *sprite)
{
    const GridPoint centre = m_geometry.SquareCentre(sprite->Row(), sprite->Col());
    sprite->MoveToAnchor({centre.x, centre.y});
    sprite->Show(1);
    const int row = sprite->Row();
    const bool flipped = m_geometry.flipped != 0;
    // Keeps the list sorted from the back row to the front, so nearer pieces are drawn over
    // farther ones. Unflipped, a piece of row 1 added to rows 0, 1, 6 goes in just before row 6.
    // Flipped, the rows descend instead. Pieces of the same row keep the order they were added in.
    auto at = std::find_if(m_boardSprites.begin(), m_boardSprites.end(),
                           [&](const CChessPiece *other) { return flipped ? other->Row() < row : other->Row() > row; });
    m_boardSprites.insert(at, sprite);
}

void CBoardControl2d::RemoveFromBoard(CChessPiece *sprite)
{
    m_boardSprites.erase(std::remove(m_boardSprites.begin(), m_boardSprites.end(), sprite), m_boardSprites.end());
}

// ---- board operations --------------------------------------------------------------------------

void CBoardControl2d::Refresh()
{
    // Slides end first, each posting its event, so that no sprite goes to the spare list while
    // still marked as sliding.
    FinishAllSlides();
    // A piece in the hand that the position no longer has on its square
    // (a move took it) leaves the hand at once: it goes back among the
    // sprites below, its hold let go, and what is released later drops
    // nothing.
    if (m_pickedPiece && !HoldsPicked())
        DropAt(m_pickedRow, m_pickedCol);
    // A piece still in the hand is not in this list, so it keeps its drag through the refresh, and
    // LoadPieces leaves its square out.
    for (CChessPiece *sprite : m_boardSprites) {
        sprite->Show(0);
        sprite->ResetState();
        m_spareSprites.push_back(sprite);
    }
    m_boardSprites.clear();
    LoadPieces();
    if (!m_overlay)
        return;
    // With both options off the board sets no highlights here, so those already on the overlay are
    // left alone.
    if (m_showLastMove || m_showSelection)
        m_overlay->ClearAllHighlights();
    int from, to;
    if (m_showLastMove && LastMove(&from, &to)) {
        m_overlay->SetHighlight(from, int(m_highlightValue));
        m_overlay->SetHighlight(to, int(m_highlightValue));
    }
    if (m_showSelection && m_pickedPiece)
        HighlightSelection();
}

void CBoardControl2d::HighlightSelection()
{
    m_overlay->SetHighlight(m_pickedRow * 8 + m_pickedCol, int(m_highlightValue));
    // While a piece is dragged its row and column follow the pointer, so this is the square it
    // hovers over, not the one it was picked from. Both are lit, or just one when they are the
    // same.
    const int current = m_pickedPiece->Row() * 8 + m_pickedPiece->Col();
    if (current != m_pickedRow * 8 + m_pickedCol)
        m_overlay->SetHighlight(current, int(m_highlightValue));
}

void CBoardControl2d::CancelDrag()
{
    if (!m_pickedPiece)
        return;
    // The piece must leave the hand before the refresh. Otherwise LoadPieces would skip its square
    // and the drag would go on. Where it is put down does not matter, since Refresh places every
    // piece again from the model.
    DropAt(m_pickedPiece->Row(), m_pickedPiece->Col());
    Refresh();
}

void CBoardControl2d::ClearPieces()
{
    FinishAllSlides();
    for (CChessPiece *sprite : m_boardSprites)
        DeleteSprite(sprite);
    for (CChessPiece *sprite : m_spareSprites)
        DeleteSprite(sprite);
    m_boardSprites.clear();
    m_spareSprites.clear();
    // The sheets are forgotten along with the sprites, so a different piece set can be opened with
    // SetPiecesIni and take effect at the next LoadPieces.
    m_pieceSheets.clear();
    m_sheetsLoaded = 0;
}

CBoardOverlay *CBoardControl2d::GetOverlay() { return m_overlay.get(); }

void CBoardControl2d::SetWhiteOnTop(int flag)
{
    // The two flags must agree: the geometry's copy sets the sprites' drawing order and is passed
    // to SetSquare, while m_whiteOnTop chooses the board picture in LoadBoard.
    m_geometry.flipped = flag ? 1 : 0;
    m_whiteOnTop = flag ? 1 : 0;
}

// ---- the pane ----------------------------------------------------------------------------------

int CBoardControl2d::MoveTo(int x, int y) { return MoveBy(x - m_x, y - m_y); }

int CBoardControl2d::MoveBy(int dx, int dy)
{
    m_geometry.Offset(dx, dy);
    for (CDisplayElement *element : m_elements)
        MoveElementBy(element, dx, dy);
    // Spare sprites need no move, because PlaceOnSquare gives them an absolute position from the
    // shifted grid when they are used again.
    for (CChessPiece *sprite : m_boardSprites) {
        sprite->MoveBy(dx, dy);
        if (sprite->sliding) {
            // A slide works from its own floating-point position and target, not from the
            // sprite's. Unless both move too, the next step would send the piece back to the old
            // place of the board.
            sprite->slideX += dx, sprite->slideY += dy;
            sprite->slideTarget = {sprite->slideTarget.x + dx, sprite->slideTarget.y + dy};
        }
    }
    return CPane::MoveBy(dx, dy);
}

void CBoardControl2d::Draw(const DisplayRect &area)
{
    if (!m_visible)
        return;
    DrawElements(area);
    if (m_overlay)
        m_overlay->Draw();
    // A piece in the hand is not drawn here. PickUp hands it to the display as a pane of its own.
    for (CChessPiece *sprite : m_boardSprites)
        if (!sprite->sliding)
            sprite->Draw(area);
    for (CChessPiece *sprite : m_boardSprites)
        if (sprite->sliding)
            sprite->Draw(area);
}

int CBoardControl2d::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == WM_TIMER) {
        // A drag whose hold was taken ends by the next frame: its release
        // goes to whoever took the mouse, and the piece would stay in the
        // hand over the square it was carried to until something else
        // redrew the board.
        if (DragLostItsHold())
            CancelDrag();
        StepSlides();
        return 0;
    }
    if (IsMouseLike(event.message)) {
        const int x = EventX(event), y = EventY(event);
        // A left press goes first to the piece standing on the square under the pointer, even if
        // the picture of a piece in a nearer row covers that point. Other messages, and presses on
        // squares without a standing piece, go by the pictures instead.
        if (event.message == WM_LBUTTONDOWN)
            if (CChessPiece *own = StandingSpriteAt(x, y))
                return own->ReceiveEvent(event);
        // Searched from the end, against the drawing order, so the picture drawn last among
        // overlapping ones gets the event.
        for (auto it = m_boardSprites.rbegin(); it != m_boardSprites.rend(); ++it)
            if ((*it)->HitTestOpaque(x, y))
                return (*it)->ReceiveEvent(event);
        // The piece in the hand is not in the board list, so it has to be tested separately.
        if (m_pickedPiece && m_pickedPiece->HitTestOpaque(x, y))
            return m_pickedPiece->ReceiveEvent(event);
        int row, col;
        if (m_geometry.SquareFromPoint(x, y, &row, &col) >= 0) {
            if (event.message == WM_LBUTTONDOWN)
                PostBoardEvent(BoardEvent::Square(kBoardSquarePressed, row, col));
            else if (event.message == WM_LBUTTONUP)
                PostBoardEvent(BoardEvent::Square(kBoardSquareReleased, row, col));
        }
        return 0;
    }
    if (event.message == UM_COMMAND) {
        OnSpriteCommand(event);
        return 0;
    }
    // The sprite's notice is passed on under the board's own id, since the parent knows the board
    // and not its sprites.
    if (event.message == UM_PRESSED && SpriteById(event.wParam))
        PostToParent(UM_PRESSED, m_id, 0);
    return 0;
}

// ---- picking, dragging, dropping ---------------------------------------------------------------

CChessPiece *CBoardControl2d::SpriteById(intptr_t id) const
{
    auto it = m_spritesById.find(id);
    return it == m_spritesById.end() ? nullptr : it->second;
}

// Goes by the square, not by the picture. Sliding sprites are left out, since their row and column
// are only the square they are crossing.
CChessPiece *CBoardControl2d::StandingSpriteAt(int x, int y) const
{
    int row, col;
    if (m_geometry.SquareFromPoint(x, y, &row, &col) < 0)
        return nullptr;
    for (CChessPiece *sprite : m_boardSprites)
        if (!sprite->sliding && sprite->Row() == row && sprite->Col() == col)
            return sprite;
    return nullptr;
}

CChessPiece *CBoardControl2d::SpriteAt(int row, int col) const
{
    for (CChessPiece *sprite : m_boardSprites)
        if (sprite->Row() == row && sprite->Col() == col)
            return sprite;
    return nullptr;
}

void CBoardControl2d::OnSpriteCommand(const PaneEvent &event)
{
    CChessPiece *sprite = SpriteById(event.wParam);
    if (!sprite)
        return; // a sprite deleted since it wrote
    const PanePoint anchor = sprite->GetAnchor();
    int row = -1, col = -1, nearRow = 0, nearCol = 0;
    // The square is taken from the sprite's anchor, its foot, not from the mouse position. Off the
    // grid the result is negative and nearRow and nearCol are used instead.
    const int square = m_geometry.SquareFromPoint(anchor.x, anchor.y, &row, &col, &nearRow, &nearCol);
    // While dragging, own is the square recorded at the previous step and pick is the one the drag
    // began on.
    const int own = sprite->Row() * 8 + sprite->Col(), pick = m_pickedRow * 8 + m_pickedCol;

    switch (event.lParam) {
    case CChessPiece::kDragged: {
        if (sprite != m_pickedPiece)
            return;
        // Needed for a piece that leaves the board and returns to the same square: the square
        // number has not changed, but its highlight was cleared on the way out.
        const int wasOff = sprite->offBoard;
        // The square just left loses its highlight, except the starting one. Dragging from e2 (52)
        // over e3 (44) to e4 (36) lights 44, then clears 44 and lights 36, while 52 stays lit
        // throughout.
        if ((sprite->offBoard || square != own) && m_showSelection && own != pick && m_overlay)
            m_overlay->ClearHighlight(own);
        if (square < 0) {
            sprite->offBoard = 1;
            sprite->SetSquare(nearRow, nearCol, m_geometry.flipped);
        } else {
            sprite->offBoard = 0;
            if ((square != own || wasOff) && m_showSelection && m_overlay)
                m_overlay->SetHighlight(square, int(m_highlightValue));
            sprite->SetSquare(row, col, m_geometry.flipped);
        }
        // A perspective sprite takes the picture of its new block; its foot
        // stays where the pointer put it.
        sprite->MoveToAnchor(anchor);
        return;
    }
    case CChessPiece::kPressed:
        // Only a piece standing in the board list can be picked up. A notice from a spare sprite,
        // or from the one already in the hand, is ignored.
        if (sprite == m_pickedPiece ||
            std::find(m_boardSprites.begin(), m_boardSprites.end(), sprite) == m_boardSprites.end())
            return;
        if (sprite->sliding || square < 0) {
            // A sliding piece cannot be taken, nor one whose anchor is off
            // the grid; it goes back to where it was before the press.
            sprite->ResetState();
            if (sprite->sliding) {
                sprite->MoveToAnchor({int(std::lround(sprite->slideX)), int(std::lround(sprite->slideY))});
            } else {
                const GridPoint centre = m_geometry.SquareCentre(sprite->Row(), sprite->Col());
                sprite->MoveToAnchor({centre.x, centre.y});
            }
            return;
        }
        PostBoardEvent(BoardEvent::Square(kBoardPiecePicked, sprite->Row(), sprite->Col()));
        RemoveFromBoard(sprite);
        PickUp(sprite);
        return;
    // Any other notice from the piece in the hand counts as its release.
    default: {
        if (sprite != m_pickedPiece)
            return;
        // Off the grid the piece returns to its starting square, and the event is still posted
        // with equal squares. A piece picked at (6, 4) and let go outside reports (6, 4) to (6,
        // 4).
        const int toRow = square >= 0 ? row : m_pickedRow, toCol = square >= 0 ? col : m_pickedCol;
        const int fromRow = m_pickedRow, fromCol = m_pickedCol;
        // The piece is put on the target square before the parent has judged the move, and a piece
        // already there is not removed. The next Refresh brings the sprites back in line with the
        // model.
        DropAt(toRow, toCol);
        PostBoardEvent(BoardEvent::Move(kBoardPieceDropped, fromRow, fromCol, toRow, toCol));
        return;
    }
    }
}

bool CBoardControl2d::HoldsPicked() const
{
    // The caller must make sure a piece is in the hand. Kind and colour are compared, not
    // identity, so another piece of the same sort on that square also counts.
    return m_pickedPiece->Kind() == PieceKindAt(m_pickedRow, m_pickedCol) &&
           m_pickedPiece->Colour() == PieceColourAt(m_pickedRow, m_pickedCol);
}

bool CBoardControl2d::DragLostItsHold() const
{
    // A picked piece that is not being held cannot lose its hold, so IsHeld is asked first.
    // Without a display there is no capture to keep, and the hold counts as lost.
    return m_pickedPiece && m_pickedPiece->IsHeld() && (!m_display || m_display->GetCapturePane() != m_pickedPiece);
}

void CBoardControl2d::PickUp(CChessPiece *sprite)
{
    // Only one piece can be in the hand, so an earlier one goes back to the square it was picked
    // from. This must come before m_pickedRow and m_pickedCol take the new square.
    DropAt(m_pickedRow, m_pickedCol);
    if (m_showSelection && m_overlay) {
        m_overlay->Reset();
        m_overlay->SetHighlight(sprite->Row() * 8 + sprite->Col(), int(m_highlightValue));
    }
    m_pickedPiece = sprite;
    sprite->dragging = 1;
    sprite->SetLayer(9999);
    if (m_display)
        m_display->AddPane(sprite);
    // While in the hand the sprite is held by m_pickedPiece alone. Left in the list as well, it
    // would be drawn twice and moved to the spares by Refresh in the middle of the drag.
    RemoveFromBoard(sprite);
    m_pickedRow = sprite->Row();
    m_pickedCol = sprite->Col();
}

void CBoardControl2d::DropAt(int row, int col)
{
    // Posts no event, so callers that report a drop do it themselves. With an empty hand it does
    // nothing, which lets PickUp call it every time.
    CChessPiece *sprite = m_pickedPiece;
    if (!sprite)
        return;
    m_pickedPiece = nullptr;
    if (m_display)
        m_display->RemovePane(sprite);
    sprite->dragging = 0;
    sprite->SetSquare(row, col, m_geometry.flipped);
    // Puts the sprite back in the board list, which owns it again from here.
    PlaceOnSquare(sprite);
}

// ---- slides ------------------------------------------------------------------------------------

void CBoardControl2d::AnimateMove(int fromRow, int fromCol, int toRow, int toCol)
{
    CChessPiece *sprite = nullptr;
    for (CChessPiece *candidate : m_boardSprites)
        if (!candidate->sliding && candidate->Row() == fromRow && candidate->Col() == fromCol) {
            sprite = candidate;
            break;
        }
    if (!sprite) {
        // Nothing to slide: the move is over at once.
        PostBoardEvent(BoardEvent::Move(kBoardMoveAnimated, fromRow, fromCol, toRow, toCol));
        return;
    }
    // The slide starts from where the piece is now, not from the centre of its square.
    const PanePoint anchor = sprite->GetAnchor();
    const GridPoint target = m_geometry.SquareCentre(toRow, toCol);
    sprite->slideX = anchor.x;
    sprite->slideY = anchor.y;
    sprite->slideTarget = {target.x, target.y};
    // StepSlide changes the sprite's row and column as it crosses squares, so the start is kept
    // apart for the event posted on arrival.
    sprite->slideStartRow = sprite->Row();
    sprite->slideStartCol = sprite->Col();
    sprite->slideToRow = toRow;
    sprite->slideToCol = toCol;
    sprite->sliding = 1;
    // Restarts the clock, so the first step does not count the time that passed since some earlier
    // slide.
    m_lastTick = Now();
}

int CBoardControl2d::IsAnimating()
{
    // Returns the number of sliding pieces, so any value above 0 means a slide is running.
    return int(std::count_if(m_boardSprites.begin(), m_boardSprites.end(),
                             [](const CChessPiece *sprite) { return sprite->sliding != 0; }));
}

void CBoardControl2d::StepSlides()
{
    if (!IsAnimating())
        return;
    const uint32_t now = Now();
    // All slides share one clock. The elapsed time is measured once per frame and given to each,
    // so pieces sliding together move at the same speed.
    const double elapsed = platform::TicksBetween(m_lastTick, now);
    m_lastTick = now;
    for (CChessPiece *sprite : m_boardSprites)
        if (sprite->sliding)
            StepSlide(sprite, elapsed);
}

void CBoardControl2d::StepSlide(CChessPiece *sprite, double elapsedMs)
{
    // The position is kept in floating point: at any frame rate the steps
    // add up to the distance, however short each one is.
    const double dx = sprite->slideTarget.x - sprite->slideX, dy = sprite->slideTarget.y - sprite->slideY;
    const double remaining = std::hypot(dx, dy), step = elapsedMs * m_slideSpeed;
    // At 0.4 pixels per millisecond a frame of 16 ms moves 6.4 pixels. Over a distance of 100,
    // fifteen frames cover 96, and the sixteenth would pass the remaining 4, so the slide ends
    // there. Stopping here also keeps the division below away from a distance of zero.
    if (step >= remaining || remaining < 0.5) {
        FinishSlide(sprite);
        return;
    }
    sprite->slideX += dx / remaining * step;
    sprite->slideY += dy / remaining * step;
    const int x = int(std::lround(sprite->slideX)), y = int(std::lround(sprite->slideY));
    sprite->MoveToAnchor({x, y});
    int row = 0, col = 0, nearRow = 0, nearCol = 0;
    // A slide's line can leave the grid, and the nearest square then stands in for the one under
    // the anchor.
    if (m_geometry.SquareFromPoint(x, y, &row, &col, &nearRow, &nearCol) < 0)
        row = nearRow, col = nearCol;
    // A perspective piece takes the image of each block it crosses; the
    // anchor stays on the slide's line.
    if (row != sprite->Row() || col != sprite->Col()) {
        sprite->SetSquare(row, col, m_geometry.flipped);
        sprite->MoveToAnchor({x, y});
    }
}

void CBoardControl2d::FinishSlide(CChessPiece *sprite)
{
    if (!sprite->sliding)
        return;
    // Cleared before the event is posted, so a second call for the same slide returns at once and
    // the arrival is reported only once.
    sprite->sliding = 0;
    sprite->SetSquare(sprite->slideToRow, sprite->slideToCol, m_geometry.flipped);
    // Lands on the exact centre of the target square, which removes the rounding of the last step
    // and also serves a slide cut short by Refresh or ClearPieces.
    const GridPoint centre = m_geometry.SquareCentre(sprite->slideToRow, sprite->slideToCol);
    sprite->MoveToAnchor({centre.x, centre.y});
    PostBoardEvent(BoardEvent::Move(kBoardMoveAnimated, sprite->slideStartRow, sprite->slideStartCol,
                                    sprite->slideToRow, sprite->slideToCol));
}

void CBoardControl2d::FinishAllSlides()
{
    for (CChessPiece *sprite : m_boardSprites)
        FinishSlide(sprite);
}

std::string CBoardControl2d::DescribePiece(const CChessPiece *sprite)
{
    if (!sprite)
        return "no piece";
    // A kind outside 1 to 6 becomes 0, which keeps the lookup in kKindNames within its bounds.
    const int kind = sprite->Kind() >= 1 && sprite->Kind() <= 6 ? sprite->Kind() : 0;
    std::string text = sprite->Colour() == 2 ? "black " : "white ";
    text += kind ? kKindNames[kind] : "piece";
    text += " on ";
    text += char('a' + sprite->Col());
    // Row 0 is rank 8, so the rank counts down: row 7 and column 4 give "e1".
    text += char('8' - sprite->Row());
    return text;
}
