#pragma once

// The flat and perspective board: one board picture, a piece sprite
// (CChessPiece) per piece on a grid (CBoardGeometry), and the drawn overlay
// (CBoardOverlay2d).
//
// The player presses a square holding a piece, or where the square is empty
// a piece's picture (kBoardPiecePicked), drags it - it follows the mouse
// above everything with its foot under the pointer, the square under it
// outlined - and lets it go (kBoardPieceDropped, from the square it was
// picked from to the square under its anchor, which is the square under the
// pointer, or back to its own square off the board). A press and
// release where no piece is hit report the square (kBoardSquarePressed,
// kBoardSquareReleased). AnimateMove slides a sprite to another square at
// 400 pixels a second and reports kBoardMoveAnimated when it arrives.
// Refresh returns every sprite to a cache and places the model's pieces
// again from it, so pictures are loaded only the first time a kind and
// colour is needed.
//
// A perspective set differs only in its data: the board INI's
// [Description] Perspective=1, a slanted grid, and sixteen image sets per
// piece. The chess set's files:
//   board.ini   [Description] pos (x, y on the screen), Perspective
//               [board] images, [board_r] images (seen from black)
//               [Board_Geometry] (BoardGeometry.h)
//   pieces.ini  [Description] filename (the piece sheet INI), fileCount;
//               with a count n of 2 or more the sheets are filename_1.txt
//               ... filename_n.txt

#include "board/BoardControl.h"
#include "board/BoardGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CBoardOverlay2d;
class CChessPiece;

class CBoardControl2d : public CBoardControl {
public:
    explicit CBoardControl2d(CDisplay *display);
    ~CBoardControl2d() override;

    // ---- board operations
    void Refresh() override;
    // Ends a drag without an event: the board shows the model's position
    // again, the piece where the game has it.
    void CancelDrag() override;
    // Deletes every sprite but a picked one and forgets the piece set, so
    // the next LoadPieces reads it again.
    void ClearPieces() override;
    CBoardOverlay *GetOverlay() override;
    // With no piece on the from square the slide ends at once: its event is
    // posted all the same, so a view waiting for it goes on.
    void AnimateMove(int fromRow, int fromCol, int toRow, int toCol) override;
    int IsAnimating() override;
    // The board picture, its grid and a new (empty) overlay.
    int LoadBoard() override;
    // A sprite for every piece of the model's position.
    int LoadPieces() override;
    // Takes effect at the next LoadBoard and Refresh.
    void SetWhiteOnTop(int flag) override;
    // Moves the board up just far enough that its footprint ends kRoomGap
    // pixels above `bottom`, never above the screen's top.
    void SetRoomBottom(int bottom) override;
    // Each row of squares, the board picture of a flat set, and the
    // rectangles [Description] "footprint" of board.ini (left, top, right,
    // bottom from the board's place, four numbers each: the coordinates and
    // the back row's pieces of a board drawn in its backdrop).
    std::vector<DisplayRect> Footprint() override;
    int RoomShift() const override { return m_roomShift; }
    int SquareCorners(int row, int col, DisplayPoint corners[4]) override;
    static constexpr int kRoomGap = 4;

    // ---- pane operations
    int MoveTo(int x, int y) override;
    // Moves the grid, the board picture and the pieces with the pane.
    int MoveBy(int dx, int dy) override;
    int ReceiveEvent(const PaneEvent &event) override;
    // The board picture, the overlay, then the pieces from the back rows to
    // the front; a sliding piece goes over the others.
    void Draw(const DisplayRect &area) override;

    // ---- own operations
    int LoadPieceSet();
    // A sprite of that kind and colour: a spare one, or a new one.
    CChessPiece *GetPiece(int kind, int colour);
    void PlaceOnSquare(CChessPiece *sprite);
    void PickUp(CChessPiece *sprite);
    void DropAt(int row, int col);
    void OnSpriteCommand(const PaneEvent &event);
    void StepSlides();
    // The piece in the hand waits for a release that can no longer come:
    // the mouse capture went elsewhere (a box or dialog opened over the
    // board takes it), so the release goes there.
    bool DragLostItsHold() const;
    // The position shown still has the piece in the hand on the square it
    // was picked from.
    bool HoldsPicked() const;
    void FinishSlide(CChessPiece *sprite);
    void FinishAllSlides();
    // "white king on e1" and the like.
    static std::string DescribePiece(const CChessPiece *sprite);

    // ---- reading the board
    const CBoardGeometry &Geometry() const { return m_geometry; }
    CBoardOverlay2d *Overlay2d() const { return m_overlay.get(); }
    int IsPerspective() const { return m_perspective; }
    const std::vector<CChessPiece *> &BoardSprites() const { return m_boardSprites; }
    const std::vector<CChessPiece *> &SpareSprites() const { return m_spareSprites; }
    CChessPiece *PickedPiece() const { return m_pickedPiece; }
    // The sprite standing on a square (the first in drawing order), or null.
    CChessPiece *SpriteAt(int row, int col) const;
    // The sprite standing (not sliding) on the square under a point, or null:
    // a press there takes it, whatever other picture covers the point.
    CChessPiece *StandingSpriteAt(int x, int y) const;
    CChessPiece *SpriteById(intptr_t id) const;
    int SpritesMade() const { return m_spritesMade; }
    int SpritesDeleted() const { return m_spritesDeleted; }
    double SlideSpeed() const { return m_slideSpeed; }
    void SetSlideSpeed(double pixelsPerMs) { m_slideSpeed = pixelsPerMs; }

private:
    void StepSlide(CChessPiece *sprite, double elapsedMs);
    void RemoveFromBoard(CChessPiece *sprite);
    void DeleteSprite(CChessPiece *sprite);
    void HighlightSelection();

    std::vector<CIniFile *> m_pieceSheets; // the display's INI cache owns them
    int m_sheetsLoaded = 0;
    int m_perspective = 0;
    bool m_hasPicture = false; // the set's own board picture (a flat set)
    int m_roomShift = 0;       // pixels above the board's own place
    double m_slideSpeed = 0.4; // pixels per millisecond
    uint32_t m_lastTick = 0;
    std::unique_ptr<CBoardOverlay2d> m_overlay;
    CBoardGeometry m_geometry;
    CChessPiece *m_pickedPiece = nullptr;
    int m_pickedRow = 0, m_pickedCol = 0;
    std::vector<CChessPiece *> m_spareSprites; // owned, hidden
    std::vector<CChessPiece *> m_boardSprites; // owned, in drawing order
    // Sprites by their pane id: a serial number, never reused, so a
    // notification from a sprite deleted meanwhile finds nothing.
    std::unordered_map<intptr_t, CChessPiece *> m_spritesById;
    int m_nextSpriteId = 1;
    int m_spritesMade = 0, m_spritesDeleted = 0;
};
