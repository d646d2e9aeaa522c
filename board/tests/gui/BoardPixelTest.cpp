// Both 2D boards drawn by the real device under Xvfb: pixel probes of the
// board picture, the pieces, the overlay and a piece held in the hand.

#include "RealDisplay.h"
#include "board/BoardControl2d.h"
#include "board/BoardOverlay.h"
#include "board/ChessPiece.h"

namespace {

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

class BoardPixelTest : public RealDisplayTest {
protected:
    CBoardControl2d *Make(bool perspective, int whiteOnTop = 0)
    {
        auto *board = Own(new CBoardControl2d(display_.get()));
        display_->AddPane(board);
        const std::string b = perspective ? testsets::PersBoard(Res()) : testsets::FlatBoard(Res());
        const std::string p = perspective ? testsets::PersPieces(Res()) : testsets::FlatPieces(Res());
        EXPECT_EQ(board->Create(b.c_str(), p.c_str(), nullptr, whiteOnTop), 1);
        return board;
    }
    static bool Near(uint32_t a, uint32_t b, int tolerance = 6)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
                return false;
        return true;
    }
};

} // namespace

TEST_F(BoardPixelTest, FlatBoardShowsPicturePiecesAndOverlay)
{
    CBoardControl2d *b = Make(false);
    b->GetOverlay()->SetHighlight(36, 0x00FF00); // e4, green outline
    b->GetOverlay()->SetGhost(27, 0xFF0000);     // d5, blue cover
    b->GetOverlay()->AddArrow(51, 35, 0);        // d2-d4, red
    Frame();
    // Board picture: frame, a light and a dark empty square.
    EXPECT_EQ(At(105, 55), Rgb(testsets::kFlatBorder));
    EXPECT_EQ(At(340, 290), Rgb(testsets::kLightSquare)) << "e4";
    EXPECT_EQ(At(390, 290), Rgb(testsets::kDarkSquare)) << "f4";
    // Pieces: the white king on e1, the black queen on d8, each disc centred
    // 14 pixels above its square's centre.
    EXPECT_EQ(At(345, 431), Rgb(testsets::FlatPieceColour(1, 1))) << "white king";
    EXPECT_EQ(At(295, 81), Rgb(testsets::FlatPieceColour(2, 2))) << "black queen";
    EXPECT_EQ(At(126, 432), Rgb(testsets::kDarkSquare)) << "a transparent corner of the a1 rook's picture";
    // Overlay: the outline on e4's left edge, the ghost over d5 blended at
    // alpha 100, the arrow's shaft between d2 and d4.
    EXPECT_EQ(At(320, 300), 0x00FF00u);
    const uint32_t ghost = At(305, 255), under = Rgb(testsets::kLightSquare);
    EXPECT_TRUE(Near(ghost,
                     (under >> 16) * 155 / 255 << 16 | ((under >> 8 & 0xFF) * 155 / 255) << 8 |
                         ((under & 0xFF) * 155 + 255 * 100) / 255,
                     3))
        << std::hex << ghost;
    EXPECT_EQ(At(295, 345), 0xFF0000u) << "the arrow over d3";
}

TEST_F(BoardPixelTest, FlippedFlatBoardUsesItsOtherPicture)
{
    Make(false, 1);
    Frame();
    EXPECT_EQ(At(105, 55), Rgb(testsets::kFlatBorderR));
    // White's king stands at the top now: e1 is drawn where d8 would be.
    EXPECT_EQ(At(295, 81), Rgb(testsets::FlatPieceColour(1, 1)));
}

TEST_F(BoardPixelTest, PerspectivePiecesShowTheirBlocksAndStatesAndFollowTheHand)
{
    CBoardControl2d *b = Make(true);
    Frame();
    EXPECT_EQ(At(205, 105), Rgb(testsets::kPersBackground));
    struct Probe {
        int row, col, colour, block;
    } probes[] = {{7, 0, 1, 13}, {7, 7, 1, 16}, {0, 0, 2, 1}, {0, 4, 2, 3}, {6, 3, 1, 14}};
    for (const Probe &p : probes) {
        const GridPoint c = b->Geometry().SquareCentre(p.row, p.col);
        EXPECT_EQ(At(c.x, c.y - 10), Rgb(testsets::PerspectivePieceColour(p.colour, 0, p.block)))
            << p.row << "," << p.col;
    }

    // Hovering the e2 pawn makes it glow; pressing shows it without shadow,
    // and it follows the mouse above everything, off the board too.
    const GridPoint e2 = b->Geometry().SquareCentre(6, 4);
    Send(WM_MOUSEMOVE, 0, {e2.x, e2.y - 10});
    Frame();
    EXPECT_EQ(At(e2.x, e2.y - 10), Rgb(testsets::PerspectivePieceColour(1, 1, 15))) << "glow";
    Send(WM_LBUTTONDOWN, platform::MK_LBUTTON, {e2.x, e2.y - 10});
    display_->Queue().Dispatch();
    ASSERT_NE(b->PickedPiece(), nullptr);
    Send(WM_MOUSEMOVE, platform::MK_LBUTTON, {900, 650});
    display_->Queue().Dispatch();
    Frame();
    EXPECT_EQ(At(900, 650), Rgb(testsets::PerspectivePieceColour(1, 2, 16))) << "no shadow, nearest block";
    EXPECT_NE(At(e2.x, e2.y - 10), Rgb(testsets::PerspectivePieceColour(1, 0, 15))) << "gone from e2";
    Send(WM_LBUTTONUP, 0, {900, 650});
    display_->Queue().Dispatch();
    Frame();
    EXPECT_EQ(At(e2.x, e2.y - 10), Rgb(testsets::PerspectivePieceColour(1, 0, 15))) << "dropped off the board";
}
