#pragma once

// The 3D board: the lit model of the display's 3D scene, with piece meshes
// that are picked, dragged and dropped with the mouse, and a camera the
// player turns and zooms.
//
// The board draws nothing itself: it places objects in the display's scene
// (the board plane with its textures and reflection, the board model, one
// object per piece made from twelve hidden mesh templates, eight square
// markers, a square frame and one arrow) and moves the camera. It covers
// the whole screen and lies under every other pane (layer 1). One 3D board
// owns the scene at a time: the last one created; a board that has lost
// the scene touches no object any more.
//
// Input: a click on a square holding a piece, or where the square is empty
// on a piece's mesh, picks the piece (kBoardPiecePicked) and drags it over
// the board with its foot under the pointer, a frame showing the square
// under it; letting go over a square drops it there (kBoardPieceDropped),
// off the board it goes back; a click on an empty square where no piece is
// drawn reports it (kBoardSquarePressed). The right button turns the
// camera, the wheel zooms, the arrow keys move the camera (with Ctrl they
// turn it, with Shift Up and Down zoom). AnimateMove lifts the piece,
// glides it and lowers it; a captured piece sinks into the board.
//
// The chess set's files:
//   board.ini   [hilite] white, black (marker textures), alpha, glow, scale
//               [board] squaresize, boardsize, reflection, xoffs, zoffs,
//               model (the board mesh); [BoardTexture] normal, flipped
//   pieces.ini  [Pieces] LightSet, Power, SpecularMultiplier, ScaleW,
//               ScaleB (rook, knight, bishop, queen, king, pawn), and the
//               meshes Hi<Name>W, Med<Name>W, Lo<Name>W, Hi<Name>B, Lo<Name>B
//               for Rook, Knight, Bishop, Queen, King, Pawn

#include "board/BoardControl.h"
#include "board/BoardGeometry.h"
#include "board/BoardOverlay.h"
#include "display/DisplayElement.h"

#include <cstdint>
#include <random>
#include <string>

class CBoardControl3d : public CBoardControl {
public:
    // One piece object: a display object, its piece and its square.
    struct PieceObject {
        int object = -1;
        int colour = 0;
        int kind = 0;
        int square = -1;
        float yaw = 0; // the turn it was given, in radians
    };
    static constexpr int kRecords = 32;
    static constexpr int kTemplates = 12;
    // Glide speed: one square in a third of a second.
    static constexpr double kGlideSquaresPerMs = 1.0 / 333.0;

    explicit CBoardControl3d(CDisplay *display);
    ~CBoardControl3d() override;

    // ---- board operations
    // Its own order: model, INI files, the scene freed and taken, board,
    // pieces, orientation, scene on. Failures go to the log.
    int Create(const char *boardIniPath, const char *piecesIniPath, CChessModel *model, int whiteOnTop) override;
    void Refresh() override;
    // Ends a drag without an event: the dragged piece stands again where
    // the model has it, and the pointer lets go of it.
    void CancelDrag() override;
    void ClearPieces() override;
    CBoardOverlay *GetOverlay() override { return &m_overlay; }
    // A slide with no piece on the from square, or from a square to
    // itself, ends at once (its event is posted all the same).
    void AnimateMove(int fromRow, int fromCol, int toRow, int toCol) override;
    int IsAnimating() override { return m_slideIndex >= 0; }
    int LoadBoard() override;
    int LoadPieces() override;
    // Puts the camera on that side and refreshes.
    void SetWhiteOnTop(int flag) override;
    // Draws the whole scene smaller, so that it ends kRoomGap pixels above
    // `bottom` whatever the camera; its own size again at 0.
    void SetRoomBottom(int bottom) override;
    int SquareCorners(int row, int col, DisplayPoint corners[4]) override;
    static constexpr int kRoomGap = 4;

    // ---- pane operations
    // The whole screen, wherever the board is visible.
    int HitTest(int x, int y) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &) override {}
    // The camera (eight values), in the user INI when none is given.
    void SaveSettings(const char *section, const char *key, CIniFile *ini) override;
    int LoadSettings(const char *section, const char *key, CIniFile *ini) override;

    // ---- own operations
    void ShowPieces();
    // Shows the overlay's state with the markers and the arrow.
    void UpdateMarks();
    void StepSlide();
    void FinishSlide();
    void BeginPieceDrag(int record);
    void DragPieceTo(DisplayPoint point);
    void DropPiece();
    // A drag with either button whose release can no longer come (a box or
    // dialog opened over the board took the mouse capture) ends: a piece
    // goes back as CancelDrag puts it, the camera stops following.
    void LetGoOfLostHold();
    void HoverPiece(DisplayPoint point);
    void ShowSquareFrame(DisplayPoint point, int show);
    void BuildSquareFrame();
    void BuildArrowShaft(int from, int to);
    void BuildArrowHead(int from, int to);
    void TurnPieceRandomly(int record);
    // The turn of a piece of this kind for a random fraction r in [0, 1]:
    // a quarter turn either way around its base direction (bishops and
    // knights look sideways).
    static double PieceYaw(int kind, double r);
    // Seeds the piece turns (tests; the board seeds from the clock).
    void SeedTurns(uint32_t seed) { m_random.seed(seed); }

    // ---- reading the board
    bool OwnsScene() const;
    const PieceObject &Record(int i) const { return m_records[i]; }
    const PieceObject &Template(int i) const { return m_templates[i]; }
    // The record standing on a square, or -1.
    int RecordOnSquare(int square) const;
    // The record whose object this is, or -1.
    int RecordOfObject(int object) const;
    const CBoardGeometry3d &Geometry() const { return m_geometry; }
    int DragIndex() const { return m_dragIndex; }
    int SlidePhase() const { return m_slidePhase; }
    float LiftHeight() const { return m_liftHeight; }
    int LightMarker(int i) const { return m_lightMarkers[i]; }
    int DarkMarker(int i) const { return m_darkMarkers[i]; }
    int FrameBar(int i) const { return m_frameBars[i]; }
    int ArrowShaft() const { return m_arrowShaft; }
    int ArrowHead() const { return m_arrowHead; }
    int ShownArrowFrom() const { return m_shownArrowFrom; }
    int ShownArrowTo() const { return m_shownArrowTo; }
    int BoardObject() const { return m_boardObject; }

private:
    // The colour of the frame and arrow: opaque, from the highlight value.
    uint32_t MarkColour() const;
    std::string Folder(CIniFile *ini) const;
    // Loads the board model for the camera's side unless it is shown.
    void ShowBoardModel();
    // Forgets every object index (the objects were freed with the scene).
    void ForgetObjects();
    // When another board took the scene: forget the objects. True while
    // this board owns it.
    bool CheckScene();
    int SquareAtScreen(DisplayPoint point) const;

    int m_dragIndex = -1;
    int m_dragFollowing = 0; // the dragged piece has left its square for the pointer
    int m_capturedIndex = -1;
    int m_slideIndex = -1;
    int m_slidePhase = 0;
    float m_liftHeight = 0;
    double m_slideX = 0, m_slideZ = 0;
    double m_targetX = 0, m_targetZ = 0;
    double m_velocityX = 0, m_velocityZ = 0;
    int m_slideFrom = -1, m_slideTo = -1;
    int64_t m_slideLastTick = -1;
    double m_markerAlpha = 0.9;
    int m_lightMarkers[4] = {-1, -1, -1, -1};
    int m_darkMarkers[4] = {-1, -1, -1, -1};
    int m_frameBars[4] = {-1, -1, -1, -1};
    int m_arrowShaft = -1, m_arrowHead = -1;
    int m_shownArrowFrom = -1, m_shownArrowTo = -1;
    PieceObject m_templates[kTemplates];
    PieceObject m_records[kRecords];
    int m_boardObject = -1;
    std::string m_boardModels[2]; // white's side, black's side (may be empty)
    std::string m_boardModelFolder, m_shownBoardModel;
    CBoardOverlay m_overlay;
    CBoardGeometry3d m_geometry;
    int m_ctrlDown = 0, m_shiftDown = 0;
    int m_leftDragging = 0, m_rightDragging = 0;
    DisplayPoint m_pressPoint;
    std::minstd_rand m_random;
};
