#pragma once

// One chess piece drawn as a picture: a button that knows its piece kind,
// colour and square, carries the pictures of its chess set, and can be
// dragged with the mouse.
//
// A sprite holds one image set (a flat set: the same pictures on every
// square) or sixteen (a perspective set: one per block of 2 x 2 squares as
// drawn on the screen, numbered 1-16 from the top-left, because a piece
// seen in perspective looks different near the front and the back, the
// left and the right). Each image set has three pictures, shown by the
// button state: the normal picture (up), the piece without its shadow while
// pressed (picked up), and a glowing picture while the pointer hovers. The
// set's anchor is the point of the picture that stands on the centre of the
// piece's square.
//
// Images are found by name in the chess set's picture-sheet INI files, the
// first sheet that has the name winning:
//   flat          "2d" + "Wht"/"Blk" + kind word      2dWhtking
//   perspective   "white"/"black" + "_" + kind word + "_normal_"/"_glow_"/
//                 "_no_shadow_" + block number        white_king_glow_16
// with the kind words king, queen, rook, bishop, knight, pawn; a sheet's
// [Description] filename names its picture; the anchor is the key "off"
// of the (normal) image's section.
//
// What the sprite tells its parent (the board), as UM_COMMAND with its id:
// 0 pressed, 2 moved while pressed (it follows the mouse itself, its anchor
// on the pointer once the pointer has left the press point by
// kBoardDragStartPixels), 1 released; and the button's UM_PRESSED. While
// pressed it holds the mouse capture, so the moves and the release reach it
// wherever the pointer goes.

#include "board/BoardEvent.h"
#include "display/PictureDX8.h"
#include "ui/ElementPtr.h"
#include "ui/controls/Button.h"

#include <functional>
#include <memory>
#include <vector>

class CIniFile;

struct PieceImageSet {
    explicit PieceImageSet(CDisplay *display)
        : normal(nullptr, ElementDeleter{display}), glow(nullptr, ElementDeleter{display}),
          noShadow(nullptr, ElementDeleter{display})
    {}
    ElementPtr<CPictureDX8> normal;   // button state 0 (up)
    ElementPtr<CPictureDX8> glow;     // state 2 (hover)
    ElementPtr<CPictureDX8> noShadow; // state 1 (down)
    int offsetX = 0, offsetY = 0;     // the anchor, from the picture's top-left corner
};

class CChessPiece : public CButton {
public:
    // Notification values the sprite sends with UM_COMMAND.
    enum Notice { kPressed = 0, kReleased = 1, kDragged = 2 };
    // Pictures are hit only where their alpha reaches this.
    static constexpr int kHitAlpha = 172;

    explicit CChessPiece(CDisplay *display);
    ~CChessPiece() override;

    // Builds the image sets from the sheets (in order): one flat set, or
    // sixteen perspective sets. 1, or 0 for a kind outside 1-6, no sheets or
    // a missing picture (trace lines name it).
    int Create(CIniFile *const *sheets, int count, int kind, int colour, int perspective);

    // Records the square and the side the board is seen from, and shows the
    // image set of that square's block; it does not move the sprite.
    void SetSquare(int row, int col, int flippedView);
    // The anchor's position on the screen, and a move that puts it on a point.
    PanePoint GetAnchor() const;
    void MoveToAnchor(PanePoint point);
    // Releases a held capture and the pressed state, back to up, quietly.
    void ResetState();
    // The board's answer to "which piece stands on the square under this
    // point": a press that reaches this sprite (it holds the capture while
    // hovered) goes to that piece when it is another one.
    void SetPieceUnder(std::function<CChessPiece *(PanePoint)> pieceUnder) { m_pieceUnder = std::move(pieceUnder); }
    // Visible, inside, and on a pixel of the shown picture with alpha of at
    // least kHitAlpha.
    int HitTestOpaque(int x, int y);

    // The image set a square uses: 0 for a flat set; the block's index 0-15
    // as drawn for a perspective set.
    static int ImageSetIndex(int row, int col, int flippedView, int perspective);

    // ---- pane and button operations
    // The opaque picture, and for a piece standing on the board its whole
    // square (as the board answers through SetPieceUnder).
    int HitTest(int x, int y) override;
    int MoveTo(int x, int y) override;
    // Moves the pictures with the pane; unless dragged, the layer follows
    // the bottom edge (y + height + 2000) so lower pieces come in front.
    int MoveBy(int dx, int dy) override;
    void SetAlpha(int alpha) override;
    void ReleaseCapture() override;
    void Draw(const DisplayRect &area) override;
    int OnLButtonDown(PanePoint point) override;
    int OnMouseMove(PanePoint point) override;
    int OnLButtonUp(PanePoint point) override;

    int Kind() const { return m_kind; }
    int Colour() const { return m_colour; }
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    // Pressed by the left button and not yet let go: it waits for its
    // release, which reaches it only while it holds the mouse capture.
    int IsHeld() const { return m_held; }
    int IsPerspective() const { return m_perspectiveSet; }
    int IsFlippedView() const { return m_flippedView; }
    int ImageSetCount() const { return int(m_imageSets.size()); }
    // The index of the image set shown now, and the picture of the state.
    int CurrentSetIndex() const { return m_currentSet; }
    CPictureDX8 *ShownPicture() const;
    const PieceImageSet *ImageSet(int index) const { return m_imageSets[size_t(index)].get(); }

    // ---- state the board keeps on its sprites
    // A slide: the anchor's position in floating point (so that slow steps
    // add up), where it ends, and its squares.
    double slideX = 0, slideY = 0;
    PanePoint slideTarget;
    int slideToRow = 0, slideToCol = 0;
    int slideStartRow = 0, slideStartCol = 0;
    int sliding = 0;
    int offBoard = 0; // dragged with the anchor outside the grid
    int dragging = 0; // picked up: it follows the mouse and keeps its layer

private:
    int CreateFlat(CIniFile *sheet);
    int CreatePerspective(CIniFile *const *sheets, int count);
    // The picture of an image from the first sheet that has it (null and a
    // trace line when none has it or it cannot be made); `anchor` receives
    // the image's "off" when given.
    CPictureDX8 *FindImage(CIniFile *const *sheets, int count, const char *name, int *anchorX, int *anchorY);
    void FinishCreate();
    // Another piece standing on the square under the point, or null.
    CChessPiece *OtherPieceUnder(PanePoint point) const;
    void ApplyPictures();

    int m_flippedView = 0;
    int m_perspectiveSet = 0;
    int m_kind = 0;
    int m_colour = 3;
    int m_row = 0, m_col = 0;
    int m_currentSet = -1;
    int m_held = 0;      // pressed by the left button and not yet released
    int m_following = 0; // held and moved far enough: the anchor is on the pointer
    PanePoint m_pressPoint;
    std::function<CChessPiece *(PanePoint)> m_pieceUnder;
    std::vector<std::unique_ptr<PieceImageSet>> m_imageSets;
};
