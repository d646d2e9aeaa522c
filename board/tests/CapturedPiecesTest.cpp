// The captured-pieces window: what counts as lost (promotions included)
// from a table of positions, the order and rows the pieces are laid out
// in, the labels of both groups, and the sheets it refuses.

#include "board/CapturedPieces.h"

#include "board/ChessPiece.h"
#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "display/TextDX8.h"
#include "ui/DlgTextPane.h"
#include "ui/tests/SkinFixture.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

// Pieces 20 x 20 in rows of four: (200 - 20) / 40 = 4 per row.
const char *const kLayout = "[CapturedDialog]\nX=10\nY=300\nW=200\nH=200\n"
                            "Controls=upper,lower\nupper=CapLabel,14000,10,20\nlower=CapLabel,14001,10,180\n"
                            "TopPiecePos=20,40\nBottomPiecePos=20,160\nPieceWidth=40\nPieceHeight=30\n"
                            "[CapLabel]\nType=Static\nW=150\nH=16\n"
                            "[ChessSet]\ndir_2d=Sets2d\n"
                            "[NoWidth]\nX=10\nY=300\nW=200\nH=200\n";

// Turns a FEN string into a board. Bad text is reported by a non-fatal check, as gtest's ASSERT
// macros need a function returning void, so the caller still gets a board and runs on.
ChessBoardClass Position(const char *fen)
{
    ChessBoardClass board;
    int error = 0;
    const char *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen, board, error, at);
    EXPECT_EQ(error, 0) << fen;
    return board;
}

// Owns the harness, a parent pane and the view under test. The view is only constructed here; each
// test calls Create itself, because the refused sheets need it to fail.
class CapturedPiecesTest : public ::testing::Test {
protected:
    CapturedPiecesTest() : h_(skin::Options(kLayout))
    {
        skin::WriteSheet(h_);
        h_.WriteFile("Sets2d\\captured_pieces\\Pieces.ini", "[Description]\nwFilename=W.txt\nbFilename=B.txt\n");
        std::vector<PaneHarness::SheetImage> white, black;
        for (const char *kind : {"king", "queen", "rook", "bishop", "knight", "pawn"}) {
            white.push_back({std::string("2dWht") + kind, 20, 20, 0xFFF0F0F0});
            black.push_back({std::string("2dBlk") + kind, 20, 20, 0xFF101010});
        }
        h_.WriteSheet("Sets2d\\captured_pieces\\W.txt", "W.png", white);
        h_.WriteSheet("Sets2d\\captured_pieces\\B.txt", "B.png", black);
        view_ = new CCapturedView2D(h_.Display(), parent_);
    }
    ~CapturedPiecesTest() override
    {
        // The view goes before the pane it was given as parent, and both go before h_, whose
        // display they were constructed with.
        delete view_;
        delete parent_;
    }
    // A game that began at the start position and stands at fen.
    void Show(const char *fen)
    {
        view_->UpdateCaptured(Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), Position(fen));
    }
    // Kind letter and colour of each sprite, in the order they were made.
    std::vector<std::string> Sprites() const
    {
        // A white knight gives "Nw" and a black pawn "Pb". toupper makes the letter the same
        // whichever case PieceChar returns, leaving the colour to the suffix.
        std::vector<std::string> out;
        for (const auto &s : view_->Sprites())
            out.push_back(
                std::string(1, char(std::toupper(ChessNotateClass::PieceChar(static_cast<unsigned char>(s->Kind()))))) +
                (s->Colour() == chess::kWhite ? "w" : "b"));
        return out;
    }

    // Members are initialised in declaration order, so h_ must stay ahead of parent_, whose
    // initialiser asks it for the display.
    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CCapturedView2D *view_ = nullptr;
    CChessModel model_;
};

} // namespace

// For each kind the loss is what the side began with less what it has now. An officer beyond the
// number at the beginning counts as a promoted pawn and is taken off the pawn loss. White going
// from the start to RNBQKQNR with seven pawns is one bishop short and one queen over: bishop 1,
// pawn 8 - 7 - 1 = 0.
TEST(CapturedCount, LostPiecesFromATableOfPositions)
{
    const char *const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    // A set-up: white without queen and rooks, black without its a-pawn.
    const char *const setUp = "rnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/1NB1KBN1 w kq - 0 1";
    struct Case {
        const char *began; // the position the game began with
        const char *fen;
        // Passed straight to CountLost: 1 counts white's losses, 2 black's.
        int colour;
        int lost[5]; // queen, rook, bishop, knight, pawn
    } cases[] = {
        {start, start, 1, {0, 0, 0, 0, 0}},
        {start, start, 2, {0, 0, 0, 0, 0}},
        {start, "rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/R1BQKBNR w KQkq - 0 1", 1, {0, 0, 0, 1, 1}},
        // Two queens and seven pawns: the promoted pawn stands as the queen.
        {start, "rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1", 1, {0, 0, 0, 0, 1}},
        {start, "rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKQNR w KQkq - 0 1", 1, {0, 0, 1, 0, 0}},
        {start, "Q3k3/8/8/8/8/8/1PPPPPPP/RNBQKBNR w KQ - 0 1", 1, {0, 0, 0, 0, 0}},
        // Black without queen, with a third rook and seven pawns: only the queen.
        {start, "rnbrkbnr/ppppppp1/8/8/8/8/PPPPPPPP/RNBQKBN1 w Qkq - 0 1", 2, {1, 0, 0, 0, 0}},
        {start, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2, {1, 2, 2, 2, 8}},
        // After a set-up only what was taken since counts.
        {setUp, setUp, 1, {0, 0, 0, 0, 0}},
        {setUp, setUp, 2, {0, 0, 0, 0, 0}},
        {setUp, "rnbqkbnr/1ppppppp/8/8/8/8/1PPPPPPP/1NB1KBN1 w kq - 0 1", 1, {0, 0, 0, 0, 1}},
        {setUp, "r1bqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/1NB1KBN1 w kq - 0 1", 2, {0, 0, 0, 1, 0}},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "Q3k3/8/8/8/8/8/8/4K3 b - - 0 1", 1, {0, 0, 0, 0, 0}},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1, {0, 0, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        // Nothing is preset here, so CountLost has to write all five entries, the zeros included,
        // for the comparison to mean anything.
        int lost[5];
        CCapturedView::CountLost(Position(c.began), Position(c.fen), c.colour, lost);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(lost[k], c.lost[k])
                << c.began << " -> " << c.fen << " colour " << c.colour << " kind index " << k;
    }
}

TEST_F(CapturedPiecesTest, LaysOutEachGroupKindByKindInRows)
{
    ASSERT_EQ(view_->Create("CapturedDialog", CCapturedView::kPaneId, nullptr), 1);
    EXPECT_EQ(view_->PiecesPerRow(), 4);
    Show("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_TRUE(view_->Sprites().empty()) << "the start position shows nothing";

    // White lost a knight and a pawn.
    Show("rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/R1BQKBNR w KQkq - 0 1");
    ASSERT_EQ(Sprites(), (std::vector<std::string>{"Nw", "Pw"}));
    // Called directly here, whereas the checks further down read positions straight after Show, so
    // an update has to lay the pieces out by itself too.
    view_->PlacePieces();
    const auto &sprites = view_->Sprites();
    EXPECT_EQ(sprites[0]->X(), 10 + 20) << "the knight first, at the upper group's start";
    EXPECT_EQ(sprites[0]->Y(), 300 + 40);
    EXPECT_EQ(sprites[1]->X(), 10 + 20 + 40);

    // Eight white pawns: two rows of four, the second row below the first;
    // black's group grows upward from the lower point.
    Show("r3k3/8/8/8/8/8/8/RNBQKBNR w - - 0 1");
    // Slot 0 counts the row at 340 and slot 1 the row one PieceHeight lower, at 340 + 30 = 370.
    // The comparison s->Y() == 370 is itself the index, which works because the ASSERT has ruled
    // out other heights.
    int whiteRows[2] = {0, 0};
    int blackPieces = 0;
    for (const auto &s : view_->Sprites()) {
        if (s->Colour() == chess::kWhite) {
            ASSERT_TRUE(s->Y() == 340 || s->Y() == 370) << s->Y();
            ++whiteRows[s->Y() == 370];
        } else {
            EXPECT_LE(s->Y(), 300 + 160);
            ++blackPieces;
        }
    }
    EXPECT_EQ(whiteRows[0], 4);
    EXPECT_EQ(whiteRows[1], 4);
    EXPECT_EQ(blackPieces, 1 + 1 + 2 + 2 + 8);
    // White's sprites are made first, so the last one is black's. Its index 13 / 4 gives row 3,
    // and black's rows climb from 460 by 30 each, which ends at 370.
    EXPECT_EQ(view_->Sprites().back()->Y(), 300 + 160 - 3 * 30)
        << "black's fourteenth piece: fourth row, three rows up";
}

TEST_F(CapturedPiecesTest, LabelsFollowTheSideAtTheTopAndMovingCarriesThePieces)
{
    ASSERT_EQ(view_->Create("CapturedDialog", CCapturedView::kPaneId, nullptr), 1);
    auto *upper = dynamic_cast<CDlgTextPane *>(view_->GetControl(CCapturedView::kUpperLabelId));
    auto *lower = dynamic_cast<CDlgTextPane *>(view_->GetControl(CCapturedView::kLowerLabelId));
    ASSERT_TRUE(upper && lower);
    const std::string white = upper->FullText(), black = lower->FullText();
    view_->SetWhiteAtTop(0);
    EXPECT_EQ(upper->FullText(), black);
    EXPECT_EQ(lower->FullText(), white);

    Show("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w KQkq - 0 1");
    ASSERT_EQ(view_->Sprites().size(), 1u);
    EXPECT_EQ(view_->Sprites()[0]->Y(), 300 + 160) << "white's group is now the lower one";
    // The offsets from the sheet stay and the window's origin changes: 110 + 20 = 130 and 350 +
    // 160 = 510.
    view_->MoveTo(110, 350);
    EXPECT_EQ(view_->Sprites()[0]->X(), 110 + 20);
    EXPECT_EQ(view_->Sprites()[0]->Y(), 350 + 160);

    view_->RemovePiece(chess::kQueen, chess::kWhite);
    EXPECT_EQ(view_->Sprites().size(), 1u) << "a kind that is not shown: nothing";
    view_->RemovePiece(chess::kKnight, chess::kWhite);
    EXPECT_TRUE(view_->Sprites().empty());
}

TEST_F(CapturedPiecesTest, LabelsAreReadableAndFadeWithTheWindow)
{
    ASSERT_EQ(view_->Create("CapturedDialog", CCapturedView::kPaneId, nullptr), 1);
    auto *upper = dynamic_cast<CDlgTextPane *>(view_->GetControl(CCapturedView::kUpperLabelId));
    auto *lower = dynamic_cast<CDlgTextPane *>(view_->GetControl(CCapturedView::kLowerLabelId));
    ASSERT_TRUE(upper && lower && upper->TextElement() && lower->TextElement());
    view_->SetAlpha(255);
    // A label's alpha need not equal the window's, hence a lower bound here and an upper bound for
    // the faded window below.
    for (CDlgTextPane *label : {upper, lower})
        EXPECT_GE(label->TextElement()->GetAlpha(), 192) << "a label a player can read over any board";
    view_->SetAlpha(60);
    for (CDlgTextPane *label : {upper, lower})
        EXPECT_LE(label->TextElement()->GetAlpha(), 60) << "never more solid than its window";
}

TEST_F(CapturedPiecesTest, BadLayoutsAndSheetsAreRefused)
{
    EXPECT_EQ(view_->Create("NoWidth", CCapturedView::kPaneId, nullptr), 0);
    EXPECT_NE(h_.Log().find("PieceWidth"), std::string::npos);

    h_.WriteFile("Sets2d\\captured_pieces\\Pieces.ini", "[Description]\nwFilename=W.txt\n");
    // Drops the ini files the display has already read, so that the next view sees the rewritten
    // Pieces.ini, which no longer names a black sheet.
    h_.Display()->FreeIniCache();
    auto *other = new CCapturedView2D(h_.Display(), parent_);
    EXPECT_EQ(other->Create("CapturedDialog", CCapturedView::kPaneId, nullptr), 0);
    // Goes to view_, whose only Create was refused, with both sides stripped to their kings; the
    // update has to get through without a created window.
    Show("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    other->UpdateCaptured(&model_);
    EXPECT_TRUE(other->Sprites().empty()) << "without sheets nothing is shown";
    delete other;
}

TEST_F(CapturedPiecesTest, KeepsItsPlaceUnderTheViewsSection)
{
    // The section is named before Create, here and for the second view, since that view has to be
    // back at its place as soon as Create returns.
    view_->SetSettingsSection("MyView");
    ASSERT_EQ(view_->Create("CapturedDialog", CCapturedView::kPaneId, nullptr), 1);
    view_->MoveTo(40, 60);
    delete view_;
    // The fixture's destructor deletes view_ again. Deleting null does nothing, so the pointer
    // must not be left dangling between the two views.
    view_ = nullptr;
    EXPECT_STREQ(h_.Display()->GetUserIni()->GetString("MyView", "Captured", ""), "40,60,1");

    view_ = new CCapturedView2D(h_.Display(), parent_);
    view_->SetSettingsSection("MyView");
    ASSERT_EQ(view_->Create("CapturedDialog", CCapturedView::kPaneId, nullptr), 1);
    EXPECT_EQ(view_->X(), 40);
    EXPECT_EQ(view_->Y(), 60);
}
