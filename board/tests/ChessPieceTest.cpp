// The piece sprite: image sets of flat and perspective sets, the block a
// square uses, anchoring, hit testing and dragging by the mouse.

#include "board/ChessPiece.h"

#include "TestChessSets.h"
#include "app/IniFile.h"
#include "display/PictureDX8.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Loads one flat sheet and the two perspective sheets that the tests pass to Create. The loading
// sits in SetUp because ASSERT cannot be used in a constructor, and a fatal failure in SetUp keeps
// the test body from running with a null sheet.
class ChessPieceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsets::Write(h_.ResFolder());
        flat_ = h_.Display()->LoadIni("Pieces.txt", (h_.ResFolder() + "\\Sets\\Flat").c_str(), 0);
        pers_[0] = h_.Display()->LoadIni("Pieces_1.txt", (h_.ResFolder() + "\\Sets\\Pers").c_str(), 0);
        pers_[1] = h_.Display()->LoadIni("Pieces_2.txt", (h_.ResFolder() + "\\Sets\\Pers").c_str(), 0);
        ASSERT_NE(flat_, nullptr);
        ASSERT_NE(pers_[0], nullptr);
        ASSERT_NE(pers_[1], nullptr);
    }
    void TearDown() override { owned_.clear(); }
    // The fixture keeps ownership. The pointer stays valid while the vector grows, since only the
    // unique_ptrs move, and ends with TearDown.
    CChessPiece *Make()
    {
        owned_.push_back(std::make_unique<CChessPiece>(h_.Display()));
        return owned_.back().get();
    }
    PaneHarness h_;
    CIniFile *flat_ = nullptr;
    CIniFile *pers_[2] = {};
    std::vector<std::unique_ptr<CChessPiece>> owned_;
};

} // namespace

TEST(ChessPieceIndex, PerspectiveBlocksAreNumberedAsDrawn)
{
    // Two by two squares share a block, four blocks to a row: the index is row / 2 * 4 + col / 2,
    // and 15 minus that when flipped. Row 3, column 5 gives 4 + 2 = 6, flipped 9. Without
    // perspective the index is 0.
    struct Case {
        int row, col, flipped, perspective, index;
    } cases[] = {
        {0, 0, 0, 1, 0},  {0, 0, 1, 1, 15}, {7, 7, 0, 1, 15}, {7, 7, 1, 1, 0}, {0, 7, 0, 1, 3},
        {6, 1, 0, 1, 12}, {3, 5, 0, 1, 6},  {3, 5, 1, 1, 9},  {5, 2, 1, 0, 0}, {0, 0, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CChessPiece::ImageSetIndex(c.row, c.col, c.flipped, c.perspective), c.index)
            << c.row << "," << c.col << " flipped " << c.flipped;
}

TEST_F(ChessPieceTest, FlatSpriteUsesItsOneSetEverywhere)
{
    CChessPiece *p = Make();
    // The arguments are the sheets, their number, the kind, the colour and the perspective flag.
    // Create answers 1 on success and 0 on failure.
    ASSERT_EQ(p->Create(&flat_, 1, 1, 1, 0), 1);
    EXPECT_EQ(p->ImageSetCount(), 1);
    EXPECT_EQ(p->Width(), 40);
    EXPECT_EQ(p->Height(), 48);
    for (int flipped = 0; flipped < 2; ++flipped)
        for (int s = 0; s < 64; s += 9) {
            p->SetSquare(s / 8, s % 8, flipped);
            EXPECT_EQ(p->CurrentSetIndex(), 0);
        }
    EXPECT_EQ(p->Kind(), 1);
    EXPECT_EQ(p->Colour(), 1);
}

TEST_F(ChessPieceTest, PerspectiveSpritePicksTheBlockOfItsSquare)
{
    CChessPiece *p = Make();
    ASSERT_EQ(p->Create(pers_, 2, 2, 2, 1), 1) << "black pieces come from the second sheet";
    EXPECT_EQ(p->ImageSetCount(), 16);
    p->SetSquare(0, 0, 0);
    EXPECT_EQ(p->CurrentSetIndex(), 0);
    p->SetSquare(0, 0, 1);
    EXPECT_EQ(p->CurrentSetIndex(), 15);
    p->SetSquare(7, 7, 0);
    EXPECT_EQ(p->CurrentSetIndex(), 15);
    // Each block has its own anchor: 24 + block % 4 down from the top.
    p->MoveTo(100, 100);
    p->SetSquare(0, 0, 0); // block 1
    // 100 + 24 + 1 = 125. No move comes before the next check, so SetSquare alone shifts the
    // anchor to 126; an anchor read before it is out of date afterwards.
    EXPECT_EQ(p->GetAnchor().y, 125);
    p->SetSquare(0, 2, 0); // block 2
    EXPECT_EQ(p->GetAnchor().y, 126);
    EXPECT_EQ(p->GetAnchor().x, 112);
}

TEST_F(ChessPieceTest, AnchorFollowsMoves)
{
    CChessPiece *p = Make();
    ASSERT_EQ(p->Create(&flat_, 1, 6, 2, 0), 1);
    p->MoveToAnchor({300, 200});
    EXPECT_EQ(p->GetAnchor().x, 300);
    EXPECT_EQ(p->GetAnchor().y, 200);
    EXPECT_EQ(p->X(), 280);
    EXPECT_EQ(p->Y(), 160);
    EXPECT_EQ(p->ShownPicture()->GetX(), 280) << "the pictures move with the sprite";
    EXPECT_EQ(p->ShownPicture()->GetY(), 160);
    EXPECT_EQ(p->Layer(), 160 + 48 + 2000) << "lower pieces come in front";
    p->dragging = 1;
    p->SetLayer(9999);
    // An ordinary move works the layer out again from the lower edge, as in 160 + 48 + 2000 = 2208
    // above; with dragging set, the 9999 has to survive.
    p->MoveBy(5, 5);
    EXPECT_EQ(p->Layer(), 9999) << "a dragged piece keeps its layer";
}

TEST_F(ChessPieceTest, HitsOnlyOpaquePixels)
{
    CChessPiece *p = Make();
    ASSERT_EQ(p->Create(&flat_, 1, 3, 1, 0), 1);
    p->MoveTo(100, 100);
    // Points are taken relative to the corner at 100,100, so this reads pixel 20,26. The checks at
    // alpha 171 and 172 pin the limit: a pixel counts as solid from 172 up.
    EXPECT_EQ(p->HitTestOpaque(120, 126), 1) << "the disc's centre";
    EXPECT_EQ(p->HitTestOpaque(139, 147), 0) << "a transparent corner";
    EXPECT_EQ(p->HitTestOpaque(100, 100), 0) << "alpha 171";
    EXPECT_EQ(p->HitTestOpaque(101, 100), 1) << "alpha 172";
    EXPECT_EQ(p->HitTestOpaque(99, 126), 0) << "outside";
    p->Show(0);
    EXPECT_EQ(p->HitTestOpaque(120, 126), 0) << "a hidden sprite is never hit";
}

TEST_F(ChessPieceTest, CreationFailsForBadKindsAndMissingPictures)
{
    for (int kind : {0, 7}) {
        EXPECT_EQ(Make()->Create(&flat_, 1, kind, 1, 0), 0) << kind;
        EXPECT_EQ(Make()->Create(pers_, 2, kind, 1, 1), 0) << kind;
    }
    EXPECT_EQ(Make()->Create(nullptr, 0, 1, 1, 0), 0);
    EXPECT_EQ(Make()->Create(nullptr, 0, 1, 1, 1), 0);
    // The perspective sheets lack the flat names and the other way round.
    EXPECT_EQ(Make()->Create(pers_, 2, 1, 1, 0), 0);
    EXPECT_EQ(Make()->Create(&flat_, 1, 1, 1, 1), 0);
    // Black perspective pictures are only in the second sheet.
    CChessPiece *half = Make();
    EXPECT_EQ(half->Create(pers_, 1, 1, 2, 1), 0);
    EXPECT_EQ(half->ImageSetCount(), 1) << "the set made so far stays with the sprite";
    // A flat set tries each sheet: the first that has the picture wins.
    CIniFile *both[2] = {pers_[0], flat_};
    // The first sheet has no flat names, so the search has to go on to flat_; stopping at the
    // first miss would give 0.
    EXPECT_EQ(Make()->Create(both, 2, 5, 2, 0), 1);
}

TEST_F(ChessPieceTest, PressDragAndReleaseNotifyTheParentAndMoveTheSprite)
{
    auto *parent = new CRecordingPane(h_.Display());
    auto *p = new CChessPiece(h_.Display());
    ASSERT_EQ(p->Create(pers_, 2, 5, 1, 1), 1);
    p->SetId(77);
    p->SetParent(parent);
    h_.Display()->AddPane(p);
    // The square comes first because it selects the block, whose anchor offset MoveToAnchor then
    // uses. Row 4, column 4 is block index 10.
    p->SetSquare(4, 4, 0);
    p->MoveToAnchor({300, 300});

    const PanePoint start = p->GetAnchor();
    h_.MouseMove(300, 295);
    EXPECT_EQ(p->ShownPicture(), p->ImageSet(p->CurrentSetIndex())->glow.get()) << "hover glows";
    h_.LButtonDown(300, 295);
    EXPECT_EQ(p->ShownPicture(), p->ImageSet(p->CurrentSetIndex())->noShadow.get()) << "pressed: no shadow";
    // A drag that passes over transparent parts of the picture still
    // reaches the sprite: it follows the mouse with its anchor (its foot)
    // on the pointer.
    h_.MouseMove(302, 293, true);
    // Two pixels each way are too little to start a drag; this move posts no command either, as
    // the list of values below shows.
    EXPECT_EQ(p->GetAnchor().x, start.x) << "a shake of the hand moves nothing";
    h_.MouseMove(340, 250, true);
    h_.MouseMove(500, 100, true);
    EXPECT_EQ(p->GetAnchor().x, 500);
    EXPECT_EQ(p->GetAnchor().y, 100);
    h_.LButtonUp(500, 100);
    h_.Pump();
    std::vector<intptr_t> values;
    for (const PaneEvent &e : parent->Received(UM_COMMAND)) {
        EXPECT_EQ(e.wParam, 77);
        values.push_back(e.lParam);
    }
    // 0 for the press, 2 for each of the two real drag moves and 1 for the release. Pump has to
    // run before they are read, because the events wait in a queue.
    EXPECT_EQ(values, (std::vector<intptr_t>{0, 2, 2, 1}));
    EXPECT_TRUE(parent->Got(UM_PRESSED, 77, 0));
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr) << "the release gives the capture back";
    EXPECT_EQ(p->GetState(), CButton::kUp);
    delete p;
    delete parent;
}

TEST_F(ChessPieceTest, ResetStateDropsThePressQuietly)
{
    auto *p = new CChessPiece(h_.Display());
    ASSERT_EQ(p->Create(&flat_, 1, 1, 2, 0), 1);
    h_.Display()->AddPane(p);
    p->MoveTo(100, 100);
    h_.LButtonDown(120, 126);
    ASSERT_EQ(h_.Display()->GetCapturePane(), p);
    p->offBoard = 1;
    p->ResetState();
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
    EXPECT_EQ(p->GetState(), CButton::kUp);
    EXPECT_EQ(p->offBoard, 0);
    // A move with the button still held: a drag left over from the press would carry the sprite
    // away from 100.
    h_.MouseMove(200, 200, true);
    EXPECT_EQ(p->X(), 100) << "no longer dragged";
    delete p;
}
